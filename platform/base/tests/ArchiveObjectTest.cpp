/*
 * Tests how CArchive writes and reads graphs of CObject. The first object of a class brings a
 * class record, and later appearances are indices into one table that classes and objects share.
 * Loading rebuilds the graph, cycles and derived classes included. ArchiveNode carries a value and
 * an unowned link so references and cycles can be built, ArchiveLeaf adds only a class, and
 * VersionedRecord and UnversionedRecord cover schema handling. Objects the archive creates while
 * loading are gathered in an ObjectSet, and liveNodes lets tests show that every node alive after
 * a failed load was handed to the caller.
 */
#include "platform/base/CArchive.h"

#include "platform/base/tests/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace vell::test;

namespace {

// Raised by every ArchiveNode constructor and lowered by the destructor, ArchiveLeaf included;
// tests compare it before and after a load.
int liveNodes = 0;

} // namespace

// A value and a reference to another object that it does not own.
class ArchiveNode : public CObject {
    DECLARE_SERIAL(ArchiveNode)
public:
    ArchiveNode() { ++liveNodes; }
    // Delegates so the count is raised only once.
    explicit ArchiveNode(LONG v) : ArchiveNode() { value = v; }
    ~ArchiveNode() override { --liveNodes; }

    // Storing writes the value, then the link as an object reference; loading reads in the same
    // order, so the link comes back as whatever object the archive maps that reference to.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value << link;
            return;
        }
        ar >> value >> link;
    }

    LONG value = 0;
    CObject* link = nullptr;
};
IMPLEMENT_SERIAL(ArchiveNode, CObject, 1)

class ArchiveLeaf : public ArchiveNode {
    DECLARE_SERIAL(ArchiveLeaf)
};
IMPLEMENT_SERIAL(ArchiveLeaf, ArchiveNode, 1)

// Accepts older schemas and remembers which one it was read with.
class VersionedRecord : public CObject {
    DECLARE_SERIAL(VersionedRecord)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            return;
        // The first call gives the schema of the stored class record; the second shows what a
        // repeated call returns, which the test expects to be -1.
        loadedSchema = ar.GetObjectSchema();
        schemaAfterFirstAsk = ar.GetObjectSchema();
    }
    UINT loadedSchema = 0;
    UINT schemaAfterFirstAsk = 0;
};
// VERSIONABLE_SCHEMA lets a record with another schema load; the schema stored is 2.
IMPLEMENT_SERIAL(VersionedRecord, CObject, VERSIONABLE_SCHEMA | 2)

class UnversionedRecord : public CObject {
    DECLARE_DYNCREATE(UnversionedRecord)
};
IMPLEMENT_DYNCREATE(UnversionedRecord, CObject)

namespace {

// Frees every distinct object once, whatever references the archive handed out.
struct ObjectSet {
    // A set, so an object returned more than once, as through a back reference, is deleted only
    // once.
    std::set<CObject*> objects;
    CObject* Keep(CObject* object)
    {
        // Null reads are skipped; the object is returned so a read can be kept inline.
        if (object)
            objects.insert(object);
        return object;
    }
    ~ObjectSet()
    {
        for (CObject* object : objects)
            delete object;
    }
};

Bytes ClassRecord(WORD schema, const std::string& name)
{
    // Writes a new-class tag 0xFFFF and the schema as a little-endian WORD. The name's length
    // follows as a WORD whose high byte is zero, so names up to 255 bytes fit, and then come the
    // name's bytes.
    return Concat({{0xFF, 0xFF, static_cast<BYTE>(schema), static_cast<BYTE>(schema >> 8),
                    static_cast<BYTE>(name.size()), 0x00},
                   Text(name)});
}

const Bytes kNodeSeven = {0x07, 0x00, 0x00, 0x00, 0x00, 0x00}; // value 7, null link

TEST(ArchiveObjectTest, FirstObjectOfAClassCarriesTheClassRecord)
{
    ArchiveNode node(7);
    // A single node writes its class record, then its value and its null link.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &node; }), Concat({ClassRecord(1, "ArchiveNode"), kNodeSeven}));
}

TEST(ArchiveObjectTest, LaterReferencesWriteIndicesOfOneSharedTable)
{
    // Index 1 is the class, 2 the first node, 3 the second; 0 is null.
    ArchiveNode first(7);
    ArchiveNode second(7);
    second.link = &first;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &first << &second << &first << static_cast<CObject*>(nullptr); });
    const Bytes expected = Concat({ClassRecord(1, "ArchiveNode"), kNodeSeven,
                                   {0x01, 0x80},             // class back reference to index 1
                                   {0x07, 0x00, 0x00, 0x00}, // second's value
                                   {0x02, 0x00},             // its link: object back reference
                                   {0x02, 0x00},             // first again
                                   {0x00, 0x00}});           // null
    EXPECT_EQ(bytes, expected);

    ObjectSet owned;
    Load(bytes, [&](CArchive& ar) {
        CObject* a = nullptr;
        CObject* b = nullptr;
        CObject* again = nullptr;
        // Starts non-null to show that reading a null reference overwrites the pointer.
        CObject* none = &first;
        ar >> a >> b >> again >> none;
        // Kept before the assertions so the objects are freed even when an assertion returns
        // early.
        owned.Keep(a);
        owned.Keep(b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(again, a);
        EXPECT_EQ(none, nullptr);
        // The link read for the second node resolves to the first object read, not to a copy of
        // it.
        EXPECT_EQ(static_cast<ArchiveNode*>(b)->link, a);
        EXPECT_EQ(static_cast<ArchiveNode*>(a)->value, 7);
    });
}

