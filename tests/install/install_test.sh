#!/usr/bin/env bash
# The installed program, one case per run: install_test.sh CASE BUILD_DIR.
#   prefix_headless  cmake --install into a temporary prefix made read-only,
#                    the program run from there headless, also with a user
#                    folder holding a UTF-8 zqcalc.def
#   prefix_window    the same prefix, the program in a window under Xvfb,
#                    also with that user folder
#   deb              cpack -G DEB, lintian, dpkg-deb -x, the program run from there
#   desktop_entry    the installed menu entry passes desktop-file-validate
#   metainfo         the installed AppStream file passes appstreamcli validate and
#                    its screenshot is installed
#   man_page         the installed manual pages (English, Japanese) render with man -l, no warnings
# Runs start in / with a bare environment, so nothing of the build is found by
# accident. As root, read-only files do not stop a write: runs from a
# read-only prefix are made as the user nobody.
set -euo pipefail
case_name=$1
build=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-install-XXXXXX")
chmod 755 "$work"
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

install_prefix() {
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
}

# Runs a command as a user whom read-only files stop, in /, with only the
# given environment.
as_user() {
    local drop=()
    [[ $(id -u) -eq 0 ]] && drop=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    (cd / && env -i PATH=/usr/bin:/bin HOME="$work/home" ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} "$@" \
        "${drop[@]}" "${run[@]}")
}

# The state line's field, as text.
field() { sed -n "s/.*\"$2\": \\(\"[^\"]*\"\\|[0-9]*\\).*/\\1/p" <<<"$1"; }

# A headless run of the program under $1 (a prefix or an unpacked package):
# the sum, and F1 with the formula keys of the shipped definition file, which
# the program finds only in its installed data folder (drive A:).
check_headless_runs() {
    local root=$1 out
    mkdir -p "$work/home" && chmod 777 "$work/home"
    run=("$root/bin/zqcalc" --headless --keys 12+3= --print-state)
    out=$(as_user) || fail "zqcalc --headless --keys 12+3= --print-state from $root ended with status $?"
    [[ $(field "$out" display) == '"15."' ]] || fail "12+3= from $root gave: $out"
    run=("$root/bin/zqcalc" --headless '--keys=2000{F1}' --print-state)
    out=$(as_user) || fail "the F1 run from $root ended with status $?"
    [[ $(field "$out" display) == '"2060"' ]] ||
        fail "2000{F1} from $root gave display $(field "$out" display), not \"2060\": the program did not find" \
            "$root/share/zqcalc/zqcalc.def. Drive A: must be the data folder share/zqcalc/ beside the" \
            "executable's bin/ (host/session.cpp, executable_directory and the drive A: mapping)."
    # A picture, through the system's libpng.
    run=("$root/bin/zqcalc" --headless --keys 12+3= --screenshot "$work/home/screen.png")
    as_user || fail "the --screenshot run from $root ended with status $?"
    [[ $(head -c 4 "$work/home/screen.png" | tail -c 3) == PNG ]] || fail "the --screenshot run from $root wrote no PNG"
    rm -f "$work/home/screen.png"
    # The Japanese messages, from share/locale/ja/LC_MESSAGES/ beside share/zqcalc/.
    run=("$root/bin/zqcalc" --help)
    out=$(as_user LC_ALL=ja_JP.UTF-8) || fail "zqcalc --help in Japanese from $root ended with status $?"
    [[ $out == 使い方* ]] || fail "zqcalc --help with LC_ALL=ja_JP.UTF-8 from $root is not in Japanese: ${out:0:60}"
}

# The user's own folder holding a zqcalc.def written in UTF-8: F1 halves and
# the rate is 10; its label must reach the program as Shift-JIS.
user_folder() {
    mkdir -p "$work/config/zqcalc"
    printf 'zqcalc_F1 \xe5\x8d\x8a\xe5\x88\x86 E/2\nzqcalc_TAX_RATE 10\n' >"$work/config/zqcalc/zqcalc.def"
    chmod -R a+rX "$work/config"
}

# A headless run with the user's folder: F1 of its file, its rate, its label on the tape.
check_user_folder_headless() {
    local root=$1 out
    user_folder
    run=("$root/bin/zqcalc" --headless '--keys=2000{F1}' --tape - --print-state)
    out=$(as_user XDG_CONFIG_HOME="$work/config") || fail "the run with a user folder from $root ended with status $?"
    [[ $(field "$out" display) == '"1000"' && $(field "$out" tax) == 10 ]] ||
        fail "2000{F1} with a UTF-8 zqcalc.def in \$XDG_CONFIG_HOME/zqcalc/ from $root gave: $out"
    grep -q " 2000 半分\$" <<<"$out" || fail "the tape lacks the label of the user's F1: $out"
}

