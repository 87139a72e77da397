#!/usr/bin/env python3
"""Looks for the test suite's passwords in what a run leaves behind: files in its temporary
folder and the tests' output (debug messages included). Each password is searched as UTF-8,
as Latin-1 and percent-encoded, the forms a leak would take in a file, a log or a logged URL;
only where no letter or digit touches it, so that "freebox" is not found in "sansfreebox".

Usage: scan.py <passwords file> <file or folder>...   Exit code 1 when one is found."""

import os
import re
import sys
from urllib.parse import quote, quote_plus


def forms(password):
    found = {password.encode("utf-8")}
    try:
        found.add(password.encode("latin-1"))
    except UnicodeEncodeError:
        pass
    for encoded in (quote(password, safe=""), quote_plus(password, safe="")):
        found.add(encoded.encode("ascii"))
    return found


def read_passwords(path):
    # One password per line; "\t" stands for a tab, which a line cannot show.
    with open(path, encoding="utf-8") as listing:
        lines = [line.rstrip("\n") for line in listing]
    return [line.replace("\\t", "\t") for line in lines if line and not line.startswith("#")]


def files_under(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
        for folder, _, names in os.walk(path):
            for name in names:
                full = os.path.join(folder, name)
                if os.path.isfile(full) and not os.path.islink(full):
                    yield full


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    needles = {}
    for password in read_passwords(sys.argv[1]):
        for form in forms(password):
            needles[form] = (password, re.compile(rb"(?<![A-Za-z0-9])" + re.escape(form) +
                                                  rb"(?![A-Za-z0-9])"))
    hits = 0
    scanned = 0
    for path in files_under(sys.argv[2:]):
        try:
            with open(path, "rb") as handle:
                data = handle.read()
        except OSError:
            continue  # a socket or a file another process removed meanwhile
        scanned += 1
        for form, (password, pattern) in needles.items():
            match = pattern.search(data)
            if match:
                line = data.count(b"\n", 0, match.start()) + 1
                print(f"{path}:{line}: test password {password!r} as {form!r}")
                hits += 1
    print(f"secrets scan: {scanned} files, {len(needles)} forms of "
          f"{len({password for password, _ in needles.values()})} passwords, {hits} found")
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
