#!/usr/bin/env bash
# Installs the Debian packages Velocan needs to build, test and run. Safe to run again:
# it only asks apt for packages that are not installed yet.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format git
    qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase qt6-serialport-dev qt6-multimedia-dev
    qt6-translations-l10n
    libgl1-mesa-dev
    firebird3.0-server-core libfbclient2 firebird-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils fonts-dejavu-core fonts-liberation2
    # the two-station test runs both programs on an X server of its own and drives them with xdotool
    xvfb xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
