#!/usr/bin/env bash
# Every test: installs what is missing, builds, runs the whole CTest suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh" -DOB2_TESTS=ON
cd "$top/build"
# Every test runs once: one that fails, fails the run.
ctest -j"$(nproc)" --output-on-failure --timeout 600
