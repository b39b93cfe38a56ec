/*
 * Tests the device-free layout helpers behind the surface mesh: splitting a grid into tiles,
 * building a tile's triangle list with edge flags, picking mesh-line and colour indices, and
 * spacing a colour ramp. It also checks the order in which AddTileInstructions and
 * AddMeshLineInstructions write a tile's instructions through an ExecuteWriter. Each result is
 * compared with values worked out by hand.
 */
#include "RUX/Drawlet/SurfaceLayout.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace drawlet;

TEST(DrawletSurfaceLayout, HundredSquareGridGivesFourByFourTiles)
{
    // Tiles step by 29 indices so neighbours share a border: starts 0, 29, 58 and 87 on each axis
    // give 4 × 4 = 16 tiles, and the last holds only 87..99.
    const auto tiles = TilesOf(100, 100, 30);
    ASSERT_EQ(tiles.size(), 16u);
    for (const Tile& tile : tiles) {
        // A tile from 0 to 29 spans 30 indices, the most a limit of 30 allows.
        EXPECT_LE(tile.Rows(), 30);
        EXPECT_LE(tile.Columns(), 30);
    }
    // First index outer; tiles share borders; the last ends on the grid's last index.
    EXPECT_EQ(tiles[0], (Tile{0, 29, 0, 29}));
    EXPECT_EQ(tiles[1], (Tile{0, 29, 29, 58}));
    EXPECT_EQ(tiles[3], (Tile{0, 29, 87, 99}));
    EXPECT_EQ(tiles[15], (Tile{87, 99, 87, 99}));
    // A grid smaller than one tile yields a single tile over all of it.
    EXPECT_EQ(TilesOf(2, 2, 30), (std::vector<Tile>{{0, 1, 0, 1}}));
}

TEST(DrawletSurfaceLayout, TriangleTableWithEdgeFlags)
{
    constexpr WORD e1 = D3DTRIFLAG_EDGEENABLE1, e2 = D3DTRIFLAG_EDGEENABLE2, e3 = D3DTRIFLAG_EDGEENABLE3;
    // Flattens each triangle to its three vertex indices and flags so whole lists compare at once.
    auto rows = [](const std::vector<D3DTRIANGLE>& triangles) {
        std::vector<std::array<WORD, 4>> out;
        for (const D3DTRIANGLE& t : triangles)
            out.push_back({t.v1, t.v2, t.v3, t.wFlags});
        return out;
    };
    // Two quads of a 2 x 3 tile: a = (1, k), b = (0, k), c = (0, k + 1), d = (1, k + 1).
    using Rows = std::vector<std::array<WORD, 4>>;
    // A vertex's index is row × 3 + column, so quad 0 has a = 3, b = 0, c = 1, d = 4. Its
    // triangles are (a, b, c) with edges 3-0 and 0-1 enabled, and (a, c, d) with 1-4 and 4-3
    // enabled; the flags start a strip, then alternate.
    EXPECT_EQ(rows(TileTriangles(2, 3, 2)), (Rows{{3, 0, 1, WORD(D3DTRIFLAG_START | e1 | e2)},
                                                   {3, 1, 4, WORD(D3DTRIFLAG_EVEN | e2 | e3)},
                                                   {4, 1, 2, WORD(D3DTRIFLAG_ODD | e1 | e2)},
                                                   {4, 2, 5, WORD(D3DTRIFLAG_EVEN | e2 | e3)}}));
    // With four per quad a row's back faces follow all its front faces.
    EXPECT_EQ(rows(TileTriangles(2, 3, 4)), (Rows{{3, 0, 1, WORD(D3DTRIFLAG_START | e1 | e2)},
                                                   {3, 1, 4, WORD(D3DTRIFLAG_EVEN | e2 | e3)},
                                                   {4, 1, 2, WORD(D3DTRIFLAG_ODD | e1 | e2)},
                                                   {4, 2, 5, WORD(D3DTRIFLAG_EVEN | e2 | e3)},
                                                   {0, 3, 1, WORD(D3DTRIFLAG_START | e1 | e3)},
                                                   {1, 3, 4, WORD(D3DTRIFLAG_ODD | e2 | e3)},
                                                   {1, 4, 2, WORD(D3DTRIFLAG_EVEN | e1 | e3)},
                                                   {2, 4, 5, WORD(D3DTRIFLAG_ODD | e2 | e3)}}));
    // A 30 × 30 tile has 29 × 29 quads, four triangles each.
    EXPECT_EQ(TileTriangles(30, 30, 4).size(), 4u * 29 * 29);
    // No enabled edge is ever the diagonal b-c... a-c of the quad.
    for (const D3DTRIANGLE& t : TileTriangles(5, 5, 4)) {
        const WORD v[3] = {t.v1, t.v2, t.v3};
        for (int edge = 0; edge < 3; ++edge) {
            // Edge k joins vertex k to vertex (k + 1) mod 3 and is enabled by EDGEENABLE1 shifted
            // left by k.
            if (!(t.wFlags & (D3DTRIFLAG_EDGEENABLE1 << edge)))
                continue;
            const int p = v[edge], q = v[(edge + 1) % 3];
            // In a 5-wide tile, neighbours differ by 1 along a row or 5 along a column; a diagonal
            // would differ by 4 or 6.
            const bool gridLine = std::abs(p - q) == 1 || std::abs(p - q) == 5;
            EXPECT_TRUE(gridLine) << p << "-" << q;
        }
    }
}

