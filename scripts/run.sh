#!/usr/bin/env bash
# Installs what is missing, builds the game and its resources (none of the tests, fuzz targets or
# benchmarks: `scripts/test.sh` builds those), and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
KESTROVA_BUILD_TARGETS="kestrova kestrova_resources" "$root/scripts/build.sh"
exec "${KESTROVA_BUILD_DIR:-$root/build}/app/kestrova"
