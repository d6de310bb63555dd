#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, skipping what is already there.
set -euo pipefail

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev googletest libbenchmark-dev
          libopenimageio-dev openimageio-tools libopencv-dev clang libclang-rt-14-dev
          fonts-dejavu-core fontconfig
          g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
          slurm-wlm munge iproute2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
