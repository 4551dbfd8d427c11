#!/usr/bin/env bash
# Installs the build to a temporary prefix as `cmake --install` does for a user, checks the installed layout
# and the desktop entry, and starts the installed program under Xvfb: it must carry its icon and find its help
# pages in the installation (day/DayDriver.cpp, part "installed", presses F1 and reads the page shown).
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    build="$1"
    driver="$2"
    for tool in xvfb-run desktop-file-validate; do
        command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
    done
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    prefix="$work/prefix"
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; exit 1; }
    for file in bin/kelvaro share/kelvaro/help/contents.html share/kelvaro/help/help.css \
        share/applications/kelvaro.desktop share/icons/hicolor/scalable/apps/kelvaro.svg \
        share/icons/hicolor/48x48/apps/kelvaro.png share/icons/hicolor/256x256/apps/kelvaro.png; do
        [ -e "$prefix/$file" ] || { echo "the installation lacks $file" >&2; exit 1; }
    done
    [ -x "$prefix/bin/kelvaro" ] || { echo "the installed kelvaro is not executable" >&2; exit 1; }
    # Nothing of the build tree's layout: the help pages are not beside the installed executable.
    [ ! -e "$prefix/bin/help" ] || { echo "the installation put help pages into bin" >&2; exit 1; }
    desktop-file-validate "$prefix/share/applications/kelvaro.desktop"
    grep -qx 'Exec=kelvaro' "$prefix/share/applications/kelvaro.desktop"
    grep -qx 'Icon=kelvaro' "$prefix/share/applications/kelvaro.desktop"
    mkdir "$work/data"
    XDG_DATA_HOME="$work/data" xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$0" --inside "$prefix" "$driver"
    echo "the installed kelvaro started with its icon and found its help pages in $prefix/share/kelvaro/help"
    exit 0
fi

prefix="$2"
driver="$3"
unset QT_QPA_PLATFORM
rc=0
# Started from elsewhere, as from a desktop menu: the program finds its pages from its own folder.
cd /
# A hang limit only: every step waits for its state, however slowly a busy machine gets there.
KELVARO_DAY=installed KELVARO_DAY_HELP="$prefix/share/kelvaro/help" LD_PRELOAD="$driver" \
    timeout 450 "$prefix/bin/kelvaro" || rc=$?
[ "$rc" = 0 ] || { echo "the installed kelvaro ended with exit $rc" >&2; exit 1; }
