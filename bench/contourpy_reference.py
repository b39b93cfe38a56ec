#!/usr/bin/python3
"""Times contourpy's serial algorithm on the grid and levels of ContourBench.cpp.

Run with the system interpreter, which has the Debian packages python3-contourpy and python3-numpy:
    /usr/bin/python3 bench/contourpy_reference.py
"""
import math
import statistics
import time

import contourpy
import numpy as np

GRID_SIZE = 1000
REPEATS = 15


def smooth_surface():
    # Keep in step with SmoothSurface in ContourBench.cpp; z[iy, ix] as contourpy expects.
    u = np.arange(GRID_SIZE, dtype=np.float64) / (GRID_SIZE - 1)
    v = u.copy()
    uu, vv = np.meshgrid(u, v)
    tau = 2 * math.pi
    return np.sin(tau * 2.3 * uu + 0.4) * np.cos(tau * 1.7 * vv - 0.3) + 0.5 * (uu - vv) ** 2


def levels(z, count):
    low, high = float(z.min()), float(z.max())
    return [low + (k + 1) * (high - low) / (count + 1) for k in range(count)]


def time_levels(generator, values):
    timings = []
    for _ in range(REPEATS):
        start = time.perf_counter()
        for level in values:
            generator.lines(level)
        timings.append(time.perf_counter() - start)
    return timings


def main():
    z = smooth_surface()
    generator = contourpy.contour_generator(z=z, name="serial")
    print(f"contourpy {contourpy.__version__}, serial, line type {generator.line_type}, "
          f"grid {GRID_SIZE}x{GRID_SIZE}")
    for count in (1, 20):
        values = levels(z, count)
        lines = sum(len(generator.lines(level)) for level in values)
        timings = time_levels(generator, values)
        print(f"{count:2d} level(s): min {min(timings) * 1e3:8.2f} ms, "
              f"median {statistics.median(timings) * 1e3:8.2f} ms, {lines} lines")


if __name__ == "__main__":
    main()
