/*
 * Checks the bytes that ExecuteWriter and the buffer builders produce: vertices first, then a
 * stream of 4-byte instruction headers, each followed by bSize times wCount record bytes. The
 * anonymous-namespace helpers decode a BufferImage back into instructions, records, vertices and
 * state pairs, so each test states the stream as the device reads it. Point, line, grid and
 * polyline-chunk buffers are checked for instruction order, counts and sizes, and PolylineChunks
 * for how it splits long polylines.
 */
#include "RUX/Drawlet/ExecuteWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace drawlet;

namespace {

// World, view and projection handles 1, 2 and 3, which reappear as the arguments in
// kTransformWithProjection.
constexpr MatrixHandles kHandles{1, 2, 3};

// Reads the instruction stream back as (opcode, record size, count) plus the records' bytes, so
// tests can state each instruction as the device reads it.
struct Instruction {
    BYTE opcode;
    BYTE size;
    WORD count;
    std::vector<BYTE> records;
};

// Starts after the vertex block, vertexCount times kVertexBytes, and stops instructionLength bytes
// later. Each header is copied out with memcpy rather than cast, and the records taken are bSize
// times wCount bytes, so EXIT's empty record set advances by the header alone.
std::vector<Instruction> Instructions(const BufferImage& image)
{
    std::vector<Instruction> out;
    std::size_t at = image.vertexCount * kVertexBytes;
    const std::size_t end = at + image.instructionLength;
    while (at < end) {
        D3DINSTRUCTION header;
        std::memcpy(&header, image.bytes.data() + at, sizeof header);
        at += sizeof header;
        // Widened to size_t before the product, so a large wCount cannot wrap the byte count.
        const std::size_t bytes = std::size_t{header.bSize} * header.wCount;
        out.push_back({header.bOpcode, header.bSize, header.wCount,
                       std::vector<BYTE>(image.bytes.begin() + at, image.bytes.begin() + at + bytes)});
        at += bytes;
    }
    return out;
}

// Copies the index-th record out of the packed bytes with memcpy, so the vector's data needs no
// alignment for Record. The caller keeps index below the instruction's count.
template <class Record>
Record RecordAt(const Instruction& instruction, std::size_t index)
{
    Record record;
    std::memcpy(&record, instruction.records.data() + index * sizeof(Record), sizeof record);
    return record;
}

D3DLVERTEX VertexAt(const BufferImage& image, std::size_t index)
{
    D3DLVERTEX vertex;
    std::memcpy(&vertex, image.bytes.data() + index * kVertexBytes, sizeof vertex);
    return vertex;
}

// Keeps only the first argument of each D3DSTATE, paired with its state type, so transform and
// render state instructions compare the same way.
std::vector<std::pair<DWORD, DWORD>> States(const Instruction& instruction)
{
    std::vector<std::pair<DWORD, DWORD>> states;
    for (WORD i = 0; i < instruction.count; ++i) {
        const auto state = RecordAt<D3DSTATE>(instruction, i);
        states.emplace_back(state.dwStateType, state.dwArg[0]);
    }
    return states;
}

using StateList = std::vector<std::pair<DWORD, DWORD>>;
// Expected transform instruction of the point, grid and chunk buffers: the three kHandles bound to
// world, view and projection in one instruction.
const StateList kTransformWithProjection{{D3DTRANSFORMSTATE_WORLD, 1}, {D3DTRANSFORMSTATE_VIEW, 2},
                                         {D3DTRANSFORMSTATE_PROJECTION, 3}};

// What an overlay buffer resets before it draws, one instruction each, whatever a lit value grid
// left set: no texture, no highlight, no blending.
void ExpectOverlayStates(const std::vector<Instruction>& ops, std::size_t first)
{
    // Asserted first so a short stream fails here instead of indexing past ops.
    ASSERT_GE(ops.size(), first + 3);
    EXPECT_EQ(States(ops[first]), (StateList{{D3DRENDERSTATE_TEXTUREHANDLE, 0}}));
    EXPECT_EQ(States(ops[first + 1]), (StateList{{D3DRENDERSTATE_SPECULARENABLE, 0}}));
    EXPECT_EQ(States(ops[first + 2]), (StateList{{D3DRENDERSTATE_BLENDENABLE, 0}}));
}

} // namespace