case $case_name in
prefix_headless)
    install_prefix
    chmod -R a-w "$prefix"
    check_headless_runs "$prefix"
    check_user_folder_headless "$prefix"
    ;;

prefix_window)
    install_prefix
    chmod -R a-w "$prefix"
    mkdir -p "$work/home" && chmod 777 "$work/home"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.err" &
    xvfb_pid=$!
    for _ in $(seq 300); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
    display=:$(tr -d ' \n' <"$work/display")
    run=(timeout 60 "$prefix/bin/zqcalc" '--keys=12+3={ESC}' --print-state)
    status=0
    out=$(as_user DISPLAY="$display" ASAN_OPTIONS=detect_leaks=0 2>"$work/window.err") || status=$?
    [[ $status -eq 0 ]] ||
        fail "the window run from $prefix ended with status $status: $(cat "$work/window.err")" \
            "(the launcher must find the window program in ../libexec/zqcalc/ relative to itself)"
    [[ $(field "$out" display) == '"15."' ]] || fail "12+3= in the window gave: $out"
    user_folder
    run=(timeout 60 "$prefix/bin/zqcalc" '--keys=2000{F1}{ESC}' --print-state)
    status=0
    # A state folder of its own: the first run kept its rate, which would win over the file's.
    out=$(as_user DISPLAY="$display" XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
        ASAN_OPTIONS=detect_leaks=0 2>"$work/window.err") ||
        status=$?
    [[ $status -eq 0 ]] || fail "the window run with a user folder ended with status $status: $(cat "$work/window.err")"
    [[ $(field "$out" display) == '"1000"' && $(field "$out" tax) == 10 ]] ||
        fail "2000{F1} in the window with a UTF-8 zqcalc.def in \$XDG_CONFIG_HOME/zqcalc/ gave: $out"
    ;;

deb)
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack -G DEB"; }
    debs=("$work"/cpack/zqcalc_*.deb)
    [[ -f ${debs[0]} ]] || fail "no zqcalc_*.deb in $(ls "$work/cpack")"
    deb=${debs[0]}
    dpkg-deb -f "$deb" Depends | grep -q libpng || fail "Depends lacks libpng: $(dpkg-deb -f "$deb" Depends)"
    report=$(lintian --fail-on error "$deb") || fail "lintian reports errors in $(basename "$deb"): $report"
    # Built with the distribution's hardening flags.
    if grep -q 'hardening-' <<<"$report"; then fail "lintian: $(grep 'hardening-' <<<"$report")"; fi
    dpkg-deb -x "$deb" "$work/root"
    chmod -R a-w "$work/root"
    check_headless_runs "$work/root/usr"
    ;;

desktop_entry)
    install_prefix
    desktop-file-validate "$prefix/share/applications/zqcalc.desktop" || fail "desktop-file-validate"
    icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/zqcalc.desktop")
    for size in 16 24 32 48 64 128 256; do
        [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] || fail "no $size px icon $icon.png"
    done
    [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"
    ;;

metainfo)
    install_prefix
    appstreamcli validate --no-net --pedantic "$prefix"/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
    # The screenshot it names, as the program made it at build time, installed to be published.
    shot=$prefix/share/zqcalc/screenshot.png
    [[ $(identify -format '%m %wx%h' "$shot") == 'PNG 640x400' ]] || fail "no 640 x 400 screenshot at $shot"
    grep -q '<image type="source" width="640" height="400">https://' "$prefix"/share/metainfo/*.metainfo.xml ||
        fail "the AppStream file names no screenshot"
    ;;

man_page)
    install_prefix
    page=$prefix/share/man/man1/zqcalc.1.gz
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") || fail "man -l $page"
    [[ ! -s $work/man.err ]] || fail "man -l $page warns: $(cat "$work/man.err")"
    for section in NAME SYNOPSIS OPTIONS KEYS 'KEY SCRIPTS' FILES ENVIRONMENT 'EXIT STATUS' EXAMPLES; do
        grep -q "^$section\$" <<<"$text" || fail "the manual page has no $section section"
    done
    # The Japanese one, as man shows it in a Japanese locale (tools/japanese_locale).
    page=$prefix/share/man/ja/man1/zqcalc.1.gz
    text=$(LC_ALL=ja_JP.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err") || fail "man -l $page"
    [[ ! -s $work/man.err ]] || fail "man -l $page warns: $(cat "$work/man.err")"
    for section in 名前 書式 オプション キー キースクリプト ファイル 環境変数 終了ステータス 例; do
        grep -q "^$section\$" <<<"$text" || fail "the Japanese manual page has no $section section"
    done
    ;;

*)
    fail "unknown case $case_name"
    ;;
esac
