/*
 * Tests the object identifier helpers, which all work through g_dwObjectID, a cell each thread
 * holds separately. GetObjectIDKind decodes the kind from the cell's fields. MakeObjectID composes
 * an identifier and leaves it in the cell, and SetObjectIDKind rewrites the cell for a given kind.
 * Identifiers are written with Id from four fields so each case reads as its parts. The last two
 * tests start threads to show that each thread's cell is separate and starts at zero.
 */
#include "framework/ObjectID.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>

namespace {

// (design version, component, nibble, index) as the fields of an identifier.
constexpr DWORD Id(DWORD designVersion, DWORD component, DWORD nibble, DWORD index)
{
    // The fields are design version in bits 28-31, component in 16-27, nibble in 12-15 and index
    // in 0-11. For example, Id(1, 2, 4, 3) is 0x10024003.
    return designVersion << 28 | component << 16 | nibble << 12 | index;
}

TEST(ObjectIDTest, DecodesTheKindOfEveryIdentifier)
{
    struct Case {
        const char* name;
        DWORD id;
        EObjectKind kind;
    };
    // The kind depends on the nibble together with whether the component field is set. Nibble 4 is
    // a port only under a component, while nibble B is reserved only without one. Nibble A is
    // reserved only under a component.
    const Case cases[] = {
        {"nothing", Id(0, 0, 0, 0), OBJECT_KIND_NONE},
        {"design version", Id(1, 0, 0, 0), OBJECT_KIND_DESIGN_VERSION},
        {"component", Id(1, 2, 0, 0), OBJECT_KIND_COMPONENT},
        {"port manager", Id(1, 2, 0, 1), OBJECT_KIND_MANAGER},
        {"port", Id(1, 2, 4, 3), OBJECT_KIND_PORT},
        {"global parameter", Id(1, 0, 5, 1), OBJECT_KIND_PARAMETER},
        {"component parameter", Id(1, 2, 5, 1), OBJECT_KIND_PARAMETER},
        {"component result", Id(1, 2, 6, 1), OBJECT_KIND_RESULT},
        {"design version result", Id(1, 0, 6, 1), OBJECT_KIND_RESULT},
        {"component graph", Id(1, 2, 7, 1), OBJECT_KIND_GRAPH},
        {"optimization", Id(2, 0, 8, 3), OBJECT_KIND_OPTIMIZATION},
        {"external graph", Id(2, 0, 0xD, 2), OBJECT_KIND_EXTERNAL_GRAPH},
        {"parameter manager of a design version", Id(3, 0, 0, 2), OBJECT_KIND_MANAGER},
        {"view", Id(0, 0, 1, 5), OBJECT_KIND_VIEW},
        {"view numbered 0", Id(0, 0, 1, 0), OBJECT_KIND_VIEW},
        {"view manager numbered 1", Id(0, 0, 0, 1), OBJECT_KIND_NONE},
        {"project object with a component", Id(0, 2, 1, 5), OBJECT_KIND_NONE},
        {"nibble A without a component", Id(1, 0, 0xA, 1), OBJECT_KIND_NONE},
        {"nibble A under a component", Id(1, 2, 0xA, 1), OBJECT_KIND_RESERVED_11},
        {"nibble B under a component", Id(1, 2, 0xB, 1), OBJECT_KIND_NONE},
        {"nibble B without a component", Id(1, 0, 0xB, 1), OBJECT_KIND_RESERVED_8},
        {"nibble 9 without a component", Id(1, 0, 9, 1), OBJECT_KIND_RESERVED_12},
        {"port nibble without a component", Id(1, 0, 4, 1), OBJECT_KIND_NONE},
        {"optimization nibble under a component", Id(1, 2, 8, 1), OBJECT_KIND_NONE},
        {"every bit set", 0xFFFFFFFFu, OBJECT_KIND_NONE},
        {"highest component port", Id(15, 4095, 4, 4095), OBJECT_KIND_PORT},
    };
    for (const Case& c : cases) {
        // Each case sets the cell first, because GetObjectIDKind takes no argument.
        g_dwObjectID = c.id;
        EXPECT_EQ(GetObjectIDKind(), c.kind) << c.name;
        EXPECT_EQ(g_dwObjectID, c.id) << c.name << ": decoding must leave the cell alone";
    }
}

TEST(ObjectIDTest, MakeObjectIDDoesNotDependOnTheCell)
{
    struct Case {
        const char* name;
        DWORD designVersion, component;
        int kind;
        DWORD index;
        DWORD expected;
    };
    // The kind decides which inputs survive. A view keeps only nibble 1 and the index, so (2, 5,
    // view, 3) gives 0x00001003.
    const Case cases[] = {
        {"component drops the index", 1, 2, OBJECT_KIND_COMPONENT, 5, Id(1, 2, 0, 0)},
        {"design version keeps only its field", 3, 0, OBJECT_KIND_DESIGN_VERSION, 7, Id(3, 0, 0, 0)},
        {"port", 1, 2, OBJECT_KIND_PORT, 3, Id(1, 2, 4, 3)},
        {"external graph", 1, 0, OBJECT_KIND_EXTERNAL_GRAPH, 4, Id(1, 0, 0xD, 4)},
        {"graph manager", 1, 2, OBJECT_KIND_MANAGER, OBJECT_MANAGER_GRAPHS, Id(1, 2, 0, 7)},
        {"component graph", 4, 9, OBJECT_KIND_GRAPH, 2, Id(4, 9, 7, 2)},
        {"optimization drops the component", 2, 5, OBJECT_KIND_OPTIMIZATION, 3, Id(2, 0, 8, 3)},
        {"view drops design version and component", 2, 5, OBJECT_KIND_VIEW, 3, Id(0, 0, 1, 3)},
        {"none", 2, 5, OBJECT_KIND_NONE, 3, 0},
        {"largest fields", 15, 4095, OBJECT_KIND_PARAMETER, 4095, Id(15, 4095, 5, 4095)},
    };
    // The cases run once with an all-zero cell and once with an all-ones cell, so any bit taken
    // from the old cell would show.
    for (const DWORD before : {0x00000000u, 0xFFFFFFFFu}) {
        for (const Case& c : cases) {
            g_dwObjectID = before;
            EXPECT_EQ(MakeObjectID(c.designVersion, c.component, c.kind, c.index), c.expected)
                << c.name << " with the cell at " << std::hex << before;
            EXPECT_EQ(g_dwObjectID, c.expected) << c.name << ": the result stays in the cell";
        }
    }
}

TEST(ObjectIDTest, SetObjectIDKindRewritesTheCell)
{
    // Every field of start is non-zero and distinct, so each case shows which fields a kind keeps.
    // Kind 2 clears the nibble and index, kind 8 clears the component and sets nibble B, and 14 or
    // -1 leave the cell unchanged.
    const DWORD start = Id(3, 0x456, 7, 0x89A);
    struct Case {
        int kind;
        DWORD expected;
    };
    const Case cases[] = {
        {0, 0},
        {1, Id(3, 0, 0, 0)},
        {2, Id(3, 0x456, 0, 0)},
        {3, Id(3, 0x456, 0, 0x89A)},
        {4, Id(3, 0x456, 4, 0x89A)},
        {5, Id(3, 0x456, 5, 0x89A)},
        {6, Id(3, 0x456, 6, 0x89A)},
        {7, Id(3, 0x456, 7, 0x89A)},
        {8, Id(3, 0, 0xB, 0x89A)},
        {9, Id(0, 0, 1, 0x89A)},
        {10, Id(3, 0, 8, 0x89A)},
        {11, Id(3, 0, 0xA, 0x89A)},
        {12, Id(3, 0, 9, 0x89A)},
        {13, Id(3, 0, 0xD, 0x89A)},
        {14, start},
        {-1, start},
    };
    for (const Case& c : cases) {
        g_dwObjectID = start;
        SetObjectIDKind(c.kind);
        EXPECT_EQ(g_dwObjectID, c.expected) << "kind " << c.kind;
    }
}

TEST(ObjectIDTest, EachThreadComposesInItsOwnCell)
{
    // Both threads write their cell, wait until the other has written too, then finish composing:
    // with one shared cell the second write would overwrite the first thread's parent identifier.
    std::barrier bothWritten(2);
    DWORD results[2] = {};
    auto compose = [&](int slot, DWORD parent, DWORD index) {
        g_dwObjectID = parent;
        bothWritten.arrive_and_wait();
        // Marking the cell a parameter sets nibble 5 and keeps the other fields. The index bits
        // are then replaced, so Id(1, 2, 0, 0) with index 3 becomes Id(1, 2, 5, 3).
        SetObjectIDKind(OBJECT_KIND_PARAMETER);
        g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | index;
        bothWritten.arrive_and_wait();
        results[slot] = g_dwObjectID;
    };
    // The main thread's cell is filled with ones before the workers start, so the check afterwards
    // can see any write to it.
    g_dwObjectID = 0xFFFFFFFFu;
    std::thread first(compose, 0, Id(1, 2, 0, 0), 3);
    std::thread second(compose, 1, Id(4, 5, 0, 0), 6);
    first.join();
    second.join();

    EXPECT_EQ(results[0], Id(1, 2, 5, 3));
    EXPECT_EQ(results[1], Id(4, 5, 5, 6));
    EXPECT_EQ(g_dwObjectID, 0xFFFFFFFFu) << "workers must not touch this thread's cell";
}

TEST(ObjectIDTest, CellStartsAtZeroOnANewThread)
{
    g_dwObjectID = 0x12345678u;
    // seen starts at 1, so a zero can only come from the new thread's read of its own cell.
    DWORD seen = 1;
    std::thread([&] { seen = g_dwObjectID; }).join();
    EXPECT_EQ(seen, 0u);
}

} // namespace
