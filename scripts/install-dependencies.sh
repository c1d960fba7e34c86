#!/usr/bin/env bash
# Installs everything Quillfern builds, tests and runs with, from Debian 12's packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git jq
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libopencv-dev libpng-dev libjpeg-dev libjsoncpp-dev zlib1g-dev lzma-dev libhttp-parser-dev
  libpoco-dev libssl-dev libsdl2-mixer-dev
  xdg-utils xvfb xauth fonts-dejavu-core fonts-wqy-microhei libfontconfig-dev
  libspdlog-dev libasio-dev
  clang-14 libclang-rt-14-dev llvm-14 lld
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
