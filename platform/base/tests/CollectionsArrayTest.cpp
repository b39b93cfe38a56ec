/*
 * Checks the array containers: CArray, the DWORD and string arrays, and the typed pointer array.
 * Inserting or removing shifts the later elements, and growing the array zero-fills the new slots.
 * Arguments that point back into the array itself survive a reallocation. Appending and copying
 * give independent contents, and bad indices abort with a message. The collections_test::items
 * helper flattens an array into a std::vector so a whole array can be compared at once.
 */
#include "platform/base/CArray.h"
#include "platform/base/CTypedPtrArray.h"

#include "platform/base/tests/CollectionItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using collections_test::items;

using Ints = std::vector<int>;

} // namespace

TEST(CollectionsArrayTest, InsertAndRemoveShiftTheRest)
{
    CArray<int, int> array;
    for (int value : {0, 1, 2})
        array.Add(value);

    // Inserts two 9s at index 1, so 0,1,2 becomes 0,9,9,1,2.
    array.InsertAt(1, 9, 2);
    EXPECT_EQ(items(array), (Ints{0, 9, 9, 1, 2}));
    // Index 7 lies past the end of the five elements, so slots 5 and 6 are filled with 0 before
    // the 5 lands at 7.
    array.InsertAt(7, 5);
    EXPECT_EQ(items(array), (Ints{0, 9, 9, 1, 2, 0, 0, 5}));
    array.RemoveAt(1, 2);
    EXPECT_EQ(items(array), (Ints{0, 1, 2, 0, 0, 5}));
    array.RemoveAt(5);
    // A count of zero removes nothing, whereas InsertAt with a zero count dies in the death test
    // below.
    array.RemoveAt(3, 0);
    EXPECT_EQ(items(array), (Ints{0, 1, 2, 0, 0}));

    CArray<int, int> other;
    other.Add(7);
    other.Add(8);
    array.InsertAt(2, &other);
    EXPECT_EQ(items(array), (Ints{0, 1, 7, 8, 2, 0, 0}));
    // Inserting at an index equal to the size (7) appends the other array.
    array.InsertAt(7, &other);
    EXPECT_EQ(items(array), (Ints{0, 1, 7, 8, 2, 0, 0, 7, 8}));
}

TEST(CollectionsArrayTest, SetAtGrowAndSetSizeZeroFillNewElements)
{
    CDWordArray array;
    EXPECT_EQ(array.Add(4), 0);
    // With one element present, index 3 grows the array to four, and the two new slots read 0.
    array.SetAtGrow(3, 7);
    EXPECT_EQ(items(array), (std::vector<DWORD>{4, 0, 0, 7}));
    EXPECT_EQ(array.GetUpperBound(), 3);

    array.SetSize(2);
    EXPECT_EQ(items(array), (std::vector<DWORD>{4, 0}));
    // The second argument does not change the values: the two slots brought back by the growth
    // read 0.
    array.SetSize(4, 100);
    EXPECT_EQ(items(array), (std::vector<DWORD>{4, 0, 0, 0}));
    array.SetAtGrow(1, 5);
    EXPECT_EQ(array.GetAt(1), 5u);

    // RemoveAll releases the storage itself: GetData becomes null and the upper bound becomes -1.
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(CollectionsArrayTest, ElementsTakenFromTheSameArraySurviveGrowth)
{
    CStringArray array;
    // The string is long enough to be stored on the heap, so a reference left dangling after a
    // reallocation would show up as a wrong value.
    array.Add("first element, long enough to live on the heap");
    for (int i = 0; i < 100; ++i)
        array.Add(array[0]);
    // The array grows from 101 to 501 elements; slots 101 to 499 stay empty and slot 500 gets the
    // copy.
    array.SetAtGrow(500, array[0]);
    // Three copies go in at the front, so the old slot 500 moves to 503 and the empty slot 499
    // moves to 502. Those are the slots checked below.
    array.InsertAt(0, array[100], 3);
    array.InsertAt(1000, array[0]);
    EXPECT_EQ(array.GetSize(), 1001);
    EXPECT_EQ(array[1000], array[0]);
    EXPECT_EQ(array[503], CString("first element, long enough to live on the heap"));
    EXPECT_EQ(array[502], CString());
}

TEST(CollectionsArrayTest, AppendCopyAndDirectAccess)
{
    CStringArray a;
    a.Add("x");
    CStringArray b;
    b.Add("y");
    b.Add("z");
    // Append returns the index of the first appended element, which is 1 because a held one
    // element.
    EXPECT_EQ(a.Append(b), 1);
    EXPECT_EQ(items(a), (std::vector<CString>{"x", "y", "z"}));

    // After Copy, b owns its own elements, so the writes through ElementAt and GetData below leave
    // a unchanged.
    b.Copy(a);
    b.ElementAt(0) = "w";
    b.GetData()[1] = "v";
    EXPECT_EQ(items(b), (std::vector<CString>{"w", "v", "z"}));
    EXPECT_EQ(items(a), (std::vector<CString>{"x", "y", "z"}));
    b.SetAt(2, "u");
    EXPECT_EQ(b.GetAt(2), CString("u"));
}

TEST(CollectionsArrayTest, TypedArrayHandsOutTypedReferences)
{
    struct Item {
        int id;
    };
    Item a{1}, b{2};
    CTypedPtrArray<CPtrArray, Item*> array;
    array.SetSize(2);
    array[0] = &a;
    array.ElementAt(1) = &b;
    // Starts from b,a after the SetSize; inserting at the front gives b,a,b, and the Add then puts
    // a at index 3.
    array.InsertAt(0, &b);
    EXPECT_EQ(array.Add(&a), 3);

    // Indexing through a const reference has to yield Item pointers too, so that ->id compiles.
    const auto& view = array;
    std::vector<int> ids;
    for (INT_PTR i = 0; i < view.GetSize(); ++i)
        ids.push_back(view[i]->id);
    EXPECT_EQ(ids, (Ints{2, 1, 2, 1}));

    CTypedPtrArray<CPtrArray, Item*> copy;
    copy.Copy(array);
    // The copy holds four elements, so growing to index 5 leaves slot 4 null.
    copy.SetAtGrow(5, &b);
    EXPECT_EQ(copy.GetAt(4), nullptr);
    EXPECT_EQ(copy.GetAt(5), &b);
}

using CollectionsArrayDeathTest = ::testing::Test;

TEST(CollectionsArrayDeathTest, OutOfRangeIndicesStopWithAMessage)
{
    CArray<int, int> array;
    array.SetSize(3);
    EXPECT_DEATH(array.GetAt(3), "index out of range");
    EXPECT_DEATH(array[-1] = 1, "index out of range");
    EXPECT_DEATH(array.SetAt(3, 1), "index out of range");
    EXPECT_DEATH(array.RemoveAt(2, 2), "range outside the array");
    EXPECT_DEATH(array.SetSize(-1), "negative size");
    EXPECT_DEATH(array.SetAtGrow(-1, 0), "negative index");
    // Unlike RemoveAt, whose zero count is accepted, a zero InsertAt count aborts.
    EXPECT_DEATH(array.InsertAt(0, 1, 0), "count must be positive");
}
