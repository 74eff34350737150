#!/usr/bin/env bash
# The player package: build/Quellin-<version>.zip with Quellin.dll, quellin-check.exe, a
# Quellin.ini holding every default, and README.txt, the two text files with Windows line
# endings (CRLF) whatever the repository holds: Notepad before Windows 10 1809 runs lines
# ended by LF alone together. Sets up the machine like the other commands, builds the windows
# preset and prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target Quellin quellin-check

version=$(sed -n 's/^#define QUELLIN_VERSION "\(.*\)"$/\1/p' build/windows/generated/quellin_version.h)
[ -n "$version" ] || { echo "package: no version in build/windows/generated/quellin_version.h"; exit 1; }
package=build/Quellin-$version.zip
rm -f "$package"
python3 - "$package" <<'PY'
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as package:
    for source, name in (("build/windows/src/Quellin.dll", "Quellin.dll"),
                         ("build/windows/src/quellin-check.exe", "quellin-check.exe")):
        package.write(source, name)
    for source, name in (("packaging/Quellin.ini", "Quellin.ini"), ("packaging/README.txt", "README.txt")):
        with open(source, "rb") as text:
            lines = text.read().replace(b"\r\n", b"\n").split(b"\n")
        package.writestr(name, b"\r\n".join(lines))
PY
echo "$root/$package"
