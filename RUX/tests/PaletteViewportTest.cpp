/*
 * Checks the palette and viewport objects on their own. A new palette is empty, and CreatePalette
 * fills it with a 1024-entry ramp from blue to red. SetPalette copies the caller's colours, and a
 * refused call keeps the old table. The viewport stores its front and back rectangles exactly as
 * they are given. The palette and viewport tests share one module, while the last test uses a
 * module of its own so that it can watch the object's hold on it.
 */
#include "RUX/common/VellDrawPalette.h"
#include "RUX/common/VellDrawViewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serves the tests that never ask whether the module can unload.
vell::ServerModule g_module;

std::vector<ULONG> TableOf(IVellDrawPalette& palette)
{
    ULONG* table = nullptr;
    ULONG count = 0;
    EXPECT_EQ(palette.GetPalette(&table, &count), S_OK);
    // A null table with a non-zero count yields count copies of a marker value, so the comparison
    // fails visibly instead of reading through null.
    return table ? std::vector<ULONG>(table, table + count) : std::vector<ULONG>(count, 0xDEADBEEF);
}

std::optional<ULONG> ColorAt(IVellDrawPalette& palette, ULONG index)
{
    // GetColor answers S_OK but leaves the colour alone for an index past the table. This sentinel
    // turns that case into nullopt.
    constexpr ULONG kUntouched = 0xA5A5A5A5;
    ULONG color = kUntouched;
    EXPECT_EQ(palette.GetColor(index, &color), S_OK);
    return color == kUntouched ? std::nullopt : std::optional<ULONG>(color);
}

TEST(PaletteTest, NewPaletteIsEmptyAndLeavesColorUntouched)
{
    vell::ComPtr<rux::VellDrawPalette> palette(new rux::VellDrawPalette(g_module));
    // The sentinels show that GetPalette writes null and zero for an empty palette. Null out
    // pointers are accepted as well.
    ULONG* table = reinterpret_cast<ULONG*>(0x1);
    ULONG count = 99;
    EXPECT_EQ(palette->GetPalette(&table, &count), S_OK);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(palette->GetPalette(nullptr, nullptr), S_OK);
    EXPECT_EQ(ColorAt(*palette, 0), std::nullopt);
}

TEST(PaletteTest, DefaultRampRunsFromBlueToRedThroughEqualJoints)
{
    vell::ComPtr<rux::VellDrawPalette> palette(new rux::VellDrawPalette(g_module));
    ASSERT_EQ(palette->CreatePalette(), S_OK);
    struct Row {
        const char* name;
        ULONG index;
        std::optional<ULONG> color;
    };
    // The ramp is four runs of 256 entries: blue to cyan, cyan to green, green to yellow, and
    // yellow to red. Each run ends on the colour the next run starts with, which gives the equal
    // pairs at 255/256, 511/512 and 767/768. Index 640 lies 128 entries into the third run, so red
    // is 0x80 there.
    const Row rows[] = {
        {"first entry is blue", 0, 0x00FF0000},
        {"end of blue to cyan", 255, 0x00FFFF00},
        {"start of cyan to green", 256, 0x00FFFF00},
        {"green joint", 511, 0x0000FF00},
        {"green again", 512, 0x0000FF00},
        {"yellow joint", 767, 0x0000FFFF},
        {"yellow again", 768, 0x0000FFFF},
        {"middle of green to yellow", 640, 0x0000FF80},
        {"last entry is red", 1023, 0x000000FF},
        {"beyond the table", 1024, std::nullopt},
        {"far beyond", 0xFFFFFFFF, std::nullopt},
    };
    // The index 0xFFFFFFFF, the top of ULONG, must not wrap back into the table.
    for (const Row& row : rows)
        EXPECT_EQ(ColorAt(*palette, row.index), row.color) << row.name;
    EXPECT_EQ(TableOf(*palette).size(), 1024u);
}

TEST(PaletteTest, SetPaletteCopiesAndReplacesTheTable)
{
    vell::ComPtr<rux::VellDrawPalette> palette(new rux::VellDrawPalette(g_module));
    ASSERT_EQ(palette->CreatePalette(), S_OK);
    std::vector<ULONG> colours{0x000000FF, 0x0000FF00, 0x00FF0000};
    ASSERT_EQ(palette->SetPalette(colours.data(), 3), S_OK);
    ULONG* table = nullptr;
    palette->GetPalette(&table, nullptr);
    // The palette holds its own copy: a different pointer, which a later change to the caller's
    // vector does not reach.
    EXPECT_NE(table, colours.data());
    colours[0] = 0;
    EXPECT_EQ(TableOf(*palette), (std::vector<ULONG>{0x000000FF, 0x0000FF00, 0x00FF0000}));
    EXPECT_EQ(ColorAt(*palette, 3), std::nullopt);

    // No colours: an empty palette again.
    ASSERT_EQ(palette->SetPalette(nullptr, 0), S_OK);
    EXPECT_EQ(TableOf(*palette), std::vector<ULONG>{});
}

