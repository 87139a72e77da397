#!/bin/sh
# Installs the Debian 12 packages Tavlin needs to build, run and test, skipping those present.
set -e

PACKAGES="build-essential cmake ninja-build ccache lld pkg-config chromium
qt6-base-dev qt6-base-dev-tools libgl-dev libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
libhttp-parser-dev
fonts-dejavu-core
xvfb xauth xdotool x11-utils trayer dbus-daemon libxcb1-dev libxcb-xfixes0-dev
weston qt6-wayland
desktop-file-utils appstream imagemagick dpkg-dev file curl
dovecot-imapd openssl
qtkeychain-qt6-dev gnome-keyring libsecret-tools
clang libclang-rt-14-dev valgrind tinyproxy nginx-light python3
at-spi2-core python3-pyatspi"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0
echo "Installing:$missing"
# Only the package installation needs root: as a normal user it goes through sudo.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "These Debian packages are missing and neither root nor sudo is available to install them:" >&2
        echo "   $missing" >&2
        echo "Install them as root (su -c 'apt-get install$missing'), then run this command again." >&2
        exit 1
    fi
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
