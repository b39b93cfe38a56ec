/*
 * Checks the byte layout that CArchive gives array, list and map collections, how each one loads
 * back, and that objects shared between collections stay shared. The store helper archives into a
 * CMemFile and returns the bytes, and load reads them back through a fixed buffer. A replaced
 * global operator new caps the size of a single allocation. With that cap, the last test shows
 * that loaders refuse a forged element count with endOfFile before reserving memory for it.
 */
#include "platform/base/CArchive.h"
#include "platform/base/CArray.h"
#include "platform/base/CList.h"
#include "platform/base/CMap.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CTypedPtrList.h"

#include "platform/base/tests/CollectionItems.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <vector>

// Every allocation of this test program passes here, so a test can cap the size of a single block
// and see a loader that sizes itself from a forged count fail with bad_alloc.
namespace {
// The maximum value means no cap. The counter is atomic because operator new may run on any
// thread.
std::atomic<std::size_t> largestAllowedAllocation{std::numeric_limits<std::size_t>::max()};
}

// The replacements pair malloc with free; the compiler cannot see that through inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    // Each allocation in the program is checked against the current cap.
    if (size > largestAllowedAllocation.load())
        throw std::bad_alloc();
    // malloc(0) may return null, so a zero-size request is served with one byte.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// Both forms of delete use free, to match the malloc in operator new.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

// An element type of our own: not trivially copyable, so it needs its own encoding, and with no
// minimum size declared, so loaders cannot trust a count for it.
struct Label {
    // The only field; the SerializeElements specialization below writes and reads it.
    CString text;
    friend bool operator==(const Label&, const Label&) = default;
};

} // namespace

// CArray<Label> calls this specialization for both storing and loading, and IsStoring picks the
// direction. Each label becomes a length-prefixed string.
template <>
void SerializeElements<Label>(CArchive& ar, Label* labels, INT_PTR count)
{
    for (INT_PTR i = 0; i < count; ++i) {
        if (ar.IsStoring())
            ar << labels[i].text;
        else
            ar >> labels[i].text;
    }
}

// DECLARE_SERIAL and IMPLEMENT_SERIAL (schema 1) let a loading archive create a CollectionsNote
// from the class information stored with it.
class CollectionsNote : public CObject {
    DECLARE_SERIAL(CollectionsNote)
public:
    CollectionsNote() = default;
    explicit CollectionsNote(LONG value) : m_value(value) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    LONG m_value = 0;
};

IMPLEMENT_SERIAL(CollectionsNote, CObject, 1)

namespace {

using Bytes = std::vector<BYTE>;

// The archive is closed before the length is read, so its buffered bytes have reached the file.
Bytes store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    // bytes is taken by value, so the CMemFile works over this function's own copy.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
    ar.Close();
}

template <class Collection>
Bytes storeOne(Collection& collection)
{
    return store([&](CArchive& ar) { collection.Serialize(ar); });
}

template <class Collection>
void loadOne(const Bytes& bytes, Collection& collection)
{
    load(bytes, [&](CArchive& ar) { collection.Serialize(ar); });
}

using collections_test::items;

template <class List>
auto listItems(const List& list)
{
    std::vector<std::remove_cvref_t<decltype(list.GetHead())>> result;
    // GetNext returns the current element and advances position, which becomes null after the
    // tail.
    for (POSITION position = list.GetHeadPosition(); position;)
        result.push_back(list.GetNext(position));
    return result;
}

template <class Map>
auto mapPairs(const Map& map)
{
    // BASE_KEY and BASE_VALUE are the map's stored types, so the pairs hold values rather than
    // argument types.
    std::vector<std::pair<typename Map::BASE_KEY, typename Map::BASE_VALUE>> pairs;
    for (POSITION position = map.GetStartPosition(); position;) {
        typename Map::BASE_KEY key{};
        typename Map::BASE_VALUE value{};
        map.GetNextAssoc(position, key, value);
        pairs.emplace_back(key, value);
    }
    return pairs;
}

} // namespace

