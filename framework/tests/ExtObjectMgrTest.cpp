/*
 * Exercises the container base CExtObjectMgr and its category list through small subclasses: Child
 * puts its number into the index field of an identifier built from its parent's, Container numbers
 * its children up to a chosen maximum and reads numbers through a chosen field mask, BareContainer
 * keeps the base's own numbering, and PolicyContainer logs how children are disposed of under each
 * ownership policy. The tests cover free-number search, adoption, lookups, removal and deletion,
 * reordering, insertion, hand-down of iteration state, shared reference counting, categories and
 * byte-exact archive round trips, including corrupt counts. Identifiers pass through the global
 * g_dwObjectID, which GetID overwrites and GetObjectIDKind reads, so a test sets it just before
 * reading a kind.
 */
#include "framework/CExtCategory.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/CExtObjectMgr.h"
#include "framework/ISystemManager.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::Le32;
using vell::test::ObjectRecord;
using vell::test::Str;

// Keeps every bit of id outside the index field and puts index there; bits of index beyond the
// mask are dropped.
DWORD WithIndex(DWORD id, DWORD index)
{
    return (id & ~OBJECT_ID_INDEX_MASK) | (index & OBJECT_ID_INDEX_MASK);
}

// Numbered in the index field under its container, as parameters are; counts its deletions.
class Child : public CExtObject {
public:
    explicit Child(int* deletions = nullptr, const char* name = "") : m_deletions(deletions) { SetName(name); }
    ~Child() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

    // Starts from the container's identifier, which the container handed down as parent, switches
    // its kind to parameter, then writes the number into the index field; the work goes through
    // g_dwObjectID because SetObjectIDKind acts on that global, which is left holding the result.
    DWORD GetID() override
    {
        g_dwObjectID = GetParentID();
        SetObjectIDKind(OBJECT_KIND_PARAMETER);
        g_dwObjectID = WithIndex(g_dwObjectID, static_cast<DWORD>(GetNumber()));
        return g_dwObjectID;
    }
    // Builds the copy with the same deletion counter, then assigns this object over it so that
    // name, number and dependency come along.
    IExtObject* Clone() override
    {
        auto* clone = new Child(m_deletions);
        *clone = *this;
        return clone;
    }
    // Matches only the one identifier in dependency; the default leaves a child depending on
    // nothing the tests ask about.
    BOOL DependsOn(DWORD id) override { return id == dependency; }

    DWORD dependency = 0xFFFFFFFFu;

private:
    // Null when the test does not count deletions.
    int* m_deletions;
};

// A parameter manager of component 2 in design version 1 unless told otherwise; it owns its
// children.
class Container : public CExtObjectMgr {
public:
    // The parent identifier must be set here, before any child is numbered, because every child's
    // identifier is derived from it.
    explicit Container(int* deletions = nullptr, int maxNumber = 4095, DWORD mask = OBJECT_ID_INDEX_MASK)
        : CExtObjectMgr(Ownership::Owns), m_deletions(deletions), m_maxNumber(maxNumber), m_mask(mask)
    {
        SetParentID(MakeObjectID(1, 2, OBJECT_KIND_COMPONENT, 0));
    }

    // Appends without numbering; a child gets a free number only when a test also passes it to
    // InitChild, otherwise it keeps the number given here, even a duplicate or 0.
    Child* Add(const char* name, int number)
    {
        auto* child = new Child(m_deletions, name);
        child->SetNumber(number);
        AddTailObject(child);
        return child;
    }
    // The children's names in list order.
    std::string Names()
    {
        std::string names;
        for (POSITION position = GetHeadPosition(); position;)
            names += GetNext(position)->GetName().GetString();
        return names;
    }

    // Loading relies on this to create the children a record needs; the new children are unnamed
    // and unnumbered until the record fills them in.
    void CreateChildren(int n) override
    {
        for (int i = 0; i < n; ++i)
            AddTailObject(new Child(m_deletions));
    }
    // Highest number handed out; with 15, the free-number search wraps from 15 back to 1.
    int GetMaxNumber() override { return m_maxNumber; }
    // Selects the identifier field that DeleteByMaskedNumber reads a number from.
    DWORD GetIDFieldMask() override { return m_mask; }
    // The kind becomes manager and the index the parameters slot, so a child adopted here reports
    // this value as its parent identifier.
    DWORD GetID() override
    {
        g_dwObjectID = GetParentID();
        SetObjectIDKind(OBJECT_KIND_MANAGER);
        g_dwObjectID = WithIndex(g_dwObjectID, OBJECT_MANAGER_PARAMETERS);
        return g_dwObjectID;
    }

private:
    int* m_deletions;
    int m_maxNumber;
    DWORD m_mask;
};