TEST(ArchiveObjectTest, CyclesAndDerivedClassesComeBackAsWritten)
{
    ArchiveNode node(1);
    ArchiveLeaf leaf;
    leaf.value = 2;
    // node and leaf point at each other, so storing node writes leaf with its own class record
    // inside node's record, and writes leaf's link as a back reference to node.
    node.link = &leaf;
    leaf.link = &node;
    const Bytes bytes = Store([&](CArchive& ar) { ar << &node; });

    ObjectSet owned;
    Load(bytes, [&](CArchive& ar) {
        ArchiveNode* read = nullptr;
        ar >> read;
        owned.Keep(read);
        ASSERT_NE(read, nullptr);
        auto* readLeaf = DYNAMIC_DOWNCAST(ArchiveLeaf, read->link);
        ASSERT_NE(readLeaf, nullptr);
        // The leaf is a separate object from read, so it needs its own entry to be freed.
        owned.Keep(readLeaf);
        EXPECT_EQ(readLeaf->value, 2);
        EXPECT_EQ(readLeaf->link, read);
    });
}

TEST(ArchiveObjectTest, IndicesFromTheEscapeOnUseThirtyTwoBitTags)
{
    // Index 1 is the node class, nodes fill 2..0x7FFF; the leaf class then gets 0x8000 and the
    // leaf 0x8001, all past what a 16-bit tag can hold.
    std::vector<ArchiveNode> nodes(0x7FFE);
    ArchiveLeaf leaf;
    ArchiveLeaf otherLeaf;
    const Bytes bytes = Store([&](CArchive& ar) {
        for (ArchiveNode& node : nodes)
            ar << &node;
        ar << &leaf << &otherLeaf << &nodes.back() << &leaf;
    });
    const Bytes tail = Concat({{0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}, // class 0x8000
                               {0, 0, 0, 0, 0, 0},                   // other leaf's value and link
                               {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}, // object 0x7FFF
                               {0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00}}); // object 0x8001
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(tail.size()), bytes.end()), tail);

    ObjectSet owned;
    Load(bytes, [&](CArchive& ar) {
        // Reads the nodes, the two leaves and the two repeated references, in the order they were
        // written.
        std::vector<CObject*> read(nodes.size() + 4);
        for (CObject*& object : read)
            ar >> object;
        for (CObject* object : read)
            owned.Keep(object);
        // read[n+2] is the last node again and read[n+3] the first leaf again; each must equal the
        // object first read at its index.
        EXPECT_EQ(read[nodes.size() + 2], read[nodes.size() - 1]);
        EXPECT_EQ(read[nodes.size() + 3], read[nodes.size()]);
        EXPECT_TRUE(read[nodes.size() + 1]->IsKindOf(RUNTIME_CLASS(ArchiveLeaf)));
    });
}

