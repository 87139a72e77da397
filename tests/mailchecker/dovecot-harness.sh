#!/bin/sh
# Runs a self-contained Dovecot IMAP server on 127.0.0.1 for the mail checker's tests and
# benchmark, in the foreground until it is sent SIGTERM.
#   dovecot-harness.sh WORKDIR PORT [LOGIN UNREAD PASSWORD]...
# WORKDIR (empty or absent) receives the configuration, a test CA (WORKDIR/ssl/ca.crt) and
# one Maildir per user holding UNREAD unseen messages. The one listener offers STARTTLS.
# Dovecot's unprivileged processes must traverse WORKDIR's parent: it is made searchable.
# Run as root (the test command's way) or as any user.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 WORKDIR PORT [LOGIN UNREAD PASSWORD]..." >&2; exit 2; }
WORK="$1"
PORT="$2"
shift 2

DOVECOT="$(command -v dovecot || echo /usr/sbin/dovecot)"
[ -x "$DOVECOT" ] || { echo "dovecot not found: install dovecot-imapd" >&2; exit 3; }

mkdir -p "$WORK/run" "$WORK/state" "$WORK/mail" "$WORK/ssl"
chmod a+x "$(dirname "$WORK")" 2>/dev/null || true
# Login processes (dovenull) and mail processes (nobody) must reach their parts.
chmod 755 "$WORK" "$WORK/mail"

# A CA and a server certificate for the address itself: the checker connects by address.
cd "$WORK/ssl"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=Tavlin test CA" -keyout ca.key -out ca.crt 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=localhost" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' >server.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
    -extfile server.ext -out server.crt 2>/dev/null
cd - >/dev/null

: >"$WORK/passwd"
while [ $# -ge 3 ]; do
    login="$1" unread="$2" password="$3"
    shift 3
    printf '%s:{PLAIN}%s::::::\n' "$login" "$password" >>"$WORK/passwd"
    box="$WORK/mail/$login/Maildir"
    mkdir -p "$box/cur" "$box/new" "$box/tmp"
    # One message already read, so that the unseen ones are not the whole mailbox.
    printf 'From: harness@example.org\nSubject: lu\n\nlu\n' >"$box/cur/0.harness:2,S"
    i=1
    while [ "$i" -le "$unread" ]; do
        printf 'From: harness@example.org\nSubject: %s\n\nnon lu\n' "$i" >"$box/new/$i.harness"
        i=$((i + 1))
    done
done
# As root Dovecot's processes drop to dovenull (login), dovecot (internal) and nobody (mail);
# as anyone else they all stay that user.
if [ "$(id -u)" -eq 0 ]; then
    LOGIN_USER=dovenull INTERNAL_USER=dovecot INTERNAL_GROUP=dovecot MAIL_USER=nobody MAIL_GROUP=nogroup
    chown -R nobody:nogroup "$WORK/mail"
else
    LOGIN_USER="$(id -un)" INTERNAL_USER="$(id -un)" INTERNAL_GROUP="$(id -gn)"
    MAIL_USER="$(id -un)" MAIL_GROUP="$(id -gn)"
fi

cat >"$WORK/dovecot.conf" <<CONF
base_dir = $WORK/run
state_dir = $WORK/state
instance_name = tavlin-harness-$PORT
log_path = $WORK/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = yes
ssl_cert = <$WORK/ssl/server.crt
ssl_key = <$WORK/ssl/server.key
disable_plaintext_auth = no
auth_mechanisms = plain
auth_failure_delay = 0
login_trusted_networks = 127.0.0.0/8
default_login_user = $LOGIN_USER
default_internal_user = $INTERNAL_USER
default_internal_group = $INTERNAL_GROUP
mail_location = maildir:~/Maildir
# No "still here" while a client idles, so that a minute without traffic can be measured.
imap_idle_notify_interval = 10 mins
passdb {
  driver = passwd-file
  args = scheme=PLAIN $WORK/passwd
}
userdb {
  driver = static
  args = uid=$MAIL_USER gid=$MAIL_GROUP home=$WORK/mail/%u
}
# No chroot: only root may. Processes kept and reused between connections, so that a connection costs the exchange,
# not the start of two processes (all mailboxes belong to the same user id).
service imap-login {
  chroot =
  service_count = 0
  process_min_avail = 1
  inet_listener imap {
    address = 127.0.0.1
    port = $PORT
  }
  inet_listener imaps {
    port = 0
  }
}
# Failed logins must not slow the next ones: with no way to reach anvil's penalty
# listener the auth process turns the penalty off.
service anvil {
  chroot =
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service imap {
  service_count = 1000
  process_min_avail = 1
  process_limit = 100
}
service stats {
  unix_listener stats-reader {
    mode = 0600
  }
  unix_listener stats-writer {
    mode = 0660
  }
}
CONF

exec "$DOVECOT" -F -c "$WORK/dovecot.conf"
