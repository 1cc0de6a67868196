#!/usr/bin/env bash
# The installer under Wine: a silent per-user install, the installed programs start, and the
# uninstaller removes what was installed but the settings.
#   installer_test.sh WINE_RUN WINE_PREFIX SETUP_EXE
set -euo pipefail
wine_run="$1" prefix="$2" setup="$3"
[ -f "$setup" ] || { echo "no $setup (scripts/windows.sh builds it)"; exit 1; }
fail() { echo "FAILED: $*"; exit 1; }

"$wine_run" "$setup" /S /CurrentUser
# A per-user installation goes where Windows keeps the user's programs.
unix_dir="$(find "$prefix/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)/AppData/Local/Programs/Dovrel"
poster="$(mktemp --suffix=.pdf)"
trap 'rm -rf "$unix_dir" "$poster"' EXIT
install_dir="$("$wine_run" winepath -w "$unix_dir" | tr -d '\r')"
for file in dovrel.exe dovrel-cli.exe dovrel.ico uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            Qt6PrintSupport.dll libcurl.dll libstdc++-6.dll platforms/qwindows.dll platforms/qminimal.dll \
            styles/qwindowsvistastyle.dll imageformats/qjpeg.dll qt.conf translations/qtbase_pt_BR.qm; do
  [ -f "$unix_dir/$file" ] || fail "the installer left out $file"
done
start_menu="$(find "$prefix/drive_c/users" -path '*/Start Menu/Programs/Dovrel.lnk' | head -1)"
[ -n "$start_menu" ] || fail "no Start-menu entry"
echo "installed into $install_dir, Start-menu entry $start_menu"

code="$("$wine_run" "$unix_dir/dovrel-cli.exe" pix --key 12345678989 --amount 1,00)"
[[ "$code" == 000201* ]] || fail "the installed dovrel-cli.exe printed: $code"

# The poster's text is drawn with the system's fonts, through the Qt plugins the copy carries.
timeout 120 "$wine_run" "$unix_dir/dovrel-cli.exe" poster --key 12345678989 --amount 1,00 \
  --out "$("$wine_run" winepath -w "$poster" | tr -d '\r')" || fail "the installed dovrel-cli.exe wrote no poster"
poster_text="$(pdftotext "$poster" - | tr -d '\n')"
[[ "$poster_text" == *"Pague com PIX"*"R\$ 1,00"*000201* ]] || fail "the poster's text is missing: '$poster_text'"

# The installed window: it opens with its title.
"$wine_run" "$unix_dir/dovrel.exe" &
program=$!
if ! timeout 120 xdotool search --sync --name '^Gerador PIX - Dovrel$' >/dev/null; then
  kill "$program" 2>/dev/null
  fail "the installed dovrel.exe showed no window"
fi
echo "the installed dovrel.exe opened its window"
"$wine_run" taskkill /F /IM dovrel.exe >/dev/null 2>&1 || true
wait "$program" 2>/dev/null || true

# The user's settings stay; everything the installer put there goes. The uninstaller runs in
# place (_?=), so that Wine waits for it.
printf 'edValorPix: 1,00\r\n' >"$unix_dir/Config.cfg"
"$wine_run" "$unix_dir/uninstall.exe" /S /CurrentUser "_?=$install_dir"
rm -f "$unix_dir/uninstall.exe"   # kept by an uninstaller that ran in place
left="$(cd "$unix_dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$left" = "./Config.cfg " ] || fail "after uninstalling, the folder holds: $left"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is still there"
if "$wine_run" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Dovrel' >/dev/null 2>&1; then
  fail "the uninstall entry is still in the registry"
fi
echo "uninstalled; Config.cfg stayed"