TEST(DrawletSurfaceLayout, MeshLinesColoursRampAndPositions)
{
    // Every third index from 0 below 10; a step of 0 gives none, and a step of 1 gives all ten.
    EXPECT_EQ(MeshLineIndices(10, 3), (std::vector<int>{0, 3, 6}));
    EXPECT_TRUE(MeshLineIndices(10, 0).empty());
    EXPECT_EQ(MeshLineIndices(10, 1).size(), 10u);

    struct Row {
        const char* name;
        double value, minimum, maximum;
        int count, index;
    } const rows[] = {
        {"minimum", 0, 0, 10, 16, 0},       {"maximum", 10, 0, 10, 16, 15}, {"middle rounds", 5, 0, 10, 16, 8},
        {"below clamps", -3, 0, 10, 16, 0}, {"above clamps", 30, 0, 10, 16, 15},
        {"equal limits", 4, 4, 4, 16, 0},   {"one colour", 7, 0, 10, 1, 0},
    };
    // The value is scaled over the 15 steps of 16 colours and rounded: 5 of 0..10 is 7.5, giving
    // 8. Values outside the range clamp, and equal limits or a single colour give 0.
    for (const Row& row : rows)
        EXPECT_EQ(ColorIndex(row.value, row.minimum, row.maximum, row.count), row.index) << row.name;

    const auto ramp = RampRows(1024, 256);
    ASSERT_EQ(ramp.size(), 256u);
    // 1024 rows over 256 colours step by 4, so entry 255 is 1020.
    EXPECT_EQ(ramp[1], 4);
    EXPECT_EQ(ramp[255], 1020);
    // A rounded step that would pass the table's end stays on its last colour.
    EXPECT_EQ(RampRows(6, 4), (std::vector<int>{0, 2, 4, 5}));
    // A count of 0 gives every row.
    EXPECT_EQ(RampRows(3, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(RampRows(0, 0).empty());
}

TEST(DrawletSurfaceLayout, TileInstructionOrder)
{
    // Every field is set so the expected list can name each state the tile writes.
    TileStates states;
    states.handles = {1, 2, 3};
    states.cullNone = true;
    states.material = 7;
    states.texture = 9;
    std::vector<BYTE> bytes(2 * 2 * 2 * 8 + 1000);
    ExecuteWriter writer(bytes);
    AddTileInstructions(writer, states, 2, 2);
    std::vector<std::pair<BYTE, DWORD>> seen; // opcode and, for states, the state type
    // Walks the same header-plus-records layout as the buffer tests. For state instructions, the
    // DWORD after the header is the first state's type; for PROCESSVERTICES it is the flags. Other
    // opcodes record 0.
    for (std::size_t at = 0; at < writer.Cursor();) {
        D3DINSTRUCTION header;
        std::memcpy(&header, bytes.data() + at, sizeof header);
        DWORD type = 0;
        if (header.bOpcode == D3DOP_STATERENDER || header.bOpcode == D3DOP_STATELIGHT)
            std::memcpy(&type, bytes.data() + at + 4, sizeof type);
        if (header.bOpcode == D3DOP_PROCESSVERTICES)
            std::memcpy(&type, bytes.data() + at + 4, sizeof type);
        seen.emplace_back(header.bOpcode, type);
        at += 4 + std::size_t{header.bSize} * header.wCount;
    }
    // No EXIT follows the triangles, so the walk ends on the triangle instruction.
    const std::vector<std::pair<BYTE, DWORD>> expected{
        {D3DOP_STATETRANSFORM, 0},
        {D3DOP_STATERENDER, D3DRENDERSTATE_CULLMODE},
        {D3DOP_STATELIGHT, D3DLIGHTSTATE_MATERIAL},
        {D3DOP_STATELIGHT, D3DLIGHTSTATE_AMBIENT},
        {D3DOP_STATERENDER, D3DRENDERSTATE_TEXTUREHANDLE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_TEXTUREADDRESS},
        {D3DOP_STATERENDER, D3DRENDERSTATE_SHADEMODE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_FILLMODE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_BLENDENABLE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_ZWRITEENABLE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_DITHERENABLE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_SPECULARENABLE},
        {D3DOP_STATERENDER, D3DRENDERSTATE_ANTIALIAS},
        {D3DOP_PROCESSVERTICES, D3DPROCESSVERTICES_TRANSFORMLIGHT},
        {D3DOP_TRIANGLE, 0},
    };
    EXPECT_EQ(seen, expected);

    // A mesh line of n points fits 4n + 200 instruction bytes.
    std::vector<BYTE> line(4 * 10 + 200);
    ExecuteWriter lineWriter(line);
    AddMeshLineInstructions(lineWriter, states.handles, 10);
    // Ten points take 4·10 + 96 bytes, within the 4n + 200 reserved.
    EXPECT_EQ(lineWriter.Cursor(), 4u * 10 + 96);
}
