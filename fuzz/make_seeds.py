#!/usr/bin/env python3
"""Writes a few SOR files into a folder, as seeds for the reader's fuzz target:
standard blocks with events, the program's own block, the newer and older
families' data blocks, an unknown block, a file as other makers write it
(wavelength in 0.1 nm, an acquisition range, a spacing that does not divide
evenly, a checksum of another convention), one with Latin-1 texts and a block
of its maker's own, one of full size (65,535 points, 200 events), and pairs
of them in one input (one file after another).

With --makers it writes files in the layouts other makers' instruments use
instead: wavelengths in 0.1 nm, user, acquisition and front-panel offsets,
units and trace types of their own, event numbers, markers and comments,
blocks of the maker's own and LnkParams among the standard ones, and the
cases a save used to change: no end coded or the end on a middle event, an
empty fibre ID, a DataPts count below its samples, a zero-size Map entry, a
name the Map lists twice, a KeyEvents block cut at its end, a stamp in the
hour repeated when summer time ends."""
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


def key(n, end=b"2E9999"):
    out = text("KeyEvents") + struct.pack("<H", n)
    for i in range(n):
        code = end if i == n - 1 else b"1F9999"
        out += struct.pack("<HIhhi", i + 1, 1000 * (i + 1), 200, 100, -40000) + code + b"LS" + bytes(20) + text("")
    return out + bytes(22)


def data(points):
    return text("DataPts") + struct.pack("<IHIH", points, 1, points, 1000) + b"".join(
        struct.pack("<H", 60000 - i % 5000) for i in range(points))


def usr(n, rate=25000000, step=1):
    out = text("OTDRUsrParams") + text("RM6100") + struct.pack("<iHii", rate, step, 5, 20000)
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


def maker_gen(fiber_id=b"F12", texts=(b"Cable 9", b"Hill", b"Dale", b"CC-1", b"Ann", b"as delivered")):
    cable, origin, terminal, code, operator, comment = texts
    return (text("GenParams") + b"EN" + cable + b"\0" + fiber_id + b"\0" + struct.pack("<HH", 0, 1550)
            + origin + b"\0" + terminal + b"\0" + code + b"\0" + b"NC" + struct.pack("<ii", 2464, 500)
            + operator + b"\0" + comment + b"\0")


def maker_fxd(points, stamp=1600000000, spacing=2500000, pulse=100):
    return (text("FxdParams") + struct.pack("<I", stamp) + b"mt" + struct.pack("<Hii", 15500, -2147, -44)
            + struct.pack("<HHII", 1, pulse, spacing, points)
            + struct.pack("<iHiHiii", 146800, 600, 30000, 60, 400000, 81650, 2147)
            + struct.pack("<HHHHHH", 52000, 1000, 1234, 100, 55000, 5000) + b"RT"
            + struct.pack("<iiii", 1, -2, 3000, -4000))


def maker_key(codes, summary=True):
    out = text("KeyEvents") + struct.pack("<H", len(codes))
    for i, code in enumerate(codes):
        out += struct.pack("<HIhhi", i + 2, 50100 + 175000 * i, 210 - 100 * i, 350 * i - 100, -45123 + 10000 * i)
        out += code + (b"2P" if i == 0 else b"LS") + struct.pack("<5i", *range(100 + 5 * i, 105 + 5 * i))
        out += text("splice tray %d" % i)
    if summary:
        out += struct.pack("<iiiHii", 12340, 11, 22, 31500, 33, 44)
    return out


def maker_data(points, trace_count=None):
    levels = b"".join(struct.pack("<H", 40000 + (i * 7919) % 20000) for i in range(points))
    return text("DataPts") + struct.pack("<IHIH", points, 1, points if trace_count is None else trace_count,
                                         1000) + levels


