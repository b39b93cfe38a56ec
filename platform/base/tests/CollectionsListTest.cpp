/*
 * Checks the linked-list containers: CList, the string and pointer lists, and the typed pointer
 * list. A POSITION names one node and stays valid while other nodes are added or removed. Walks go
 * through GetNext and GetPrev, which return the current element and move the POSITION, ending at
 * null. The forward and backward helpers gather a whole walk into a vector, so one test checks the
 * links in both directions. The death test covers reading or removing from an empty list and
 * passing a null POSITION.
 */
#include "platform/base/CList.h"
#include "platform/base/CTypedPtrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class List>
auto forward(const List& list)
{
    // The element type comes from GetHead with the reference and const removed, so the same helper
    // serves int and pointer lists.
    std::vector<std::remove_cvref_t<decltype(list.GetHead())>> items;
    for (POSITION position = list.GetHeadPosition(); position;)
        items.push_back(list.GetNext(position));
    return items;
}

template <class List>
auto backward(const List& list)
{
    std::vector<std::remove_cvref_t<decltype(list.GetHead())>> items;
    for (POSITION position = list.GetTailPosition(); position;)
        items.push_back(list.GetPrev(position));
    return items;
}

using Ints = std::vector<int>;

} // namespace

TEST(CollectionsListTest, PositionsStayValidAcrossOtherInsertionsAndRemovals)
{
    CList<int, int> list;
    list.AddTail(1);
    const POSITION two = list.AddTail(2);
    const POSITION three = list.AddTail(3);
    list.AddTail(4);

    // The list is 1,2,3,4. Removing node two and then the head leaves 3,4, and the saved POSITION
    // three still names the 3.
    list.RemoveAt(two);
    EXPECT_EQ(list.RemoveHead(), 1);
    // The 20 goes before 3 and the 30 after it, and AddHead then puts 0 in front, giving
    // 0,20,3,30,4.
    list.InsertBefore(three, 20);
    list.InsertAfter(three, 30);
    list.AddHead(0);

    EXPECT_EQ(list.GetAt(three), 3);
    list.SetAt(three, 33);
    EXPECT_EQ(forward(list), (Ints{0, 20, 33, 30, 4}));
    EXPECT_EQ(backward(list), (Ints{4, 30, 33, 20, 0}));
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.RemoveTail(), 4);
    EXPECT_EQ(list.GetTail(), 30);
}

TEST(CollectionsListTest, NullPositionInsertsAtTheEnds)
{
    CList<int, int> list;
    // A null POSITION makes InsertBefore add at the head and InsertAfter add at the tail. So 2,
    // then 1 before it, then 3 after it, give 1,2,3.
    list.InsertBefore(nullptr, 2);
    list.InsertBefore(nullptr, 1);
    list.InsertAfter(nullptr, 3);
    EXPECT_EQ(forward(list), (Ints{1, 2, 3}));
}

TEST(CollectionsListTest, IterationEndsWithNullPosition)
{
    CList<int, int> list;
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    EXPECT_TRUE(list.IsEmpty());

    const POSITION only = list.AddTail(7);
    POSITION position = only;
    // On a one-element list, GetNext and GetPrev both return the element and leave the POSITION
    // null, which is what ends the helper loops.
    EXPECT_EQ(list.GetNext(position), 7);
    EXPECT_EQ(position, nullptr);
    position = only;
    EXPECT_EQ(list.GetPrev(position), 7);
    EXPECT_EQ(position, nullptr);
}

TEST(CollectionsListTest, FindAndFindIndex)
{
    CStringList list;
    list.AddTail("a");
    const POSITION firstB = list.AddTail("b");
    list.AddTail("c");
    const POSITION secondB = list.AddTail("b");

    EXPECT_EQ(list.Find("b"), firstB);
    // The search starts after the POSITION given, so from firstB it finds the second "b", and from
    // secondB, the tail, it finds nothing.
    EXPECT_EQ(list.Find("b", firstB), secondB);
    EXPECT_EQ(list.Find("b", secondB), nullptr);
    EXPECT_EQ(list.Find("z"), nullptr);

    EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
    EXPECT_EQ(list.FindIndex(3), secondB);
    EXPECT_EQ(list.FindIndex(4), nullptr);
    // An index of 4 or more on four elements, or a negative index, gives null rather than
    // aborting.
    EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(CollectionsListTest, AddingAnotherListKeepsItsOrder)
{
    CList<int, int> list;
    list.AddTail(5);
    CList<int, int> other;
    other.AddTail(1);
    other.AddTail(2);

    // The other list's elements keep their order whether added at the head or the tail: 1,2 then 5
    // then 1,2.
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(forward(list), (Ints{1, 2, 5, 1, 2}));

    // Adding a list to itself copies the five elements present before the call, so the list
    // doubles once instead of looping.
    list.AddTail(&list);
    EXPECT_EQ(forward(list), (Ints{1, 2, 5, 1, 2, 1, 2, 5, 1, 2}));
    CList<int, int> self;
    self.AddTail(1);
    self.AddTail(2);
    self.AddHead(&self);
    EXPECT_EQ(forward(self), (Ints{1, 2, 1, 2}));
    EXPECT_EQ(forward(other), (Ints{1, 2}));
}

TEST(CollectionsListTest, PointerListFindsByAddress)
{
    int values[3] = {};
    CPtrList list;
    for (int& value : values)
        list.AddTail(&value);
    // Pointer lists compare by address, so the match is the node holding &values[1], the second
    // one added.
    EXPECT_EQ(list.Find(&values[1]), list.FindIndex(1));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find(&values[1]), nullptr);
}

TEST(CollectionsListTest, TypedListHandsOutTypedReferences)
{
    struct Item {
        int id;
    };
    Item a{1}, b{2}, c{3};
    CTypedPtrList<CPtrList, Item*> list;
    list.AddTail(&a);
    const POSITION second = list.AddTail(&b);

    POSITION position = list.GetHeadPosition();
    // GetNext returns a reference to the pointer stored in the node, so assigning to first below
    // changes the head itself.
    Item*& first = list.GetNext(position);
    EXPECT_EQ(position, second);
    first = &c;
    EXPECT_EQ(list.GetHead()->id, 3);
    // GetAt also returns an assignable reference, so the list becomes c,a.
    list.GetAt(second) = &a;

    const auto& view = list;
    std::vector<int> ids;
    for (POSITION p = view.GetHeadPosition(); p;)
        ids.push_back(view.GetNext(p)->id);
    EXPECT_EQ(ids, (Ints{3, 1}));
    EXPECT_EQ(list.RemoveTail(), &a);

    CTypedPtrList<CPtrList, Item*> more;
    more.AddTail(&b);
    // The typed list can also take another typed list whole; b goes in front of the remaining c.
    list.AddHead(&more);
    EXPECT_EQ(list.GetHead(), &b);
}

using CollectionsListDeathTest = ::testing::Test;

TEST(CollectionsListDeathTest, MisuseStopsWithAMessage)
{
    CList<int, int> list;
    EXPECT_DEATH(list.GetHead(), "GetHead on an empty list");
    EXPECT_DEATH(list.RemoveTail(), "RemoveTail on an empty list");
    EXPECT_DEATH(list.RemoveAt(nullptr), "null POSITION");
}
