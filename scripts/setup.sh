#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the main job need.
# Safe to run again: packages already present are skipped.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev lld
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  zlib1g-dev liblua5.1-0-dev lua5.1 libexpat1-dev expat
  libmysqlcppconn-dev libmariadb-dev mariadb-server mariadb-client
  libjpeg62-turbo-dev libjpeg-turbo-progs libmpg123-dev
  libssl-dev openssl libmcrypt-dev
  libsdl2-dev libxkbcommon-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri mesa-utils
  libfreetype-dev fonts-nanum fonts-noto-cjk fonts-dejavu-core freetype2-demos python3-fonttools
  fonts-thai-tlwg libharfbuzz-dev libharfbuzz-bin libfontconfig-dev
  libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  ffmpeg sox lame mpg123 espeak-ng
  iproute2 iptables conntrack xvfb xauth x11-xkb-utils python3 xdotool x11-xserver-utils xclip
  ibus ibus-hangul
  imagemagick libpixman-1-dev tesseract-ocr tesseract-ocr-kor
  libgsl-dev libcgal-dev
  libsquish-dev libnvtt-bin python3-pil libeigen3-dev python3-numpy python3-scipy python3-crcmod python3-lxml libpng-dev gnuplot-nox
  sqlite3 libsqlite3-dev
  procps libxml2-utils coreutils
  glslang-tools mingw-w64-common libglm-dev
  stress-ng
)

# Every program a test, a benchmark, a tool or a script runs, with the package
# that brings it. A test that runs a missing program fails with an empty
# reference, far from the cause: setup stops first and names it. Beside
# what a Debian minbase system holds, the list must name every program the
# code runs (scripts/programs_check.py, Setup.EveryProgramIsInstalled).
TOOLS=(
  curl:curl fc-query:fontconfig
  sox:sox ffmpeg:ffmpeg ffprobe:ffmpeg lame:lame mpg123:mpg123 espeak-ng:espeak-ng
  lua5.1:lua5.1 openssl:openssl python3:python3 sqlite3:sqlite3
  compare:imagemagick convert:imagemagick identify:imagemagick import:imagemagick
  cjpeg:libjpeg-turbo-progs djpeg:libjpeg-turbo-progs
  nvcompress:libnvtt-bin glslangValidator:glslang-tools hb-shape:libharfbuzz-bin
  gnuplot:gnuplot-nox valgrind:valgrind stress-ng:stress-ng
  ip:iproute2 iptables:iptables conntrack:conntrack
  miniupnpd:miniupnpd upnpc:miniupnpc nft:nftables
  mariadb:mariadb-client mariadbd:mariadb-server
  Xvfb:xvfb xvfb-run:xvfb xauth:xauth setxkbmap:x11-xkb-utils
  xdotool:xdotool xclip:xclip xprop:x11-utils glxinfo:mesa-utils ibus-daemon:ibus
  xmllint:libxml2-utils df:coreutils mkfs.ext2:e2fsprogs
  ps:procps pgrep:procps pkill:procps git:git cmake:cmake ctest:cmake ninja:ninja-build ccache:ccache
  clang++:clang ld.lld:lld c++:g++ g++:g++ ar:binutils nm:binutils readelf:binutils
  tesseract:tesseract-ocr soxi:sox fc-match:fontconfig xmlwf:expat ibus:ibus dbus-daemon:dbus
)
for t in "${TOOLS[@]}"; do
  PKGS+=("${t#*:}")
done

missing=()
declare -A seen=()
for p in "${PKGS[@]}"; do
  [ -n "${seen[$p]:-}" ] && continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

absent=()
for t in "${TOOLS[@]}"; do
  # Programs under sbin (mariadbd) are outside a plain user's PATH.
  PATH=$PATH:/usr/sbin:/sbin command -v "${t%%:*}" >/dev/null || absent+=("${t%%:*} (package ${t#*:})")
done
if [ "${#absent[@]}" -gt 0 ]; then
  printf 'setup: a program the tests run is missing: %s\n' "${absent[@]}" >&2
  exit 1
fi
