#!/bin/sh
# Runs a command as root of a user, network and mount namespace of its own: it may listen on
# port 443, the build's server names (TAVLIN_TLS_HOSTS) lead to 127.0.0.1 through an /etc/hosts
# of its own, and nothing it starts can reach or be reached from outside. No privilege needed.
# Usage: ownnetwork.sh <command> [arguments]
set -e
hosts="$(mktemp "${TMPDIR:-/tmp}/tavlin-hosts.XXXXXX")"
trap 'rm -f "$hosts"' EXIT
# shellcheck disable=SC2086 # a list of names
printf '127.0.0.1 localhost %s\n::1 localhost\n' "$(echo $TAVLIN_TLS_HOSTS)" >"$hosts"
if ! unshare --user --map-root-user --net --mount true 2>/dev/null; then
    echo "ownnetwork.sh: no user namespaces here (unshare --user --net --mount failed)" >&2
    exit 1
fi
status=0
unshare --user --map-root-user --net --mount sh -ec '
    hosts="$1"
    shift
    ip link set lo up
    mount --bind "$hosts" /etc/hosts
    exec "$@"' ownnetwork "$hosts" "$@" || status=$?
exit "$status"