TEST(CollectionsArchiveTest, ArraysWriteCountThenElements)
{
    CStringArray strings;
    for (const char* text : {"ab", "", "xyz"})
        strings.Add(text);
    const Bytes stringBytes = storeOne(strings);
    // The count is two little-endian bytes (3, 0). Each string follows as a length byte and its
    // characters, and the empty string is a lone 0.
    EXPECT_EQ(stringBytes, (Bytes{3, 0, 2, 'a', 'b', 0, 3, 'x', 'y', 'z'}));
    CStringArray strings2;
    strings2.Add("replaced");
    // Loading replaces what the array held, so "replaced" is gone.
    loadOne(stringBytes, strings2);
    EXPECT_EQ(items(strings2), items(strings));

    CDWordArray dwords;
    dwords.Add(1);
    dwords.Add(0x12345678);
    const Bytes dwordBytes = storeOne(dwords);
    // Each DWORD is four little-endian bytes: 0x12345678 is written as 78 56 34 12.
    EXPECT_EQ(dwordBytes, (Bytes{2, 0, 1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}));
    CDWordArray dwords2;
    loadOne(dwordBytes, dwords2);
    EXPECT_EQ(items(dwords2), items(dwords));

    CWordArray words;
    words.Add(0xABCD);
    EXPECT_EQ(storeOne(words), (Bytes{1, 0, 0xCD, 0xAB}));
    CByteArray emptyBytes;
    // An empty array is just the zero count.
    EXPECT_EQ(storeOne(emptyBytes), (Bytes{0, 0}));

    CArray<Label> labels;
    labels.Add(Label{"a"});
    labels.Add(Label{"bc"});
    const Bytes labelBytes = storeOne(labels);
    // The Label specialization gives the same layout as CStringArray.
    EXPECT_EQ(labelBytes, (Bytes{2, 0, 1, 'a', 2, 'b', 'c'}));
    CArray<Label> labels2;
    loadOne(labelBytes, labels2);
    EXPECT_EQ(items(labels2), items(labels));
}

TEST(CollectionsArchiveTest, LongArraysUseTheEscapedCount)
{
    // 0xFFFE still fits the 16-bit count. 0xFFFF is the escape, so it is followed by a 32-bit
    // count, FF FF 00 00, meaning 0xFFFF.
    for (const INT_PTR size : {INT_PTR{0xFFFE}, INT_PTR{0xFFFF}}) {
        CByteArray array;
        array.SetSize(size);
        array[size - 1] = 9;
        const Bytes bytes = storeOne(array);
        const Bytes expectedHead = size < 0xFFFF ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(expectedHead.size())), expectedHead);
        // The count is followed by exactly one byte per element.
        EXPECT_EQ(bytes.size(), expectedHead.size() + static_cast<std::size_t>(size));

        CByteArray back;
        loadOne(bytes, back);
        EXPECT_EQ(back.GetSize(), size);
        EXPECT_EQ(back[size - 1], 9);
    }
}

TEST(CollectionsArchiveTest, ListsWriteHeadToTailAndAppendOnLoad)
{
    CStringList list;
    list.AddTail("b");
    list.AddTail("a");
    const Bytes bytes = storeOne(list);
    // The list is written as a count, then its elements from head to tail.
    EXPECT_EQ(bytes, (Bytes{2, 0, 1, 'b', 1, 'a'}));

    CStringList back;
    back.AddTail("x");
    // Unlike arrays, a loading list appends after what it already holds.
    loadOne(bytes, back);
    EXPECT_EQ(listItems(back), (std::vector<CString>{"x", "b", "a"}));

    CList<double> numbers;
    numbers.AddTail(0.5);
    numbers.AddTail(-2.0);
    CList<double> numbers2;
    loadOne(storeOne(numbers), numbers2);
    EXPECT_EQ(listItems(numbers2), (std::vector<double>{0.5, -2.0}));
}

TEST(CollectionsArchiveTest, MapsWriteInIterationOrderAndLoadThroughSetAt)
{
    CMap<DWORD, DWORD, DWORD, DWORD> map;
    for (DWORD key : {1u, 2u, 0x10u})
        map.SetAt(key, key);
    const Bytes bytes = storeOne(map);
    // The pairs follow the map's iteration order, 2, 1, 0x10, not insertion order. Each key and
    // value is four little-endian bytes.
    EXPECT_EQ(bytes, (Bytes{3, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0}));

    // Adding the pairs in the order read reverses each bucket.
    CMap<DWORD, DWORD, DWORD, DWORD> back;
    loadOne(bytes, back);
    using Pairs = std::vector<std::pair<DWORD, DWORD>>;
    // The loaded map therefore iterates in a different order from the map that was stored.
    EXPECT_EQ(mapPairs(back), (Pairs{{1, 1}, {2, 2}, {0x10, 0x10}}));

    CMapStringToString strings;
    strings.SetAt("k", "v");
    const Bytes stringBytes = storeOne(strings);
    EXPECT_EQ(stringBytes, (Bytes{1, 0, 1, 'k', 1, 'v'}));
    CMapStringToString strings2;
    strings2.SetAt("k", "old");
    // Loading goes through SetAt, so the existing "k" is overwritten and only one pair remains.
    loadOne(stringBytes, strings2);
    EXPECT_EQ(mapPairs(strings2), (std::vector<std::pair<CString, CString>>{{"k", "v"}}));
}

