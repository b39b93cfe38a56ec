#!/usr/bin/env python3
"""Writes the seeds of corpus/emf that use the curve, path, extended pen and world transform
records, so the fuzz target starts from pictures as drawing tools make them. The other seeds come
from our own metafile DC. Run it from anywhere; it rewrites only the files named below."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "emf")

EMR = dict(HEADER=1, POLYBEZIER=2, POLYBEZIERTO=5, EOF=14, SETPOLYFILLMODE=19, MOVETOEX=27, SAVEDC=33,
           RESTOREDC=34, SETWORLDTRANSFORM=35, MODIFYWORLDTRANSFORM=36, SELECTOBJECT=37,
           CREATEBRUSHINDIRECT=39, DELETEOBJECT=40, ELLIPSE=42, RECTANGLE=43, ROUNDRECT=44, ARC=45,
           CHORD=46, PIE=47, LINETO=54, BEGINPATH=59, ENDPATH=60, CLOSEFIGURE=61, FILLPATH=62,
           STROKEANDFILLPATH=63, STROKEPATH=64, SELECTCLIPPATH=67, ABORTPATH=68,
           EXTCREATEFONTINDIRECTW=82, EXTTEXTOUTW=84, POLYBEZIER16=85, POLYBEZIERTO16=88,
           EXTCREATEPEN=95)
PS_GEOMETRIC = 0x10000
NO_BOUNDS = struct.pack("<4i", 0, 0, -1, -1)


def record(kind, body=b""):
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", EMR[kind], 8 + len(body)) + body


def ints(*values):
    return struct.pack("<%di" % len(values), *values)


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def short_points(kind, points):
    return record(kind, NO_BOUNDS + ints(len(points)) + b"".join(struct.pack("<hh", *p) for p in points))


def long_points(kind, points):
    return record(kind, NO_BOUNDS + ints(len(points)) + b"".join(ints(*p) for p in points))


def ext_pen(slot, style, width, brush_style, color, entries=()):
    return record("EXTCREATEPEN", ints(slot, 0, 0, 0, 0) + struct.pack("<6I", style, width, brush_style, color, 0,
                                                                          len(entries)) + ints(*entries))


def metafile(records, handles=8):
    body = b"".join(records)
    eof = record("EOF", ints(0, 16, 20))
    total = 108 + len(body) + len(eof)
    header = struct.pack("<II4i4iIIIIHHIII2i2iIII2i", EMR["HEADER"], 108, 0, 0, 95, 95, 0, 0, 2540, 2540,
                         0x464D4520, 0x10000, total, len(records) + 2, handles, 0, 0, 0, 0, 96, 96, 25, 25,
                         0, 0, 0, 25400, 25400)
    return header + body + eof


def paths_and_curves():
    return metafile([
        record("CREATEBRUSHINDIRECT", ints(1, 0, 0x0000FF, 0)),
        record("SELECTOBJECT", ints(1)),
        record("BEGINPATH"),
        record("MOVETOEX", ints(10, 10)),
        short_points("POLYBEZIERTO16", [(40, 0), (80, 20), (80, 50)]),
        record("LINETO", ints(10, 80)),
        record("CLOSEFIGURE"),
        record("RECTANGLE", ints(20, 20, 40, 40)),
        record("ENDPATH"),
        record("SETPOLYFILLMODE", ints(1)),
        record("FILLPATH", NO_BOUNDS),
        record("BEGINPATH"),
        record("ELLIPSE", ints(50, 50, 90, 80)),
        long_points("POLYBEZIER", [(5, 90), (30, 60), (60, 120), (90, 90)]),
        record("ENDPATH"),
        record("STROKEANDFILLPATH", NO_BOUNDS),
        short_points("POLYBEZIER16", [(0, 0), (30, 10), (60, -10), (95, 0), (90, 30), (60, 60), (95, 95)]),
        long_points("POLYBEZIERTO", [(10, 20), (30, 40), (50, 60)]),
        record("BEGINPATH"),
        record("ROUNDRECT", ints(5, 5, 90, 90, 20, 30)),
        record("ENDPATH"),
        record("SELECTCLIPPATH", ints(1)),
        record("BEGINPATH"),
        record("PIE", ints(0, 0, 96, 96, 96, 48, 48, 0)),
        record("ABORTPATH"),
        record("STROKEPATH", NO_BOUNDS),
    ])


def extended_pens():
    return metafile([
        ext_pen(1, PS_GEOMETRIC | 1, 4, 0, 0x00FF00),
        record("SELECTOBJECT", ints(1)),
        record("LINETO", ints(90, 10)),
        ext_pen(2, PS_GEOMETRIC | 7, 2, 0, 0x000080, (6, 2, 1, 2)),
        record("SELECTOBJECT", ints(2)),
        record("LINETO", ints(10, 90)),
        ext_pen(3, 8, 1, 0, 0x800000),
        record("SELECTOBJECT", ints(3)),
        record("ARC", ints(10, 10, 80, 80, 80, 45, 45, 10)),
        ext_pen(4, PS_GEOMETRIC, 3, 1, 0),
        record("SELECTOBJECT", ints(4)),
        record("RECTANGLE", ints(30, 30, 60, 60)),
        record("SELECTOBJECT", struct.pack("<I", 0x80000007)),
        record("DELETEOBJECT", ints(1)),
        record("DELETEOBJECT", ints(2)),
    ])


def font(slot, height, escapement):
    face = "Sans".encode("utf-16-le").ljust(64, b"\0")
    return record("EXTCREATEFONTINDIRECTW", ints(slot, height, 0, escapement, escapement, 400)
                  + bytes(8) + face)


def text(x, y, string):
    units = string.encode("utf-16-le")
    body = NO_BOUNDS + ints(1) + floats(26.0, 26.0) + ints(x, y, len(string), 76, 0) + ints(0, 0, -1, -1)
    body += ints(76 + len(units) + (-len(units) % 4)) + units + b"\0" * (-len(units) % 4)
    body += ints(*([8] * len(string)))
    return record("EXTTEXTOUTW", body)


def world_transforms():
    return metafile([
        record("SETWORLDTRANSFORM", floats(0.7071, 0.7071, -0.7071, 0.7071, 48, 0)),
        record("RECTANGLE", ints(10, 10, 40, 30)),
        record("ELLIPSE", ints(20, 20, 60, 40)),
        record("SAVEDC"),
        record("MODIFYWORLDTRANSFORM", floats(2, 0, 0.5, 1, 0, 10) + ints(2)),
        record("ROUNDRECT", ints(0, 0, 30, 20, 8, 8)),
        record("CHORD", ints(0, 0, 40, 40, 40, 20, 0, 20)),
        record("RESTOREDC", ints(-1)),
        record("MODIFYWORLDTRANSFORM", floats(1, 0, 0, -1, 0, 96) + ints(3)),
        record("PIE", ints(10, 10, 50, 50, 50, 30, 30, 10)),
        record("ARC", ints(10, 10, 50, 50, 10, 30, 30, 50)),
        font(1, -12, 0),
        record("SELECTOBJECT", ints(1)),
        text(20, 60, "Turn"),
        record("MODIFYWORLDTRANSFORM", floats(0, 0, 0, 0, 0, 0) + ints(1)),
        record("SETWORLDTRANSFORM", floats(3, 0, 0, 3, -10, -10)),
        record("LINETO", ints(30, 30)),
        record("MODIFYWORLDTRANSFORM", floats(1, 0, 0, 1, 0, 0) + ints(4)),
    ])


SEEDS = {
    "paths-and-curves": paths_and_curves,
    "extended-pens": extended_pens,
    "world-transforms": world_transforms,
}

if __name__ == "__main__":
    for name, build in SEEDS.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(build())
