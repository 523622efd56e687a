#!/usr/bin/env python3
"""Writes a ZIP archive for the extraction tests.

usage: make_zip.py OUT.zip ENTRIES_JSON

ENTRIES_JSON is a list of objects, each one entry in archive order:
  {"name": n, "text": t}                 a file holding t
  {"name": n, "link": target}            a symbolic link (Unix mode 0120777)
  {"name": n, "zeros": count}            a file of count zero bytes, written in 1 MiB pieces
  {"name": n, "copies": k, "text": t}    k files n0 .. n(k-1) holding t
Any entry may add "declare": size, which rewrites the uncompressed size both headers give.
"""

import json
import struct
import sys
import zipfile


def add(archive, entry):
    name = entry["name"]
    if "link" in entry:
        info = zipfile.ZipInfo(name)
        info.create_system = 3
        info.external_attr = 0o120777 << 16
        archive.writestr(info, entry["link"])
    elif "zeros" in entry:
        info = zipfile.ZipInfo(name)
        info.compress_type = zipfile.ZIP_DEFLATED
        with archive.open(info, "w", force_zip64=entry["zeros"] >= 1 << 31) as out:
            piece = bytes(1 << 20)
            left = entry["zeros"]
            while left > 0:
                out.write(piece[: min(left, len(piece))])
                left -= len(piece)
    elif "copies" in entry:
        for index in range(entry["copies"]):
            archive.writestr(f"{name}{index}", entry["text"])
    else:
        archive.writestr(name, entry.get("text", ""))


def declare(path, sizes):
    """Rewrites the uncompressed size in the local and the central header of the named entries."""
    with open(path, "r+b") as out:
        data = bytearray(out.read())
        end = data.rfind(b"PK\x05\x06")
        count, _, offset = struct.unpack_from("<HII", data, end + 10)
        for _ in range(count):
            name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, offset + 28)
            name = data[offset + 46 : offset + 46 + name_length].decode()
            if name in sizes:
                local = struct.unpack_from("<I", data, offset + 42)[0]
                struct.pack_into("<I", data, offset + 24, sizes[name])
                struct.pack_into("<I", data, local + 22, sizes[name])
            offset += 46 + name_length + extra_length + comment_length
        out.seek(0)
        out.write(data)


def main():
    path, entries = sys.argv[1], json.loads(sys.argv[2])
    with zipfile.ZipFile(path, "w") as archive:
        for entry in entries:
            add(archive, entry)
    declare(path, {e["name"]: e["declare"] for e in entries if "declare" in e})


main()
