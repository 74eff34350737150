#!/usr/bin/env bash
# Runs one simulator scenario in Wine: run-scenario.sh DOW2.exe scenario workdir Quellin.dll Quellin.map
set -u
exe=$1 scenario=$2 work=$3 dll=$4 map=$5
mkdir -p "$work"
exec "$(dirname "$0")/../../scripts/wine-run.sh" "$exe" "$scenario" "Z:$work" "Z:$dll" "Z:$map"
