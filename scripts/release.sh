#!/usr/bin/env bash
# Writes the release archives, as a user downloads them, into dist/ (or the folder given):
#   Pelliwog-<version>-windows-x64.zip   Pelliwog.aex, INSTALL.txt, docs/
#   Pelliwog-<version>-macos.zip         Pelliwog.plugin/ (the bundle's folders kept), INSTALL.txt,
#                                        docs/
# docs/ is the compositors' guide as the repository has it, with the pictures the demo renders
# into demo-output/guide/ put in docs/guide/, where the guide's links find them. Then reads both archives back (tests/release/check_archives.py).
#
# Usage: scripts/release.sh [--aex FILE] [--bundle DIR] [--no-demo] [output folder]
#   --aex, --bundle  pack these built files (the ones the test command checked) instead of
#                    building the Windows module and the macOS bundle here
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

bash scripts/setup.sh
version=$(sed -n 's/^project(Pelliwog VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no project version in CMakeLists.txt"
werror=${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}

if [ -z "$aex" ]; then
  echo "== building the Windows module"
  cmake -S . -B build/package/windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=toolchains/mingw-w64-x86_64.cmake -DPELLIWOG_WARNINGS_AS_ERRORS="$werror" \
    -DPELLIWOG_BUILD_TESTS=OFF -DPELLIWOG_BUILD_TOOLS=OFF >/dev/null
  cmake --build build/package/windows -j 2 --target Pelliwog
  aex=build/package/windows/bin/Pelliwog.aex
fi
if [ -z "$bundle" ]; then
  echo "== building and checking the macOS bundle"
  bash tests/macos/run.sh build/package/macos
  bundle=build/package/macos/bundle/bin/Pelliwog.plugin
fi
[ -f "$aex" ] || fail "no Windows module at $aex"
[ -f "$bundle/Contents/MacOS/Pelliwog" ] || fail "no macOS bundle at $bundle"

docs_note=""
if [ -d docs ]; then
  if ((demo)); then
    echo "== rendering the guide's pictures"
    bash scripts/demo.sh
  fi
  docs_note="docs/guide.md is the guide for compositors, with its pictures in docs/guide/."
fi

# One archive: its files staged in a folder of their own, zipped, then renamed into place.
stage_root=build/package/stage
pack() {  # archive name, install note, then the files and folders to put at the top
  local name=$1 note=$2
  shift 2
  local stage=$stage_root/${name%.zip}
  rm -rf "$stage"
  mkdir -p "$stage"
  cp -R "$@" "$stage/"
  { cat "$note"; [ -z "$docs_note" ] || printf '\n%s\n' "$docs_note"; } >"$stage/INSTALL.txt"
  if [ -d docs ]; then
    cp -R docs "$stage/"
    [ ! -d demo-output/guide ] || cp -R demo-output/guide "$stage/docs/"
  fi
  mkdir -p "$out"
  rm -f "$out/$name.partial"
  (cd "$stage" && zip -q -r -X - .) >"$out/$name.partial"
  mv "$out/$name.partial" "$out/$name"
  echo "wrote $out/$name"
}

windows_zip=Pelliwog-$version-windows-x64.zip
macos_zip=Pelliwog-$version-macos.zip
pack "$windows_zip" packaging/INSTALL-windows.txt "$aex"
pack "$macos_zip" packaging/INSTALL-macos.txt "$bundle"

python3 tests/release/check_archives.py "$out/$windows_zip" "$out/$macos_zip" --aex "$aex" \
  --bundle "$bundle"
