#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds (warnings are errors), and runs every
# test (window tests under xvfb-run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/check-format
scripts/build
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
