#!/usr/bin/env bash
# quellin-check.exe as players get it: nothing but Windows system DLLs imported, and under
# Wine it reads a real linker's executable (the simulator's stand-in DOW2.exe, whose host
# section has no file data: no place of the game), a DLL and a file in a folder named in
# another script with the right lines and statuses; then every case of the program's own
# test (tests/check_program_test.sh) under Wine.
# Usage: check_exe_test.sh quellin-check.exe DOW2-stand-in.exe Quellin.dll check_fixtures.exe
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$1 stand_in=$2 dll=$3 fixtures=$4
failures=0
output=$(mktemp)
trap 'rm -f "$output"' EXIT
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

imports=$(i686-w64-mingw32-objdump -p "$check" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
[ "$imports" = "kernel32.dll msvcrt.dll " ] || fail "imports only kernel32.dll and msvcrt.dll, found: $imports"

expect() {  # expect STATUS LINE FILE
  local out status
  "$here/../../scripts/wine-run.sh" "$check" "$3" >"$output"
  status=$?
  out=$(tr -d '\r' <"$output")
  [ "$status" = "$1" ] || fail "status $1 for $3, found $status"
  grep -qxF -- "$2" <<<"$out" || { fail "the line '$2' for $3"; echo "$out"; }
}
not_the_game="this is not DOW2.exe 3.19 (no place of the game found): check the file you gave"
expect 2 "$not_the_game" "$stand_in"
expect 2 "not a game executable: not a program: a DLL or an object that is not an executable image" "$dll"
expect 2 "cannot read the file: no such file" "$stand_in.missing"
# A folder named in another script than the console's.
wide=$(mktemp -d)/Игры
mkdir -p "$wide" && cp "$stand_in" "$wide/DOW2.exe"
expect 2 "$not_the_game" "$wide/DOW2.exe"
rm -rf "$(dirname "$wide")"
[ "$failures" = 0 ] && echo "passed: quellin-check.exe runs alone and reads what it is given"
"$here/../check_program_test.sh" "$check" "$fixtures" wine || failures=$((failures + 1))
[ "$failures" = 0 ]
