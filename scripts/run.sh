#!/usr/bin/env bash
# Installs what is missing, builds the example and runs it: scripts/run.sh [FOLDER]
set -euo pipefail
source "$(dirname "$0")/setup.sh"

build build measure >&2
exec "$root/build/examples/measure" "$@"
