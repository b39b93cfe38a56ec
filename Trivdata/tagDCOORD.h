// The point record of the contour result interfaces. Its layout (two doubles, 16 bytes) is part of
// the interface contract: clients take whole point arrays by pointer.
#pragma once

// A position in grid units counted from 1: node ix of the grid lies at x = ix + 1, and a point on an
// edge lies between its two nodes' positions.
struct tagDCOORD {
    double x;
    double y;

    friend bool operator==(const tagDCOORD&, const tagDCOORD&) = default;
};

static_assert(sizeof(tagDCOORD) == 16, "tagDCOORD is two doubles");
