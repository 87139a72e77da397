#!/bin/sh
# The suite leaves a desktop session alone. A user's home (this test's own) holds a settings file
# and an unlocked keyring with a Tavlin password, on a session bus; the settings tests run from
# that session through the wrapper every test runs in, and must pass there; afterwards the
# keyring holds the same Tavlin entries and ~/.config the same bytes.
# Usage: hermetic_check.sh <hermetic.sh> <test executable>...
set -eu
if [ "${1:-}" != "--inside" ]; then
    exec dbus-run-session -- sh "$0" --inside "$@"
fi
shift
HERMETIC="$1"
shift

echo -n user-keyring-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
mkdir -p "$HOME/.config/Tavlin"
printf '[Account]\nlogin=utilisateur\n' >"$HOME/.config/Tavlin/Tavlin.conf"
printf '%s' 'mot-de-passe-utilisateur' |
    secret-tool store --label="Tavlin" server Tavlin user /Tavlin/Account/password

state()
{
    find "$HOME/.config" -type f -exec sha256sum {} + | sort
    secret-tool search --all server Tavlin 2>&1 | grep -E '^(label|secret|attribute)' | sort
}
before="$(state)"
echo "$before" | grep -q '^secret = mot-de-passe-utilisateur$' ||
    { echo "FAIL: the keyring did not take the user's entry"; echo "$before"; exit 1; }

for t in "$@"; do
    sh "$HERMETIC" "$t" >"$HOME/test.log" 2>&1 ||
        { echo "FAIL: $t fails in a desktop session"; cat "$HOME/test.log"; exit 1; }
done

after="$(state)"
if [ "$before" != "$after" ]; then
    echo "FAIL: the tests changed the user's keyring or settings"
    echo "before:"; echo "$before"; echo "after:"; echo "$after"
    exit 1
fi
echo "keyring entry and ~/.config unchanged after: $*"
