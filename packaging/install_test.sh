#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it (lintian, the desktop entry,
# the metainfo), then installs it with apt and checks what a user meets (velmo on the PATH, the
# menu entry starting the editor, the manual page, completion), then purges it and checks that
# nothing is left. Exit code 77: the install was skipped (it says why).
#     packaging/install_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)"
package=tessel-velmo
app_id=com.qavloaudio.TesselVelmo
title="Tessel Velmo V1.18"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

for tool in cpack lintian desktop-file-validate appstreamcli man xvfb-run xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is missing (scripts/setup.sh installs it)"

work="$(mktemp -d)"
installed=0
SUDO=()
cleanup() {
    # Whatever failed, the package does not stay on the machine.
    if [ "$installed" = 1 ]; then
        DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get purge -y -qq "$package" >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

echo "== building the package"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb="$(ls "$work"/package/${package}_*.deb)"
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb" Depends Recommends

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "== the desktop entry and metainfo validate"
dpkg-deb -x "$deb" "$work/content"
desktop="/usr/share/applications/$app_id.desktop"
desktop-file-validate "$work/content$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/content/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$work/content/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the metainfo does not give GPL-3.0-or-later as the project's licence"
icon="$(sed -n 's/^Icon=//p' "$work/content$desktop")"
[ -f "$work/content/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon named $icon"

echo "== the copyright is Debian's machine-readable format, GPL-3+ with JUCE's licences"
copyright="$work/content/usr/share/doc/$package/copyright"
[ "$(head -1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
    || fail "the copyright does not name Debian's machine-readable format"
# One line a paragraph: "files LICENCE" for a Files paragraph (" juce" added when it lists
# JUCE's modules), "text LICENCE" for a stand-alone licence with its text.
paragraphs="$(awk -v RS= -F '\n' '{
    licence = ""; files = 0; juce = 0
    for (i = 1; i <= NF; i++) {
        if ($i ~ /^Files:/) files = 1
        if ($i ~ /juce\/modules\//) juce = 1
        if ($i ~ /^License:/) licence = substr($i, 10)
    }
    if (files) print "files " licence (juce ? " juce" : "")
    else if (licence != "" && NF > 2) print "text " licence
}' "$copyright")"
grep -qx "files GPL-3+" <<<"$paragraphs" || fail "the copyright's own files are not GPL-3+: $paragraphs"
grep -qx "files GPL-3 juce" <<<"$paragraphs" || fail "the copyright does not name JUCE's GPL-3 modules: $paragraphs"
for licence in $(sed -n 's/^files \([^ ]*\).*/\1/p' <<<"$paragraphs" | sort -u); do
    grep -qx "text $licence" <<<"$paragraphs" || fail "the copyright uses $licence without its text"
done

echo "== the manual page and completion know every command velmo --help lists"
content="$work/content"
mapfile -t commands < <("$content/usr/bin/velmo" --help | sed -n 's/^  velmo \([a-z-]*\).*/\1/p' | sort -u)
[ "${#commands[@]}" -ge 5 ] || fail "no commands read from velmo --help"
MANWIDTH=100 MANPAGER=cat man -l "$content/usr/share/man/man1/velmo.1.gz" 2>/dev/null >"$work/man-packaged.txt" \
    || fail "velmo.1 does not format"
grep -q "velmo - the Tessel Velmo command-line tool" "$work/man-packaged.txt" || fail "velmo.1 has no NAME"
# The help's lists of modes and of models are paragraphs of their own, not run together.
for list in "Modes (--mode" "Models (--model"; do
    [ -z "$(grep -B1 -F -- "$list" "$work/man-packaged.txt" | head -1 | tr -d ' ')" ] \
        || fail "velmo.1 runs \"$list\" on from the text before it"
done
# Every exit code velmo gives, each a paragraph of EXIT STATUS.
exitStatus="$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$work/man-packaged.txt")"
for code in 0 1 2 130; do
    grep -qE "^ +$code( |$)" <<<"$exitStatus" || fail "EXIT STATUS in velmo.1 does not list $code"
done
for c in "${commands[@]}"; do
    grep -q "velmo $c" "$work/man-packaged.txt" || fail "velmo.1 does not describe $c"
done
MANPAGER=cat man -l "$content/usr/share/man/man1/tessel-velmo.1.gz" 2>/dev/null >"$work/man-editor.txt" \
    || fail "tessel-velmo.1 does not format"
# Every option the editor's --help lists (which needs no display) is on its page.
mapfile -t editorOptions < <("$content/usr/bin/tessel-velmo" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
[ "${#editorOptions[@]}" -ge 3 ] || fail "no options read from tessel-velmo --help"
for o in "${editorOptions[@]}"; do
    grep -q -- "${o#--}" "$work/man-editor.txt" || fail "tessel-velmo.1 does not describe $o"
done

# The words bash offers for a command line: complete_words LOAD LINE, where LOAD makes _velmo.
complete_words() {
    bash -c 'source /usr/share/bash-completion/bash_completion
             COMP_LINE="$2"; COMP_POINT=${#COMP_LINE}
             read -ra COMP_WORDS <<<"$COMP_LINE"; [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
             COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             $1 velmo
             _velmo velmo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$1" "$2"
}
packaged_completion="source $content/usr/share/bash-completion/completions/velmo"
offered="$(complete_words "$packaged_completion" "velmo ")"
for c in "${commands[@]}"; do
    grep -qx "$c" <<<"$offered" || fail "completion does not offer $c (offered: $offered)"
done
# Each command's options as its line in the help shows them (--help and --version are the
# tool's own, offered in the command's place).
for c in "${commands[@]}"; do
    offered="$(complete_words "$packaged_completion" "velmo $c -")"
    for option in $("$content/usr/bin/velmo" --help | grep "^  velmo $c " | grep -o -- "--[a-z][a-z-]*" \
                    | grep -vx -e --help -e --version | sort -u); do
        grep -qx -- "$option" <<<"$offered" || fail "completion does not offer $option after $c (offered: $offered)"
    done
done
# (Captured first: grep -q stopping early would fail the pipe.)
offered="$(complete_words "$packaged_completion" "velmo send --mode ")"
grep -qx "Cubase" <<<"$offered" || fail "completion does not offer the modes (offered: $offered)"
offered="$(complete_words "$packaged_completion" "velmo sheet --model Tessel")"
grep -qx 'Tessel\\ 5' <<<"$offered" || fail "completion does not offer the models (offered: $offered)"
# sheet --out: pictures in any letter case and folders, nothing else; help: the command names.
mkdir -p "$work/to-complete/pictures" && touch "$work/to-complete/sheet.png" "$work/to-complete/Photo.JPG" "$work/to-complete/Scan.Jpg" "$work/to-complete/notes.txt"
offered="$(cd "$work/to-complete" && complete_words "$packaged_completion" "velmo sheet --out ")"
[ "$(sort <<<"$offered" | tr '\n' ' ')" = "Photo.JPG Scan.Jpg pictures sheet.png " ] \
    || fail "completion after sheet --out offers: $offered"
offered="$(complete_words "$packaged_completion" "velmo help ")"
[ "$(sort <<<"$offered")" = "$(printf '%s\n' "${commands[@]}" | sort)" ] \
    || fail "completion after help offers: $offered"

# The rest installs the package on this machine.
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null \
        || skip "installing a package needs root or sudo without a password (the package itself was built and checked)"
    SUDO=(sudo -n)
fi
command -v apt-get >/dev/null || skip "apt-get is not available (the package itself was built and checked)"
status() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true; }
if [[ "$(status)" == *"ok installed" ]]; then
    skip "$package is already installed here; the test leaves an installation of yours alone"
fi

echo "== installing with apt"
installed=1
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg-query -L "$package" >"$work/files"

echo "== velmo from the PATH"
[ "$(command -v velmo)" = /usr/bin/velmo ] || fail "velmo is not /usr/bin/velmo"
[ "$(velmo --version)" = "velmo (Tessel Velmo) V1.18" ] || fail "velmo --version"

echo "== the desktop entry's Exec starts the editor"
exec_line="$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ *%[fFuUdDnNickvm]//g')"
mkdir -p "$work/home"
# The editor's settings and its single-instance lock go to a home of its own.
HOME="$work/home" VELMO_SETTINGS_ROOT="$work/home" EXEC_LINE="$exec_line" TITLE="$title" \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
        read -ra command <<<"$EXEC_LINE"
        "${command[@]}" >"$HOME/editor.log" 2>&1 &
        editor=$!
        # Waits (up to a minute) for the window, then for its icon, which follows it.
        window="" icon=""
        for _ in $(seq 600); do
            [ -n "$window" ] || window="$(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null | head -1)"
            [ -n "$window" ] && icon="$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -c 200)"
            case "$icon" in *"Icon (128 x 128)"*) break ;; esac
            kill -0 "$editor" 2>/dev/null || break
            sleep 0.1
        done
        kill "$editor" 2>/dev/null; wait "$editor" 2>/dev/null
        [ -n "$window" ] || { cat "$HOME/editor.log"; echo "no window titled $TITLE"; exit 1; }
        case "$icon" in *"Icon (128 x 128)"*) ;; *) echo "the window carries no 128 x 128 icon: $icon"; exit 1 ;; esac
    ' || fail "the editor did not start from the desktop entry"

echo "== man velmo and completion, installed"
# The pages and completion were checked in the package above; here the system must find them.
MANWIDTH=100 MANPAGER=cat man velmo 2>/dev/null >"$work/man.txt" || fail "man velmo"
cmp -s "$work/man.txt" "$work/man-packaged.txt" || fail "man velmo does not show the packaged page"
MANPAGER=cat man tessel-velmo 2>/dev/null >"$work/man-editor-installed.txt" || fail "man tessel-velmo"
cmp -s "$work/man-editor-installed.txt" "$work/man-editor.txt" || fail "man tessel-velmo does not show the packaged page"
offered="$(complete_words _completion_loader "velmo ")"
for c in "${commands[@]}"; do
    grep -qx "$c" <<<"$offered" || fail "the installed completion does not offer $c (offered: $offered)"
done

echo "== purging leaves nothing behind"
DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get purge -y -qq "$package" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log"; fail "apt-get purge"; }
installed=0
if [ -n "$(status)" ] && [[ "$(status)" != *"not-installed" ]]; then
    fail "dpkg still knows $package: $(status)"
fi
while read -r path; do
    [ -e "$path" ] || continue
    # A folder that stays must belong to another package (/usr/share/man/man1, say).
    if [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
    fail "left behind: $path"
done <"$work/files"
echo "the package installed, worked and went away cleanly"
