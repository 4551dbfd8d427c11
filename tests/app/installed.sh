#!/usr/bin/env bash
# Installs the build to a temporary prefix as `cmake --install` does for a user, checks the installed layout
# and the desktop entry, and starts the installed program under Xvfb: it must carry its icon and find its help
# pages in the installation (day/DayDriver.cpp, part "installed", presses F1 and reads the page shown).
#   installed.sh BUILD-FOLDER DRIVER
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x-session.sh"

build="$1"
driver="$2"
x_need cmake desktop-file-validate
x_session 1280x1024
prefix="$x_work/prefix"
# The build's install script as `cmake --install` runs it, save that the list of installed files, which it
# writes into the build folder under a fixed name, goes to this test's own folder: copies of this test run at
# once beside each other.
sed "s|file(WRITE \"$build/\${CMAKE_INSTALL_MANIFEST}\"|file(WRITE \"$x_work/\${CMAKE_INSTALL_MANIFEST}\"|" \
    "$build/cmake_install.cmake" >"$x_work/cmake_install.cmake"
! grep -qF "$build/\${CMAKE_INSTALL_MANIFEST}" "$x_work/cmake_install.cmake" ||
    x_fail "the install script's list of installed files could not be moved out of the build folder"
cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$x_work/cmake_install.cmake" >"$x_work/install.log" ||
    { cat "$x_work/install.log" >&2; exit 1; }
for file in bin/kelvaro share/kelvaro/help/contents.html share/kelvaro/help/help.css \
    share/applications/kelvaro.desktop share/icons/hicolor/scalable/apps/kelvaro.svg \
    share/icons/hicolor/48x48/apps/kelvaro.png share/icons/hicolor/256x256/apps/kelvaro.png; do
    [ -e "$prefix/$file" ] || x_fail "the installation lacks $file"
done
[ -x "$prefix/bin/kelvaro" ] || x_fail "the installed kelvaro is not executable"
# Nothing of the build tree's layout: the help pages are not beside the installed executable.
[ ! -e "$prefix/bin/help" ] || x_fail "the installation put help pages into bin"
desktop-file-validate "$prefix/share/applications/kelvaro.desktop"
grep -qx 'Exec=kelvaro' "$prefix/share/applications/kelvaro.desktop"
grep -qx 'Icon=kelvaro' "$prefix/share/applications/kelvaro.desktop"
# Started from elsewhere, as from a desktop menu: the program finds its pages from its own folder.
cd /
x_drive 450 "$driver" installed "$prefix/bin/kelvaro" KELVARO_DAY_HELP="$prefix/share/kelvaro/help"
echo "the installed kelvaro started with its icon and found its help pages in $prefix/share/kelvaro/help"
