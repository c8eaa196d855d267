#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs OB2Client.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup.sh"
"$top/scripts/build.sh"
exec "$top/build/OB2Client" "$@"
