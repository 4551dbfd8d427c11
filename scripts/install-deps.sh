#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kelvaro need, plus any extra
# packages named on the command line. Installs only what is missing; safe to run again.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libjpeg62-turbo-dev
    libgtest-dev libgmock-dev fontconfig fonts-dejavu-core fonts-liberation2 xvfb xauth x11-utils poppler-utils
    desktop-file-utils sqlite3 qt6-translations-l10n openbox xdotool locales "$@")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# scripts/test.sh runs the suite a second time on a system that writes decimals with a comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    $sudo sed -i 's/^# *de_DE\.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    $sudo locale-gen
fi
