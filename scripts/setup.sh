#!/usr/bin/env bash
# Installs every Debian package vrk needs to build, run and test. Idempotent:
# when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config clang libclang-rt-14-dev clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev zlib1g-dev libjpeg-dev libpng-dev nlohmann-json3-dev libssl-dev
  # run: glyphs for what memos hold beyond Japanese (Hangul, simplified Chinese, emoji)
  fonts-wqy-microhei fonts-symbola
  # tests and benchmark peers
  libgtest-dev libgmock-dev libpugixml-dev python3 libxml2-utils python3-aiosmtpd poppler-utils
  dovecot-pop3d openssl crudini
  lua5.4 python3-pil libjpeg-turbo-progs
  # windows without a display, screenshots, Japanese glyphs; pages seen by a browser
  xvfb xauth imagemagick fonts-ipafont-gothic xdotool chromium
  # the programs Window > Calc and cmd.exe fall back to, started for real under Xvfb
  x11-apps xterm
  # desktop integration: mime package, .desktop file, default application
  shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin
  # the install and the Debian package: validators, manual pages, the trace of
  # the installed tool, dependencies of the package, icons from the SVG
  appstream man-db strace dpkg-dev lintian librsvg2-bin fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
