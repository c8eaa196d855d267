#!/usr/bin/env bash
# Configures and builds into build/ (or $OB2_BUILD_DIR) with ccache.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${OB2_BUILD_DIR:-$top/build}
export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1 CCACHE_COMPILERCHECK=content
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# The tests share a precompiled header, made fresh in every build folder:
# ccache takes the sources that use it only with these, and hashes the
# checksum of its text that the build writes beside it (cmake/ob2.cmake).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_PCH_EXTSUM=${CCACHE_PCH_EXTSUM:-1}
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j"${OB2_JOBS:-$(nproc)}"
# OB2_BUILD_COST=1: what the build's time went to (scripts/buildcost.py).
if [ "${OB2_BUILD_COST:-0}" = 1 ]; then
  "$top/scripts/buildcost.py" "$build"
fi
