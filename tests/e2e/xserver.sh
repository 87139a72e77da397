#!/bin/sh
# Runs a command on an X server of its own (Xvfb, 1024x768, 24 bits, cookie authentication).
# Unlike xvfb-run -a, the server picks a free display itself (-displayfd), so two servers starting
# at once never share one; and it is gone before this returns, so that the next test's server,
# started on the same number, cannot lose its socket to this one still closing.
# Usage: xserver.sh <command> [arguments]
set -u
dir="$(mktemp -d)" || exit 1
server=""
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' INT TERM

export XAUTHORITY="$dir/auth"
cookie="$(mcookie)"
# The server takes every cookie of its file whatever the display; the client's entry, which
# names the display, is added once the number is known.
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie" || exit 1
mkfifo "$dir/display"
Xvfb -displayfd 3 -nolisten tcp -auth "$XAUTHORITY" -screen 0 1024x768x24 \
    3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# Written once the server accepts connections; nothing (end of file) if it failed.
read -r number <"$dir/display" || number=""
if [ -z "$number" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$dir/log"
    exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie" || exit 1
export DISPLAY=":$number"
"$@"
status=$?
if [ $status -ne 0 ] && ! kill -0 "$server" 2>/dev/null; then
    echo "--- the X server had stopped:"
    cat "$dir/log"
fi
exit $status
