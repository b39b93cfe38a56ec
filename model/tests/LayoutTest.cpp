#include "model/CDS_DesignVersion.h"
#include "model/CDS_Layout.h"

#include "framework/CDS_Component.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::Le32;
using vell::test::Str;

Bytes store(CDS_Layout& layout)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        layout.Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

void load(CDS_Layout& layout, Bytes bytes)
{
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

} // namespace

TEST(LayoutTest, AnEmptyLayoutStoresItsSheetSizeAfterTheObjects)
{
    CDS_Layout layout;
    EXPECT_EQ(sizeOf(layout), CSize(640, 480));
    const Bytes expected = Concat({vell::test::ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(0),
                                   Le32(0), Le32(480), Le32(640)});
    EXPECT_EQ(store(layout), expected);

    layout.SetLayoutSize(800, 600);
    CDS_Layout loaded;
    load(loaded, store(layout));
    EXPECT_EQ(sizeOf(loaded), CSize(800, 600));

    CDS_Layout copy;
    copy.CopyFrom(layout);
    EXPECT_EQ(sizeOf(copy), CSize(800, 600));
}

TEST(LayoutTest, ObjectsAreNumberedWithinTheirDesignVersion)
{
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
