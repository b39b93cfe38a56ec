/*
 * Tests CDS_Layout's archive record, its limits on the sheet size, object numbering within a
 * design version, and what a load releases. The sheet size is stored after the objects as four
 * 32-bit words, the last two being height and then width. store and load run Serialize through a
 * memory file and CArchive. placeOn lists an object on a sheet with a reference of its own, and
 * CountedPart counts its live instances so that the release can be checked.
 */
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_UndoRedoAdd.h"

#include "framework/CDS_Component.h"
#include "framework/ILayoutObject.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::Le32;
using vell::test::Str;

// The archive is closed inside its own scope before the length is read, so every buffered byte is
// already in the file.
Bytes store(CDS_Layout& layout)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        layout.Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    // Detach hands the file's buffer to the caller, which copies it and then releases it with
    // std::free.
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

void load(CDS_Layout& layout, Bytes bytes)
{
    // The file reads straight from the copy held in bytes, which lives until the call returns.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    layout.Serialize(ar);
}

CSize sizeOf(CDS_Layout& layout)
{
    CSize size;
    layout.GetLayoutSize(size);
    return size;
}

class Part : public CDS_Component {
public:
    Part() { SetName("Part"); }
};

// Counts its instances, so that what a read leaves alive is seen exactly.
class CountedPart : public CDS_Component {
public:
    CountedPart() { ++Live(); }
    ~CountedPart() override { --Live(); }
    // The counter is a function-local static, shared by every instance in every test.
    static int& Live()
    {
        static int live = 0;
        return live;
    }
};

// Lists the object with the sheet's own reference, as the layout tools do.
template <typename Object>
Object* placeOn(CDS_Layout& layout, Object* object)
{
    IExtObject* asObject = static_cast<IExtObject*>(object);
    // This reference is the one the sheet holds. Adopt and AddTail then attach the object to the
    // layout and put it on its list.
    asObject->AddRef();
    layout.Adopt(asObject);
    layout.AddTail(asObject);
    return object;
}

} // namespace

TEST(LayoutTest, AnEmptyLayoutStoresItsSheetSizeAfterTheObjects)
{
    CDS_Layout layout;
    EXPECT_EQ(sizeOf(layout), CSize(640, 480));
    // The empty object list is followed by the version string, two zero words, and then height 480
    // before width 640.
    const Bytes expected = Concat({vell::test::ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(0),
                                   Le32(0), Le32(480), Le32(640)});
    EXPECT_EQ(store(layout), expected);

    // Both a load and CopyFrom carry the sheet size over.
    layout.SetLayoutSize(800, 600);
    CDS_Layout loaded;
    load(loaded, store(layout));
    EXPECT_EQ(sizeOf(loaded), CSize(800, 600));

    CDS_Layout copy;
    copy.CopyFrom(layout);
    EXPECT_EQ(sizeOf(copy), CSize(800, 600));
}

