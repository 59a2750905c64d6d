#!/usr/bin/env bash
# Installs what is missing, builds everything in build/ and runs the tests.
# Arguments go to CTest, as in: scripts/test.sh -L analysis
set -euo pipefail
source "$(dirname "$0")/setup.sh"

build build all
run_tests build "$@"
