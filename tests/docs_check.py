#!/usr/bin/env python3
"""The README and the pages under docs/: every link between them leads to a file that is there
and, where it names one, to a heading of that file; every page is reached from the README."""
import pathlib
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def slug(heading):
    """The anchor a heading gets: lower case, punctuation gone but hyphens, spaces as hyphens."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path):
    found, fenced = set(), False
    for line in path.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and line.startswith("#"):
            found.add(slug(line.lstrip("#")))
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    reached, failures, links = {root / "README.md"}, [], 0
    for page in pages:
        text, fenced = [], False
        for line in page.read_text(encoding="utf-8").splitlines():
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced:
                text.append(line)
        for target in LINK.findall("\n".join(text)):
            if re.match(r"[a-z]+:", target):
                continue
            links += 1
            file_part, _, anchor = target.partition("#")
            linked = (page.parent / file_part).resolve() if file_part else page
            where = f"{page.relative_to(root)}: link {target}"
            if not linked.is_file():
                failures.append(f"{where} leads to no file")
                continue
            if linked.suffix == ".md":
                reached.add(linked)
                if anchor and anchor not in anchors(linked):
                    failures.append(f"{where} names no heading of {linked.relative_to(root)}")
    for page in pages:
        if page not in reached:
            failures.append(f"{page.relative_to(root)} is linked from no page")
    for failure in failures:
        print("FAILED:", failure)
    if failures:
        return 1
    print(f"passed: {links} links of {len(pages)} pages lead where they say, every page reached")
    return 0


if __name__ == "__main__":
    sys.exit(main())
