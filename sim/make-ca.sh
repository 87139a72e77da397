#!/bin/sh
# Makes a certificate authority for one run of the simulator, and the simulator's certificate,
# signed by it, for the given host names (and 127.0.0.1). The program trusts the CA only
# through the hidden extra-CA setting, which the demo and the tests set; the keys stay in
# <folder>, owner-only, and die with it.
# Usage: make-ca.sh <folder> <host>...
set -e
dir="${1:?folder}"
shift
umask 077
mkdir -p "$dir"
san="IP:127.0.0.1"
for host in "$@"; do
    san="$san,DNS:$host"
done
openssl req -x509 -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
    -subj "/CN=Tavlin simulator CA" -days 30 -keyout "$dir/ca.key" -out "$dir/ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    2>/dev/null
openssl req -new -nodes -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
    -subj "/CN=${1:-localhost}" -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' \
    "$san" >"$dir/server.ext"
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
    -days 30 -extfile "$dir/server.ext" -out "$dir/server.pem" 2>/dev/null
rm -f "$dir/server.csr" "$dir/server.ext" "$dir/ca.srl" "$dir/ca.key"
chmod 644 "$dir/ca.pem"
