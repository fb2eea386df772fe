#!/usr/bin/env bash
# Configures and builds Velocan into build/ with Ninja, using every core of the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
# VELOCAN_WERROR=ON (set by .ci/run) turns every warning into an error.
extra=(-DVELOCAN_WERROR="${VELOCAN_WERROR:-OFF}")
cmake -S . -B build -G Ninja "${extra[@]}" "$@"
cmake --build build --parallel "$(nproc)"
