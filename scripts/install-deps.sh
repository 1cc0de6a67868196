#!/usr/bin/env bash
# Installs the Debian packages Dovrel needs to build, run, test, benchmark and fuzz.
# Only what is missing is installed; safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  libsqlite3-dev sqlite3 nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libzxing-dev libqrencode-dev libqrcodegencpp-dev qrencode
  # spamassassin's setup imports its keys with gpg, which needs gpg-agent (only recommended)
  python3-aiosmtpd spamassassin gpg-agent poppler-utils
  fonts-dejavu-core xdg-utils
  librsvg2-bin qtkeychain-qt6-dev
  dpkg-dev desktop-file-utils appstream lintian groff-base man-db bash-completion
  dbus dbus-daemon gnome-keyring
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