// The base container's own numbering: no numbers, no identifier field.
class BareContainer : public CExtObjectMgr {
public:
    // Takes the base's maximum number of 0 and field mask of 0, and creates no children when
    // asked.
    BareContainer() : CExtObjectMgr(Ownership::Owns) {}
    void CreateChildren(int) override {}
};

// A non-null pointer that is only passed along and compared, never called through.
ISystemManager* FakeSystemManager()
{
    return reinterpret_cast<ISystemManager*>(std::uintptr_t{0x2000});
}

// Numbers 1 to 3 are handed out in turn; deleting 2 leaves a gap the search does not go back for
// until ResetNumbering starts it over from 1.
TEST(ExtObjectMgrTest, FreeNumbersRiseFromTheLastOneHandedOut)
{
    int deletions = 0;
    Container container(&deletions);
    for (DWORD number = 1; number <= 3; ++number)
        EXPECT_EQ(container.InitChild(container.Add("", 0)), MakeObjectID(1, 2, OBJECT_KIND_PARAMETER, number));
    EXPECT_EQ(container.GetFreeNumber(), 4);

    EXPECT_TRUE(container.DeleteByNumber(2));
    EXPECT_EQ(container.GetFreeNumber(), 4) << "the search goes on from the last number";
    container.ResetNumbering();
    EXPECT_EQ(container.GetFreeNumber(), 2);
    EXPECT_EQ(deletions, 1);
}

// Trace with a maximum of 15: all 15 taken gives 0; after deleting 3, the search from 15 wraps to
// 1 and finds 3, which the next InitChild takes; after a reset the list is full again, and
// deleting 15 and 1 lets the search from 1 find 1 at once.
TEST(ExtObjectMgrTest, FreeNumbersWrapAroundAndRunOut)
{
    Container container(nullptr, 15);
    for (int i = 0; i < 15; ++i)
        container.InitChild(container.Add("", 0));
    EXPECT_EQ(container.GetFreeNumber(), 0) << "full, searching from 15";

    container.DeleteByNumber(3);
    EXPECT_EQ(container.GetFreeNumber(), 3) << "wraps past 15 to 1";
    container.InitChild(container.Add("", 0));

    container.ResetNumbering();
    EXPECT_EQ(container.GetFreeNumber(), 0) << "full, searching from 1";
    container.DeleteByNumber(15);
    container.DeleteByNumber(1);
    EXPECT_EQ(container.GetFreeNumber(), 1) << "a full search leaves the next free number where it was";
}

// With a maximum of 0 the only number handed out is 1, and once a child holds it the search
// answers 0.
TEST(ExtObjectMgrTest, ContainersWithoutNumbersHandOutOnlyOne)
{
    BareContainer container;
    EXPECT_EQ(container.GetMaxNumber(), 0);
    EXPECT_EQ(container.GetIDFieldMask(), 0u);
    EXPECT_EQ(container.GetFreeNumber(), 1);

    auto* record = new Child;
    record->SetNumber(1);
    container.AddTailObject(record);
    EXPECT_EQ(container.GetFreeNumber(), 0);

    auto* second = new Child;
    container.AddTailObject(second);
    container.InitChild(second);
    // InitChild still runs for a child it cannot number; the number stays 0.
    EXPECT_EQ(second->GetNumber(), 0) << "objects without identifiers still get the rest of the adoption";
}

// Adoption numbers the child, gives it the container's identifier as parent, the iteration count
// and the system manager, and clamps the child's current iteration 9 to 4, one below the count of
// 5.
TEST(ExtObjectMgrTest, InitChildHandsDownNumberParentIterationsAndSystemManager)
{
    Container container;
    container.SetIterationCount(5);
    container.SetSystemManager(FakeSystemManager());
    Child child;
    child.SetCurrentIteration(9);

    const DWORD id = container.Adopt(&child);

    EXPECT_EQ(child.GetNumber(), 1);
    EXPECT_EQ(child.GetParentID(), container.GetID());
    EXPECT_EQ(child.GetIterationCount(), 5);
    EXPECT_EQ(child.GetCurrentIteration(), 4);
    EXPECT_EQ(child.GetSystemManager(), FakeSystemManager());
    g_dwObjectID = id;
    EXPECT_EQ(GetObjectIDKind(), OBJECT_KIND_PARAMETER);
    EXPECT_EQ(id, child.GetID());
    EXPECT_TRUE(container.IsEmpty()) << "adopting does not list the child";
}

// Numbers 1 and 2 fill a container whose maximum is 2, so adoption returns 0 and leaves the
// child's number and parent untouched.
TEST(ExtObjectMgrTest, FullContainerRefusesToNumberAChild)
{
    Container container(nullptr, 2);
    container.Add("", 1);
    container.Add("", 2);
    Child child;
    child.SetNumber(7);
    child.SetParentID(0x77);

    EXPECT_EQ(container.Adopt(&child), 0u);
    EXPECT_EQ(container.InitChild(&child), 0u);
    EXPECT_EQ(child.GetNumber(), 7);
    EXPECT_EQ(child.GetParentID(), 0x77u);
}

