#!/usr/bin/env bash
# Writes the release archives, as a user downloads them, into dist/ (or the folder given):
#   Pelliwog-<version>-windows-x64.zip        Pelliwog.aex, INSTALL.txt, docs/
#   Pelliwog-<version>-macos.zip              Pelliwog.plugin/ (the bundle's folders kept),
#                                             INSTALL.txt, docs/
#   Pelliwog-<version>-windows-x64-debug.zip  Pelliwog.aex.debug, the debug information the
#                                             shipped (stripped) module names; not for users
# docs/ is the compositors' guide, docs/guide.md, with every picture it links: the ones the demo
# renders into demo-output/guide/, put in docs/guide/ where the guide's links find them. A picture
# the guide links and the demo did not render fails the release. Then reads the archives back
# (tests/release/check_archives.py).
#
# Usage: scripts/release.sh [--aex FILE] [--bundle DIR] [--no-demo] [output folder]
#   --aex, --bundle  pack these modules, the ones the test command tested (FILE.debug beside
#                    FILE), instead of building and testing the Windows module
#                    (tests/windows/run.sh) and the macOS bundle (tests/macos/run.sh) here
#   --no-demo        pack the pictures already in demo-output/guide/ rather than rendering them
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

fail() {
  echo "scripts/release.sh: $*" >&2
  exit 1
}

aex=""
bundle=""
demo=1
out=dist
while (($#)); do
  case $1 in
    --aex) aex=${2:?--aex needs a file}; shift 2 ;;
    --bundle) bundle=${2:?--bundle needs a folder}; shift 2 ;;
    --no-demo) demo=0; shift ;;
    -*) fail "unknown option $1 (see the comment at the top of the script)" ;;
    *) out=$1; shift ;;
  esac
done

guide=docs/guide.md
pictures=demo-output/guide
[ -f "$guide" ] || fail "no $guide to pack"
# The guide's pictures, as it links them (guide/<name>.png). Any other link to a file of its own
# would be broken in the archive.
linked_pictures() {
  local target
  grep -oE '\]\([^)]*\)' "$guide" | sed -E 's/^\]\((.*)\)$/\1/' | sort -u |
    while IFS= read -r target; do
      case $target in
        *://* | mailto:* | '#'*) ;;
        guide/?*) echo "${target#guide/}" ;;
        *) fail "$guide links $target, which is not one of its pictures (guide/...)" ;;
      esac
    done
}
# Fails unless every picture the guide links has been rendered; sets picture_names.
picture_names=()
check_pictures() {
  local names name missing=()
  names=$(linked_pictures)
  picture_names=()
  [ -z "$names" ] || readarray -t picture_names <<<"$names"
  for name in "${picture_names[@]}"; do
    [ -s "$pictures/$name" ] || missing+=("$name")
  done
  ((${#missing[@]} == 0)) ||
    fail "$guide links pictures that $pictures/ does not hold: ${missing[*]}; render them with" \
      "scripts/demo.sh (or run this without --no-demo)"
}
# The modules known by now: those given, then those built.
check_modules() {
  [ -z "$aex" ] || [ -f "$aex" ] || fail "no Windows module at $aex"
  [ -z "$aex" ] || [ -f "$aex.debug" ] || fail "no $aex.debug beside the Windows module (the" \
    "Windows build writes it as it strips the module)"
  [ -z "$bundle" ] || [ -f "$bundle/Contents/MacOS/Pelliwog" ] || fail "no macOS bundle at $bundle"
}
# What was given is checked before the long builds.
check_modules
((demo)) || check_pictures

bash scripts/setup.sh
version=$(sed -n 's/^project(Pelliwog VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# The modules packed are the very files the tests loaded and read back.
if [ -z "$aex" ]; then
  echo "== building and testing the Windows module"
  bash tests/windows/run.sh build/package/windows
  aex=build/package/windows/bin/Pelliwog.aex
fi
if [ -z "$bundle" ]; then
  echo "== building and checking the macOS bundle"
  bash tests/macos/run.sh build/package/macos
  bundle=build/package/macos/bundle/bin/Pelliwog.plugin
fi
check_modules

if ((demo)); then
  echo "== rendering the guide's pictures"
  bash scripts/demo.sh
  check_pictures
fi

stage_root=build/package/stage
mkdir -p "$out"
# Stages FILES... (pairs of source and name in the archive) in a folder of their own, zips them,
# then renames the archive into place, so that no half-written archive is ever left under its name.
zip_staged() {  # archive name, then source and archive name pairs
  local name=$1 stage=$stage_root/${1%.zip}
  shift
  rm -rf "$stage"
  mkdir -p "$stage"
  while (($#)); do
    mkdir -p "$(dirname "$stage/$2")"
    cp -R "$1" "$stage/$2"
    shift 2
  done
  rm -f "$out/$name.partial"
  (cd "$stage" && zip -q -r -X - .) >"$out/$name.partial"
  mv "$out/$name.partial" "$out/$name"
  echo "wrote $out/$name"
}
# One user archive: the deliverable, its install note and the guide with its pictures.
guide_files=("$guide" docs/guide.md)
for name in "${picture_names[@]}"; do
  guide_files+=("$pictures/$name" "docs/guide/$name")
done

windows_zip=Pelliwog-$version-windows-x64.zip
macos_zip=Pelliwog-$version-macos.zip
debug_zip=Pelliwog-$version-windows-x64-debug.zip
zip_staged "$windows_zip" "$aex" Pelliwog.aex packaging/INSTALL-windows.txt INSTALL.txt \
  "${guide_files[@]}"
zip_staged "$macos_zip" "$bundle" Pelliwog.plugin packaging/INSTALL-macos.txt INSTALL.txt \
  "${guide_files[@]}"
zip_staged "$debug_zip" "$aex.debug" Pelliwog.aex.debug

python3 tests/release/check_archives.py "$out/$windows_zip" "$out/$macos_zip" "$out/$debug_zip" \
  --aex "$aex" --bundle "$bundle" --guide "$guide" --pictures "$pictures"
