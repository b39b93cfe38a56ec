/*
 * Runs one check against the entry object of each server and pins down its life cycle. Before
 * Initialize the entry hands out no sides and refuses a palette. After Initialize it hands out a
 * 2D side and a 3D side that hold one shared palette of 1024 colours, and SetPalette reaches both
 * of them. A test entry built from creators that fail at a chosen step shows that a failed
 * start-up answers E_OUTOFMEMORY and keeps whatever the entry already held. The file also checks
 * how CombinedResult folds a run of HRESULTs, and that GDI handle values turn back into handles
 * only for live objects of their own kind.
 */
#include "RUX/Drawlet/DrawletServer.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "RUX/common/CombinedResult.h"
#include "platform/gdi/HandleValues.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Wraps a new entry object of the given type in a ComPtr, so each check reaches it only through
// IVellDraw.
template <class Entry>
vell::ComPtr<IVellDraw> NewEntry(vell::ServerModule& module)
{
    return vell::ComPtr<IVellDraw>(new Entry(module));
}

// The palette a side holds: both servers' sides are skeletons that keep what they are handed.
std::vector<ULONG> PaletteOf(IVellDrawPalette* palette)
{
    // A null palette gives an empty vector instead of a call through null.
    if (!palette)
        return {};
    ULONG* table = nullptr;
    ULONG count = 0;
    // The result of GetPalette is not checked. If the call writes nothing, table and count stay
    // null and zero, and the vector comes out empty.
    palette->GetPalette(&table, &count);
    return std::vector<ULONG>(table, table + count);
}