// A stored or handed-in sheet size sets how much a view scrolls and paints: it is held to the sizes
// the layout size command accepts, however it was written.
TEST(LayoutTest, ASheetSizeIsHeldToTheSizesTheLayoutSizeCommandAccepts)
{
    struct Row {
        const char* name;
        std::int32_t stored;
        int used;
    };
    // Each row is written both as width and as height. stored is the value given, used is the size
    // expected back, and every value outside MinimumSize to MaximumSize is held to the nearer
    // limit.
    const Row rows[] = {
        {"largest", std::numeric_limits<std::int32_t>::max(), CDS_Layout::MaximumSize},
        {"one past the largest accepted", CDS_Layout::MaximumSize + 1, CDS_Layout::MaximumSize},
        {"largest accepted", CDS_Layout::MaximumSize, CDS_Layout::MaximumSize},
        {"smallest accepted", CDS_Layout::MinimumSize, CDS_Layout::MinimumSize},
        {"zero", 0, CDS_Layout::MinimumSize},
        {"minus one", -1, CDS_Layout::MinimumSize},
        {"most negative", std::numeric_limits<std::int32_t>::min(), CDS_Layout::MinimumSize},
    };
    CDS_Layout empty;
    Bytes objects = store(empty);
    // Dropping the last 8 bytes removes the stored height and width, so each row can append its
    // own pair.
    objects.resize(objects.size() - 8);
    for (const Row& row : rows) {
        CDS_Layout loaded;
        load(loaded, Concat({objects, Le32(row.stored), Le32(row.stored)}));
        EXPECT_EQ(sizeOf(loaded), CSize(row.used, row.used)) << row.name;

        CDS_Layout set;
        set.SetLayoutSize(row.stored, row.stored);
        EXPECT_EQ(sizeOf(set), CSize(row.used, row.used)) << row.name;
    }

    // A damaged stored size leaves the sheet at least large enough for what is on it; an accepted one
    // is taken as it is.
    CDS_Layout withPart;
    Part* part = placeOn(withPart, new Part);
    // The part covers 100 to 140 across and 50 to 90 down.
    static_cast<ILayoutObject*>(part)->SetRect(CRect(100, 50, 140, 90), FALSE);
    // A sheet covering a part reaching 140 and 90 comes out as 141 by 91.
    withPart.SetStoredLayoutSize(-5, -5);
    EXPECT_EQ(sizeOf(withPart), CSize(141, 91));
    // When either stored value is outside the range, the width is held to MaximumSize, and the
    // height, though 30 is accepted on its own, is raised to cover the part.
    withPart.SetStoredLayoutSize(std::numeric_limits<std::int32_t>::max(), 30);
    EXPECT_EQ(sizeOf(withPart), CSize(CDS_Layout::MaximumSize, 91));
    // When both values are accepted they are used as given, even though the sheet is then smaller
    // than the part.
    withPart.SetStoredLayoutSize(60, 30);
    EXPECT_EQ(sizeOf(withPart), CSize(60, 30));
}

TEST(LayoutTest, ObjectsAreNumberedWithinTheirDesignVersion)
{
    // With design version number 2, the expected identifiers carry the 2 in the top hex digit and
    // the object's position, 1 or 2, in the next digits.
    CDS_DesignVersion designVersion;
    designVersion.SetNumber(2);
    auto* first = new Part;
    auto* second = new Part;
    for (Part* part : {first, second}) {
        part->AddRef();
        designVersion.Adopt(static_cast<IExtObject*>(part));
        designVersion.AddTail(static_cast<IExtObject*>(part));
    }
    EXPECT_EQ(static_cast<IExtObject*>(first)->GetID(), 0x20010000u);
    EXPECT_EQ(static_cast<IExtObject*>(second)->GetID(), 0x20020000u);
    EXPECT_EQ(static_cast<IExtObject*>(second)->GetParentID(), 0x20000000u);

    // A parent identifier handed to the sheet reaches every object on it.
    designVersion.CDS_Layout::SetParentID(0x30000000);
    EXPECT_EQ(static_cast<IExtObject*>(first)->GetParentID(), 0x30000000u);
}

TEST(LayoutTest, ReadingReleasesWhatTheSheetHeldAndForgetsWhatNamedIt)
{
    CDS_Layout saved;
    saved.SetLayoutSize(800, 600);
    const Bytes record = store(saved);

    CDS_Layout layout;
    auto* subsystem = placeOn(layout, new CDS_Subsystem);
    placeOn(*subsystem->GetInnerLayout(), new CountedPart);
    auto* part = placeOn(layout, new CountedPart);
    // The undo record names the sheet's second counted part, so the history refers to an object
    // that the load will release.
    auto* added = new CDS_UndoRedoAdd;
    added->AddObject(static_cast<IExtObject*>(part));
    layout.AddUndoRecord(added);
    layout.SetEnteredSubsystem(subsystem);
    // One counted part sits inside the subsystem and one directly on the sheet.
    ASSERT_EQ(CountedPart::Live(), 2);

    // The record read here is that of an empty 800 by 600 sheet.
    load(layout, record);
    EXPECT_EQ(CountedPart::Live(), 0) << "the objects on the sheet and inside its subsystem were released";
    // Neither the entered subsystem nor the undo history may name objects that are gone.
    EXPECT_FALSE(layout.IsSubsystemOpen());
    EXPECT_TRUE(layout.GetUndoRedoMgr().IsEmpty());
    // The sheet's list is empty and its size comes from the record.
    EXPECT_EQ(layout.GetCount(), 0);
    EXPECT_EQ(sizeOf(layout), CSize(800, 600));
}