TEST(PaletteTest, RefusedSetPaletteKeepsTheOldTable)
{
    // std::exchange clears the flag as it is read, so each arming makes exactly one allocation
    // fail.
    static bool failNext = false;
    const auto allocate = [](std::size_t bytes) -> void* {
        return std::exchange(failNext, false) ? nullptr : CoTaskMemAlloc(bytes);
    };
    vell::ComPtr<rux::VellDrawPalette> palette(new rux::VellDrawPalette(g_module, allocate));
    std::vector<ULONG> colours{1, 2, 3, 4};
    ASSERT_EQ(palette->SetPalette(colours.data(), 4), S_OK);

    // A null array with a non-zero count answers E_POINTER, and the four colours stay.
    EXPECT_EQ(palette->SetPalette(nullptr, 2), E_POINTER);
    EXPECT_EQ(TableOf(*palette), colours);

    failNext = true;
    std::vector<ULONG> other{9, 9};
    // When the allocation for a new table fails, the old table stays in place, both for SetPalette
    // and for the ramp that CreatePalette would build.
    EXPECT_EQ(palette->SetPalette(other.data(), 2), E_OUTOFMEMORY);
    EXPECT_EQ(TableOf(*palette), colours);

    failNext = true;
    EXPECT_EQ(palette->CreatePalette(), E_OUTOFMEMORY);
    EXPECT_EQ(TableOf(*palette), colours);
}

TEST(ViewportTest, KeepsRectanglesAsGivenAndChecksOutPointers)
{
    vell::ComPtr<rux::VellDrawViewport> viewport(new rux::VellDrawViewport(g_module));
    // The fields are compared with exact equality, because the rectangles must come back exactly
    // as they were stored.
    const auto same = [](const tagDoubleRect& a, const tagDoubleRect& b) {
        return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right;
    };
    struct Row {
        const char* name;
        tagDoubleRect front;
        tagDoubleRect back;
        bool set;
    };
    // The rows run in order on one viewport. The first row reads the defaults before anything is
    // set, and the later rows overwrite both rectangles. The third row shows that sides given in
    // the wrong order are not swapped or normalised.
    const Row rows[] = {
        {"new viewport: unit rectangles", {1, 0, 0, 1}, {1, 0, 0, 1}, false},
        {"front and back apart", {10, -5, 2, 8}, {4, 1, 3, 6}, true},
        {"top below bottom kept as stored", {-3, 7, 9, -1}, {0, 0, 0, 0}, true},
    };
    for (const Row& row : rows) {
        if (row.set) {
            EXPECT_EQ(viewport->SetFrontRect(row.front), S_OK);
            EXPECT_EQ(viewport->SetBackRect(row.back), S_OK);
        }
        tagDoubleRect front{};
        tagDoubleRect back{};
        EXPECT_EQ(viewport->GetFrontRect(&front), S_OK) << row.name;
        EXPECT_EQ(viewport->GetBackRect(&back), S_OK) << row.name;
        EXPECT_TRUE(same(front, row.front)) << row.name;
        EXPECT_TRUE(same(back, row.back)) << row.name;
    }
    // Null out pointers are refused.
    EXPECT_EQ(viewport->GetFrontRect(nullptr), E_POINTER);
    EXPECT_EQ(viewport->GetBackRect(nullptr), E_POINTER);
}

TEST(ServerObjectTest, AnswersItsOneInterfaceAndHoldsTheModuleForItsLife)
{
    // This module is the test's own, so its unload state reflects only this viewport.
    vell::ServerModule module;
    auto* viewport = new rux::VellDrawViewport(module);
    // A live server object keeps its module from unloading.
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    IUnknown* unknown = nullptr;
    // The test expects one Release after this QueryInterface to end the object, so the object made
    // by new holds no reference until it is queried.
    ASSERT_EQ(viewport->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    void* other = reinterpret_cast<void*>(0x1);
    // Other interfaces are refused with the out pointer cleared, and a null out pointer answers
    // E_POINTER.
    EXPECT_EQ(viewport->QueryInterface(IID_IVellDrawPalette, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(viewport->QueryInterface(IID_IVellDrawViewport, nullptr), E_POINTER);
    unknown->Release();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

} // namespace
