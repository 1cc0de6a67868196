#!/usr/bin/env bash
# Checks on the built Debian package, one per call: package_checks.sh <check> <work folder>
# [<cpack config>]. "build" makes the package and unpacks it under <work folder>/root;
# the other checks read what it left there.
set -euo pipefail
check=$1
work=$2
root=$work/root
app_id=br.com.dovrel.Dovrel

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

package() {
    local debs=("$work"/dovrel_*.deb)
    [ -f "${debs[0]}" ] || fail "no package in $work"
    echo "${debs[0]}"
}

# The long options a command's --help lists, one a line, sorted.
help_options() {
    "$root/usr/bin/dovrel-cli" "$1" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | sort -u
}

# The long options the man page documents for a command: the tagged paragraphs of its subsection.
man_section_options() {
    zcat "$root/usr/share/man/man1/dovrel-cli.1.gz" | awk -v section="$1" '
        /^\.SS / { title = substr($0, 5); gsub(/"/, "", title); inside = (title == section); next }
        /^\.SH / { inside = 0 }
        inside && previous == ".TP" { gsub(/\\-/, "-"); if (match($0, /--[a-z-]+/)) print substr($0, RSTART, RLENGTH) }
        { previous = $0 }'
}
# The options dovrel-cli(1) gives a command: its own section's, and those of the section of
# the bank account's options for a command that talks to the bank.
man_options() {
    {
        man_section_options "$1"
        if "$root/usr/bin/dovrel-cli" "$1" --help | grep -q -- '--psp'; then man_section_options "OPÇÕES DA CONTA"; fi
    } | sort -u
}

# The commands dovrel-cli --help lists.
help_commands() {
    "$root/usr/bin/dovrel-cli" --help | awk '/^Comandos:/ { inside = 1; next } inside && /^  [a-z]/ { print $1 }' | sort -u
}

# The words bash completion offers for the words given, the last one being completed.
completed() {
    bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"
        shift
        COMP_WORDS=(dovrel-cli "$@")
        COMP_CWORD=$#
        COMP_LINE="dovrel-cli $*"
        COMP_POINT=${#COMP_LINE}
        _dovrel_cli dovrel-cli "${!#}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/dovrel-cli" "$@" | sort -u
}

case $check in
build)
    config=$3
    rm -rf "$work"
    mkdir -p "$work"
    cpack -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
    dpkg -x "$(package)" "$root"
    ;;

contents)
    listed=$(dpkg-deb -c "$(package)" | awk '{print $6}')
    for file in \
        ./usr/bin/dovrel ./usr/bin/dovrel-cli \
        ./usr/share/applications/$app_id.desktop \
        ./usr/share/metainfo/$app_id.metainfo.xml \
        ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
        ./usr/share/icons/hicolor/48x48/apps/$app_id.png \
        ./usr/share/icons/hicolor/256x256/apps/$app_id.png \
        ./usr/share/man/man1/dovrel.1.gz ./usr/share/man/man1/dovrel-cli.1.gz \
        ./usr/share/bash-completion/completions/dovrel-cli; do
        grep -qxF "$file" <<<"$listed" || fail "$file missing from the package"
    done
    # Nothing from the build or the tests: only /usr, and no test or benchmark programs.
    if grep -v '^\./usr/' <<<"$listed" | grep -q .; then fail "files outside /usr"; fi
    if grep -E 'test|bench' <<<"$listed"; then fail "test or benchmark files packaged"; fi
    for size in 16 24 32 48 64 128 256; do
        got=$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
        grep -q "PNG image data, $size x $size" <<<"$got" || fail "${size}px icon is: $got"
    done
    # The dependencies come from the libraries the programs link.
    depends=$(dpkg-deb -f "$(package)" Depends)
    for library in libqt6widgets6 libcurl4 libssl3 libc6; do
        grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    # Qt's window system plugins are only recommended by its libraries, yet without them no window opens.
    grep -qw qt6-qpa-plugins <<<"$depends" || fail "Depends lacks qt6-qpa-plugins: $depends"
    ;;

lintian)
    # Debian's package checker: no error, no warning, and none of its hardening hints.
    report=$(lintian --display-info --fail-on error,warning "$(package)" 2>&1) || fail "lintian:"$'\n'"$report"
    echo "$report"
    if grep ': hardening-' <<<"$report"; then fail "built without Debian's hardening flags"; fi
    ;;

