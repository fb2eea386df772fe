#!/usr/bin/env bash
# Configures and builds Velocan into build/ with Ninja, using every core of the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DVELOCAN_WERROR=ON); fi
cmake -S . -B build -G Ninja "${extra[@]}" "$@"
cmake --build build --parallel "$(nproc)"
