/*
 * Checks the two framework list types: a string list of choices with a selection and an optional
 * bound selection pointer, and a pointer list with indexed access and head removal. Choices and
 * Append work directly on the list's CStringArray, the first to compare contents and the second to
 * grow the array by one entry at its end. Serialization is checked against bytes built from Le32
 * and Str pieces, and corrupt counts by the archive exception cause.
 */
#include "framework/CDS_PtrList.h"
#include "framework/CDS_StringList.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::Le32;
using vell::test::Str;

std::vector<CString> Choices(const CDS_StringList& list)
{
    const CStringArray& array = list.GetArray();
    return std::vector<CString>(array.GetData(), array.GetData() + array.GetSize());
}

void Append(CDS_StringList& list, const char* choice)
{
    list.GetArray().SetAtGrow(list.GetArray().GetSize(), choice);
}

TEST(StringListTest, StartsWithoutChoicesOrSelectionPointer)
{
    const CDS_StringList list;
    EXPECT_TRUE(list.GetArray().IsEmpty());
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(list.GetSelectionPtr(), nullptr);
}

TEST(StringListTest, StoresChoicesAndSelectionButNotThePointer)
{
    LONG ownerIndex = 2;
    CDS_StringList list;
    list.SetSelectionPtr(&ownerIndex);
    for (const char* choice : {"Set bit rate", "Set time window", "Set sample rate"})
        Append(list, choice);
    list.SetSelection(1);

    const Bytes bytes = vell::test::Store([&](CArchive& ar) { list.Serialize(ar); });
    // The record is the choice count, each choice string, then the selection; the selection
    // pointer is not part of it.
    EXPECT_EQ(bytes, Concat({Le32(3), Str("Set bit rate"), Str("Set time window"), Str("Set sample rate"), Le32(1)}));

    CDS_StringList loaded;
    // Loading into a list that already holds four choices must replace them, leaving exactly the
    // three stored.
    Append(loaded, "old");
    Append(loaded, "older");
    Append(loaded, "oldest");
    Append(loaded, "ancient");
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Choices(loaded), Choices(list));
    EXPECT_EQ(loaded.GetSelection(), 1);
    EXPECT_EQ(loaded.GetSelectionPtr(), nullptr);
}

TEST(StringListTest, CorruptChoiceCountsRaise)
{
    struct Case {
        const char* name;
        DWORD count;
        int cause;
    };
    // 0xFFFFFFFF reads as a negative count and is refused outright. 5000 passes as a count, but
    // the data holds one string, so reading runs out.
    const Case cases[] = {
        {"negative", 0xFFFFFFFFu, CArchiveException::genericException},
        {"beyond the data", 5000, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        CDS_StringList loaded;
        const int cause = vell::test::ArchiveCause(
            [&] { vell::test::Load(Concat({Le32(c.count), Str("x")}), [&](CArchive& ar) { loaded.Serialize(ar); }); });
        EXPECT_EQ(cause, c.cause) << c.name;
    }
}

TEST(StringListTest, CopiesReplaceTheChoicesAndKeepTheBinding)
{
    LONG ownerIndex = 0;
    CDS_StringList source;
    Append(source, "a");
    Append(source, "b");
    source.SetSelection(1);
    source.SetSelectionPtr(&ownerIndex);

    // Unlike loading, copy construction and Copy keep the selection pointer, and Copy replaces the
    // three old choices rather than appending.
    const CDS_StringList constructed(source);
    CDS_StringList copied;
    Append(copied, "x");
    Append(copied, "y");
    Append(copied, "z");
    copied.Copy(source);

    for (const CDS_StringList* copy : {&constructed, static_cast<const CDS_StringList*>(&copied)}) {
        EXPECT_EQ(Choices(*copy), Choices(source));
        EXPECT_EQ(copy->GetSelection(), 1);
        EXPECT_EQ(copy->GetSelectionPtr(), &ownerIndex);
    }
}

TEST(PtrListTest, GetAtWalksFromTheHead)
{
    int a = 0, b = 0;
    CDS_PtrList list;
    list.AddTail(&a);
    const POSITION second = list.AddTail(&b);
    EXPECT_EQ(list.GetTailPosition(), second);

    struct Case {
        int index;
        void* expected;
    };
    // Indices past the tail or below zero give null.
    const Case cases[] = {{0, &a}, {1, &b}, {2, nullptr}, {-1, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(list.GetAt(c.index), c.expected) << c.index;

    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveHead(), &b);
    EXPECT_EQ(list.RemoveHead(), nullptr) << "an empty list gives nothing";
    EXPECT_EQ(list.GetAt(0), nullptr);
}

} // namespace
