#!/usr/bin/env bash
# Installs what is missing, builds, and starts the converter window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build
exec build/bin/tarnvox-audio-converter "$@"
