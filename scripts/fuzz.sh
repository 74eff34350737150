#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the portable logic (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60), two at a
# time. Prints per harness the executions and what it found.
#   scripts/fuzz.sh [seconds] [--keep-going]
# A run stops a harness at its first finding and keeps that input in
# build/fuzz/tests/fuzz/findings/ (replay: build/fuzz/tests/fuzz/fuzz_<harness> <file>);
# --keep-going reports each finding once and fuzzes on, for campaigns while a known fault
# is still open. The grown corpus stays in build/fuzz/tests/fuzz/corpus/.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=60 keep_going=OFF
for arg in "$@"; do
  case $arg in
    --keep-going) keep_going=ON ;;
    *[!0-9]* | 0 | '') echo "usage: scripts/fuzz.sh [seconds per harness, at least 1] [--keep-going]"; exit 2 ;;
    *) seconds=$arg ;;
  esac
done

cmake --preset fuzz -DQUELLIN_FUZZ_SECONDS="$seconds" -DQUELLIN_FUZZ_KEEP_GOING="$keep_going" >/dev/null \
  && cmake --build --preset fuzz -j2 >/dev/null \
  || { echo "build of the fuzzing harnesses failed (cmake --build --preset fuzz)"; exit 1; }

export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || true)}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
ctest --preset fuzz -V >"$out" 2>&1

# ctest -V prefixes each test's output with its number; "Start N: fuzz.NAME" names it.
printf '%-20s %14s  %s\n' harness executions found
with_findings=0
while read -r number name; do
  execs=$(grep -E "^$number: stat::number_of_executed_units:" "$out" | awk '{print $NF}')
  findings=$(grep -E "^$number: (check failed|.*runtime error:|.*ERROR: (Address|Leak)Sanitizer|.*ERROR: libFuzzer: (timeout|out-of-memory))" "$out" \
    | sed -E "s/^$number: //; s#$root/##g" | awk '!seen[$0]++')
  if [ -n "$findings" ]; then with_findings=$((with_findings + 1)); else findings=nothing; fi
  first=1
  while IFS= read -r finding; do
    if [ $first = 1 ]; then printf '%-20s %14s  %s\n' "$name" "${execs:-?}" "$finding"; first=0
    else printf '%-20s %14s  %s\n' "" "" "$finding"; fi
  done <<<"$findings"
  artifact=$(grep -m1 -E "^$number: .*Test unit written to " "$out" | sed -E "s/.*Test unit written to //; s#$root/##")
  [ -n "$artifact" ] && printf '%-20s %14s  input: %s\n' "" "" "$artifact"
done < <(grep -E '^ *Start +[0-9]+: fuzz\.' "$out" | sed -E 's/^ *Start +([0-9]+): fuzz\.(.*)/\1 \2/')
if [ "$keep_going" = ON ]; then
  echo "$with_findings harnesses with findings"
  [ "$with_findings" = 0 ]
else
  grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out"
  grep -q -E '100% tests passed' "$out"
fi