// Names compare exactly and the first match in list order wins; Remove calls only unlink, Delete
// calls also destroy.
TEST(ExtObjectMgrTest, LookupsActOnTheFirstExactMatch)
{
    int deletions = 0;
    Container container(&deletions);
    Child* first = container.Add("Gain", 1);
    Child* second = container.Add("Gain", 2);
    Child* third = container.Add("Loss", 3);

    EXPECT_EQ(container.FindByName("Gain"), first);
    EXPECT_EQ(container.FindByName("gain"), nullptr) << "names compare case-sensitively";
    EXPECT_EQ(container.FindByNumber(3), third);
    EXPECT_EQ(container.FindByNumber(4), nullptr);
    EXPECT_EQ(container.FindByID(second->GetID()), second);

    EXPECT_FALSE(container.RemoveByName("GAIN"));
    EXPECT_TRUE(container.RemoveByName("Gain"));
    EXPECT_EQ(container.FindByName("Gain"), second);
    EXPECT_TRUE(container.RemoveByID(third->GetID()));
    EXPECT_FALSE(container.RemoveByNumber(1)) << "already removed";
    EXPECT_EQ(container.GetCount(), 1);
    EXPECT_EQ(deletions, 0) << "removing never deletes";

    // The list is now second, first, third, so deleting "Gain" destroys second and leaves first to
    // be found.
    container.AddTailObject(first);
    container.AddTailObject(third);
    EXPECT_TRUE(container.DeleteByName("Gain"));
    EXPECT_EQ(container.FindByName("Gain"), first);
    EXPECT_TRUE(container.DeleteByNumber(3));
    EXPECT_FALSE(container.DeleteByNumber(3));
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(container.Names(), "Gain");
}

// Design-version mask: MakeObjectID(3, 12, ...) carries 3 in that field and selects "three",
// whatever its other fields hold; version 4 matches no child.
TEST(ExtObjectMgrTest, DeleteByMaskedNumberTakesTheNumberFromTheIdentifierField)
{
    int deletions = 0;
    Container designVersions(&deletions, 15, OBJECT_ID_DESIGN_VERSION_MASK);
    designVersions.Add("one", 1);
    designVersions.Add("two", 2);
    designVersions.Add("three", 3);

    EXPECT_TRUE(designVersions.DeleteByMaskedNumber(MakeObjectID(3, 12, OBJECT_KIND_COMPONENT, 0)));
    EXPECT_EQ(designVersions.Names(), "onetwo");
    EXPECT_FALSE(designVersions.DeleteByMaskedNumber(MakeObjectID(4, 0, OBJECT_KIND_DESIGN_VERSION, 0)));

    // Under the index mask the identifier's index 2 selects the second numbered child, "loss".
    Container parameters(&deletions);
    Child* gain = parameters.Add("gain", 0);
    parameters.InitChild(gain);
    parameters.Add("loss", 0);
    parameters.InitChild(parameters.GetTail()->GetObject());
    EXPECT_TRUE(parameters.DeleteByMaskedNumber(MakeObjectID(1, 2, OBJECT_KIND_PARAMETER, 2)));
    EXPECT_EQ(parameters.Names(), "gain");

    // A mask of 0 turns every identifier into number 0, which the unnumbered child carries.
    BareContainer bare;
    auto* unnumbered = new Child(&deletions);
    bare.AddTailObject(unnumbered);
    EXPECT_TRUE(bare.DeleteByMaskedNumber(0x12345678u)) << "without a field every identifier selects number 0";
    EXPECT_EQ(deletions, 3);
}

