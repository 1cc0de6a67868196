#!/usr/bin/env bash
# The installer under Wine: a silent per-user install and what Explorer shows of it (version
# resources, manifest, stripped files, the uninstall entry), the installed programs run, an
# update while Dovrel runs, the uninstaller with and without the settings, and an install for
# all users that replaces the user's own and refuses the user's own beside it.
#   installer_test.sh WINE_RUN WINE_PREFIX SETUP_EXE VERSION FILE_VERSION_EXE
set -euo pipefail
wine_run="$1" prefix="$2" setup="$3" version="$4" file_version="$5"
[ -f "$setup" ] || { echo "no $setup (scripts/windows.sh builds it)"; exit 1; }
fail() { echo "FAILED: $*"; exit 1; }

user_dir="$(find "$prefix/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -1)"
unix_dir="$user_dir/AppData/Local/Programs/Dovrel"
all_users_dir="$prefix/drive_c/Program Files/Dovrel"
app_data="$user_dir/AppData/Roaming/Dovrel"
start_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Dovrel.lnk"
desktop="$user_dir/Desktop/Dovrel.lnk"
all_users_start_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Dovrel.lnk"
all_users_desktop="$prefix/drive_c/users/Public/Desktop/Dovrel.lnk"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Dovrel'
# Wine links the user's desktop to the home folder; the shortcut goes into the prefix instead.
if [ -L "$user_dir/Desktop" ]; then
  rm "$user_dir/Desktop"
  mkdir "$user_dir/Desktop"
fi
poster="$(mktemp --suffix=.pdf)"
input="$(mktemp -u)"
cleanup() {
  local hive
  for hive in HKCU HKLM; do
    "$wine_run" reg delete "$hive\\$uninstall_key" /f >/dev/null 2>&1 || true
    "$wine_run" reg delete "$hive\\Software\\Dovrel" /f >/dev/null 2>&1 || true
  done
  rm -rf "$unix_dir" "$all_users_dir" "$app_data" "$poster" "$input" "$start_menu" "$desktop" \
         "$all_users_start_menu" "$all_users_desktop"
}
trap cleanup EXIT