TEST(DrawletExecuteBuffers, HeaderThenRecordsExactBytes)
{
    // Prefilled with 0xEE so the last check shows the writer stopped at its cursor: 12 bytes for
    // the state, 20 for process vertices and 4 for exit, 36 in all.
    std::vector<BYTE> bytes(64, 0xEE);
    ExecuteWriter writer(bytes);
    writer.AddRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
    writer.AddProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 5);
    writer.AddExit();
    const std::vector<BYTE> expected{
        D3DOP_STATERENDER, 8, 1, 0, 8, 0, 0, 0, 3, 0, 0, 0,                    // fill mode solid
        D3DOP_PROCESSVERTICES, 16, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, // transform 5 from 0 to 0
        D3DOP_EXIT, 0, 0, 0};
    ASSERT_EQ(writer.Cursor(), expected.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + expected.size()), expected);
    EXPECT_EQ(bytes[expected.size()], 0xEE);
}

TEST(DrawletExecuteBuffers, ColourConversionPutsGreenInTheTopByte)
{
    // Read as 0x00BBGGRR, 0x00332211 has red 0x11, green 0x22 and blue 0x33. The result holds
    // green, red, green and blue from the top byte down, which the other two cases confirm.
    EXPECT_EQ(ToDeviceColor(0x00332211), 0x22112233u);
    EXPECT_EQ(ToDeviceColor(0x0000FF00), 0xFF00FF00u);
    EXPECT_EQ(ToDeviceColor(0x000000FF), 0x00FF0000u);
}

TEST(DrawletExecuteBuffers, PointAndLineBuffers)
{
    const BufferImage point = PointBuffer(kHandles, {1, 2, 3}, 0x11223344);
    EXPECT_EQ(point.bytes.size(), 160u);
    EXPECT_EQ(point.vertexCount, 1u);
    const D3DLVERTEX vertex = VertexAt(point, 0);
    EXPECT_EQ((std::vector<float>{vertex.x, vertex.y, vertex.z}), (std::vector<float>{1, 2, 3}));
    // The colour is stored unconverted, in both color and specular.
    EXPECT_EQ(vertex.color, 0x11223344u);
    EXPECT_EQ(vertex.specular, 0x11223344u);
    auto ops = Instructions(point);
    // Nine instructions: transform, the three overlay resets, z test and z write on, process one
    // vertex, one point, exit. That is 28 + 36 + 12 + 12 + 20 + 8 + 4 = 120 bytes.
    ASSERT_EQ(ops.size(), 9u);
    EXPECT_EQ(States(ops[0]), kTransformWithProjection);
    ExpectOverlayStates(ops, 1);
    EXPECT_EQ(States(ops[4]), (StateList{{D3DRENDERSTATE_ZENABLE, 1}}));
    EXPECT_EQ(States(ops[5]), (StateList{{D3DRENDERSTATE_ZWRITEENABLE, 1}}));
    EXPECT_EQ(ops[6].opcode, D3DOP_PROCESSVERTICES);
    EXPECT_EQ(RecordAt<D3DPROCESSVERTICES>(ops[6], 0).dwCount, 1u);
    EXPECT_EQ(ops[7].opcode, D3DOP_POINT);
    EXPECT_EQ(RecordAt<D3DPOINT>(ops[7], 0).wCount, 1);
    EXPECT_EQ(ops[8].opcode, D3DOP_EXIT);
    EXPECT_EQ(point.instructionLength, 120u);

    const BufferImage line = LineBuffer(kHandles, {0, 0, 0}, 0xFF, {10, 0, 0}, 0xFF00);
    EXPECT_EQ(line.bytes.size(), 200u);
    EXPECT_EQ(VertexAt(line, 0).color, 0xFFu);
    EXPECT_EQ(VertexAt(line, 1).color, 0xFF00u);
    ops = Instructions(line);
    // Unlike the point, there is no z-test state and z write is off, giving 28 + 36 + 12 + 20 + 8
    // + 4 = 108 bytes.
    ASSERT_EQ(ops.size(), 8u);
    ExpectOverlayStates(ops, 1);
    EXPECT_EQ(States(ops[4]), (StateList{{D3DRENDERSTATE_ZWRITEENABLE, 0}}));
    EXPECT_EQ(ops[6].opcode, D3DOP_LINE);
    EXPECT_EQ(ops[6].count, 1);
    EXPECT_EQ(RecordAt<D3DLINE>(ops[6], 0).v2, 1);
    EXPECT_EQ(line.instructionLength, 108u);
}

