#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass the Debian tools made to check them, name each
# other and the icons by the application's id, and the metainfo's newest release is the version
# being built.
# Usage: validate_desktop_files.sh DESKTOP_FILE METAINFO_FILE APP_ID VERSION
set -euo pipefail
desktop=$1 metainfo=$2 id=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate rejects $desktop: $out"
# Hints are advice; warnings and errors are faults.
if grep -Eiq "error|warning" <<<"$out"; then fail "desktop-file-validate on $desktop: $out"; fi
appstreamcli validate --no-net "$metainfo" >&2 || fail "appstreamcli validate rejects $metainfo"

[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the desktop file is not named $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "$desktop does not name the icon $id"
grep -qx "Exec=parapet" "$desktop" || fail "$desktop does not start the installed executable"
grep -q "<id>$id</id>" "$metainfo" || fail "$metainfo is not for $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "$metainfo does not launch $id.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "the newest release in $metainfo is '$newest'; the game's version is $version"
echo "desktop entry and metainfo are valid"
