#!/usr/bin/env bash
# `cmake --install` into a fresh prefix puts every file where desktops and the game look for it,
# and the installed executable starts from that prefix and reads the content installed beside it.
# Usage: install_and_start.sh CMAKE BUILD_DIR APP_ID BUILT_EXECUTABLE
set -euo pipefail
cmake=$1 build=$2 id=$3 built=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/parapet-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for f in bin/parapet share/parapet/content/scenes/build.json share/applications/$id.desktop \
         share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done
[ -x "$prefix/bin/parapet" ] || fail "bin/parapet is not executable"
# The HTTP module, which the game loads on its first download, sits in the library folder.
[ -n "$(find "$prefix" -path '*/parapet/parapet_http.so' -type f)" ] || fail "the install has no HTTP module"
for size in 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "the install has no ${size}x${size} icon"
  # A PNG's header: the 8-byte signature, then the IHDR chunk with width and height (big-endian).
  [ "$(od -An -c -j1 -N3 "$png" | tr -d ' ')" = "PNG" ] || fail "$png is not a PNG"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done

# Started from the prefix, it plays as the built game does: the start scene hands over to the
# first battle, and it logs no error or warning that the built game does not (a missing file of
# the content would).
play() { (cd "$(dirname "$1")" && "$1" --headless --frames 30 --data-dir "$prefix/$2" \
  --trace "$prefix/$2.jsonl" 2>"$prefix/stderr.txt") || fail "$1 exits with $?: $(cat "$prefix/stderr.txt")"; }
complaints() { grep -E '"level":"(error|warning)"' "$prefix/$1.jsonl" | sed 's/^.*"text"://' | sort -u || true; }
play "$built" built
play "$prefix/bin/parapet" installed
grep -q '"kind":"scene","index":0' "$prefix/installed.jsonl" || fail "the start scene did not load"
grep -q '"kind":"scene","index":2' "$prefix/installed.jsonl" || fail "the first battle did not load"
[ "$(complaints installed)" = "$(complaints built)" ] ||
  fail "the installed game complains: $(diff <(complaints built) <(complaints installed))"

# The content it read is the installed copy: spoilt, the game names that copy in its error.
echo '{}' >"$prefix/share/parapet/content/scenes/build.json"
if "$prefix/bin/parapet" --headless --frames 5 --data-dir "$prefix/spoilt" 2>"$prefix/stderr.txt"; then
  fail "the game started with a spoilt scene list"
fi
grep -qF "$prefix/share/parapet/content/scenes/build.json: has no scene list" "$prefix/stderr.txt" ||
  fail "the installed game did not read its installed content: $(cat "$prefix/stderr.txt")"
echo "installed into $prefix and started from it"
