#!/bin/sh
# Installs what is missing, builds and starts Tavlin.
#   scripts/run.sh          against the built-in provider simulator, in a throw-away
#                           settings folder with a demo account (no subscription needed)
#   scripts/run.sh --own    with your own settings (~/.config/Tavlin)
set -e
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"

. scripts/buildenv.sh
scripts/install-deps.sh
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program and what the demo needs, not the tests.
cmake --build build -j"$(nproc)" --target tavlin tavlin-sim tavlin-demo-settings tavlin-demo-browsers \
    tavlin-demo-history

# The program's working folder is the executable's: the line archive folder and its
# template sit there, and the autostart entry names that folder.
cd build/src

if [ "$1" = "--own" ]; then
    exec ./tavlin
fi

DEMO="$(mktemp -d)"
SIM_OUT="$DEMO/sim.out"
# The sites that use https get it from the simulator too, with a certificate authority made
# for this run, which only this demo's settings trust.
# shellcheck disable=SC2046 # one name per word
sh ../../sim/make-ca.sh "$DEMO/tls" $(sed -n 's/^TAVLIN_[A-Z]*_HOST:STRING=//p' ../CMakeCache.txt)
# With TAVLIN_DEMO_PROXY_AUTH=1, the simulator asks for a proxy login, as an authenticating
# proxy does, and the demo settings hold it.
PROXY_AUTH=""
[ -n "${TAVLIN_DEMO_PROXY_AUTH:-}" ] && PROXY_AUTH="--proxy-login demo --proxy-password proxy-demo"
# HTTP at a steady 4 Mbit/s (500000 bytes/s), which the rate test then shows.
# shellcheck disable=SC2086 # options
../sim/tavlin-sim --port 0 --imap-port 0 --tls-dir "$DEMO/tls" $PROXY_AUTH \
    --rate "${TAVLIN_DEMO_RATE:-500000}" >"$SIM_OUT" &
SIM_PID=$!
# The program moves the demo's passwords into the desktop keyring, under this folder's name:
# they go with the folder.
end_demo() {
    kill $SIM_PID 2>/dev/null
    [ -f "$DEMO/Tavlin/Tavlin.conf" ] &&
        XDG_CONFIG_HOME="$DEMO" ../tools/demo/tavlin-demo-settings --forget-passwords
    rm -rf "$DEMO"
}
trap end_demo EXIT INT TERM

PORT=""
for _ in $(seq 1 50); do
    PORT="$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\).*/\1/p' "$SIM_OUT")"
    [ -n "$PORT" ] && break
    sleep 0.1
done
[ -n "$PORT" ] || { echo "the simulator did not start" >&2; exit 1; }
# Printed with the HTTP port: the demo mailboxes the mail checker watches.
IMAP_PORT="$(sed -n 's/^tavlin-sim IMAP on 127\.0\.0\.1 port \([0-9]*\)$/\1/p' "$SIM_OUT")"

# shellcheck disable=SC2086 # options
XDG_CONFIG_HOME="$DEMO" ../tools/demo/tavlin-demo-settings --proxy-port "$PORT" --imap-port "$IMAP_PORT" \
    --extra-ca "$DEMO/tls/ca.pem" $PROXY_AUTH ${TAVLIN_DEMO_NO_ACCOUNT:+--no-account}
# Parental control reads the sample browser profiles of a home inside the throw-away folder.
XDG_CONFIG_HOME="$DEMO" ../tools/demo/tavlin-demo-browsers --home "$DEMO/home"
# The line history lives in the throw-away folder too, seeded with a year of readings.
XDG_DATA_HOME="$DEMO/data" ../tools/demo/tavlin-demo-history
echo "Demo: simulator on 127.0.0.1:$PORT, settings in $DEMO (login demo / password freebox)"
XDG_CONFIG_HOME="$DEMO" XDG_DATA_HOME="$DEMO/data" ./tavlin
