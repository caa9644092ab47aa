#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when any is missing.
# Sourced by scripts/play and scripts/test; works as root or through sudo.
set -euo pipefail

KARTRACE_PACKAGES=(
    build-essential cmake make ninja-build pkg-config git
    libsdl2-dev libsdl2-ttf-dev libbullet-dev libopenal-dev nlohmann-json3-dev
    libfreetype-dev libharfbuzz-dev libfribidi-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji famfamfam-flag-png
    libgl-dev libopengl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
    xvfb xauth xdotool imagemagick python3
)

kartrace_install_deps() {
    local missing=()
    local pkg
    for pkg in "${KARTRACE_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
