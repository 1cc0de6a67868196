#!/usr/bin/env bash
# dovrel-cli.exe under Wine prints, byte for byte, what the Linux dovrel-cli prints, and exits
# with the same code, for each line of the cases file.
#   cli_matches_linux.sh WINE_RUN WINDOWS_CLI LINUX_CLI CASES
set -uo pipefail
wine_run="$1" windows_cli="$2" linux_cli="$3" cases="$4"
[ -x "$linux_cli" ] || { echo "no Linux dovrel-cli at $linux_cli: build it with scripts/build.sh"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
while IFS='|' read -r key amount description merchant city txid; do
  case "$key$amount" in \#*) continue ;; esac
  args=(pix)
  [ -n "$key" ] && args+=(--key "$key")
  [ -n "$amount" ] && args+=(--amount "$amount")
  [ -n "$description" ] && args+=(--description "$description")
  [ -n "$merchant" ] && args+=(--merchant "$merchant")
  [ -n "$city" ] && args+=(--city "$city")
  [ -n "$txid" ] && args+=(--txid "$txid")
  "$linux_cli" "${args[@]}" >"$work/linux.out" 2>"$work/linux.err"
  linux_code=$?
  "$wine_run" "$windows_cli" "${args[@]}" >"$work/windows.out" 2>"$work/windows.err"
  windows_code=$?
  if [ "$linux_code" != "$windows_code" ] || ! cmp -s "$work/linux.out" "$work/windows.out" ||
     ! cmp -s "$work/linux.err" "$work/windows.err"; then
    echo "differs for: ${args[*]}"
    echo "  Linux   ($linux_code): $(cat "$work/linux.out" "$work/linux.err")"
    echo "  Windows ($windows_code): $(cat "$work/windows.out" "$work/windows.err")"
    failures=$((failures + 1))
  else
    echo "same ($linux_code): ${args[*]}"
  fi
done <"$cases"
[ "$failures" -eq 0 ]