// Each case starts from A, B, C; a move that fails returns FALSE and leaves the order alone, while
// moving the head to the head succeeds without change.
TEST(ExtObjectMgrTest, MovesReorderChildren)
{
    enum class Op { Up, Down, ToHead, ToTail };
    struct Case {
        const char* name;
        Op op;
        char child; // 'x' is not a child
        BOOL result;
        const char* order;
    };
    const Case cases[] = {
        {"up from the middle", Op::Up, 'B', TRUE, "BAC"},
        {"up from the top", Op::Up, 'A', FALSE, "ABC"},
        {"up a stranger", Op::Up, 'x', FALSE, "ABC"},
        {"down from the top", Op::Down, 'A', TRUE, "BAC"},
        {"down from the bottom", Op::Down, 'C', FALSE, "ABC"},
        {"down a stranger", Op::Down, 'x', FALSE, "ABC"},
        {"last to the head", Op::ToHead, 'C', TRUE, "CAB"},
        {"head to the head", Op::ToHead, 'A', TRUE, "ABC"},
        {"stranger to the head", Op::ToHead, 'x', FALSE, "ABC"},
        {"first to the tail", Op::ToTail, 'A', TRUE, "BCA"},
        {"stranger to the tail", Op::ToTail, 'x', FALSE, "ABC"},
    };
    for (const Case& c : cases) {
        Container container;
        container.Add("A", 1);
        container.Add("B", 2);
        container.Add("C", 3);
        // A child built outside the list, so every move must fail for it.
        Child stranger(nullptr, "x");
        IExtObject* child = c.child == 'x' ? static_cast<IExtObject*>(&stranger)
                                           : container.FindByName(CString(c.child));
        BOOL result = FALSE;
        switch (c.op) {
        case Op::Up:
            result = container.MoveUp(child);
            break;
        case Op::Down:
            result = container.MoveDown(child);
            break;
        case Op::ToHead:
            result = container.MoveToHead(child);
            break;
        case Op::ToTail:
            result = container.MoveToTail(child);
            break;
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(container.Names(), c.order) << c.name;
    }
}

// MoveUp swaps the objects held at the two positions rather than relinking nodes: B's old node now
// holds A, and being the tail it advances to null.
TEST(ExtObjectMgrTest, MoveUpTradesObjectsBetweenPositions)
{
    Container container;
    container.Add("A", 1);
    Child* b = container.Add("B", 2);
    POSITION position = container.Find(b);
    ASSERT_TRUE(container.MoveUp(b));
    EXPECT_EQ(container.GetNext(position)->GetName(), "A") << "the position stays, the objects trade places";
    EXPECT_EQ(position, nullptr);
}

// Indices from 0 to count - 1 place the new child before or after that child; a negative index or
// one at the count or beyond appends it.
TEST(ExtObjectMgrTest, InsertOutsideTheListAppends)
{
    struct Case {
        const char* name;
        bool before;
        int index;
        const char* start;
        const char* order;
    };
    const Case cases[] = {
        {"before 0 in an empty list", true, 0, "", "N"},
        {"before 0", true, 0, "AB", "NAB"},
        {"before the last", true, 1, "AB", "ANB"},
        {"before the count", true, 2, "AB", "ABN"},
        {"before a negative index", true, -1, "AB", "ABN"},
        {"after 0", false, 0, "AB", "ANB"},
        {"after the last", false, 1, "AB", "ABN"},
        {"after the count", false, 2, "AB", "ABN"},
        {"after 0 in an empty list", false, 0, "", "N"},
    };
    for (const Case& c : cases) {
        Container container;
        for (const char* name = c.start; *name; ++name)
            container.Add(std::string(1, *name).c_str(), 0);
        auto* inserted = new Child(nullptr, "N");
        const POSITION position =
            c.before ? container.InsertBefore(c.index, inserted) : container.InsertAfter(c.index, inserted);
        EXPECT_EQ(container.Names(), c.order) << c.name;
        // The returned position is the node that now holds the inserted child.
        EXPECT_EQ(position, container.Find(inserted)) << c.name;
        EXPECT_EQ(inserted->GetNumber(), 0) << c.name << ": inserting does not number";
    }
}

// Every accessor answers null on an empty list rather than failing, and Find(nullptr) finds
// nothing.
TEST(ExtObjectMgrTest, EmptyContainerAnswersNull)
{
    Container container;
    EXPECT_TRUE(container.IsEmpty());
    EXPECT_EQ(container.GetHead(), nullptr);
    EXPECT_EQ(container.GetTail(), nullptr);
    EXPECT_EQ(container.RemoveHead(), nullptr);
    EXPECT_EQ(container.RemoveTail(), nullptr);
    EXPECT_EQ(container.GetHeadPosition(), nullptr);
    EXPECT_EQ(container.GetTailPosition(), nullptr);
    EXPECT_EQ(container.Find(nullptr), nullptr);
}

// GetPrev returns the current child and moves the position back, so walking from the tail yields
// C, B, A and ends on null.
TEST(ExtObjectMgrTest, WalksAndUnlinksByPosition)
{
    int deletions = 0;
    Container container(&deletions);
    Child* a = container.Add("A", 1);
    Child* b = container.Add("B", 2);
    Child* c = container.Add("C", 3);

    POSITION position = container.GetTailPosition();
    std::string backwards;
    while (position)
        backwards += container.GetPrev(position)->GetName().GetString();
    EXPECT_EQ(backwards, "CBA");

    // Unlinked children are not deleted even though the container owns its children, so the test
    // deletes them itself.
    container.RemoveAt(container.Find(b));
    EXPECT_EQ(container.RemoveHead(), a);
    EXPECT_EQ(container.RemoveTail(), c);
    EXPECT_TRUE(container.IsEmpty());
    EXPECT_EQ(deletions, 0);
    for (Child* child : {a, b, c})
        delete child;
}

// A hit gives the zero-based place, 1 for the child numbered 2; a miss leaves the count, 3, in
// index.
TEST(ExtObjectMgrTest, FindIndexByIDGivesThePlaceOrTheCount)
{
    Container container;
    for (int i = 0; i < 3; ++i)
        container.InitChild(container.Add("", 0));
    int index = -1;
    EXPECT_TRUE(container.FindIndexByID(container.FindByNumber(2)->GetID(), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(container.FindIndexByID(0x99999999u, index));
    EXPECT_EQ(index, 3);
}

// The search descends into nested containers but never matches the container's own identifier.
TEST(ExtObjectMgrTest, FindObjectByIDSearchesDescendantsButNeverTheContainer)
{
    Container outer;
    outer.InitChild(outer.Add("leaf", 0));
    auto* inner = new Container;
    outer.AddTailObject(inner);
    Child* deep = inner->Add("deep", 5);
    // Gives deep a parent of its own so its identifier cannot equal the leaf's.
    deep->SetParentID(MakeObjectID(3, 9, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PARAMETERS));

    EXPECT_EQ(outer.FindObjectByID(outer.GetID()), nullptr);
    EXPECT_EQ(outer.FindByID(deep->GetID()), deep);
    EXPECT_EQ(outer.FindObjectByID(MakeObjectID(1, 2, OBJECT_KIND_PARAMETER, 1))->GetName(), "leaf");

    deep->dependency = 0x42;
    EXPECT_TRUE(outer.DependsOn(0x42)) << "a container depends on what any descendant depends on";
    EXPECT_FALSE(outer.DependsOn(0x43));
}

// Setting the iteration count clamps a child's current iteration 3 to 2, one below the new count,
// and a new parent identifier reaches the children as the container's own identifier.
TEST(ExtObjectMgrTest, HandsItsStateDownToItsChildren)
{
    Container container;
    Child* a = container.Add("A", 1);
    Child* b = container.Add("B", 2);
    a->SetCurrentIteration(3);

    container.SetIterationCount(3);
    EXPECT_EQ(a->GetIterationCount(), 3);
    EXPECT_EQ(a->GetCurrentIteration(), 2);
    container.SetCurrentIteration(1);
    EXPECT_EQ(b->GetCurrentIteration(), 1);
    container.SetSystemManager(FakeSystemManager());
    EXPECT_EQ(b->GetSystemManager(), FakeSystemManager());

    container.SetParentID(MakeObjectID(4, 6, OBJECT_KIND_COMPONENT, 0));
    EXPECT_EQ(b->GetParentID(), MakeObjectID(4, 6, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PARAMETERS));
    EXPECT_EQ(b->GetID(), MakeObjectID(4, 6, OBJECT_KIND_PARAMETER, 2));
}

// Both interfaces answer QueryInterface and draw on one count: releasing through the manager
// leaves 1, releasing through the object reaches 0 and destroys the container.
TEST(ExtObjectMgrTest, BothInterfacesShareOneReferenceCount)
{
    bool gone = false;
    struct Tracked : Container {
        explicit Tracked(bool* gone) : m_gone(gone) {}
        ~Tracked() override { *m_gone = true; }
        bool* m_gone;
    };
    auto* container = new Tracked(&gone);

    void* asManager = nullptr;
    void* asObject = nullptr;
    // Non-null beforehand to show that the refused query clears it.
    void* asUnknown = container;
    ASSERT_EQ(container->QueryInterface(IID_IExtObjectMgr, &asManager), S_OK);
    ASSERT_EQ(container->QueryInterface(IID_IExtObject, &asObject), S_OK);
    EXPECT_EQ(container->QueryInterface(IID_IUnknown, &asUnknown), E_NOINTERFACE);
    EXPECT_EQ(asUnknown, nullptr);
    EXPECT_EQ(asManager, static_cast<IExtObjectMgr*>(container));
    EXPECT_EQ(asObject, static_cast<IExtObject*>(container));

    EXPECT_EQ(static_cast<IExtObjectMgr*>(asManager)->Release(), 1u);
    EXPECT_FALSE(gone);
    EXPECT_EQ(static_cast<IExtObject*>(asObject)->Release(), 0u);
    EXPECT_TRUE(gone);
}

// A child not in the list is refused and left alone; a member is unlinked and released once, which
// here drops its last reference and destroys it.
TEST(ExtObjectMgrTest, RemoveAndReleaseDropsTheHoldersReference)
{
    int deletions = 0;
    Container container(&deletions);
    Child* child = container.Add("A", 1);
    child->AddRef();
    Child stranger;

    EXPECT_FALSE(container.RemoveAndRelease(&stranger));
    EXPECT_TRUE(container.RemoveAndRelease(child));
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(container.IsEmpty());
}

// A category list exists only while enabled; a name's code is its place in order of first request,
// and asking again gives the same code.
TEST(ExtObjectMgrTest, CategoryCodesFollowTheOrderOfCreation)
{
    Container container;
    EXPECT_EQ(container.GetCategories(), nullptr);
    container.EnableCategories(TRUE);
    CExtCategoryMgr* categories = container.GetCategories();
    ASSERT_NE(categories, nullptr);
    container.EnableCategories(TRUE);
    EXPECT_EQ(container.GetCategories(), categories) << "enabling twice keeps the list";

    EXPECT_EQ(categories->GetCategoryCode("Main"), 1);
    EXPECT_EQ(categories->GetCategoryCode("Extra"), 2);
    EXPECT_EQ(categories->GetCategoryCode("Main"), 1);
    EXPECT_EQ(categories->GetCount(), 2);
    EXPECT_EQ(categories->FindByName("Extra")->GetNumber(), 2);

    // AddCategory appends a third entry even for a known name and leaves the category code 0.
    EXPECT_EQ(categories->AddCategory("Main"), 3) << "adding neither looks for the name nor sets a code";
    EXPECT_EQ(categories->GetTail()->GetCategory(), 0);

    container.EnableCategories(FALSE);
    EXPECT_EQ(container.GetCategories(), nullptr);
}

// With a maximum of 2, both adding and asking for a new code return 0 once two categories exist.
TEST(ExtObjectMgrTest, FullCategoryListAddsNothing)
{
    struct TwoCategories : CExtCategoryMgr {
        int GetMaxNumber() override { return 2; }
    } categories;
    categories.GetCategoryCode("A");
    categories.GetCategoryCode("B");

    EXPECT_EQ(categories.AddCategory("C"), 0);
    EXPECT_EQ(categories.GetCategoryCode("D"), 0);
    EXPECT_EQ(categories.GetCount(), 2);
}

// CloneChildrenFrom makes new category objects and carries the next free number; AddChildrenFrom
// lists the very same objects.
TEST(ExtObjectMgrTest, CloneChildrenFromCopiesAndAddChildrenFromShares)
{
    CExtCategoryMgr source;
    source.GetCategoryCode("Signals");
    source.GetCategoryCode("Noise");

    CExtCategoryMgr clone;
    clone.CloneChildrenFrom(source);
    ASSERT_EQ(clone.GetCount(), 2);
    EXPECT_NE(clone.GetHead(), source.GetHead());
    EXPECT_EQ(clone.GetHead()->GetName(), "Signals");
    EXPECT_EQ(clone.GetTail()->GetCategory(), 2);
    EXPECT_EQ(clone.AddCategory("Third"), 3) << "the next free number comes along";

    Container shared;
    shared.AddChildrenFrom(source);
    EXPECT_EQ(shared.GetHead(), source.GetHead());
    EXPECT_EQ(shared.GetFreeNumber(), source.GetFreeNumber());
    // Unlinks the shared categories so the owning container does not delete objects source still
    // lists.
    shared.RemoveAll();
}

// A container with two children and a "Main" category; the children carry the category's code.
void FillForArchive(Container& container)
{
    // Gain and Loss get numbers 1 and 2 from InitChild; the head, Gain, then carries category code
    // 1.
    container.SetName("Params");
    container.SetNumber(2);
    for (const char* name : {"Gain", "Loss"}) {
        Child* child = container.Add(name, 0);
        container.InitChild(child);
    }
    container.EnableCategories(TRUE);
    const LONG code = container.GetCategories()->GetCategoryCode("Main");
    container.GetHead()->SetCategory(code);
}

// The layout: the container's record, a version string, the child count, each child's record, a 1
// saying a category list follows, then that list's record, version, category count, its one
// category, and a 0 saying the list has no categories of its own.
TEST(ExtObjectMgrTest, StoresItsRecordByteForByte)
{
    Container container;
    FillForArchive(container);
    const DWORD parent = MakeObjectID(1, 2, OBJECT_KIND_COMPONENT, 0);
    const DWORD own = MakeObjectID(1, 2, OBJECT_KIND_MANAGER, OBJECT_MANAGER_PARAMETERS);

    const Bytes expected = Concat({
        ObjectRecord("Params", 2, parent, 0, 1, "", "", 0),
        Str("$VER 1.0"),
        Le32(2),
        ObjectRecord("Gain", 1, own, 0, 1, "", "", 1),
        ObjectRecord("Loss", 2, own, 0, 1, "", "", 0),
        Le32(1),
        // the category list: its own record, one category, no categories of its own
        ObjectRecord("", 0, 0, 0, 1, "", "", 0),
        Str("$VER 1.0"),
        Le32(1),
        ObjectRecord("Main", 1, 0, 0, 1, "", "", 1),
        Le32(0),
    });
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { container.Serialize(ar); }), expected);
}

// Loading creates the two children and the category list, restores numbers and the head's code,
// and storing again reproduces the same bytes.
TEST(ExtObjectMgrTest, LoadingCreatesTheChildrenAndCategoriesItNeeds)
{
    Container source;
    FillForArchive(source);
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    Container loaded;
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetName(), "Params");
    EXPECT_EQ(loaded.Names(), "GainLoss");
    EXPECT_EQ(loaded.FindByName("Loss")->GetNumber(), 2);
    EXPECT_EQ(loaded.GetHead()->GetCategory(), 1);
    ASSERT_NE(loaded.GetCategories(), nullptr);
    EXPECT_EQ(loaded.GetCategories()->GetCategoryCode("Main"), 1);
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
}

