#!/usr/bin/env python3
"""Writes a gzip-compressed tar archive for the extraction tests.

usage: make_tar.py OUT.tar.gz ENTRIES_JSON

ENTRIES_JSON is a list of objects, each one entry in archive order:
  {"name": n, "text": t, "mode": m}   a file holding t (mode m, 0o644 by default)
  {"name": n, "folder": true}         a folder
  {"name": n, "link": target}         a symbolic link
  {"name": n, "hardlink": target}     a hard link
  {"name": n, "fifo": true}           a FIFO
"""

import io
import json
import sys
import tarfile


def add(archive, entry):
    info = tarfile.TarInfo(entry["name"])
    info.mode = entry.get("mode", 0o644)
    data = None
    if entry.get("folder"):
        info.type = tarfile.DIRTYPE
        info.mode = 0o755
    elif "link" in entry:
        info.type = tarfile.SYMTYPE
        info.linkname = entry["link"]
    elif "hardlink" in entry:
        info.type = tarfile.LNKTYPE
        info.linkname = entry["hardlink"]
    elif entry.get("fifo"):
        info.type = tarfile.FIFOTYPE
    else:
        data = entry.get("text", "").encode()
        info.size = len(data)
    archive.addfile(info, io.BytesIO(data) if data is not None else None)


def main():
    out, entries = sys.argv[1], json.loads(sys.argv[2])
    with tarfile.open(out, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        for entry in entries:
            add(archive, entry)


if __name__ == "__main__":
    main()
