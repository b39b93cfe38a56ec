// How a value grid is laid out for the device: tiles, the triangles of a tile, mesh-line positions,
// vertex colours and the rows of the colour ramp. Plain functions, so each rule is checked alone.
#pragma once

#include "RUX/Drawlet/ExecuteWriter.h"

#include <vector>

namespace drawlet {

// A tile covers first indices first0..last0 and second indices first1..last1, both ends included;
// neighbouring tiles share their border row or column.
struct Tile {
    int first0, last0, first1, last1;
    int Rows() const { return last0 - first0 + 1; }
    int Columns() const { return last1 - first1 + 1; }
    friend bool operator==(const Tile&, const Tile&) = default;
};
// Tiles of at most n x n vertices over a width x height grid, first index outer.
std::vector<Tile> TilesOf(int width, int height, int n);

// The triangles of a tile of rows x columns vertices, T = 2 or 4 per quad. Wire frames see only the
// grid lines: the diagonal is never an enabled edge.
std::vector<D3DTRIANGLE> TileTriangles(int rows, int columns, int trianglesPerQuad);

// First (or second) indices of the mesh lines along one direction: every density-th of count, as
// many as count / density; none for a density below 1.
std::vector<int> MeshLineIndices(int count, int density);

// The colour-table entry of a value spread over minimum..maximum, clamped to the table. Equal limits
// give the first entry. The table must not be empty.
int ColorIndex(double value, double minimum, double maximum, int count);

// The colour-table entry of each row of a ramp texture for count colours with the device's maximum
// texture height (0: no limit); rows past the table take its last entry.
std::vector<int> RampRows(int count, int maxTextureHeight);

// The fixed part of a tile's instruction stream, in the order the device needs it; the buffer's
// exit instruction follows when it is closed.
struct TileStates {
    MatrixHandles handles;
    bool cullNone = false;
    DWORD material = 0;
    DWORD ambient = 0xFFFFFFFF;
    DWORD texture = 0;
    DWORD shadeMode = D3DSHADE_GOURAUD;
    DWORD fillMode = D3DFILL_SOLID;
    bool blending = false;
    DWORD sourceBlend = 0, destinationBlend = 0;
    bool dither = true;
    bool specular = false;
};
void AddTileInstructions(ExecuteWriter& writer, const TileStates& states, int rows, int columns);

// A mesh line through points (black, unlit), in a buffer of 4n + 200 instruction bytes; the exit
// instruction follows when the buffer is closed.
void AddMeshLineInstructions(ExecuteWriter& writer, const MatrixHandles& handles, int points);

} // namespace drawlet
