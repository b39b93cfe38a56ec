/*
 * Checks the hash maps CMap, CMapStringToString and the typed pointer maps, including the exact
 * order in which iteration visits keys. The tests show the key being hashed and then reduced
 * modulo the table size, 17 unless InitHashTable sets another. Iteration visits buckets in rising
 * order and, within a bucket, the newest entry first. keysInOrder collects that order through
 * GetStartPosition and GetNextAssoc, so the iteration order itself becomes something the tests can
 * check.
 */
#include "platform/base/CMap.h"
#include "platform/base/CTypedPtrMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Key and value types default to the map's BASE_KEY and BASE_VALUE; a caller with other types
// passes them explicitly.
template <class Map, class Key = typename Map::BASE_KEY, class Value = typename Map::BASE_VALUE>
std::vector<Key> keysInOrder(const Map& map)
{
    std::vector<Key> keys;
    for (POSITION position = map.GetStartPosition(); position;) {
        Key key{};
        Value value{};
        map.GetNextAssoc(position, key, value);
        keys.push_back(key);
    }
    return keys;
}

using DwordMap = CMap<DWORD, DWORD, DWORD, DWORD>;
using Dwords = std::vector<DWORD>;

} // namespace

TEST(CollectionsMapTest, HashKeyOfIntegersPointersAndStrings)
{
    // Integer keys are shifted right by 4 bits: 0x12345678 gives 0x01234567, and -1 as LONG gives
    // 0x0FFFFFFF.
    EXPECT_EQ(HashKey<DWORD>(0x12345678u), 0x01234567u);
    EXPECT_EQ(HashKey<LONG>(-1), 0x0FFFFFFFu);
    EXPECT_EQ(HashKey<WORD>(0xFFFF), 0x0FFFu);
    // Pointers are shifted by 4 as well and then cut to 32 bits: 0x123456789A0 gives 0x3456789A.
    EXPECT_EQ(HashKey<void*>(reinterpret_cast<void*>(std::uintptr_t{0x123456789A0})), 0x3456789Au);
    EXPECT_EQ(HashKey<LPCTSTR>(""), 0u);
    // Strings hash as h*33 plus each character, starting from 0, so "ab" gives 97*33+98 = 3299. A
    // CString key hashes the same way.
    EXPECT_EQ(HashKey<LPCTSTR>("ab"), 97u * 33 + 98);
    EXPECT_EQ(HashKey<const CString&>(CString("ab")), 97u * 33 + 98);
    // Bytes above 0x7F count sign-extended.
    EXPECT_EQ(HashKey<LPCTSTR>("\xE9"), 0xFFFFFFE9u);
}

TEST(CollectionsMapTest, IterationWalksBucketsUpwardsNewestFirstWithinABucket)
{
    struct Row {
        const char* name;
        UINT tableSize; // 0 keeps the default
        Dwords inserted;
        Dwords removed;
        Dwords expected;
    };
    // Take "beyond 17*16" as a worked case: 0x110 and 5 hash to 17 and 0, both bucket 0, while
    // 0x10 and 0x120 hash to 1 and 18, both bucket 1. Newest first, that gives 5,0x110,0x120,0x10.
    // For "largest key", 0xFFFFFFFF hashes to 0x0FFFFFFF, which is 15 mod 17, the same bucket as
    // 0xF0.
    const std::vector<Row> rows = {
        {"one per bucket, inserted out of order", 0, {0x50, 0x10, 0x30}, {}, {0x10, 0x30, 0x50}},
        {"one bucket, newest first", 0, {1, 2, 3}, {}, {3, 2, 1}},
        {"keys beyond 17*16 wrap round", 0, {0x110, 0x10, 0x120, 5}, {}, {5, 0x110, 0x120, 0x10}},
        {"largest key", 0, {0xFFFFFFFF, 0xFF0, 0xF0}, {}, {0xFF0, 0xF0, 0xFFFFFFFF}},
        {"removal in the middle of a bucket", 0, {1, 2, 3, 4, 0x20}, {3}, {4, 2, 1, 0x20}},
        {"removal of a bucket's newest and a missing key", 0, {1, 2, 0x20}, {2, 0x30}, {1, 0x20}},
        {"setting an existing key does not move it", 0, {1, 2, 1}, {}, {2, 1}},
        {"seven buckets", 7, {0x10, 0x70, 0x80}, {}, {0x70, 0x80, 0x10}},
    };
    for (const Row& row : rows) {
        DwordMap map;
        // FALSE is passed as the second argument; only the bucket count matters to the order.
        if (row.tableSize)
            map.InitHashTable(row.tableSize, FALSE);
        for (DWORD key : row.inserted)
            map.SetAt(key, key + 1);
        for (DWORD key : row.removed)
            map.RemoveKey(key);
        EXPECT_EQ(keysInOrder(map), row.expected) << row.name;
    }
}

