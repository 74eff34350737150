#!/usr/bin/env python3
"""Checks the player package: exactly Quellin.dll, quellin-check.exe, Quellin.ini and
README.txt, the two programs as built, and the ini read back by the add-on's own settings
reader (ini_defaults.exe under Wine) with the values of no file at all.
Usage: package_check.py Quellin-<version>.zip build/windows"""
import os
import subprocess
import sys
import tempfile
import zipfile

package, build = sys.argv[1], sys.argv[2]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
failures = []

with zipfile.ZipFile(package) as archive:
    names = sorted(archive.namelist())
    expected = sorted(["Quellin.dll", "quellin-check.exe", "Quellin.ini", "README.txt"])
    if names != expected:
        failures.append(f"the package holds {expected}, found {names}")
    for name, built in (("Quellin.dll", "src/Quellin.dll"), ("quellin-check.exe", "src/quellin-check.exe")):
        if name in names and archive.read(name) != open(os.path.join(build, built), "rb").read():
            failures.append(f"{name} as built in {build}")
    readme = archive.read("README.txt").decode() if "README.txt" in names else ""
    for words in ("Quellin.dll", "quellin-check.exe", "Quellin.log", "differs"):
        if words not in readme:
            failures.append(f"README.txt mentions {words}")
    with tempfile.TemporaryDirectory() as folder:
        if "Quellin.ini" in names:
            archive.extract("Quellin.ini", folder)
            ini = os.path.join(folder, "Quellin.ini")
            run = subprocess.run([os.path.join(root, "scripts/wine-run.sh"),
                                  os.path.join(build, "tests/package/ini_defaults.exe"), ini],
                                 capture_output=True, text=True)
            print(run.stdout.replace("\r", ""), end="")
            if run.returncode != 0:
                failures.append("the package's Quellin.ini holds every key and reads back as the defaults")

for failure in failures:
    print(f"FAILED: expected {failure}")
if not failures:
    print(f"passed: {package} holds {', '.join(expected)}; its ini reads back as the defaults")
sys.exit(1 if failures else 0)
