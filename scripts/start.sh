#!/usr/bin/env bash
# Installs what is missing, builds, and starts the main program Zezavev.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The program folder holds the configuration, the data folders and the database.
export VELOCAN_HOME="${VELOCAN_HOME:-$HOME/Velocan}"
mkdir -p "$VELOCAN_HOME"
exec build/apps/Zezavev "$@"
