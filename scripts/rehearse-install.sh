#!/usr/bin/env bash
# Rehearses the install step of every README command on a bare Debian of this machine's
# release, so that no command runs a tool before the step that installs it: a minimal root
# made once with debootstrap (kept in a cache outside the clone), unpacked afresh for each
# step, with this clone's files copied in. Each step must succeed and leave the tools its
# command goes on to use. Downloads are kept in the cache too, seeded with this machine's.
# A step passed on this machine is rehearsed again only when what it runs changes: a
# rehearsal costs minutes of package installs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/dovrel-rehearsal"
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
base="$cache/$codename-minbase.tar"
archives="$cache/archives"

# Install step | the tools the commands that run it use next (a command, or a file by its path) |
# what the step runs.
steps=(
  "scripts/install-deps.sh|cmake ninja c++ clang++ pkg-config rsvg-convert lintian pdftoppm qrencode dbus-run-session /usr/include/sqlite3.h /usr/include/nlohmann/json.hpp|scripts/install-deps.sh"
  "scripts/install-browser-deps.sh|chromium npm|scripts/install-browser-deps.sh tests/browser/package.json tests/browser/package-lock.json"
  "scripts/install-psp-test-deps.sh|/usr/sbin/nginx npm node /dovrel/tests/psp/rig/node_modules/.bin/prism|scripts/install-psp-test-deps.sh tests/psp/rig/package.json tests/psp/rig/package-lock.json"
  "scripts/install-web-deps.sh|emcc emcmake cmake ninja rsvg-convert esbuild|scripts/install-web-deps.sh"
  "scripts/windows.sh toolchain|x86_64-w64-mingw32-g++-posix wine makensis xvfb-run cmake tclsh cc make fc-cache|scripts/windows.sh scripts/windows"
)

[ "$(id -u)" -eq 0 ] || { echo "rehearse-install.sh: chroot needs root" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends debootstrap

make_base() {
  local work
  mkdir -p "$cache"
  work="$(mktemp -d "$cache/base.XXXXXX")"
  debootstrap --variant=minbase "$codename" "$work/root" http://deb.debian.org/debian >"$work/log" 2>&1 ||
    { tail -20 "$work/log"; rm -rf "$work"; exit 1; }
  # The archive's entries of a Debian installation (the release, its updates and security),
  # and no services started by packages inside the root.
  rm -f "$work/root/etc/apt/sources.list"
  cat >"$work/root/etc/apt/sources.list.d/debian.sources" <<SOURCES
Types: deb
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  printf '#!/bin/sh\nexit 101\n' >"$work/root/usr/sbin/policy-rc.d"
  chmod +x "$work/root/usr/sbin/policy-rc.d"
  rm -rf "$work/root/var/cache/apt/archives/"*.deb
  tar -C "$work/root" -cf "$base.tmp" .
  mv "$base.tmp" "$base"
  rm -rf "$work"
}

# rehearse STEP TOOLS: runs STEP as root in a fresh bare root, then looks for each tool (a path:
# for that file).
rehearse() {
  local step="$1" tools="$2" work status=0
  work="$(mktemp -d "$cache/run.XXXXXX")"
  mkdir "$work/root"
  tar -C "$work/root" -xf "$base"
  # This machine's way out: its name servers, and the certificates and npm settings of a
  # network that inspects TLS (package scripts then install them into the root's trust).
  cp /etc/resolv.conf "$work/root/etc/resolv.conf"
  if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$work/root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$work/root/usr/local/share/ca-certificates/"
  fi
  [ ! -f /etc/npmrc ] || cp /etc/npmrc "$work/root/etc/npmrc"
  # Installs that do not wait for the disk: the same packages, sooner.
  echo force-unsafe-io >"$work/root/etc/dpkg/dpkg.cfg.d/dovrel-unsafe-io"
  mkdir "$work/root/dovrel"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
     tar --null -T - -cf - --ignore-failed-read) | tar -C "$work/root/dovrel" -xf -
  unshare --mount --fork /bin/bash -euo pipefail -c '
    root="$1" step="$2" tools="$3"
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind "$4" "$root/var/cache/apt/archives"
    chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt} \
      /bin/bash -euo pipefail -c "cd /dovrel && $step && for tool in $tools; do
        if [[ \$tool == /* ]]; then [ -e \$tool ]; else command -v \$tool >/dev/null; fi ||
          { echo \"missing after the step: \$tool\"; exit 1; }; done"
  ' rehearse "$work/root" "$step" "$tools" "$archives" >"$work/log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAILED on a bare $codename: $step (exit $status)"
    tail -40 "$work/log"
  fi
  rm -rf "$work"
  return "$status"
}

[ -f "$base" ] || make_base
# Packages this machine has downloaded already, linked in (the rehearsal's apt locks its own folder).
mkdir -p "$archives/partial"
find /var/cache/apt/archives -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$archives" {} + 2>/dev/null || true
# What a step's outcome depends on: the files it runs and the bare root.
step_key() {
  local files
  read -ra files <<<"$1"
  ( (cd "$root" && git ls-files -z --cached --others --exclude-standard -- "${files[@]}" | xargs -0 sha256sum)
    stat -c '%s %Y' "$base") | sha256sum | cut -c1-16
}
mkdir -p "$cache/passed"
passed=0 failed=0
for entry in "${steps[@]}"; do
  start=$SECONDS
  step="${entry%%|*}" rest="${entry#*|}"
  tools="${rest%%|*}" files="${rest#*|}"
  stamp="$cache/passed/$(printf '%s %s' "$(step_key "$files")" "$step $tools" | sha256sum | cut -c1-16)"
  if [ -f "$stamp" ]; then
    passed=$((passed + 1))
    echo "rehearsed on a bare $codename: $step (passed $(cat "$stamp") with these files)"
  elif rehearse "$step" "$tools"; then
    passed=$((passed + 1))
    date -u '+%Y-%m-%d %H:%M' >"$stamp"
    echo "rehearsed on a bare $codename: $step ($((SECONDS - start))s)"
  else
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
