#!/usr/bin/env python3
"""Says, entry by entry, whether a zip matches another, built again.

    compare_zip.py PUBLISHED.zip REBUILT.zip

An entry matches when the rebuilt zip holds one of the same name with the
same bytes, time and attributes (bytes that fail their own CRC match none); then the zips as wholes are compared by
SHA-256, as SHA256SUMS compares them. Prints one line for each entry, in name
order, and one for the whole: "matches: NAME", "differs: NAME", "missing
from the published zip: NAME" or "not in the rebuilt zip: NAME". Exits 0 only
when every entry and the whole match, 1 otherwise.
"""
import argparse
import hashlib
import sys
import zipfile


def entries(archive):
    return {info.filename: info for info in archive.infolist()}


def content(archive, name):
    """The entry's bytes; None when they do not match its CRC (a changed byte)."""
    try:
        return archive.read(name)
    except zipfile.BadZipFile:
        return None


def verdicts(published, rebuilt):
    theirs, ours = entries(published), entries(rebuilt)
    for name in sorted(set(theirs) | set(ours)):
        if name not in theirs:
            yield "missing from the published zip", name
        elif name not in ours:
            yield "not in the rebuilt zip", name
        elif (content(published, name), theirs[name].date_time, theirs[name].external_attr) != (
                content(rebuilt, name), ours[name].date_time, ours[name].external_attr):
            yield "differs", name
        else:
            yield "matches", name


def sha256(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("published", metavar="PUBLISHED.zip")
    parser.add_argument("rebuilt", metavar="REBUILT.zip")
    args = parser.parse_args()

    same = True
    with zipfile.ZipFile(args.published) as published, zipfile.ZipFile(args.rebuilt) as rebuilt:
        for verdict, name in verdicts(published, rebuilt):
            print(f"{verdict}: {name}")
            same = same and verdict == "matches"
    theirs, ours = sha256(args.published), sha256(args.rebuilt)
    whole = "matches" if theirs == ours else "differs"
    print(f"{whole}: the zip as a whole (SHA-256 {theirs}, rebuilt {ours})")
    sys.exit(0 if same and whole == "matches" else 1)


if __name__ == "__main__":
    main()