TEST(CollectionsArchiveTest, ObjectCollectionsKeepSharedObjectsShared)
{
    CollectionsNote first(1);
    CollectionsNote second(2);
    CObArray array;
    array.Add(&first);
    array.Add(nullptr);
    array.Add(&first);
    CTypedPtrList<CObList, CollectionsNote*> list;
    list.AddTail(&second);
    list.AddTail(&first);
    CMapStringToOb byName;
    byName.SetAt("second", &second);
    CMapWordToOb byNumber;
    byNumber.SetAt(7, &first);

    // All four collections go into one archive, so an object met a second time is written as a
    // reference to its first appearance.
    const Bytes bytes = store([&](CArchive& ar) {
        array.Serialize(ar);
        list.Serialize(ar);
        byName.Serialize(ar);
        byNumber.Serialize(ar);
    });

    CObArray array2;
    CTypedPtrList<CObList, CollectionsNote*> list2;
    CMapStringToOb byName2;
    CMapWordToOb byNumber2;
    load(bytes, [&](CArchive& ar) {
        array2.Serialize(ar);
        list2.Serialize(ar);
        byName2.Serialize(ar);
        byNumber2.Serialize(ar);
    });

    // The repeated pointer comes back as the same new object, and the null entry stays null.
    ASSERT_EQ(array2.GetSize(), 3);
    auto* first2 = DYNAMIC_DOWNCAST(CollectionsNote, array2[0]);
    ASSERT_NE(first2, nullptr);
    EXPECT_EQ(first2->m_value, 1);
    EXPECT_EQ(array2[1], nullptr);
    EXPECT_EQ(array2[2], first2);

    ASSERT_EQ(list2.GetCount(), 2);
    CollectionsNote* second2 = list2.GetHead();
    EXPECT_EQ(second2->m_value, 2);
    // The sharing holds across collections: the list's tail is the object loaded into the array.
    EXPECT_EQ(list2.GetTail(), first2);

    CObject* found = nullptr;
    EXPECT_TRUE(byName2.Lookup("second", found));
    EXPECT_EQ(found, second2);
    EXPECT_TRUE(byNumber2.Lookup(7, found));
    EXPECT_EQ(found, first2);

    // The archive created these objects for the test to own. Each is deleted once, although
    // several collections point to it.
    delete first2;
    delete second2;
}

TEST(CollectionsArchiveTest, ForgedCountsAreRefusedBeforeAllocating)
{
    // A 32-bit count of 0xFFFFFFFE followed by four bytes of data.
    const Bytes forged{0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 1, 'x', 3, 'y'};
    struct Row {
        const char* name;
        std::function<void(CArchive&)> read;
    };
    CDWordArray dwords;
    CStringArray strings;
    CByteArray bytes;
    CArray<double> doubles;
    CArray<Label> labels;
    CObArray objects;
    CStringList stringList;
    CList<DWORD> dwordList;
    CMap<DWORD, DWORD, DWORD, DWORD> dwordMap;
    CMapStringToString stringMap;
    // Each row reads forged, the escape FF FF followed by a 32-bit count of 0xFFFFFFFE with only
    // four bytes of data after it.
    const std::vector<Row> rows = {
        {"CDWordArray", [&](CArchive& ar) { dwords.Serialize(ar); }},
        {"CStringArray", [&](CArchive& ar) { strings.Serialize(ar); }},
        {"CByteArray", [&](CArchive& ar) { bytes.Serialize(ar); }},
        {"CArray<double>", [&](CArchive& ar) { doubles.Serialize(ar); }},
        {"CArray of a type without a minimum size", [&](CArchive& ar) { labels.Serialize(ar); }},
        {"CObArray", [&](CArchive& ar) { objects.Serialize(ar); }},
        {"CStringList", [&](CArchive& ar) { stringList.Serialize(ar); }},
        {"CList<DWORD>", [&](CArchive& ar) { dwordList.Serialize(ar); }},
        {"CMap<DWORD...>", [&](CArchive& ar) { dwordMap.Serialize(ar); }},
        {"CMapStringToString", [&](CArchive& ar) { stringMap.Serialize(ar); }},
    };
    for (const Row& row : rows) {
        // Starting at none makes a loader that throws nothing fail the check below.
        int cause = CArchiveException::none;
        // The 64 KiB cap is set only around the load, so the test framework's own allocations are
        // not affected.
        largestAllowedAllocation = 64 * 1024;
        try {
            load(forged, row.read);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << row.name << " allocated for the forged count";
        }
        // The cap is lifted before the expectation, so failure messages can allocate.
        largestAllowedAllocation = std::numeric_limits<std::size_t>::max();
        EXPECT_EQ(cause, CArchiveException::endOfFile) << row.name;
    }
}
