#!/usr/bin/env python3
"""Writes a zip file whose bytes depend only on the files' names and contents.

    make_zip.py --epoch SECONDS OUTPUT.zip NAME=PATH ...

Entries are stored (no compression, so no compressor version can change the
bytes), in name order, each folder of a name listed before its files, all with
the time SECONDS (a UTC time, as SOURCE_DATE_EPOCH; zip times start in 1980)
and fixed attributes, as made on Windows: "archive" for a file, "folder" for a
folder.
"""
import argparse
import os
import time
import zipfile

ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)
FAT_DIRECTORY = 0x10
FAT_ARCHIVE = 0x20


def zip_time(epoch):
    stamp = time.gmtime(epoch)[:6]
    return max(stamp, ZIP_EPOCH)


def entry(name, when, is_folder):
    info = zipfile.ZipInfo(name, date_time=when)
    info.create_system = 0  # MS-DOS/Windows: external_attr holds FAT attributes only
    info.external_attr = FAT_DIRECTORY if is_folder else FAT_ARCHIVE
    info.compress_type = zipfile.ZIP_STORED
    return info


def folders_of(names):
    folders = set()
    for name in names:
        parts = name.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folders.add("/".join(parts[:depth]) + "/")
    return folders


def name_and_path(text):
    """An entry's name in the zip and the file it holds, from NAME=PATH."""
    name, equals, path = text.partition("=")
    if not (name and equals and path):
        raise argparse.ArgumentTypeError(f"not NAME=PATH: {text!r}")
    if not os.path.isfile(path):
        raise argparse.ArgumentTypeError(f"no file {path!r}")
    return name, path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--epoch", type=int, required=True, metavar="SECONDS")
    parser.add_argument("output", metavar="OUTPUT.zip")
    parser.add_argument("files", nargs="+", type=name_and_path, metavar="NAME=PATH")
    args = parser.parse_args()

    sources = dict(args.files)
    when = zip_time(args.epoch)
    with zipfile.ZipFile(args.output, "w") as archive:
        for name in sorted(folders_of(sources) | set(sources)):
            if name.endswith("/"):
                archive.writestr(entry(name, when, True), b"")
            else:
                with open(sources[name], "rb") as source:
                    archive.writestr(entry(name, when, False), source.read())


if __name__ == "__main__":
    main()