// Five children are loaded with a record of three: the first three are overwritten with names a,
// b, c and numbers 1 to 3, and the owning container deletes the other two.
TEST(ExtObjectMgrTest, LoadingFewerChildrenDeletesTheSurplus)
{
    Container source;
    for (const char* name : {"a", "b", "c"})
        source.InitChild(source.Add(name, 0));
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    int deletions = 0;
    Container loaded(&deletions);
    for (const char* name : {"v", "w", "x", "y", "z"})
        loaded.Add(name, 9);
    loaded.EnableCategories(TRUE);
    loaded.GetCategories()->GetCategoryCode("kept");

    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.Names(), "abc");
    EXPECT_EQ(loaded.GetTail()->GetNumber(), 3);
    EXPECT_EQ(deletions, 2);
    ASSERT_NE(loaded.GetCategories(), nullptr) << "a record without categories leaves the list alone";
    EXPECT_EQ(loaded.GetCategories()->GetCategoryCode("kept"), 1);
}

// Loading into an empty category list creates CExtCategory objects and keeps their codes.
TEST(ExtObjectMgrTest, LoadingCategoriesIntoAnEmptyListCreatesThem)
{
    CExtCategoryMgr source;
    source.GetCategoryCode("Signals");
    source.GetCategoryCode("Noise");
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    CExtCategoryMgr loaded;
    vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetHead()->GetName(), "Signals");
    EXPECT_EQ(loaded.GetCategoryCode("Noise"), 2);
    EXPECT_TRUE(loaded.GetHead()->GetObject()->IsKindOf(RUNTIME_CLASS(CExtCategory)));
}

