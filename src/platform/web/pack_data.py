#!/usr/bin/env python3
"""Packs the game's data files into the page's one data file, which the page
checks and unpacks into the game's file system before the game starts.

Usage: pack_data.py OUT FILE...

The format: a header of text lines, "kalonde-data 1", one "NAME SIZE" line a
file (a plain file name and its size in bytes), "crc32 XXXXXXXX" (the CRC-32
of every file's bytes in that order, in hexadecimal) and an empty line; then
the files' bytes, one after the other.
"""
import os
import sys
import zlib


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, paths = sys.argv[1], sys.argv[2:]
    bodies = []
    header = ["kalonde-data 1"]
    for path in paths:
        with open(path, "rb") as f:
            body = f.read()
        bodies.append(body)
        header.append(f"{os.path.basename(path)} {len(body)}")
    crc = 0
    for body in bodies:
        crc = zlib.crc32(body, crc)
    header.append(f"crc32 {crc:08x}")
    with open(out + ".part", "wb") as f:
        f.write(("\n".join(header) + "\n\n").encode("ascii"))
        for body in bodies:
            f.write(body)
    os.replace(out + ".part", out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
