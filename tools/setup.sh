#!/bin/sh
# Installs the Debian packages Kelvo needs to build, run and test.
# Safe to run again: it only asks apt for what is missing.
set -e
PKGS="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
zlib1g-dev libssl-dev libcurl4-openssl-dev nlohmann-json3-dev \
libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libgl-dev \
fontconfig libfontconfig-dev fonts-wqy-microhei xvfb xauth python3 \
clang-format clang-tidy clang-14 libclang-rt-14-dev libcpp-httplib-dev libsqlite3-dev lld"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