TEST(ArchiveObjectTest, MalformedReferencesRaiseTheirCause)
{
    struct Row {
        const char* name;
        Bytes bytes;
        int cause;
    };
    const Bytes node = Concat({ClassRecord(1, "ArchiveNode"), kNodeSeven});
    // The rows cover an unknown name, a 64-byte name, a name with a NUL inside, and a class not
    // declared serializable. They also cover schema 2 where ArchiveNode has 1, and class and
    // object tags past the table, at index 0 or naming the wrong kind of entry. The last rows are
    // a 32-bit object index past the table and records cut short.
    const Row rows[] = {
        {"unknownClassName", Concat({ClassRecord(1, "NoSuchClass"), kNodeSeven}), CArchiveException::badClass},
        {"classNameTooLong", ClassRecord(1, std::string(64, 'A')), CArchiveException::badClass},
        {"classNameWithNul", ClassRecord(1, std::string("ArchiveNode\0x", 13)), CArchiveException::badClass},
        {"classWithoutSchema", ClassRecord(0xFFFF, "UnversionedRecord"), CArchiveException::badClass},
        {"wrongSchema", Concat({ClassRecord(2, "ArchiveNode"), kNodeSeven}), CArchiveException::badSchema},
        {"classReferenceBeyondTable", {0x05, 0x80}, CArchiveException::badIndex},
        {"classReferenceToIndexZero", {0x00, 0x80}, CArchiveException::badIndex},
        {"objectReferenceBeyondTable", {0x05, 0x00}, CArchiveException::badIndex},
        {"objectReferenceNamingAClass", Concat({node, {0x01, 0x00}}), CArchiveException::badIndex},
        {"classReferenceNamingAnObject", Concat({node, {0x02, 0x80}}), CArchiveException::badIndex},
        {"bigObjectReferenceBeyondTable", {0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}, CArchiveException::badIndex},
        {"truncatedClassRecord", {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'A', 'r'}, CArchiveException::endOfFile},
        {"truncatedObject", Concat({ClassRecord(1, "ArchiveNode"), {0x07, 0x00}}), CArchiveException::endOfFile},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int liveBefore = liveNodes;
        ObjectSet owned;
        EXPECT_EQ(ArchiveCause([&] {
                      Load(row.bytes, [&](CArchive& ar) {
                          // Reads until the archive raises, so the loop only ends by a raise.
                          for (;;)
                              owned.Keep(ar.ReadObject(nullptr));
                      });
                  }),
                  row.cause);
        // Every node still alive after the failure must be one the archive returned; ObjectSet
        // frees them when the row ends.
        EXPECT_EQ(liveNodes - liveBefore, static_cast<int>(owned.objects.size()));
    }
}

TEST(ArchiveObjectTest, NestingDeeperThanAThousandObjectsIsRefused)
{
    // A chain 1000 links deep loads; one more link must be refused.
    for (const std::size_t depth : {std::size_t{1000}, std::size_t{1001}}) {
        SCOPED_TRACE(depth);
        std::vector<ArchiveNode> chain(depth);
        // Each node links to the next; the last keeps a null link, which ends the reading loop
        // below.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i].link = &chain[i + 1];
        const Bytes bytes = Store([&](CArchive& ar) { ar << &chain.front(); });
        const int liveBefore = liveNodes;
        ObjectSet owned;
        const int cause = ArchiveCause([&] {
            Load(bytes, [&](CArchive& ar) {
                // Storing the front writes the whole chain, each node nested inside the one
                // before. Loading returns the front, and the loop walks the links so that every
                // node is kept for freeing.
                for (CObject* object = ar.ReadObject(nullptr); object; object = static_cast<ArchiveNode*>(object)->link)
                    owned.Keep(object);
            });
        });
        // -1 is the cause when the load raised nothing.
        EXPECT_EQ(cause, depth > 1000 ? CArchiveException::genericException : -1);
        EXPECT_EQ(liveNodes - liveBefore, static_cast<int>(owned.objects.size()));
    }
}

