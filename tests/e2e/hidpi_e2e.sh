#!/bin/sh
# A screenshot of the program on an X server at scale 2: the main window keeps its size in
# device-independent pixels, and a tile on screen is its picture drawn at twice the size, pixel
# for pixel (not the small one enlarged).
# Usage: hidpi_e2e.sh <tavlin> <demo-settings> <skin folder>  (inside xserver.sh)
set -u
. "$(dirname "$0")/wait.sh"
TAVLIN="$1"
DEMO_SETTINGS="$2"
SKIN="$3"
WORK="$(mktemp -d)"
APP=""
trap 'kill $APP 2>/dev/null; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK"
fail() {
    echo "FAIL: $*"
    cat "$WORK/tavlin.log"
    exit 1
}

"$DEMO_SETTINGS" --proxy-port 1
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 "$TAVLIN" >"$WORK/tavlin.log" 2>&1 &
APP=$!
wait_for "xdotool search --onlyvisible --name '^Tavlin\$'" 100 || fail "the main window never showed"
WINDOW="$(xdotool search --onlyvisible --name '^Tavlin$' | head -1)"

# mpInvoiceButton: 67x63 at (28, 69) in the window, showing the top left of its picture.
convert "$SKIN/mainfacture@2x.png" -crop 134x126+0+0 +repage "$WORK/sharp.png"
convert "$SKIN/mainfacture.png" -filter Triangle -resize 200% -crop 134x126+0+0 +repage "$WORK/enlarged.png"
# A window just mapped may not be painted yet: shots until the tile is drawn, then the checks.
tile_is_sharp() {
    import -window "$WINDOW" "$WORK/shot.png" &&
        convert "$WORK/shot.png" -crop 134x126+56+138 +repage "$WORK/tile.png" &&
        differ="$(compare -metric AE "$WORK/tile.png" "$WORK/sharp.png" null: 2>&1)" &&
        [ "$differ" = "0" ]
}
differ=""
wait_for tile_is_sharp 25
size="$(identify -format '%wx%h' "$WORK/shot.png")"
[ "$size" = "676x546" ] || fail "the main window is $size on screen, not 338x273 at scale 2"
[ "$differ" = "0" ] || fail "the tile on screen differs from its picture at twice the size in $differ pixels"
differ="$(compare -metric AE "$WORK/tile.png" "$WORK/enlarged.png" null: 2>&1)"
[ "$differ" != "0" ] || fail "the tile on screen is the small picture enlarged"
echo "the main window is 676x546 on screen; its tile equals mainfacture@2x.png pixel for pixel"
echo PASS
