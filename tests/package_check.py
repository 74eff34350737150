#!/usr/bin/env python3
"""Checks the player package: exactly Quellin.dll, quellin-check.exe, Quellin.ini and
README.txt; every line of the two text files ended by CRLF; the two programs as built, with
the same version resource; README.txt telling
how to install and uninstall, what the numbers and the clock are and what to do when
something is off; the ini read back by the add-on's own settings reader (ini_defaults.exe
under Wine) with the values of no file at all, and the traps its comments warn of read by
that reader as the comments say.
Usage: package_check.py Quellin-<version>.zip build/windows"""
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import version_resource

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
    if "Quellin.dll" in names and "quellin-check.exe" in names:
        dll = version_resource.read(archive.read("Quellin.dll"))
        exe = version_resource.read(archive.read("quellin-check.exe"))
        if not dll or not exe:
            failures.append("a version resource in Quellin.dll and in quellin-check.exe")
        else:
            if exe[0] != dll[0]:
                failures.append(f"quellin-check.exe's file and product version as Quellin.dll's, {exe[0]} {dll[0]}")
            for key in ("ProductName", "FileVersion", "ProductVersion"):
                if exe[1].get(key) != dll[1].get(key):
                    failures.append(f"quellin-check.exe's {key} as Quellin.dll's, {exe[1].get(key)!r}")
            if exe[1].get("OriginalFilename") != "quellin-check.exe":
                failures.append("quellin-check.exe's OriginalFilename quellin-check.exe")

    # Every text file ends each of its lines with CRLF: Notepad before Windows 10 1809 runs lines
    # ended by LF alone together.
    for name in (name for name in names if not name.endswith((".dll", ".exe"))):
        data = archive.read(name)
        by_lf = data.count(b"\n") - data.count(b"\r\n")
        by_cr = data.count(b"\r") - data.count(b"\r\n")
        unended = "" if data.endswith(b"\r\n") else ", the last line unended"
        if by_lf or by_cr or unended:
            failures.append(f"every line of {name} ended by CRLF, found {by_lf} ended by LF alone, {by_cr} by CR "
                            f"alone{unended}")

    # Each part of README.txt, under its heading, says what a player needs there.
    readme = archive.read("README.txt").decode().replace("\r\n", "\n") if "README.txt" in names else ""
    parts = dict(re.findall(r"^([A-Z][A-Z ]+)\n(.*?)(?=^[A-Z][A-Z ]+\n|\Z)", readme, re.M | re.S))
    for heading, words in (("INSTALL", ("Copy Quellin.dll", "launcher", "Quellin.ini is optional")),
                           ("UNINSTALL", ("Delete Quellin.dll", "Quellin.log", "MatchState.log")),
                           ("THE NUMBERS", ("seconds", "global ability buttons", "Quellin.ini")),
                           ("THE CLOCK", ("only for the older", "Orvane.dll", "Orvane.ini", "without that")),
                           ("WHEN SOMETHING IS OFF", ("quellin-check.exe", "differs", "send check.txt",
                                                      "Quellin.log and MatchState.log"))):
        text = " ".join(parts.get(heading, "").split())
        for word in words:
            if word not in text:
                failures.append(f"README.txt's {heading} part to say {word!r}")

    with tempfile.TemporaryDirectory() as folder:
        if "Quellin.ini" in names:
            archive.extract("Quellin.ini", folder)
            ini = os.path.join(folder, "Quellin.ini")
            reader = [os.path.join(root, "scripts/wine-run.sh"), os.path.join(build, "tests/package/ini_defaults.exe")]
            run = subprocess.run(reader + [ini], capture_output=True, text=True)
            print(run.stdout.replace("\r", ""), end="")
            if run.returncode != 0:
                failures.append("the package's Quellin.ini holds every key and reads back as the defaults")

            # The traps the comments warn of, written into the package's own file and read by
            # the add-on's reader: what each comment says must be what a player gets.
            text = open(ini, newline="").read()
            comments = " ".join(line.lstrip("; ") for line in text.splitlines() if line.startswith(";"))
            traps = (  # (warned as, the key and value written, what the add-on reads)
                ("#FF8000", ("Color", "#FF8000"), "Color 000000"),
                ("red", ("Color", "red"), "Color 000000"),
                ("white", ("Color", "white"), "Color 000000"),
                ("Enabled=yes reads as 0", ("Enabled", "yes"), "Enabled 0,"),
                ("a word reads as 0, the smallest size, 12", ("DigitSize", "big"), "DigitSize 12,"),
                ("a word such as yes or on reads as 0", ("Enabled", "on"), "Enabled 0,"),
                ("1FF8000 is FF8000", ("Color", "1FF8000"), "Color FF8000"),
            )
            files = []
            for i, (warning, (key, value), _) in enumerate(traps):
                if warning not in comments:
                    failures.append(f"Quellin.ini's comments to warn: {warning!r}")
                variant = os.path.join(folder, f"trap{i}.ini")
                with open(variant, "w", newline="") as out:
                    out.write(re.sub(rf"^{key}=[^\r\n]*", f"{key}={value}", text, flags=re.M))
                files.append(variant)
            run = subprocess.run(reader + ["--read"] + files, capture_output=True, text=True)
            read = run.stdout.replace("\r", "").splitlines()
            for i, (warning, (key, value), wanted) in enumerate(traps):
                got = read[i] if i < len(read) else "nothing"
                print(f"{key}={value}: {got}")
                if wanted not in got:
                    failures.append(f"{key}={value} read as {wanted!r} (the warning {warning!r}), read {got!r}")

for failure in failures:
    print(f"FAILED: expected {failure}")
if not failures:
    print(f"passed: {package} holds {', '.join(expected)}, one version resource; its text files end every line "
          "with CRLF; its README.txt tells each part; its ini reads back as the defaults and its traps as its "
          "comments warn")
sys.exit(1 if failures else 0)
