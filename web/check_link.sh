#!/usr/bin/env bash
# The web program's link (its command line as the arguments), held to rules
# that nothing else would notice breaking: the build's two lists of function
# names (web/CMakeLists.txt) still name functions of the program (every
# pattern of those that never wait, every function that may catch), and the
# C++ library's streams are not linked in (the host writes through
# host/text_out.h). A broken rule fails the link, naming it.
set -uo pipefail
out=
prev=
catching=()
for arg in "$@"; do
  [[ "$prev" == -o ]] && out=$arg
  if [[ "$arg" =~ ^-sEXCEPTION_CATCHING_ALLOWED=\[(.*)\]$ ]]; then
    IFS=, read -ra catching <<<"${BASH_REMATCH[1]}"
  fi
  prev=$arg
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>"$log"
status=$?
cat "$log" >&2
((status == 0)) || exit "$status"
fail() {
  echo "web build: $1" >&2
  rm -f "$out"
  exit 1
}
if grep -q 'non-matching pattern' "$log"; then
  fail "a pattern of the functions that never wait matches none (above): a function was renamed or is gone"
fi
# The link's map of function names (--emit-symbol-map), kept in the build
# folder: it is no file of the site.
symbols=program.symbols
mv -f "$out.symbols" "$symbols" 2>/dev/null || fail "no symbol map $out.symbols to check the program's functions in"
for name in "${catching[@]}"; do
  grep -qx "[0-9]*:$name" "$symbols" || fail "$name may catch exceptions, but the program has no such function"
done
if streams=$(grep -E 'basic_(i|o)stream|basic_ios<|ios_base' "$symbols" | head -3) && [[ -n "$streams" ]]; then
  fail "the C++ streams are linked into the program (host/text_out.h says why they must not be):
$streams"
fi
exit 0