has_entry() { "$wine_run" reg query "$1\\$uninstall_key" >/dev/null 2>&1; }
entry_value() {
  "$wine_run" reg query "$1\\$uninstall_key" /v "$2" | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# Whether a process this script started still runs (an ended one stays a zombie until waited for).
running() { ps -o stat= -p "$1" | grep -qv '^Z'; }
windows_path() { "$wine_run" winepath -w "$1" | tr -d '\r'; }

"$wine_run" "$setup" /S /CurrentUser
# A per-user installation goes where Windows keeps the user's programs.
install_dir="$(entry_value HKCU InstallLocation)"
[ "$("$wine_run" winepath -u "$install_dir" | tr -d '\r')" -ef "$unix_dir" ] ||
  fail "installed into $install_dir, not $unix_dir"
for file in dovrel.exe dovrel-cli.exe dovrel.ico uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            Qt6PrintSupport.dll libcurl.dll libstdc++-6.dll platforms/qwindows.dll platforms/qminimal.dll \
            styles/qwindowsvistastyle.dll imageformats/qjpeg.dll qt.conf translations/qtbase_pt_BR.qm \
            licenses/Dovrel.txt; do
  [ -f "$unix_dir/$file" ] || fail "the installer left out $file"
done
[ -f "$start_menu" ] || fail "no Start-menu entry"
[ -f "$desktop" ] || fail "no desktop shortcut"
echo "installed into $install_dir"

# Programs and Features: the size (in KiB) of what was installed.
estimated_kib=$(($(entry_value HKCU EstimatedSize)))
actual_kib="$(du -sk --apparent-size "$unix_dir" | cut -f1)"
((estimated_kib > actual_kib * 9 / 10 && estimated_kib < actual_kib * 11 / 10)) ||
  fail "EstimatedSize says $estimated_kib KiB, the folder holds $actual_kib KiB"

# Shipped without symbols: the programs and every DLL beside them (uninstall.exe is NSIS's).
while IFS= read -r -d '' binary; do
  x86_64-w64-mingw32-nm "$binary" 2>&1 | grep -q 'no symbols' || fail "${binary#"$unix_dir"/} keeps its symbols"
done < <(find "$unix_dir" \( -name '*.dll' -o -name 'dovrel*.exe' \) -print0)
echo "$(du -sh "$unix_dir" | cut -f1) installed, stripped; EstimatedSize $estimated_kib KiB"

# Explorer's Details tab: each program's version resource, read by Windows' own functions.
for program in "$unix_dir/dovrel.exe" "$unix_dir/dovrel-cli.exe" "$setup"; do
  resource="$("$wine_run" "$file_version" "$(windows_path "$program")" | tr -d '\r')" ||
    fail "$(basename "$program") has no version resource"
  for line in "ProductName=Dovrel" "ProductVersion=$version" "FileVersion=$version" \
              "CompanyName=The Dovrel developers"; do
    grep -qxF "$line" <<<"$resource" || fail "$(basename "$program")'s version resource lacks $line: $resource"
  done
  grep -qx 'FileDescription=.*Dovrel.*' <<<"$resource" || fail "$(basename "$program") has no description: $resource"
  grep -qx 'LegalCopyright=Copyright .* The Dovrel developers' <<<"$resource" ||
    fail "$(basename "$program") has no copyright: $resource"
done
# dovrel.exe's manifest; the ANSI code page stays the system's (Config.cfg is written in it).
manifest="$(wrestool -x --raw --type=24 "$unix_dir/dovrel.exe")"
for part in '>PerMonitorV2' 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
            '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  [[ "$manifest" == *"$part"* ]] || fail "dovrel.exe's manifest lacks $part"
done
[[ "$manifest" != *"<activeCodePage"* ]] || fail "dovrel.exe's manifest sets the ANSI code page"
echo "version resources and manifest in place"

code="$("$wine_run" "$unix_dir/dovrel-cli.exe" pix --key 12345678989 --amount 1,00)"
[[ "$code" == 000201* ]] || fail "the installed dovrel-cli.exe printed: $code"

# The poster's text is drawn with the system's fonts, through the Qt plugins the copy carries.
timeout 120 "$wine_run" "$unix_dir/dovrel-cli.exe" poster --key 12345678989 --amount 1,00 \
  --out "$(windows_path "$poster")" || fail "the installed dovrel-cli.exe wrote no poster"
poster_text="$(pdftotext "$poster" - | tr -d '\n')"
[[ "$poster_text" == *"Pague com PIX"*"R\$ 1,00"*000201* ]] || fail "the poster's text is missing: '$poster_text'"

# The installed window opens with its title, started as the Start menu starts it; an update
# while it and a windowless dovrel-cli.exe run (waiting for its input) closes the window, which
# stores its fields, ends dovrel-cli.exe, and replaces the files.
"$wine_run" "$install_dir\\dovrel.exe" &
program=$!
if ! timeout 120 xdotool search --sync --name '^Gerador PIX - Dovrel$' >/dev/null; then
  kill "$program" 2>/dev/null
  fail "the installed dovrel.exe showed no window"
fi
echo "the installed dovrel.exe opened its window"
mkfifo "$input"
exec 3<>"$input"
"$wine_run" "$install_dir\\dovrel-cli.exe" check <&3 >/dev/null 2>&1 &
cli=$!
sleep 2
running "$cli" || fail "dovrel-cli.exe check did not wait for its input"
rm -f "$unix_dir/Config.cfg"
timeout 120 "$wine_run" "$setup" /S /CurrentUser || fail "the update over a running Dovrel failed"
for _ in $(seq 30); do
  running "$program" || running "$cli" || break
  sleep 1
done
exec 3>&-
if running "$program" || running "$cli"; then
  kill "$program" "$cli" 2>/dev/null
  fail "Dovrel still runs after the update"
fi
[ -f "$unix_dir/Config.cfg" ] || fail "the window was not asked to close: it stored no Config.cfg"
has_entry HKCU || fail "the update removed the uninstall entry"
echo "updated while Dovrel ran; its window closed and stored its fields"

# The user's settings and history stay; everything the installer put there goes. The
# uninstaller runs in place (_?=), so that Wine waits for it.
printf 'edValorPix: 1,00\r\n' >"$unix_dir/Config.cfg"
printf 'SQLite format 3' >"$unix_dir/Historico.db"
"$wine_run" "$unix_dir/uninstall.exe" /S /CurrentUser "_?=$install_dir"
rm -f "$unix_dir/uninstall.exe"   # kept by an uninstaller that ran in place
left="$(cd "$unix_dir" && find . -mindepth 1 | sort | tr '\n' ' ')"
[ "$left" = "./Config.cfg ./Historico.db " ] || fail "after uninstalling, the folder holds: $left"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is still there"
[ ! -e "$desktop" ] || fail "the desktop shortcut is still there"
! has_entry HKCU || fail "the uninstall entry is still in the registry"
echo "uninstalled; Config.cfg and the history stayed"

# Asked to, the uninstaller removes the settings too, beside the program and in %APPDATA%; the
# history stays even then.
"$wine_run" "$setup" /S /CurrentUser
mkdir -p "$app_data"
for settings in "$unix_dir" "$app_data"; do
  printf 'edValorPix: 1,00\r\n' >"$settings/Config.cfg"
  printf 'BM' >"$settings/Qrcode.png"
  printf 'SQLite format 3' >"$settings/Historico.db"
done
"$wine_run" "$unix_dir/uninstall.exe" /S /CurrentUser /RemoveSettings "_?=$install_dir"
rm -f "$unix_dir/uninstall.exe"
for settings in "$unix_dir" "$app_data"; do
  left="$(cd "$settings" && find . -mindepth 1 | sort | tr '\n' ' ')"
  [ "$left" = "./Historico.db " ] || fail "after uninstalling with the settings, $settings holds: $left"
  rm -r "$settings"
done
echo "uninstalled with the settings; the history stayed"

# An install for all users replaces the user's own: one entry, one Start-menu entry.
"$wine_run" "$setup" /S /CurrentUser
"$wine_run" "$setup" /S /AllUsers || fail "the install for all users failed"
has_entry HKLM || fail "no uninstall entry for all users"
! has_entry HKCU || fail "the user's own install is still listed beside the one for all users"
[ ! -e "$unix_dir" ] || fail "the user's own install is still there: $(ls -A "$unix_dir")"
[ -f "$all_users_start_menu" ] || fail "no Start-menu entry for all users"
[ -f "$all_users_desktop" ] || fail "no desktop shortcut for all users"
[ ! -e "$start_menu" ] || fail "the user's own Start-menu entry is still there"
[ ! -e "$desktop" ] || fail "the user's own desktop shortcut is still there"
[ "$(entry_value HKLM InstallLocation)" = 'C:\Program Files\Dovrel' ] || fail "installed for all users elsewhere"
echo "the install for all users replaced the user's own"

# Beside it, the user's own install is refused.
if "$wine_run" "$setup" /S /CurrentUser; then
  fail "a per-user install was made beside the one for all users"
fi
! has_entry HKCU || fail "the refused per-user install left an uninstall entry"
[ ! -e "$unix_dir" ] || fail "the refused per-user install left files"
echo "a per-user install beside the one for all users was refused"

# Its uninstaller copies itself away first (a path with a blank cannot go in place): wait for it.
mkdir -p "$app_data"
printf 'edValorPix: 1,00\r\n' >"$app_data/Config.cfg"
"$wine_run" "$all_users_dir/uninstall.exe" /S /AllUsers /RemoveSettings
for _ in $(seq 60); do
  [ -e "$all_users_dir" ] || [ -e "$app_data" ] || break
  sleep 1
done
[ ! -e "$all_users_dir" ] || fail "after uninstalling for all users, the folder holds: $(ls -A "$all_users_dir")"
[ ! -e "$app_data" ] || fail "the settings in %APPDATA% stayed"
! has_entry HKLM || fail "the uninstall entry for all users is still in the registry"
[ ! -e "$all_users_start_menu" ] || fail "the Start-menu entry for all users is still there"
[ ! -e "$all_users_desktop" ] || fail "the desktop shortcut for all users is still there"
echo "uninstalled for all users with the settings"
