#!/usr/bin/env bash
# Every test: installs what is missing, builds, runs the whole CTest suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" -DOB2_TESTS=ON
cd "$top/build"
# Timing tests can miss their window on a busy machine: a failing test runs
# again, up to three times in all; one that fails every time fails the run.
ctest -j"$(nproc)" --output-on-failure --timeout 600 --repeat until-pass:3
