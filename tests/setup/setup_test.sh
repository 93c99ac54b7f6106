#!/usr/bin/env bash
# What a command says on a machine without the project's packages, one case
# per run: setup_test.sh CASE SOURCE_DIR. The scripts run from a copy of
# them, their packages looked up in an empty dpkg database: each names the
# packages of its sets, why and how much, the command that installs them,
# and ends with status 2 before it configures anything.
#   run    ./run          the calculator's set
#   web    ./run --web    and the web edition's
#   test   ./test         and the tests'
#   bench  tools/bench    and the benchmark's peers
set -euo pipefail
case_name=$1
src=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zq-setup-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

case $case_name in
    run) command=(./run --headless --keys '2+3=') sets=(run) why="the calculator" ;;
    web) command=(./run --web) sets=(run web) why="the calculator and the web edition" ;;
    test) command=(./test) sets=(run web test) why="the calculator, the web edition and the tests" ;;
    bench) command=(tools/bench) sets=(run web test bench)
        why="the calculator, the web edition, the tests and the benchmark" ;;
    *) fail "no case $case_name" ;;
esac

root=$work/root
mkdir -p "$root/tools/packages" "$work/db"
cp "$src/run" "$src/test" "$root/"
cp "$src/tools/setup" "$src/tools/bench" "$root/tools/"
cp "$src/tools/packages/"*.txt "$root/tools/packages/"
touch "$work/db/status"

wanted=()
for set in "${sets[@]}"; do
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] || wanted+=("$pkg")
    done <"$src/tools/packages/$set.txt"
done
((${#wanted[@]} > 0)) || fail "no packages in the sets ${sets[*]}"

status=0
(cd "$root" && ZQ_DPKG_ADMINDIR=$work/db "${command[@]}") >"$work/out" 2>"$work/err" || status=$?
((status == 2)) || fail "${command[*]} ended with status $status, not 2: $(cat "$work/err")"
[[ ! -s $work/out ]] || fail "${command[*]} wrote to standard output: $(cat "$work/out")"

mapfile -t lines <"$work/err"
((${#lines[@]} == 3)) || fail "not three lines: $(cat "$work/err")"
sizes=' \([0-9]+ with what they need: [0-9]+ MB to download, [0-9]+ MB installed\)'
first="Missing for $why: ${#wanted[@]} packages($sizes)?: ${wanted[*]}"
[[ ${lines[0]} =~ ^$first$ ]] || fail "first line: '${lines[0]}', not '$first'"
[[ ${lines[1]} == "They cannot be installed here ("*"). Install them with:" ]] || fail "second line: '${lines[1]}'"
[[ ${lines[2]} == "  sudo apt-get install ${wanted[*]}" ]] || fail "third line: '${lines[2]}'"
[[ ! -e $root/build && ! -e $root/build-web ]] || fail "${command[*]} made a build folder"
echo "ok: ${command[*]}: ${lines[0]}"
