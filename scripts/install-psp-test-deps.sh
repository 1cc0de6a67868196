#!/usr/bin/env bash
# Installs what the PSP rig's tests need (tests/psp/rig/): Debian's nginx, Debian's npm where there
# is no npm, and Stoplight Prism from npm. nginx's package would start it as a system service on
# port 80: a policy-rc.d that forbids starting services stands in place while it installs, unless
# the system has one already. The rig runs its own nginx. Safe to run again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
missing=()
[ -x /usr/sbin/nginx ] || missing+=(nginx)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# No service starts while the PSP rig'"'"'s packages install.\nexit 101\n' >"${TMPDIR:-/tmp}/policy-rc.d.$$"
    chmod +x "${TMPDIR:-/tmp}/policy-rc.d.$$"
    "${sudo_cmd[@]}" mv "${TMPDIR:-/tmp}/policy-rc.d.$$" "$policy"
    trap '"${sudo_cmd[@]}" rm -f "$policy"' EXIT
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
cd "$root/tests/psp/rig"
# Again whenever the lock file is newer than what npm last installed from it.
[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund --loglevel=error
