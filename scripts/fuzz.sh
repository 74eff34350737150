#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the portable logic (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60), two at a
# time. Prints per harness the executions and what it found; a finding's input is kept in
# build/fuzz/tests/fuzz/findings/, the grown corpus in build/fuzz/tests/fuzz/corpus/.
# Replay a finding: build/fuzz/tests/fuzz/fuzz_<harness> <file>.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
seconds=${1:-60}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: scripts/fuzz.sh [seconds per harness, at least 1]"; exit 2; }

cmake --preset fuzz -DQUELLIN_FUZZ_SECONDS="$seconds" >/dev/null && cmake --build --preset fuzz -j2 >/dev/null \
  || { echo "build of the fuzzing harnesses failed (cmake --build --preset fuzz)"; exit 1; }

export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || true)}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
ctest --preset fuzz -V >"$out" 2>&1

# ctest -V prefixes each test's output with its number; "Start N: fuzz.NAME" names it.
printf '%-20s %14s  %s\n' harness executions found
while read -r number name; do
  execs=$(grep -E "^$number: stat::number_of_executed_units:" "$out" | awk '{print $NF}')
  finding=$(grep -m1 -E "^$number: (check failed|SUMMARY: [A-Za-z]+Sanitizer|.*runtime error:|==[0-9]+== ?ERROR)" "$out" \
    | sed -E "s/^$number: //; s#$root/##g")
  printf '%-20s %14s  %s\n' "$name" "${execs:-?}" "${finding:-nothing}"
  artifact=$(grep -m1 -E "^$number: .*Test unit written to " "$out" | sed -E "s/.*Test unit written to //; s#$root/##")
  [ -n "$artifact" ] && printf '%-20s %14s  input: %s\n' "" "" "$artifact"
done < <(grep -E '^ *Start +[0-9]+: fuzz\.' "$out" | sed -E 's/^ *Start +([0-9]+): fuzz\.(.*)/\1 \2/')
grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$out"
grep -q -E '100% tests passed' "$out"