// Each tail ends with the bad value, so the failure is reported at the end of the input, before
// any child is created.
TEST(ExtObjectMgrTest, CorruptCountsRaiseBeforeCreatingChildren)
{
    const Bytes header = Concat({ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0")});
    struct Case {
        const char* name;
        Bytes tail;
        int cause;
        const char* detail;
    };
    const Case cases[] = {
        {"negative count", Le32(0x80000000u), CArchiveException::genericException, "object list: count -2147483648"},
        {"count beyond the data", Le32(1000000), CArchiveException::endOfFile, "1000000 bytes wanted, 0 left"},
        // a category list whose record claims categories of its own
        {"nested category lists",
         Concat({Le32(0), Le32(1), ObjectRecord("", 0, 0, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(0), Le32(1)}),
         CArchiveException::genericException, "category list: claims categories of its own"},
    };
    for (const Case& c : cases) {
        int deletions = 0;
        Container loaded(&deletions);
        const Bytes bytes = Concat({header, c.tail});
        const vell::test::ArchiveFailure failure = vell::test::ArchiveFailureOf(
            [&] { vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }); });
        EXPECT_EQ(failure.cause, c.cause) << c.name;
        CString detail = c.detail;
        // The offset is the full input length, because the offending count is its last four bytes.
        detail.AppendFormat(" at offset %zu", bytes.size());
        EXPECT_EQ(failure.detail, detail) << c.name;
        // The container stays empty whichever check fails.
        EXPECT_TRUE(loaded.IsEmpty()) << c.name;
    }
}

// Deletes every child through the counter and leaves the list empty.
TEST(ExtObjectMgrTest, DeleteAllDeletesEveryChild)
{
    int deletions = 0;
    Container container(&deletions);
    container.Add("a", 1);
    container.Add("b", 2);
    container.DeleteAll();
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(container.IsEmpty());
}

// What happens to the children, in order: "~a" when child a is destroyed, "step a" when the release
// step meets it.
std::string g_ownershipLog;

// Logs its own destruction by name so tests can see the order of disposal.
class LoggedChild : public CExtObject {
public:
    explicit LoggedChild(const char* name) { SetName(name); }
    ~LoggedChild() override { g_ownershipLog += "~" + std::string(GetName().GetString()) + " "; }
};

// Passed to the container as its release step; logs each child it meets.
void LogReleaseStep(IExtObject* child)
{
    g_ownershipLog += "step " + std::string(child->GetName().GetString()) + " ";
}

class PolicyContainer : public CExtObjectMgr {
public:
    // The tests choose the ownership policy; the release step always logs.
    explicit PolicyContainer(Ownership ownership) : CExtObjectMgr(ownership, LogReleaseStep) {}
    void CreateChildren(int) override {}
};

// Lists forgets its children and the test deletes them; Owns deletes them first to last; Releases
// runs the step then releases once each, so b, holding a second reference, survives until the test
// releases it.
TEST(ExtObjectMgrTest, DestructionDisposesOfTheChildrenByTheOwnershipPolicy)
{
    using Ownership = CExtObjectMgr::Ownership;
    // Children a, b and c; in a releasing list b has a second holder, which lets go last.
    const struct {
        const char* name;
        Ownership ownership;
        const char* log;
        const char* leftAlive;
    } cases[] = {
        {"lists: forgets them", Ownership::Lists, "", "~a ~b ~c "},
        {"owns: deletes them first to last", Ownership::Owns, "~a ~b ~c ", ""},
        {"releases: once each, first to last", Ownership::Releases, "step a ~a step b step c ~c ", "~b "},
    };
    for (const auto& c : cases) {
        g_ownershipLog.clear();
        std::vector<LoggedChild*> children;
        {
            PolicyContainer container(c.ownership);
            EXPECT_EQ(container.GetOwnership(), c.ownership) << c.name;
            for (const char* name : {"a", "b", "c"}) {
                children.push_back(new LoggedChild(name));
                // The list's own reference under the releasing policy.
                if (c.ownership == Ownership::Releases)
                    static_cast<IExtObject*>(children.back())->AddRef();
                container.AddTailObject(children.back());
            }
            if (c.ownership == Ownership::Releases)
                static_cast<IExtObject*>(children[1])->AddRef();
        }
        EXPECT_EQ(g_ownershipLog, c.log) << c.name;

        g_ownershipLog.clear();
        if (c.ownership == Ownership::Lists) {
            for (LoggedChild* child : children)
                delete child;
        }
        if (c.ownership == Ownership::Releases)
            static_cast<IExtObject*>(children[1])->Release();
        EXPECT_EQ(g_ownershipLog, c.leftAlive) << c.name << ": what the container left is still whole";
    }
}

// Remove and RemoveTail only unlink under every policy: nothing is logged, and the test still
// deletes both children.
TEST(ExtObjectMgrTest, RemovalsOnlyUnlinkWhateverThePolicy)
{
    using Ownership = CExtObjectMgr::Ownership;
    for (Ownership ownership : {Ownership::Lists, Ownership::Owns, Ownership::Releases}) {
        g_ownershipLog.clear();
        auto* first = new LoggedChild("a");
        auto* second = new LoggedChild("b");
        {
            PolicyContainer container(ownership);
            container.AddTailObject(first);
            container.AddTailObject(second);
            EXPECT_TRUE(container.Remove(first));
            EXPECT_NE(container.RemoveTail(), nullptr);
        }
        EXPECT_EQ(g_ownershipLog, "");
        delete first;
        delete second;
    }
}

TEST(ExtObjectMgrTest, LoadingDiscardsSurplusChildrenByTheOwnershipPolicy)
{
    using Ownership = CExtObjectMgr::Ownership;
    // Stores an empty container, so loading it leaves every existing child surplus.
    const Bytes empty = vell::test::Store([](CArchive& ar) { PolicyContainer(Ownership::Lists).Serialize(ar); });
    const struct {
        Ownership ownership;
        const char* log;
    } cases[] = {
        {Ownership::Lists, "~a "},
        {Ownership::Owns, "~a "},
        {Ownership::Releases, ""},
    };
    for (const auto& c : cases) {
        g_ownershipLog.clear();
        auto* child = new LoggedChild("a");
        // Two references: the list's and the test's.
        static_cast<IExtObject*>(child)->AddRef();
        static_cast<IExtObject*>(child)->AddRef();
        PolicyContainer container(c.ownership);
        container.AddTailObject(child);
        // Lists and Owns delete the surplus child regardless of its references; Releases releases
        // it once, leaving the test's reference.
        vell::test::Load(empty, [&](CArchive& ar) { container.Serialize(ar); });
        EXPECT_TRUE(container.IsEmpty());
        EXPECT_EQ(g_ownershipLog, c.log) << "a releasing list releases its surplus child, the others delete it";
        if (c.ownership == Ownership::Releases) {
            EXPECT_EQ(static_cast<IExtObject*>(child)->Release(), 0u) << "the list gave back exactly its own reference";
        }
    }
}

} // namespace
