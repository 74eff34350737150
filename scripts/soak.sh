#!/usr/bin/env bash
# Random play beyond the test run: bash scripts/soak.sh [--model NAME] N [SEED] plays N random
# matches from SEED (a new one each run unless given) with the real Quellin.dll in the host
# simulator, in two processes at once, every frame held against the truth. NAME is the model of
# the game the matches are played in: basic (the default), pace, clock, rates, lengths or mixed
# (tests/sim/play_random.h). It prints each half's figures and their sums, each failure with its
# seed and its shrunk event list, and exits 1 on any failure.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
usage="usage: bash scripts/soak.sh [--model basic|pace|clock|rates|lengths|mixed] N [SEED]"
model=basic
if [ "${1:-}" = --model ]; then
  model=${2:?$usage}
  shift 2
fi
case "$model" in basic|pace|clock|rates|lengths|mixed) ;; *) echo "$usage"; exit 2 ;; esac
count=${1:?$usage}
seed=${2:-$(( $(date +%s) % 1000000000 ))}
case "$count$seed" in *[!0-9]*) echo "$usage (whole numbers)"; exit 2 ;; esac

bash scripts/setup.sh >/dev/null || exit 1
cmake --preset windows >/dev/null && cmake --build --preset windows -j2 >/dev/null || { echo "build failed"; exit 1; }
. scripts/wine-env.sh
build=$root/build/windows
out=$(mktemp -d)
first=$(( (count + 1) / 2 ))
halves=("$seed+$first")
[ "$count" -gt "$first" ] && halves+=("$((seed + first))+$((count - first))")
echo "== $count random matches from seed $seed, model $model"
for i in "${!halves[@]}"; do
  tests/sim/run-scenario.sh "$build/tests/sim/DOW2.exe" "recharge_random_play:$model:${halves[$i]}" "$build/soak/$i" \
    "$build/src/Quellin.dll" "$build/src/Quellin.map" >"$out/$i" 2>&1 &
done
wait
status=0
for i in "${!halves[@]}"; do
  cat "$out/$i"
  grep -q '^passed: ' "$out/$i" || status=1
done
# The sums of the halves' figures lines (each number in its place: see DescribeFigures).
grep -h '^random play from seed' "$out"/* | sed -E 's/[^0-9]+/ /g' | awk '
  { for (i = 2; i <= 14; ++i) sum[i] += $i }
  END { printf "all: %d matches, %d frames, %d numbers compared with the truth, %d button frames nobody could know " \
               "(%d unseen changes, %d stale lengths, %d before a rise within a tick, %d mixed looks, %d other lengths, " \
               "%d unsure stands), %d numbers due, %d of them missing (%.3f%%), %d violations\n",
        sum[2], sum[3], sum[4], sum[5], sum[6], sum[7], sum[8], sum[9], sum[10], sum[11], sum[12], sum[13],
        sum[12] ? 100 * sum[13] / sum[12] : 0, sum[14] }'
rm -rf "$out"
exit $status
