# The cross toolchain and the libraries' sources: Debian's packages, Linux's pt_BR.UTF-8 locale,
# deb-src entries, and the source packages unpacked into the cache. Sourced by windows.sh.

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The only fonts Wine gives the tests (write_font_config lists these alone).
test_font_package=fonts-dejavu-core

# fonts-wine: Wine's own fonts, without which Windows programs draw some letters blank.
# fontconfig: fc-cache, for the tests' fonts.
install_packages() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis
                  dpkg-dev cmake ninja-build ccache qt6-base-dev qt6-base-dev-tools librsvg2-bin icoutils
                  zip unzip xvfb xauth xdotool qt6-translations-l10n "$test_font_package" fontconfig)
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Wine takes the Windows locale and the text encoding of names and arguments from the Unix
# locale: the tests run as on a Brazilian Windows, which needs Linux's pt_BR.UTF-8.
ensure_brazilian_locale() {
  locale -a 2>/dev/null | grep -qix 'pt_BR.utf8' && return
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends locales
  echo 'pt_BR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

# apt-get source needs a deb-src entry; add one for Debian's own archive when none is there.
ensure_source_entries() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package:' && return
  local codename
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/dovrel-debian-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${sudo_cmd[@]}" apt-get update -qq
}

install_toolchain() {
  install_packages
  ensure_brazilian_locale
  ensure_source_entries
}

# The cross compiler's version: part of every cached library's folder name. Only after
# install_toolchain, which installs the compiler.
compiler_key() { "$triple-g++-posix" -dumpfullversion; }

# The version of a source package as the archive lists it (epoch and Debian revision dropped).
upstream_version() {
  apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -1 | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/+dfsg.*//'
}

# Unpacks source package $1 into $2: Debian's source package; else its upstream tarball alone
# when the archive served that (checked against the .dsc) but not Debian's part; else
# $DOVREL_SOURCES/$3 checked against that folder's SHA256SUMS.
fetch_source() {
  local package="$1" dest="$2" tarball="$3" work orig
  [ -d "$dest" ] && return
  work="$(mktemp -d "$cache/src.XXXXXX")"
  mkdir "$work/unpacked"
  if (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1); then
    mv "$(find "$work" -mindepth 1 -maxdepth 1 -type d ! -name unpacked | head -1)" "$dest"
    rm -rf "$work"
    return
  fi
  orig="$(find "$work" -maxdepth 1 -name "${package}_*.orig.tar.*" | head -1)"
  if [ -n "$orig" ]; then
    tar -xf "$orig" -C "$work/unpacked"
  else
    [ -n "${DOVREL_SOURCES:-}" ] && [ -f "$DOVREL_SOURCES/$tarball" ] || {
      echo "apt-get source $package failed and \$DOVREL_SOURCES has no $tarball" >&2
      rm -rf "$work"
      exit 1
    }
    (cd "$DOVREL_SOURCES" && grep " $tarball\$" SHA256SUMS | sha256sum --check --quiet -) || {
      echo "$DOVREL_SOURCES/$tarball does not match its checksum" >&2
      rm -rf "$work"
      exit 1
    }
    tar -xf "$DOVREL_SOURCES/$tarball" -C "$work/unpacked"
  fi
  mv "$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dest"
  rm -rf "$work"
}

# The folder a source package unpacks into in the cache.
source_folder() { echo "$cache/src/$1-$(upstream_version "$1")"; }

# Unpacks source package $1 into its cache folder, once.
fetch_package() {
  local version
  version="$(upstream_version "$1")"
  fetch_source "$1" "$cache/src/$1-$version" "$1-$version.tar.gz"
}

# Every library's source, unpacked into the cache: all of the build's downloads at once.
fetch_sources() {
  local package
  for package in googletest qr-code-generator zxing-cpp curl qt6-base; do
    fetch_package "$package"
  done
}
