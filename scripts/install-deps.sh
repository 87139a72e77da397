#!/bin/sh
# Installs the Debian 12 packages Tavlin needs to build, run and test, skipping those present.
set -e

PACKAGES="build-essential cmake pkg-config chromium
qt6-base-dev qt6-base-dev-tools libgl-dev
libhttp-parser-dev
fonts-dejavu-core
xvfb xauth xdotool x11-utils trayer dbus-daemon libxcb1-dev
desktop-file-utils appstream imagemagick dpkg-dev file curl
dovecot-imapd openssl"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
