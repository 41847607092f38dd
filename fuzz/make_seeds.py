#!/usr/bin/env python3
"""Writes a few SOR files into a folder, as seeds for the reader's fuzz target:
standard blocks with events, the program's own block, the newer and older
families' data blocks, an unknown block, a file as other makers write it
(wavelength in 0.1 nm, an acquisition range, a spacing that does not divide
evenly, a checksum of another convention), one with Latin-1 texts and a block
of its maker's own, and one of full size (65,535 points, 200 events)."""
import struct
import sys
from pathlib import Path


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def text(s):
    return s.encode() + b"\0"


def gen():
    return (text("GenParams") + b"EN" + text("cable") + text("12") + struct.pack("<HH", 652, 1310)
            + text("A") + text("B") + text("") + b"BC" + struct.pack("<ii", 0, 0) + text("op")
            + text("comment"))


def sup():
    return text("SupParams") + b"".join(text(t) for t in ["S", "M", "1", "O", "2", "3", "x"])


def fxd(points, wavelength=1310, pulse=1000, spacing=2000000, acq_range=0):
    return (text("FxdParams") + struct.pack("<I", 1600000000) + b"km" + struct.pack("<Hii", wavelength, 0, 0)
            + struct.pack("<HHII", 1, pulse, spacing, points)
            + struct.pack("<iHiHiii", 146750, 800, 0, 0, acq_range, 0, 0)
            + struct.pack("<HHHHHH", 65535, 1000, 0, 200, 40000, 3000) + b"ST" + bytes(16))


def key(n):
    out = text("KeyEvents") + struct.pack("<H", n)
    for i in range(n):
        code = b"2E9999" if i == n - 1 else b"1F9999"
        out += struct.pack("<HIhhi", i + 1, 1000 * (i + 1), 200, 100, -40000) + code + b"LS" + bytes(20) + text("")
    return out + bytes(22)


def data(points):
    return text("DataPts") + struct.pack("<IHIH", points, 1, points, 1000) + b"".join(
        struct.pack("<H", 60000 - i % 5000) for i in range(points))


def usr(n):
    out = text("OTDRUsrParams") + text("RM6100") + struct.pack("<iHii", 25000000, 1, 5, 20000)
    out += struct.pack("<HHHIH", 1, 2, 3, 4, 5) + struct.pack("<HiiH", 1, -15, 1234, 2) + struct.pack("<H", n)
    for i in range(n):
        out += struct.pack("<BBIIi", 1, 1, 10 * i, 10 * i + 5, 100 * i) + bytes(20)
    return out + text("Corp") + struct.pack("<H", 6) + b"OE" + bytes(1000)


def rm6kdt():
    texts = [b"EN", b"f", b"Corp", b"op", b"id", b"3", b"", b"a", b"b", b"O->E", b"c", b""]
    out = b"RM6KDT"
    for t in texts:
        n = len(t)
        out += bytes([(n >> 8) & 0xFF, n & 0xFF, (n >> 24) & 0xFF, (n >> 16) & 0xFF])
    out += b"\0" + b"".join(texts) + bytes([0, 1, 3, 4]) + bytes(4) + struct.pack(">I", 100)
    out += bytes([2, 0]) + bytes(4) + struct.pack("<i", 146810) + bytes([1])
    out += struct.pack("<BH5fH", 1, 10, 0.5, -40.0, 0.2, 1.0, 0.5, 20)
    return out + struct.pack("<fHi", 1.1, 0, 9)


def build(blocks, map_padding=0, crc_xor=0):
    entries = b"".join(text(n) + struct.pack("<HI", 200, len(b)) for n, b in blocks)
    entries += text("Cksum") + struct.pack("<HI", 200, 8)
    size = 12 + len(entries) + map_padding
    f = text("Map") + struct.pack("<HIH", 200, size, len(blocks) + 2) + entries + bytes(map_padding)
    f += b"".join(b for _, b in blocks) + text("Cksum")
    return f + struct.pack("<H", crc16(f) ^ crc_xor)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "sor-seeds")
    out.mkdir(parents=True, exist_ok=True)
    std = [("GenParams", gen()), ("SupParams", sup()), ("FxdParams", fxd(50)), ("KeyEvents", key(3)),
           ("DataPts", data(50))]
    (out / "standard.sor").write_bytes(build(std))
    (out / "own.sor").write_bytes(build(std + [("OTDRUsrParams", usr(3)), ("RM6KDT", rm6kdt()),
                                               ("Other", text("Other") + bytes(5))]))
    rm5 = bytes([0, ord("1"), ord("B"), ord("2")]) + bytes(25) + struct.pack("<iIiIfffiH", 4, 0, 12, 0, 1.4685, 50.0,
                                                                              43.0, 2, 1)
    rm5 += b"3\0\0\0\0\0\0\0" * 8 + struct.pack("<IIBBHf", 10, 20, 3, 2, 0, 0.5) + bytes(20)
    rm5 += struct.pack("<HH", 65535, 55535)
    small = [("RM5KDT", text("RM5KDT") + rm5), ("FxdParams", fxd(50)), ("DataPts", data(50))]
    natural = 12 + sum(len(text(n)) + 6 for n, _ in small) + 12
    (out / "older.sor").write_bytes(build(small, 103 - natural))
    foreign = [("GenParams", gen()), ("FxdParams", fxd(3000, 15500, 30, 2010000, 489505)),
               ("KeyEvents", key(4)), ("DataPts", data(3000))]
    (out / "foreign.sor").write_bytes(build(foreign, crc_xor=0x1234))
    # Another maker's texts in Latin-1, a block of its own, no SupParams.
    latin1 = gen().replace(b"op\0", b"Jos\xe9\0").replace(b"comment\0", b"Armoire 12\xb0\0")
    maker = [("GenParams", latin1), ("FxdParams", fxd(500, 15500)), ("Maker", text("Maker") + bytes(40)),
             ("KeyEvents", key(2)), ("DataPts", data(500))]
    (out / "foreign-texts.sor").write_bytes(build(maker))
    full = [("GenParams", gen()), ("SupParams", sup()), ("FxdParams", fxd(65535)), ("KeyEvents", key(200)),
            ("DataPts", data(65535)), ("OTDRUsrParams", usr(200))]
    (out / "full.sor").write_bytes(build(full))


if __name__ == "__main__":
    main()