TEST(ArchiveObjectTest, ObjectsOfAnotherClassThanRequestedRaiseBadClass)
{
    ArchiveNode node(3);
    const Bytes bytes = Store([&](CArchive& ar) { ar << &node << &node; });
    // The stored node is requested as an ArchiveLeaf, which it is not.
    EXPECT_EQ(ArchiveCause([&] { Load(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(ArchiveLeaf)); }); }),
              CArchiveException::badClass);
    // The same check applies to a back reference.
    ObjectSet owned;
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [&](CArchive& ar) {
                      owned.Keep(ar.ReadObject(RUNTIME_CLASS(ArchiveNode)));
                      // The second read is a back reference to the node already read; requesting
                      // ArchiveLeaf must fail here too, and the node from the first read stays the
                      // only object kept.
                      ar.ReadObject(RUNTIME_CLASS(ArchiveLeaf));
                  });
              }),
              CArchiveException::badClass);
    EXPECT_EQ(owned.objects.size(), 1u);
}

TEST(ArchiveObjectTest, VersionableClassesLoadOtherSchemasAndReportThem)
{
    // A schema 1 record, followed by a class back reference to it; VersionedRecord's Serialize
    // reads no bytes, so each tag stands for a whole object.
    const Bytes older = Concat({ClassRecord(1, "VersionedRecord"), {0x01, 0x80}});
    ObjectSet owned;
    Load(older, [&](CArchive& ar) {
        auto* first = static_cast<VersionedRecord*>(owned.Keep(ar.ReadObject(nullptr)));
        auto* second = static_cast<VersionedRecord*>(owned.Keep(ar.ReadObject(nullptr)));
        EXPECT_EQ(first->loadedSchema, 1u);
        EXPECT_EQ(second->loadedSchema, 1u);
        // The first GetObjectSchema call consumes the schema, so the second returns -1.
        EXPECT_EQ(first->schemaAfterFirstAsk, static_cast<UINT>(-1));
    });
    // The versionable flag is not part of the stored schema.
    VersionedRecord record;
    // Serialize writes nothing when storing, so the bytes are the class record alone, with schema
    // 2.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &record; }), ClassRecord(2, "VersionedRecord"));
}

TEST(ArchiveObjectTest, MappedObjectsAreWrittenAndReadAsReferences)
{
    ArchiveNode outside(1);
    ArchiveNode node(2);
    node.link = &outside;
    const Bytes bytes = Store([&](CArchive& ar) {
        // Mapping before the write gives outside index 1 without writing it, so the link to it is
        // written as a reference.
        ar.MapObject(&outside);
        ar << &node;
    });
    // outside took index 1, so the class is 2 and the link a reference to 1.
    EXPECT_EQ(bytes, Concat({ClassRecord(1, "ArchiveNode"), {0x02, 0x00, 0x00, 0x00, 0x01, 0x00}}));
    ObjectSet owned;
    Load(bytes, [&](CArchive& ar) {
        // Loading must map the same object first so that index 1 resolves to it; outside is not in
        // owned, so it is not deleted.
        ar.MapObject(&outside);
        auto* read = static_cast<ArchiveNode*>(owned.Keep(ar.ReadObject(nullptr)));
        EXPECT_EQ(read->link, &outside);
    });
}

TEST(ArchiveObjectTest, ClassesWithoutSchemaCannotBeWrittenAsObjects)
{
    // Declared with DYNCREATE instead of SERIAL, so it has no schema.
    UnversionedRecord record;
    bool raised = false;
    try {
        Store([&](CArchive& ar) { ar << &record; });
    } catch (CNotSupportedException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}

TEST(ArchiveObjectTest, ClassRecordsAloneRoundTrip)
{
    const Bytes bytes = Store([](CArchive& ar) {
        ar.WriteClass(RUNTIME_CLASS(ArchiveNode));
        ar.WriteClass(RUNTIME_CLASS(ArchiveNode));
    });
    // The second WriteClass writes only the back reference to index 1.
    EXPECT_EQ(bytes, Concat({ClassRecord(1, "ArchiveNode"), {0x01, 0x80}}));
    Load(bytes, [](CArchive& ar) {
        UINT schema = 0;
        // The first read checks the class against CObject and returns the schema through the
        // pointer.
        EXPECT_EQ(ar.ReadClass(RUNTIME_CLASS(CObject), &schema), RUNTIME_CLASS(ArchiveNode));
        EXPECT_EQ(schema, 1u);
        EXPECT_EQ(ar.ReadClass(), RUNTIME_CLASS(ArchiveNode));
        // The schema of the last class read is still available after a ReadClass given no schema
        // pointer.
        EXPECT_EQ(ar.GetObjectSchema(), 1u);
    });
}

} // namespace
