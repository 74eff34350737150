#!/usr/bin/env bash
# Prints the performance figures (a benchmark, not a test):
# - instructions of one ability button decision, track table empty and full, with the defaults
#   and with MinSeconds set, under callgrind; and where the game draws the sweep from its clock,
#   with a stretch of four minutes of looks at 60 frames a second;
# - where the sweep moves within a tick, the game time to the first number against the moment
#   the looks allow it;
# - instructions of the portable part of one clock frame whose time text is unchanged;
# - the time quellin-check takes over the tests' synthetic executables, natively;
# - movie commands per button update and per second of game time, the existence checks of the
#   shown numbers' copies per second at 60 frames a second, and heap allocations on the hooked
#   paths, from a steady simulated HUD in Wine; the same minute with SoonSeconds=5
#   (its crossings into the last seconds), and Quellin.ini's attribute queries at 60 frames a second;
#   a minute with TenthsSeconds=3: texts per second within the last three seconds and above
#   them, against the numbers visible in tenths and in whole seconds;
# - the clock's movie commands per frame and per second of game time, its file attribute
#   queries per second of frames at 60 per second and its heap allocations, in Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target decision_bench first_number_bench clock_frame_bench check_bench >/dev/null
callgrind() {  # callgrind <function> <program> [arguments]: its line and the instructions counted
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$1" "${@:2}" 2>&1 \
    | grep -E '^(decision|clock|its)|Collected' | sed -E 's/^==[0-9]+== Collected : /  instructions: /'
  rm -f "$out"
}
echo "== one ability button decision (instructions, callgrind)"
for minSeconds in 0 10; do
  for full in 0 1; do
    callgrind DecideButtonOnce build/native/tests/benchmark/decision_bench "$full" "$minSeconds"
  done
done
for full in 0 1; do
  callgrind DecideButtonOnce build/native/tests/benchmark/decision_bench "$full" 0 clock
done
echo "== the first number where the sweep moves within a tick (natively)"
build/native/tests/benchmark/first_number_bench
echo "== one clock frame, time text unchanged (instructions of its portable part, callgrind)"
callgrind UnchangedClockFrame build/native/tests/benchmark/clock_frame_bench
echo "== quellin-check over synthetic executables (best of ten runs, natively)"
build/native/tests/benchmark/check_bench
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 >/dev/null
build=$root/build/windows
for scenario in benchmark_hud benchmark_hud:soon benchmark_hud:tenths benchmark_clock; do
  echo "== $scenario: a steady simulated HUD (Wine)"
  tests/sim/run-scenario.sh "$build/tests/sim/DOW2.exe" "$scenario" "$build/benchmark/${scenario/:/.}" \
    "$build/src/Quellin.dll" "$build/src/Quellin.map"
done
