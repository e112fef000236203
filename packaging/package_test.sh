#!/usr/bin/env bash
# Makes the Debian package from a build folder, unpacks its files into a
# scratch root (dpkg-deb -x) and plays one autoplayed level headless with the
# program installed there.
#   package_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "package test: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack failed"
fi
debs=("$scratch"/out/*.deb)
[[ -f "${debs[0]}" ]] || fail "cpack made no .deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libepoxy libbullet librecast libstdc++; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends does not name $lib: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/hexmarch usr/share/hexmarch/content/scenes/Opening.json \
  usr/share/hexmarch/fonts/DejaVuSans.ttf "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml"; do
  [[ -s "$root/$file" ]] || fail "the package lacks $file"
done
for size in 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ -s "$icon" ]] || fail "the package lacks the $size px icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  (( (w0 << 24 | w1 << 16 | w2 << 8 | w3) == size && (h0 << 24 | h1 << 16 | h2 << 8 | h3) == size )) ||
    fail "the $size px icon is not $size x $size"
done
grep -q "^Exec=hexmarch$" "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry does not run hexmarch"

play() {
  "$root/usr/bin/hexmarch" --headless --autoplay --levels 1 --quiet --data-dir "$scratch/data" --report "$scratch/report.jsonl" >"$scratch/play.log" 2>&1
}
play || { cat "$scratch/play.log" >&2; fail "the installed program did not play a level"; }
grep -q '"event":"level-ended"' "$scratch/report.jsonl" || fail "no level ended: $(cat "$scratch/report.jsonl")"

# It played the unpacked content, not the source tree's: without the
# installed opening scene it cannot start.
rm "$root/usr/share/hexmarch/content/scenes/Opening.json"
if play; then fail "the installed program started without its installed content"; fi
echo "package test: $(basename "$deb") unpacked and played a level"
