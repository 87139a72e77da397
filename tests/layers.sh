#!/bin/sh
# Fails on an include that goes the wrong way: base -> net, widgets -> services -> app.
# Usage: layers.sh <src folder>
SRC="${1:?src folder}"
status=0
allowed() {
    case "$1" in
    base) echo "base" ;;
    net) echo "base net" ;;
    widgets) echo "base net widgets" ;;
    app) echo "*" ;;
    *) echo "base net widgets $1" ;;
    esac
}
for dir in "$SRC"/*/; do
    folder="$(basename "$dir")"
    ok="$(allowed "$folder")"
    [ "$ok" = "*" ] && continue
    for file in "$dir"*.h "$dir"*.cpp; do
        [ -f "$file" ] || continue
        for target in $(sed -n 's/^#include "\([a-z]*\)\/.*/\1/p' "$file" | sort -u); do
            case " $ok " in
            *" $target "*) ;;
            *)
                echo "$file includes $target/, which $folder/ may not reach" >&2
                status=1
                ;;
            esac
        done
    done
done
[ "$status" -eq 0 ] && echo "layers: every include goes down"
exit "$status"
