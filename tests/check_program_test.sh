#!/usr/bin/env bash
# The quellin-check program as a player runs it, natively or under Wine: its statuses and
# lines on the synthetic executables that check_fixtures writes, on one of them grown to
# 256 MiB and to 5 GiB (sparse), on a folder, a missing file, a device and a name the system
# refuses, with --help and /?, with no path, and with its output going to a full disk.
# Usage: check_program_test.sh quellin-check check_fixtures [wine]
#   with "wine", both programs are 32-bit Windows programs run by scripts/wine-run.sh.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$1 fixtures=$2 platform=${3:-native}
run=()
[ "$platform" = wine ] && run=("$here/../scripts/wine-run.sh")
folder=$(mktemp -d)
output=$folder/output.txt
trap 'rm -rf "$folder"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

"${run[@]}" "$fixtures" "$folder" || { echo "FAILED: check_fixtures wrote nothing"; exit 1; }

# expect STATUS LINE ARGUMENT...: the status, and LINE among the lines of the output.
expect() {
  local status=$1 line=$2 out found
  shift 2
  "${run[@]}" "$check" "$@" >"$output" 2>&1
  found=$?
  out=$(tr -d '\r' <"$output")
  [ "$found" = "$status" ] || fail "status $status for $*, found $found"
  grep -qxF -- "$line" <<<"$out" || { fail "the line '$line' for $*"; echo "$out" | head -40; }
}
closing_all="every feature will work: nothing to do"
expect 0 "$closing_all" "$folder/game.exe"
expect 0 "  the recharge numbers: works" "$folder/game.exe"
expect 1 "    porting aid: calls of HOST_REASONS (00B9DA80) stand at: 00B9B110 (1 in all)" "$folder/ported.exe"
expect 1 "      00688700  51 F3 0F 10 05 98 DF 07 01  (the same operands)" "$folder/ported.exe"
expect 1 "    porting aid: the slot importing SimEngine.dll's World::Simulate: 00F87800 (1 in all)" "$folder/ported.exe"
expect 1 "  the match core (simulation hooks, match start and end): works without knowing whether a match is online (a clock with OnlineOnly=1 never shows)" "$folder/session.exe"
expect 2 "this is not DOW2.exe 3.19 (no place of the game found): check the file you gave" "$folder/other.exe"
expect 1 "SITE_IMPORT_SIMULATE        00F885E4 .idata   the import directory cannot be read (or has no end): DIFFERS" "$folder/endless.exe"

# The same game with 256 MiB and 5 GiB of nothing after it: the check maps the file and reads
# only what the headers point to. A 32-bit program cannot map 5 GiB, and says so.
cp "$folder/game.exe" "$folder/big.exe" && truncate -s 256M "$folder/big.exe"
expect 0 "$closing_all" "$folder/big.exe"
cp "$folder/game.exe" "$folder/huge.exe" && truncate -s 5G "$folder/huge.exe"
if [ "$platform" = wine ]; then
  expect 2 "cannot read the file: 5368709120 bytes, more than this program can map into memory (a 32-bit address space)" "$folder/huge.exe"
else
  expect 0 "$closing_all" "$folder/huge.exe"
fi

expect 2 "cannot read the file: is a folder" "$folder"
expect 2 "cannot read the file: no such file" "$folder/missing.exe"
expect 2 "cannot read the file: is not a file on disk (a device or a pipe)" /dev/zero
if [ "$platform" = wine ]; then
  expect 2 "cannot read the file: is not a file on disk (a device or a pipe)" NUL
  expect 2 "cannot read the file: Invalid name" "$folder/bad<name>.exe"
else
  mkfifo "$folder/pipe"
  expect 2 "cannot read the file: is not a file on disk (a device or a pipe)" "$folder/pipe"
  expect 2 "cannot read the file: Not a directory" "$folder/game.exe/inside"
fi

usage="usage: quellin-check PATH\\TO\\DOW2.exe"
expect 0 "$usage" --help
expect 0 "$usage" "/?"
expect 2 "$usage"
expect 2 "$usage" "$folder/game.exe" "$folder/game.exe"

"${run[@]}" "$check" "$folder/game.exe" >/dev/full 2>"$output"
status=$?
[ "$status" = 3 ] || fail "status 3 when the output cannot be written, found $status"
grep -q "the output could not be written" "$output" || fail "a line on stderr when the output cannot be written"

[ "$failures" = 0 ] && echo "passed: quellin-check ($platform) on every kind of file and output"
[ "$failures" = 0 ]
