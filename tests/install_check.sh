#!/usr/bin/env bash
# Installs the build into a scratch prefix, as a packager would, and checks that a desktop finds
# Reelview there: the entry names the icon, the hicolor theme holds it at every size, and the
# entry passes the desktop's own validator.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_check: FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
entry=$share/applications/reelview.desktop
[ -x "$prefix/bin/reelview" ] || fail "no bin/reelview"
[ -d "$share/reelview" ] || fail "no data folder share/reelview"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ "$icon" = reelview ] || fail "the entry names the icon \"$icon\""
[ -f "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
echo "install_check: the entry, its icon at every size and the data folder are installed"