TEST(DrawletExecuteBuffers, GridBufferHoldsNinetyVerticesAndSixtyLines)
{
    for (const bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic ? "logarithmic" : "linear");
        // Ninety vertices in ten groups of nine, each group drawn as six lines, for 60 line
        // records.
        const BufferImage grid = GridBuffer(kHandles, logarithmic);
        EXPECT_EQ(grid.bytes.size(), 3300u);
        EXPECT_EQ(grid.vertexCount, 90u);
        const auto ops = Instructions(grid);
        ASSERT_EQ(ops.size(), 8u);
        EXPECT_EQ(States(ops[0]), kTransformWithProjection);
        EXPECT_EQ(States(ops[1]), (StateList{{D3DRENDERSTATE_TEXTUREHANDLE, 0}}));
        EXPECT_EQ(States(ops[2]), (StateList{{D3DRENDERSTATE_SPECULARENABLE, 0}}));
        EXPECT_EQ(States(ops[3]), (StateList{{D3DRENDERSTATE_ZENABLE, 1}}));
        EXPECT_EQ(States(ops[4]), (StateList{{D3DRENDERSTATE_ZWRITEENABLE, 1}}));
        EXPECT_EQ(RecordAt<D3DPROCESSVERTICES>(ops[5], 0).dwCount, 90u);
        ASSERT_EQ(ops[6].opcode, D3DOP_LINE);
        ASSERT_EQ(ops[6].count, 60);
        // Group i: (9i, 9i+1), (9i, 9i+2), (9i+3, 9i+4), (9i+3, 9i+5), (9i+6, 9i+7), (9i+6, 9i+8).
        const auto line = RecordAt<D3DLINE>(ops[6], 6 * 7 + 3);
        // Record 6 × 7 + 3 = 45 is group 7's fourth line, (9·7 + 3, 9·7 + 5) = (66, 68).
        EXPECT_EQ(line.v1, 66);
        EXPECT_EQ(line.v2, 68);
        EXPECT_EQ(ops[7].opcode, D3DOP_EXIT);
        // All grey; the floor line of the fifth grid step ends on the back edge, at z = 10.
        for (std::size_t i = 0; i < 90; ++i)
            EXPECT_EQ(VertexAt(grid, i).color, 0x007F7F7Fu);
        // Vertex 9 × 4 + 1 = 37 is vertex 1 of group 4.
        const D3DLVERTEX floorEnd = VertexAt(grid, 9 * 4 + 1);
        EXPECT_EQ((std::vector<float>{floorEnd.x, floorEnd.y, floorEnd.z}), (std::vector<float>{5, 0, 10}));
    }
    // Horizontal lines' heights: linear 1..10; logarithmic 7.40 ... 0.41 and 10.
    const double expected[] = {7.40, 5.64, 4.39, 3.42, 2.63, 1.96, 1.38, 0.87, 0.41, 10};
    const BufferImage grid = GridBuffer(kHandles, true);
    for (int i = 1; i <= 10; ++i) {
        // Group i's vertex 3 carries the logarithmic height, and vertex 4 the linear one, which
        // equals i.
        EXPECT_NEAR(VertexAt(grid, 9 * (i - 1) + 3).y, expected[i - 1], 0.005) << i;
        EXPECT_EQ(VertexAt(GridBuffer(kHandles, false), 9 * (i - 1) + 4).y, static_cast<float>(i));
    }
}

TEST(DrawletExecuteBuffers, PolylineChunksAreJoined)
{
    // 2500 vertices: 1024, then two chunks each starting at the previous last vertex.
    EXPECT_EQ(PolylineChunks(2500), (std::vector<Chunk>{{0, 1024}, {1023, 1024}, {2046, 454}}));
    EXPECT_EQ(PolylineChunks(1024), (std::vector<Chunk>{{0, 1024}}));
    EXPECT_EQ(PolylineChunks(1025), (std::vector<Chunk>{{0, 1024}, {1023, 2}}));
    EXPECT_EQ(PolylineChunks(1), (std::vector<Chunk>{{0, 1}}));
    EXPECT_TRUE(PolylineChunks(0).empty());

    const D3DVECTOR points[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const BufferImage chunk = PolylineChunkBuffer(kHandles, points, 0xABCDEF);
    EXPECT_EQ(chunk.bytes.size(), 36u * 3 + 100);
    // The instruction stream fills the buffer exactly: 36 n + 100 bytes.
    EXPECT_EQ(chunk.vertexCount * kVertexBytes + chunk.instructionLength, chunk.bytes.size());
    const auto ops = Instructions(chunk);
    // Three points give two line records, (0, 1) and (1, 2). Here the state resets come before the
    // transform, unlike in the point buffer.
    ASSERT_EQ(ops.size(), 8u);
    ExpectOverlayStates(ops, 0);
    EXPECT_EQ(States(ops[3]), (StateList{{D3DRENDERSTATE_ZWRITEENABLE, 0}}));
    EXPECT_EQ(States(ops[4]), kTransformWithProjection);
    ASSERT_EQ(ops[6].count, 2);
    EXPECT_EQ(RecordAt<D3DLINE>(ops[6], 1).v1, 1);
    EXPECT_EQ(RecordAt<D3DLINE>(ops[6], 1).v2, 2);
}
