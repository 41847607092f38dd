#!/usr/bin/env python3
"""Writes seeds for the simulated instrument's fuzz target into a folder: one
request per command keyword found in the simulator's sources, as a text with
a short hexadecimal argument and as a 5,000-byte frame, over the stream and
as a datagram. The first byte of a seed picks the way in and the model (see
simulator_fuzz.cpp)."""
import re
import sys
from pathlib import Path


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sources = Path(__file__).resolve().parent.parent / "tools" / "instrument-sim"
    keywords = set()
    for source in sources.glob("*.cpp"):
        keywords.update(re.findall(r'"(\d{4}[A-Za-z:]*\?)"', source.read_text()))
    n = 0
    for keyword in sorted(keywords):
        text = keyword.encode() + b"01" + b"\0\r\n"
        frame = (keyword.encode() + b"01").ljust(5000, b"\0") + b"\r\n"
        for mode in (0, 1, 2, 3):
            for body in (text, frame, text + b"0010HANDshake?\0\r\n"):
                (out / f"seed{n:04d}").write_bytes(bytes([mode]) + body)
                n += 1


if __name__ == "__main__":
    main()