def maker_files(out):
    end = [b"0F9999", b"1F9999", b"0E9999"]
    lnk = text("LnkParams") + struct.pack("<H", 1) + struct.pack("<H", 1) + b"MH" + struct.pack(
        "<iHiiHii", 1000, 2, 0, 0, 0, 0, 0) + b"mt" + struct.pack("<H", 92) + text("manhole")

    def file(gen=None, fxd=None, key=None, data=None, extra=()):
        blocks = [("GenParams", gen or maker_gen()),
                  ("SupParams", text("SupParams") + b"".join(text(t) for t in ["Maker", "MF", "123", "Mod", "456",
                                                                                "2.1", "other"])),
                  ("FxdParams", fxd or maker_fxd(2000)),
                  ("MakerData", text("MakerData") + bytes(range(200))),
                  ("KeyEvents", key or maker_key(end)),
                  ("DataPts", data or maker_data(2000))]
        for at, block in extra:
            blocks.insert(at, block)
        return build(blocks)

    (out / "maker.sor").write_bytes(file(extra=[(4, ("LnkParams", lnk))]))
    (out / "maker-latin1.sor").write_bytes(file(gen=maker_gen(texts=(
        b"Kabel Gro\xdf", b"Armoire 12\xb0", b"Salle \xe0 c\xf4t\xe9", b"\xc9-1", b"Jos\xe9", b"r\xe9paration"))))
    (out / "maker-no-end.sor").write_bytes(file(key=maker_key([b"0F9999", b"1F9999", b"0F9999"])))
    (out / "maker-middle-end.sor").write_bytes(file(key=maker_key([b"0F9999", b"0E9999", b"1F9999"])))
    (out / "maker-empty-id.sor").write_bytes(file(gen=maker_gen(fiber_id=b"")))
    (out / "maker-count-below.sor").write_bytes(file(data=maker_data(2000, trace_count=1200)))
    (out / "maker-odd-spacing.sor").write_bytes(file(fxd=maker_fxd(2000, spacing=2010000, pulse=30)))
    (out / "maker-zero-size.sor").write_bytes(file(extra=[(3, ("Empty", b"")), (7, ("Tail", b""))]))
    (out / "maker-name-twice.sor").write_bytes(file(extra=[(1, ("Extra", text("Extra") + bytes(7))),
                                                          (7, ("Extra", text("Extra") + bytes(7)))]))
    (out / "maker-key-cut.sor").write_bytes(file(key=maker_key(end, summary=False)))
    # 02:30 CET on the night summer time ends in central Europe (the second 02:30).
    (out / "maker-repeated-hour.sor").write_bytes(file(fxd=maker_fxd(2000, stamp=1603589400)))


def main():
    if "--makers" in sys.argv[1:]:
        args = [a for a in sys.argv[1:] if a != "--makers"]
        out = Path(args[0] if args else "sor-maker-seeds")
        out.mkdir(parents=True, exist_ok=True)
        maker_files(out)
        return
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "sor-seeds")
    out.mkdir(parents=True, exist_ok=True)
    std = [("GenParams", gen()), ("SupParams", sup()), ("FxdParams", fxd(50)), ("KeyEvents", key(3)),
           ("DataPts", data(50))]
    (out / "standard.sor").write_bytes(build(std))
    (out / "own.sor").write_bytes(build(std + [("OTDRUsrParams", usr(3)), ("RM6KDT", rm6kdt()),
                                               ("Other", text("Other") + bytes(5))]))
    # The family's files whose last event is not coded as the end, and one at
    # step 3 of 250 MHz.
    no_end = [("GenParams", gen()), ("SupParams", sup()), ("FxdParams", fxd(50)), ("KeyEvents", key(3, b"1F9999")),
              ("DataPts", data(50)), ("OTDRUsrParams", usr(3))]
    (out / "own-no-end.sor").write_bytes(build(no_end))
    step3 = [("GenParams", gen()), ("SupParams", sup()), ("FxdParams", fxd(60, spacing=200000)),
             ("KeyEvents", key(2)), ("DataPts", data(60)), ("OTDRUsrParams", usr(2, 250000000, 3))]
    (out / "own-step3.sor").write_bytes(build(step3))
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
    # Two files in one input: the resave target opens the second after the
    # first into the same slot.
    for first, second in [("older", "foreign"), ("own-step3", "standard"), ("own", "foreign-texts"),
                          ("foreign", "own")]:
        pair = (out / f"{first}.sor").read_bytes() + (out / f"{second}.sor").read_bytes()
        (out / f"pair-{first}-{second}.sor").write_bytes(pair)


if __name__ == "__main__":
    main()
