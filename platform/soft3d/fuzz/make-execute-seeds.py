#!/usr/bin/env python3
"""Writes the seeds of corpus/execute: execute buffers as the 3D renderer's drawing code writes them
(value-grid tiles, lit and textured quads, grid lines, polylines, points), each behind the three
words of its execute data (vertex count, instruction offset, instruction length). The fuzz target's
device has matrices 1 to 3, material 1 and texture 1. Run it from anywhere; it rewrites only the
files named below."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "execute")

POINT, LINE, TRIANGLE, STATETRANSFORM, STATELIGHT, STATERENDER, PROCESSVERTICES, EXIT = 1, 2, 3, 6, 7, 8, 9, 11
TEXTUREHANDLE, ANTIALIAS, TEXTUREADDRESS, ZENABLE, FILLMODE, SHADEMODE = 1, 2, 3, 7, 8, 9
ZWRITEENABLE, CULLMODE, DITHERENABLE, BLENDENABLE, SPECULARENABLE = 14, 22, 26, 27, 29
TRANSFORMLIGHT, TRANSFORM = 0, 1
EDGES = 0x0700


class Buffer:
    def __init__(self):
        self.vertices = b""
        self.count = 0
        self.code = b""

    def lvertex(self, x, y, z, color, u=0.0, v=0.0):
        self.vertices += struct.pack("<3fIII2f", x, y, z, 0, color, color, u, v)
        self.count += 1

    def vertex(self, x, y, z, nx, ny, nz, u=0.0, v=0.0):
        self.vertices += struct.pack("<8f", x, y, z, nx, ny, nz, u, v)
        self.count += 1

    def op(self, opcode, size, records):
        self.code += struct.pack("<BBH", opcode, size, len(records)) + b"".join(records)

    def states(self, opcode, pairs):
        self.op(opcode, 8, [struct.pack("<II", t, v) for t, v in pairs])

    def transform(self):
        self.states(STATETRANSFORM, [(1, 1), (2, 2), (3, 3)])

    def process(self, flags, start=0, dest=0, count=None):
        self.op(PROCESSVERTICES, 16, [struct.pack("<IHHII", flags, start, dest,
                                                  self.count if count is None else count, 0)])

    def triangles(self, triangles):
        self.op(TRIANGLE, 8, [struct.pack("<4H", *t) for t in triangles])

    def lines(self, lines):
        self.op(LINE, 4, [struct.pack("<2H", *l) for l in lines])

    def points(self, first, count):
        self.op(POINT, 4, [struct.pack("<2H", count, first)])

    def exit(self):
        self.op(EXIT, 0, [])

    def seed(self):
        return struct.pack("<3I", self.count, len(self.vertices), len(self.code)) + self.vertices + self.code


def grid_tile(lit):
    b = Buffer()
    n = 4
    for r in range(n):
        for k in range(n):
            x, z = -0.8 + 0.5 * k, 0.2 + 0.2 * r
            y = 0.1 * ((r + k) % 3)
            if lit:
                b.vertex(x, y, z, 0.0, 1.0, 0.0, x, y)
            else:
                b.lvertex(x, y, z, 0xFF000000 | (0x40 * r) << 16 | (0x40 * k) << 8 | 0x80)
    b.transform()
    b.states(STATERENDER, [(CULLMODE, 1)])
    if lit:
        b.states(STATELIGHT, [(1, 1), (2, 0xFFFFFFFF)])
        b.states(STATERENDER, [(TEXTUREHANDLE, 1), (TEXTUREADDRESS, 3)])
    else:
        b.states(STATERENDER, [(TEXTUREHANDLE, 0)])
    b.states(STATERENDER, [(SHADEMODE, 2), (FILLMODE, 3 if lit else 2), (BLENDENABLE, 0), (ZWRITEENABLE, 1),
                           (DITHERENABLE, 1), (SPECULARENABLE, 0), (ANTIALIAS, 2)])
    b.process(TRANSFORMLIGHT if lit else TRANSFORM)
    tris = []
    for r in range(n - 1):
        for k in range(n - 1):
            a, bb, c, d = (r + 1) * n + k, r * n + k, r * n + k + 1, (r + 1) * n + k + 1
            tris.append((a, bb, c, (0 if k == 0 else 0x1E) | 0x0300))
            tris.append((a, c, d, 0x1F | 0x0600))
    b.triangles(tris)
    b.exit()
    return b.seed()


def gouraud_triangle():
    b = Buffer()
    b.lvertex(-1, 0.75, 0.5, 0xFFFF0000)
    b.lvertex(1, 0.75, 0.5, 0xFF00FF00)
    b.lvertex(-1, -0.75, 0.5, 0xFF0000FF)
    b.transform()
    b.states(STATERENDER, [(ZENABLE, 1), (FILLMODE, 3), (SHADEMODE, 2)])
    b.process(TRANSFORM)
    b.triangles([(0, 1, 2, EDGES)])
    b.exit()
    return b.seed()


def grid_lines():
    b = Buffer()
    for i in range(1, 4):
        f = i / 4.0
        b.lvertex(f, 0, 0.1, 0x7F7F7F)
        b.lvertex(f, 0, 0.9, 0x7F7F7F)
        b.lvertex(f, 0.7, 0.1, 0x7F7F7F)
    b.transform()
    b.states(STATERENDER, [(TEXTUREHANDLE, 0), (SPECULARENABLE, 0), (ZENABLE, 1), (ZWRITEENABLE, 1)])
    b.process(TRANSFORM)
    b.lines([(3 * i, 3 * i + 1) for i in range(3)] + [(3 * i, 3 * i + 2) for i in range(3)])
    b.exit()
    return b.seed()


def polyline_and_points():
    b = Buffer()
    for i in range(8):
        b.lvertex(-0.9 + 0.25 * i, 0.5 * ((-1) ** i), 0.3 + 0.05 * i, 0xFFFFFF00)
    b.states(STATERENDER, [(ZWRITEENABLE, 0)])
    b.transform()
    b.process(TRANSFORM)
    b.lines([(i - 1, i) for i in range(1, 8)])
    b.states(STATERENDER, [(ZENABLE, 1), (ZWRITEENABLE, 1)])
    b.points(2, 4)
    b.exit()
    return b.seed()


def split_processing():
    b = Buffer()
    for i in range(6):
        b.lvertex(-0.5 + 0.2 * i, -0.5 + 0.2 * (i % 2), 0.5, 0xFF00FFFF)
    b.transform()
    b.states(STATERENDER, [(FILLMODE, 1)])
    b.process(TRANSFORM, 0, 3, 3)
    b.process(TRANSFORM, 3, 0, 3)
    b.triangles([(0, 4, 5, EDGES), (1, 2, 3, EDGES)])
    b.exit()
    return b.seed()


SEEDS = {
    "gouraud-triangle": gouraud_triangle(),
    "wire-tile": grid_tile(False),
    "lit-textured-tile": grid_tile(True),
    "grid-lines": grid_lines(),
    "polyline-and-points": polyline_and_points(),
    "split-processing": split_processing(),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