doc-files)
    docs=$root/usr/share/doc/dovrel
    version=$(dpkg-deb -f "$(package)" Version)
    zcat "$docs/changelog.gz" >"$work/changelog"
    logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
    [ "$logged" = "$version" ] || fail "changelog's last entry is $logged, the package is $version"
    # Every package the programs need is named in the copyright file with its licence.
    for needed in $(dpkg-deb -f "$(package)" Depends | tr ',|' '\n\n' | awk '{print $1}'); do
        grep -qwF -- "$needed" "$docs/copyright" || fail "copyright does not name $needed"
    done
    grep -q '^License: Expat$' "$docs/copyright" || fail "copyright lacks Dovrel's licence"
    ;;

desktop-entry)
    entry=$root/usr/share/applications/$app_id.desktop
    desktop-file-validate "$entry"
    grep -qx 'Categories=Office;Finance;' "$entry" || fail "not in Office/Finance"
    exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    [ -x "$root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon not in hicolor"
    ;;

metainfo)
    metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    appstreamcli validate --no-net "$metainfo"
    version=$(dpkg-deb -f "$(package)" Version)
    grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" \
        || fail "no release entry for $version"
    grep -q '<image>https://.*/main-window.png</image>' "$metainfo" || fail "no screenshot"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "no launchable"
    ;;

man-pages)
    for page in dovrel dovrel-cli; do
        source=$root/usr/share/man/man1/$page.1.gz
        warnings=$(zcat "$source" | groff -k -ww -man -Tutf8 -z 2>&1)
        [ -z "$warnings" ] || fail "$page(1): $warnings"
        warnings=$(MANWIDTH=80 man --warnings -l "$source" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page(1) through man: $warnings"
        if zcat "$source" | grep -q '@[A-Z_]*@'; then fail "$page(1) has an unreplaced @VARIABLE@"; fi
    done
    ;;

options-documented)
    commands=$(help_commands)
    [ -n "$commands" ] || fail "dovrel-cli --help lists no commands"
    diff <(echo "$commands") <(completed "" | grep -v '^--') || fail "commands (<) and bash completion (>) differ"
    for command in $commands; do
        listed=$(help_options "$command")
        [ -n "$listed" ] || fail "dovrel-cli $command --help lists no options"
        diff <(echo "$listed") <(man_options "$command") \
            || fail "dovrel-cli $command: --help (<) and dovrel-cli(1) (>) differ"
        expected=$listed
        # Commands that send or print a code take the payment code's options as well: pix's, but
        # its own --check and --wait and the account's (payments' own, but --since and --json).
        if [[ $("$root/usr/bin/dovrel-cli" "$command" --help) == *"opções do código Pix"* ]]; then
            pix_own=$(printf '%s\n' --check --wait; help_options payments | grep -vx -e --since -e --json -e --help)
            expected=$(sort -u <(echo "$listed") <(help_options pix | grep -vxF -f <(echo "$pix_own")))
        fi
        diff <(echo "$expected") <(completed "$command" --) \
            || fail "dovrel-cli $command: options (<) and bash completion (>) differ"
    done
    ;;

unpacked-cli)
    code=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/dovrel-cli" pix --key 12345678989 \
        --description "MECANICA DO ZE" --amount 1,90 --txid RUELA345 --merchant ZEZINHO --city CURITIBA)
    [ "$code" = "00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO6008CURITIBA62120508RUELA3456304E52F" ] \
        || fail "unpacked dovrel-cli pix printed: $code"
    ;;

unpacked-gui)
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/dovrel" &
    pid=$!
    # SIGTERM is safe to send once the program catches it (bit 15 of SigCgt): the window is up.
    for _ in $(seq 300); do
        caught=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
        (((0x$caught >> 14) & 1)) && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "dovrel ended with status $status"
    config=$home/.config/Dovrel/Config.cfg
    [ -f "$config" ] || fail "no Config.cfg in $home/.config/Dovrel: $(find "$home" "$root/usr/bin")"
    grep -q $'^edValorPix: 1,90\r$' "$config" || fail "Config.cfg lacks the saved amount"
    [ "$(stat -c %a "$home/.config/Dovrel")" = 700 ] || fail "settings folder is not private"
    [ ! -e "$root/usr/bin/Config.cfg" ] || fail "Config.cfg written beside the installed program"
    ;;

*)
    fail "unknown check $check"
    ;;
esac