// Side2D and Side3D must be the concrete classes behind the sides this entry hands out, because
// the check casts down to them to read HeldPalette.
template <class Entry, class Side2D, class Side3D>
void CheckEntryObject()
{
    vell::ServerModule module;
    vell::ComPtr<IVellDraw> entry = NewEntry<Entry>(module);

    // Before Initialize: no sides, no palette.
    EXPECT_EQ(entry->GetVellDraw2D(nullptr), E_POINTER);
    // The non-null sentinel shows that GetVellDraw2D writes null, rather than leaving the pointer
    // alone, when there is no side yet.
    IVellDraw2D* draw2D = reinterpret_cast<IVellDraw2D*>(0x1);
    EXPECT_EQ(entry->GetVellDraw2D(&draw2D), S_OK);
    EXPECT_EQ(draw2D, nullptr);
    ULONG colour = 0x123456;
    // Before Initialize there is no palette to take the colours, so SetPalette fails, while
    // Shutdown of an uninitialised entry still answers S_OK.
    EXPECT_EQ(entry->SetPalette(&colour, 1), E_FAIL);
    EXPECT_EQ(entry->Shutdown(), S_OK);

    // The sides are reached through the entry object only.
    void* queried = reinterpret_cast<void*>(0x1);
    // Even when the interface is refused, the out pointer is cleared, as the 0x1 sentinel makes
    // visible.
    EXPECT_EQ(entry->QueryInterface(IID_IVellDraw2D, &queried), E_NOINTERFACE);
    EXPECT_EQ(queried, nullptr);

    ASSERT_EQ(entry->Initialize(), S_OK);
    vell::ComPtr<IVellDraw2D> side2D;
    vell::ComPtr<IVellDraw3D> side3D;
    // ReleaseAndGetAddressOf lets each ComPtr take the reference that the getter hands back.
    ASSERT_EQ(entry->GetVellDraw2D(side2D.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(entry->GetVellDraw3D(side3D.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(side2D && side3D);
    // These down-casts rely on the template arguments naming the real types of the two sides.
    const auto* held2D = static_cast<Side2D*>(side2D.get());
    const auto* held3D = static_cast<Side3D*>(side3D.get());
    // Initialize gives the sides the default palette of 1024 entries, and both sides hold the same
    // palette object.
    ASSERT_EQ(PaletteOf(held2D->HeldPalette()).size(), 1024u);
    EXPECT_EQ(held2D->HeldPalette(), held3D->HeldPalette());

    // A null colour array is refused, and the 1024-entry table stays as it was.
    EXPECT_EQ(entry->SetPalette(nullptr, 16), E_FAIL);
    EXPECT_EQ(PaletteOf(held2D->HeldPalette()).size(), 1024u);

    std::vector<ULONG> sixteen(16);
    // Each of the sixteen colours is 0x101010 above the one before it, from 0 up to 0xF0F0F0. A
    // copy with the wrong order or length therefore cannot compare equal.
    for (ULONG i = 0; i < 16; ++i)
        sixteen[i] = i * 0x00101010u;
    ASSERT_EQ(entry->SetPalette(sixteen.data(), 16), S_OK);
    EXPECT_EQ(PaletteOf(held2D->HeldPalette()), sixteen);
    EXPECT_EQ(PaletteOf(held3D->HeldPalette()), sixteen);

    // Everything goes with the entry object, the sides once their last holder lets go.
    entry.Reset();
    // Releasing the entry alone does not let the module unload while the sides are still held.
    // Once both sides are released, the module can unload.
    EXPECT_EQ(module.CanUnloadNow(), S_FALSE);
    side2D.Reset();
    side3D.Reset();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

TEST(EntryObjectTest, RuxGLHandsOutItsSidesAndTheirSharedPalette)
{
    // RuxGL's entry, checked with RuxGL's own 2D and 3D side classes.
    CheckEntryObject<ruxgl::GD_VellDraw, ruxgl::GD_VellDraw2D, ruxgl::GD_VellDraw3D>();
}

TEST(EntryObjectTest, DrawletHandsOutItsSidesAndTheirSharedPalette)
{
    // The same check for Drawlet, whose side classes must also expose HeldPalette.
    CheckEntryObject<drawlet::GD_VellDraw, drawlet::GD_VellDraw2D, drawlet::GD_VellDraw3D>();
}

// Creators that fail on demand, for the start-up that runs out of memory.
struct FailingParts {
    // All the creators below share this flag, and -1 lets every step succeed. Because the flag is
    // static, a test must set it back to -1 before its remaining steps.
    static inline int failAt = -1; // 0: the 2D side, 1: the 3D side, 2: the palette
    // kStep ties each instantiation to one value of failAt. The chosen step nulls its out pointer
    // before answering E_OUTOFMEMORY.
    template <class T, class Interface, int kStep>
    static HRESULT Create(vell::ServerModule& module, Interface** object)
    {
        if (failAt == kStep) {
            *object = nullptr;
            return E_OUTOFMEMORY;
        }
        // Every step that is not chosen to fail runs the real server-object creation.
        return rux::CreateServerObject<T>(module, object);
    }
};

class TestEntry final : public rux::VellDrawEntry {
public:
    // This entry is made of RuxGL's parts, with each creator routed through FailingParts. The
    // creators come in the order 2D side, 3D side, palette, which matches steps 0, 1 and 2.
    explicit TestEntry(vell::ServerModule& module)
        : VellDrawEntry(module, {&FailingParts::Create<ruxgl::GD_VellDraw2D, IVellDraw2D, 0>,
                                 &FailingParts::Create<ruxgl::GD_VellDraw3D, IVellDraw3D, 1>,
                                 &FailingParts::Create<ruxgl::GD_OpenGLPalette, IVellDrawPalette, 2>})
    {
    }
};

TEST(EntryObjectTest, FailedCreationAnswersOutOfMemoryAndKeepsTheObjectsHeld)
{
    vell::ServerModule module;
    vell::ComPtr<IVellDraw> entry(new TestEntry(module));

    // Starting from an uninitialised entry, whichever part fails makes Initialize answer
    // E_OUTOFMEMORY, and the entry then hands out no 2D side.
    for (const int step : {0, 1, 2}) {
        FailingParts::failAt = step;
        EXPECT_EQ(entry->Initialize(), E_OUTOFMEMORY) << "step " << step;
        IVellDraw2D* side = nullptr;
        entry->GetVellDraw2D(&side);
        EXPECT_EQ(side, nullptr) << "step " << step;
    }

    FailingParts::failAt = -1;
    ASSERT_EQ(entry->Initialize(), S_OK);
    vell::ComPtr<IVellDraw2D> before;
    entry->GetVellDraw2D(before.ReleaseAndGetAddressOf());
    // Starting from an initialised entry, a failed repeat of Initialize keeps the 2D side the
    // entry already held: the pointer is the same one as before.
    for (const int step : {0, 1, 2}) {
        FailingParts::failAt = step;
        EXPECT_EQ(entry->Initialize(), E_OUTOFMEMORY) << "step " << step;
        vell::ComPtr<IVellDraw2D> after;
        entry->GetVellDraw2D(after.ReleaseAndGetAddressOf());
        EXPECT_EQ(after.get(), before.get()) << "step " << step;
    }
    FailingParts::failAt = -1;
    ULONG colour = 0xFF;
    // After the failed restarts the held parts still work, and the palette takes a colour.
    EXPECT_EQ(entry->SetPalette(&colour, 1), S_OK);
    entry.Reset();
    before.Reset();
    // Every object made for the module has gone once the entry and the last side reference are
    // released.
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

TEST(CombinedResultTest, FirstFailureWinsAndFailuresNeverAddUpToSuccess)
{
    struct Row {
        const char* name;
        std::vector<HRESULT> results;
        HRESULT combined;
    };
    // Two copies of this value add up to zero in 32 bits. A combiner that summed results would
    // therefore turn two failures into S_OK.
    const HRESULT kHighBitOnly = static_cast<HRESULT>(0x80000000u);
    // The rows set the rules. An empty run is S_OK, the first failure is kept over any later one,
    // and S_FALSE wins over S_OK but gives way to a failure that comes before or after it.
    const std::vector<Row> rows = {
        {"nothing called", {}, S_OK},
        {"all succeeded", {S_OK, S_OK, S_OK}, S_OK},
        {"two failures that sum to zero", {kHighBitOnly, kHighBitOnly}, kHighBitOnly},
        {"first failure kept", {S_OK, E_OUTOFMEMORY, E_FAIL}, E_OUTOFMEMORY},
        {"nothing done is not success", {S_OK, S_FALSE, S_OK}, S_FALSE},
        {"a failure after nothing done", {S_FALSE, E_POINTER}, E_POINTER},
        {"failure then nothing done", {E_FAIL, S_FALSE}, E_FAIL},
    };
    for (const Row& row : rows) {
        rux::CombinedResult combined;
        for (const HRESULT result : row.results)
            combined.Add(result);
        EXPECT_EQ(combined.Result(), row.combined) << row.name;
    }
    // The two-value constructor combines in the same way, and the object converts straight to its
    // HRESULT.
    EXPECT_EQ(HRESULT(rux::CombinedResult{E_FAIL, E_FAIL}), E_FAIL);
}

TEST(HandleValuesTest, ValuesOfLiveObjectsComeBackAndOthersAreRefused)
{
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    LOGFONT logFont{};
    logFont.lfHeight = 12;
    const HFONT font = CreateFontIndirect(&logFont);
    // Both values come from live objects, so each of them names something for the checks that
    // follow.
    const LONG bitmapValue = vell::handles::HandleToLong(bitmap);
    const LONG fontValue = vell::handles::HandleToLong(font);

    EXPECT_EQ(vell::handles::BitmapFromLong(bitmapValue), bitmap);
    EXPECT_EQ(vell::handles::FontFromLong(fontValue), font);
    // A value of another kind, zero and made-up values name nothing.
    EXPECT_EQ(vell::handles::BitmapFromLong(fontValue), nullptr);
    EXPECT_EQ(vell::handles::FontFromLong(bitmapValue), nullptr);
    EXPECT_EQ(vell::handles::MetafileFromLong(bitmapValue), nullptr);
    // Zero, -1, INT_MIN and an arbitrary number all give null, both as a bitmap and as a window.
    for (const LONG madeUp : {LONG{0}, LONG{-1}, LONG{0x12345}, LONG{INT_MIN}}) {
        EXPECT_EQ(vell::handles::BitmapFromLong(madeUp), nullptr) << madeUp;
        EXPECT_EQ(vell::handles::WindowFromLong(madeUp), nullptr) << madeUp;
    }
    DeleteObject(bitmap);
    DeleteObject(font);
    // Once the objects are deleted, the same values no longer give their handles back.
    EXPECT_EQ(vell::handles::BitmapFromLong(bitmapValue), nullptr);
    EXPECT_EQ(vell::handles::FontFromLong(fontValue), nullptr);
}

} // namespace
