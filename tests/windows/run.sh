#!/usr/bin/env bash
# Builds the Windows module (Pelliwog.aex) with MinGW-w64 and runs its tests under Wine: the
# effect's integration tests, the checks of the .aex file itself and the comparison of its pixels
# with the Linux build's.
#
# Installs nothing. Needs Debian's cmake, g++, g++-mingw-w64-x86-64-posix,
# binutils-mingw-w64-x86-64, wine64 and googletest.
# Usage: tests/windows/run.sh [build folder]   (default: build/windows in the repository)
# With PELLIWOG_HOST_SDK=<folder> in the environment, builds against the vendor's SDK headers.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/windows}
jobs=${PELLIWOG_JOBS:-2}
mkdir -p "$build"
build=$(cd "$build" && pwd)  # Wine wants an absolute prefix

fail() {
  echo "tests/windows/run.sh: $*" >&2
  exit 1
}

# Debian's wine64 package keeps its programs in /usr/lib/wine; the wine package adds them to PATH.
find_wine_program() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/lib/wine/$1" ] && echo "/usr/lib/wine/$1"; } || true
}
wine=$(find_wine_program wine64)
wineserver=$(find_wine_program wineserver64)
[ -n "$wineserver" ] || wineserver=$(find_wine_program wineserver)
[ -n "$wine" ] && [ -n "$wineserver" ] || fail "wine64 not found (Debian package wine64)"
command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
  fail "x86_64-w64-mingw32-g++-posix not found (Debian package g++-mingw-w64-x86-64-posix)"
[ -f /usr/src/googletest/CMakeLists.txt ] ||
  fail "no GoogleTest sources in /usr/src/googletest (Debian package googletest)"

# A prefix of our own, no display, no debug chatter; the Mono and Gecko installers (which would
# download) are switched off.
export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== preparing the Wine prefix"
  "$wine" wineboot -i >"$build/wineboot.log" 2>&1 || fail "wineboot failed: see $build/wineboot.log"
  "$wineserver" -w
fi
# One server for the whole run rather than one per test program, stopped on the way out. If this
# prefix already has a server, that one serves.
if "$wineserver" -p; then
  trap '"$wineserver" -k 2>/dev/null || true' EXIT
fi
# The first program of a session starts Wine's services and takes seconds to exit: start them now
# rather than inside a test listing's time limit.
"$wine" cmd.exe /c exit >/dev/null 2>&1 || fail "Wine cannot run programs in $WINEPREFIX"

echo "== configuring and building $build"
cmake -S "$root/tests/windows" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/toolchains/mingw-w64-x86_64.cmake" \
  -DPELLIWOG_HOST_SDK="${PELLIWOG_HOST_SDK:-}" \
  -DPELLIWOG_WARNINGS_AS_ERRORS="${PELLIWOG_WARNINGS_AS_ERRORS:-OFF}" >"$build/configure.log" ||
  fail "configuring failed: see $build/configure.log"
cmake --build "$build" -j "$jobs"

echo "== testing $build/bin/Pelliwog.aex under Wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