TEST(CollectionsMapTest, LookupSetAtAndRemove)
{
    CMap<LONG, LONG, DWORD, DWORD> map;
    DWORD value = 99;
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_FALSE(map.RemoveKey(1));
    EXPECT_EQ(map.GetHashTableSize(), 17u);

    // operator[] creates a missing key with a zero value, so += 3 leaves 3.
    map[-5] += 3;
    map.SetAt(7, 70);
    map.SetAt(7, 71);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.Lookup(-5, value));
    EXPECT_EQ(value, 3u);
    EXPECT_TRUE(map.Lookup(7, value));
    EXPECT_EQ(value, 71u);

    EXPECT_TRUE(map.RemoveKey(-5));
    EXPECT_FALSE(map.Lookup(-5, value));
    EXPECT_EQ(map.GetSize(), 1);
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(CollectionsMapTest, TableSizeSurvivesRemoveAll)
{
    DwordMap map;
    // With three buckets, 0x10 and 0x40 hash to 1 and 4, both bucket 1, giving newest-first
    // 0x40,0x10. Seventeen buckets would give 0x10,0x40, so the order proves RemoveAll kept the
    // size.
    map.InitHashTable(3);
    map.SetAt(0x10, 0);
    map.SetAt(0x30, 0);
    map.RemoveAll();
    EXPECT_EQ(map.GetHashTableSize(), 3u);
    map.SetAt(0x10, 0);
    map.SetAt(0x40, 0);
    EXPECT_EQ(keysInOrder(map), (Dwords{0x40, 0x10}));
}

TEST(CollectionsMapTest, RemovingTheReturnedKeyWhileIteratingIsSafe)
{
    DwordMap map;
    for (DWORD key : {1u, 2u, 0x10u, 0x11u, 0x20u})
        map.SetAt(key, key);
    Dwords visited;
    // GetNextAssoc moves the POSITION past the entry before the key is removed, so the walk
    // continues over buckets 0,1,2: 2,1 then 0x11,0x10 then 0x20.
    for (POSITION position = map.GetStartPosition(); position;) {
        DWORD key = 0, value = 0;
        map.GetNextAssoc(position, key, value);
        visited.push_back(key);
        map.RemoveKey(key);
    }
    EXPECT_EQ(visited, (Dwords{2, 1, 0x11, 0x10, 0x20}));
    EXPECT_TRUE(map.IsEmpty());
}

TEST(CollectionsMapTest, StringKeysHashTheirCharacters)
{
    // 'a' and 'r' share bucket 12, "ab" lands in bucket 1 and 'b' in 13.
    CMapStringToString map;
    for (const char* key : {"a", "b", "ab", "r"})
        map.SetAt(key, CString(key) + "!");
    EXPECT_EQ(keysInOrder(map), (std::vector<CString>{"ab", "r", "a", "b"}));

    CString value;
    EXPECT_TRUE(map.Lookup("ab", value));
    EXPECT_EQ(value, CString("ab!"));
    // Keys compare case-sensitively, so "AB" is not found.
    EXPECT_FALSE(map.Lookup("AB", value));
    EXPECT_TRUE(map.RemoveKey("r"));
    EXPECT_EQ(keysInOrder(map), (std::vector<CString>{"ab", "a", "b"}));

    CMap<CString, const CString&, int, int> byReference;
    // Both keys fall in bucket 12, so the later "a" comes out first.
    byReference[CString("r")] = 1;
    byReference[CString("a")] = 2;
    EXPECT_EQ(keysInOrder(byReference), (std::vector<CString>{"a", "r"}));
}

TEST(CollectionsMapTest, TypedMapsRestoreThePointerTypes)
{
    struct Item {
        int id;
    };
    Item one{1}, two{2};

    CTypedPtrMap<CMapWordToPtr, WORD, Item*> panes;
    // WORD keys 1 to 4 all hash to 0, so they share bucket 0 and come out newest first: 4,3,2,1.
    // Overwriting key 2 below does not move it.
    for (WORD pane = 1; pane <= 4; ++pane)
        panes.SetAt(pane, nullptr);
    panes[2] = &two;
    Item* found = &one;
    EXPECT_TRUE(panes.Lookup(2, found));
    EXPECT_EQ(found, &two);
    EXPECT_TRUE(panes.Lookup(3, found));
    EXPECT_EQ(found, nullptr);
    // The key and value types are named here so that GetNextAssoc receives WORD and Item*
    // variables.
    EXPECT_EQ((keysInOrder<decltype(panes), WORD, Item*>(panes)), (std::vector<WORD>{4, 3, 2, 1}));

    CTypedPtrMap<CMapPtrToPtr, Item*, Item*> links;
    links.SetAt(&one, &two);
    POSITION position = links.GetStartPosition();
    Item* key = nullptr;
    Item* value = nullptr;
    links.GetNextAssoc(position, key, value);
    EXPECT_EQ(key, &one);
    EXPECT_EQ(value, &two);
    // A single entry leaves the POSITION null after one GetNextAssoc.
    EXPECT_EQ(position, nullptr);
    EXPECT_TRUE(links.RemoveKey(&one));

    CTypedPtrMap<CMapStringToPtr, CString, Item*> named;
    named["one"] = &one;
    EXPECT_TRUE(named.Lookup("one", found));
    EXPECT_EQ(found->id, 1);
}

using CollectionsMapDeathTest = ::testing::Test;

TEST(CollectionsMapDeathTest, ResizingANonEmptyTableStopsWithAMessage)
{
    DwordMap map;
    map.SetAt(1, 1);
    EXPECT_DEATH(map.InitHashTable(31), "the map must be empty");
    // The emptiness check runs before the bucket-count check, so a zero size on a filled map
    // reports the non-empty map.
    EXPECT_DEATH(map.InitHashTable(0), "the map must be empty");
    DwordMap empty;
    EXPECT_DEATH(empty.InitHashTable(0), "at least one bucket");
}
