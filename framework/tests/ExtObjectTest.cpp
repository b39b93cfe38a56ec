/*
 * Exercises the base extension object: its defaults, creation by class name, reference counting,
 * interface queries, assignment, its archive record and message delivery. RecordingObject
 * overrides the three virtual setters and OnMessage to log what assignment, loading and
 * SendMessage route through the interface, and it flags its own destruction so the last Release
 * can be seen. Fill gives every design field a non-default value. Tests then compare the stored
 * bytes with a literal record, or load them back from each archive source kind. Failed loads are
 * judged by the CArchiveException cause that ArchiveCause returns and by the fields left behind.
 */
#include "framework/CExtMessage.h"
#include "framework/CExtObject.h"
#include "framework/ISystemManager.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;

// Records the calls that copies and loads must make through the interface, and its destruction.
class RecordingObject : public CExtObject {
public:
    // The flag pointer is optional. With null the destructor records nothing, so instances that
    // are not watched need no flag.
    explicit RecordingObject(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~RecordingObject() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    using CExtObject::operator=;

    // Exposes the version string read from the last loaded record, so tests can tell it apart from
    // the class's own GetVersion.
    CString LoadedVersion() const { return m_strLoadedVersion; }

    // Each override logs its argument and then delegates, so calls shows which setters copies and
    // loads use and in what order. The base still does the storing and any clamping.
    void SetCategory(LONG category) override
    {
        calls.push_back("category " + std::to_string(category));
        CExtObject::SetCategory(category);
    }
    void SetIterationCount(int count) override
    {
        calls.push_back("count " + std::to_string(count));
        CExtObject::SetIterationCount(count);
    }
    void SetCurrentIteration(int iteration) override
    {
        calls.push_back("current " + std::to_string(iteration));
        CExtObject::SetCurrentIteration(iteration);
    }
    // Keeps a copy of the delivered message, including the sender that SendMessage stamped on it.
    void OnMessage(CExtMessage& message) override
    {
        received = message;
        CExtObject::OnMessage(message);
    }

    std::vector<std::string> calls;
    // Code -1 marks that no message has arrived yet, apart from EXT_MESSAGE_TEST and the code 2
    // used below.
    CExtMessage received{-1, nullptr};

private:
    bool* m_destroyed;
};

// Sets the iteration count before the current iteration, so the clamp in SetIterationCount cannot
// pull iteration 2 back.
void Fill(CExtObject& object)
{
    object.SetName("Mixer");
    object.SetNumber(7);
    object.SetParentID(0x10020000);
    object.SetIterationCount(4);
    object.SetCurrentIteration(2);
    object.SetDescription("Mixes two tones");
    object.SetNote("n");
    object.SetCategory(3);
}

// A non-null pointer value, used only to see whether assignment carries the system manager;
// nothing here calls through it.
ISystemManager* FakeSystemManager()
{
    return reinterpret_cast<ISystemManager*>(std::uintptr_t{0x1000});
}

TEST(ExtObjectTest, NewObjectHasTheDefaults)
{
    CExtObject object;
    EXPECT_EQ(object.GetName(), "");
    EXPECT_EQ(object.GetNumber(), 0);
    EXPECT_EQ(object.GetParentID(), 0u);
    EXPECT_EQ(object.GetIterationCount(), 1);
    EXPECT_EQ(object.GetCurrentIteration(), 0);
    EXPECT_EQ(object.GetCategory(), 0);
    EXPECT_EQ(object.GetTag(), 0);
    EXPECT_EQ(object.GetID(), 0u);
    EXPECT_EQ(object.GetSystemManager(), nullptr);
    EXPECT_EQ(object.GetVersion(), "$VER 1.0");
    EXPECT_EQ(object.Clone(), nullptr);
    EXPECT_EQ(object.DependsOn(0), FALSE);
    EXPECT_EQ(object.EditProperties(), FALSE);
    EXPECT_EQ(object.IsNumberUsed(0), FALSE);
    // GetObject hands back the object itself, so holders of the interface can reach the concrete
    // class.
    EXPECT_EQ(object.GetObject(), &object);
    EXPECT_EQ(object.AddRef(), 1u) << "the count starts at 0";
}

TEST(ExtObjectTest, IsCreatableByClassNameWithoutSchema)
{
    // The class must be registered under its name with schema 0xFFFF and be default-creatable. The
    // created instance must carry the same defaults as a constructed one, checked here by its
    // iteration count of 1.
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName("CExtObject");
    ASSERT_NE(runtimeClass, nullptr);
    EXPECT_EQ(runtimeClass->m_wSchema, 0xFFFFu);
    std::unique_ptr<CObject> created(CRuntimeClass::CreateObject("CExtObject"));
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CExtObject)));
    EXPECT_EQ(static_cast<CExtObject*>(created.get())->GetIterationCount(), 1);
}

TEST(ExtObjectTest, IterationCountKeepsTheCurrentIterationInside)
{
    struct Case {
        const char* name;
        int current, count;
        int expectedCurrent;
    };
    // Each case sets the current iteration first and the count second. Lowering the count to 3
    // pulls a current of 3 or 5 down to 2, the last valid index, while 1 stays.
    const Case cases[] = {
        {"current above the new count", 5, 3, 2},
        {"current at the new count", 3, 3, 2},
        {"current inside", 1, 3, 1},
    };
    for (const Case& c : cases) {
        CExtObject object;
        object.SetCurrentIteration(c.current);
        object.SetIterationCount(c.count);
        EXPECT_EQ(object.GetCurrentIteration(), c.expectedCurrent) << c.name;
        EXPECT_EQ(object.GetIterationCount(), c.count) << c.name;
    }

    // The reverse order is not clamped: with a count of 3, SetCurrentIteration stores 7.
    CExtObject object;
    object.SetIterationCount(3);
    object.SetCurrentIteration(7);
    EXPECT_EQ(object.GetCurrentIteration(), 7) << "the current iteration is stored unchecked";
}

TEST(ExtObjectTest, LastReleaseDeletesTheObject)
{
    bool destroyed = false;
    // Held only through the interface. The first AddRef lifts the count from 0 to 1, and the
    // Release that brings it back to 0 deletes the object, which the destroyed flag records.
    IExtObject* object = new RecordingObject(&destroyed);
    EXPECT_EQ(object->AddRef(), 1u);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(ExtObjectTest, QueryInterfaceAnswersOnlyItsOwnInterface)
{
    CExtObject object;
    // answer starts non-null to show that a refused query clears the out pointer.
    void* answer = &object;
    EXPECT_EQ(object.QueryInterface(IID_IUnknown, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    // A null out pointer gives E_POINTER and takes no reference; the later AddRef returning 2
    // shows this.
    EXPECT_EQ(object.QueryInterface(IID_IExtObject, nullptr), E_POINTER);

    ASSERT_EQ(object.QueryInterface(IID_IExtObject, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IExtObject*>(&object));
    EXPECT_EQ(object.AddRef(), 2u) << "a successful answer carries a reference";
}

TEST(ExtObjectTest, FindObjectByIDAnswersForItsOwnIdentifier)
{
    CExtObject object;
    // A new object's identifier is 0, so looking up 0 finds the object itself and any other
    // identifier finds nothing.
    EXPECT_EQ(object.FindObjectByID(0), &object);
    EXPECT_EQ(object.FindObjectByID(1), nullptr);
}

TEST(ExtObjectTest, AssignmentCopiesTheDesignDataThroughTheInterface)
{
    CExtObject source;
    Fill(source);
    source.SetSystemManager(FakeSystemManager());
    source.SetLoadedVersion("$VER 0.9");
    // source also gets a system manager, a loaded version and a reference, so the test can show
    // what assignment leaves out.
    source.AddRef();

    RecordingObject copy;
    // Uses the using-declaration in RecordingObject to reach CExtObject::operator=, which sends
    // category, count and current iteration through the virtual setters, in that order.
    copy = source;

    EXPECT_EQ(copy.GetName(), "Mixer");
    EXPECT_EQ(copy.GetNumber(), 7);
    EXPECT_EQ(copy.GetParentID(), 0x10020000u);
    EXPECT_EQ(copy.GetIterationCount(), 4);
    EXPECT_EQ(copy.GetCurrentIteration(), 2);
    EXPECT_EQ(copy.GetDescription(), "Mixes two tones");
    EXPECT_EQ(copy.GetNote(), "n");
    EXPECT_EQ(copy.GetCategory(), 3);
    EXPECT_EQ(copy.calls, (std::vector<std::string>{"category 3", "count 4", "current 2"}));
    EXPECT_EQ(copy.GetSystemManager(), nullptr) << "the system manager is not copied";
    EXPECT_EQ(copy.AddRef(), 1u) << "the reference count is not copied";
}

TEST(ExtObjectTest, StoresItsRecordByteForByte)
{
    CExtObject object;
    Fill(object);
    // Strings carry a one-byte length; 0x0F is the 15 characters of the description. Integers take
    // four bytes, little-endian, so parent identifier 0x10020000 appears as 00 00 02 10. The
    // current iteration comes before the count.
    const Bytes expected = {
        0x08, '$', 'V', 'E', 'R', ' ', '1', '.', '0',             // version
        0x05, 'M', 'i', 'x', 'e', 'r',                             // name
        0x07, 0x00, 0x00, 0x00,                                    // number
        0x00, 0x00, 0x02, 0x10,                                    // parent identifier
        0x02, 0x00, 0x00, 0x00,                                    // current iteration
        0x04, 0x00, 0x00, 0x00,                                    // iteration count
        0x0F, 'M', 'i', 'x', 'e', 's', ' ', 't', 'w', 'o', ' ', 't', 'o', 'n', 'e', 's', // description
        0x01, 'n',                                                 // note
        0x03, 0x00, 0x00, 0x00,                                    // category
    };
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { object.Serialize(ar); }), expected);
    // The interface's Serialize takes a CArchive pointer; both entry points must give the same
    // bytes.
    IExtObject& asInterface = object;
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { asInterface.Serialize(&ar); }), expected)
        << "the interface's Serialize writes the same record";
}

TEST(ExtObjectTest, LoadingRestoresTheRecordAndHandsTheIterationsOn)
{
    CExtObject source;
    Fill(source);
    // The bytes come from Store rather than a literal, so this test follows the layout checked
    // above.
    const Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });

    // Loading is repeated for each source kind that Load can feed the archive from, with a fresh
    // object each time.
    for (const auto sourceKind : vell::test::kAllSources) {
        RecordingObject loaded;
        vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }, sourceKind);
        EXPECT_EQ(loaded.GetName(), "Mixer");
        EXPECT_EQ(loaded.GetNumber(), 7);
        EXPECT_EQ(loaded.GetParentID(), 0x10020000u);
        EXPECT_EQ(loaded.GetIterationCount(), 4);
        EXPECT_EQ(loaded.GetCurrentIteration(), 2);
        EXPECT_EQ(loaded.GetDescription(), "Mixes two tones");
        EXPECT_EQ(loaded.GetNote(), "n");
        EXPECT_EQ(loaded.GetCategory(), 3);
        // Loading also goes through the virtual setters, in the same order as assignment.
        EXPECT_EQ(loaded.calls, (std::vector<std::string>{"category 3", "count 4", "current 2"}));
        // The stored version string ends up as the loaded version.
        EXPECT_EQ(loaded.LoadedVersion(), "$VER 1.0");
    }
}

TEST(ExtObjectTest, KeepsTheLoadedVersionWithoutComparingIt)
{
    RecordingObject loaded;
    // ObjectRecord takes name, number, parent identifier, current iteration, count, description,
    // note, category and, here, a version other than the class's own.
    vell::test::Load(vell::test::ObjectRecord("A", 1, 2, 0, 1, "", "", 0, "$VER 7.3"),
                     [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.LoadedVersion(), "$VER 7.3");
    EXPECT_EQ(loaded.GetParentID(), 2u);
    EXPECT_EQ(loaded.GetVersion(), "$VER 1.0") << "the class's own version stays";
}

TEST(ExtObjectTest, TruncatedRecordRaisesAndKeepsWhatWasRead)
{
    CExtObject source;
    Fill(source);
    Bytes bytes = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });
    // 9 bytes of version (a length byte plus 8 characters), 6 of name, 4 of number and 2 of the
    // 4-byte parent identifier, so reading fails inside the parent identifier.
    bytes.resize(9 + 6 + 4 + 2); // version, name, number, half the parent identifier

    CExtObject loaded;
    const int cause = vell::test::ArchiveCause([&] { vell::test::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }); });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    // Fields read before the data ran out keep their values; the parent identifier, whose read
    // failed, keeps its default 0.
    EXPECT_EQ(loaded.GetName(), "Mixer");
    EXPECT_EQ(loaded.GetNumber(), 7);
    EXPECT_EQ(loaded.GetParentID(), 0u);
}

TEST(ExtObjectTest, IterationCountsOutsideOneToTheMaximumAreRefused)
{
    // 0xFFFFFFFF and 0x80000000 are negative as a signed int. Together with 0 and one past
    // MAX_ITERATION_COUNT they bracket the accepted range of 1 to MAX_ITERATION_COUNT.
    for (const std::uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u, std::uint32_t{MAX_ITERATION_COUNT} + 1u}) {
        CExtObject loaded;
        const int cause = vell::test::ArchiveCause([&] {
            vell::test::Load(vell::test::ObjectRecord("A", 1, 2, 0, count, "", "", 0),
                             [&](CArchive& ar) { loaded.Serialize(ar); });
        });
        EXPECT_EQ(cause, CArchiveException::badIndex) << count;
        // A refused count leaves the default of 1 in place.
        EXPECT_EQ(loaded.GetIterationCount(), 1) << count;
    }
    // The upper bound itself is accepted.
    CExtObject largest;
    vell::test::Load(vell::test::ObjectRecord("A", 1, 2, 0, MAX_ITERATION_COUNT, "", "", 0),
                     [&](CArchive& ar) { largest.Serialize(ar); });
    EXPECT_EQ(largest.GetIterationCount(), MAX_ITERATION_COUNT);
}

TEST(ExtObjectTest, TestMessageShowsTheReceiversAddress)
{
    vell::ScriptedMessageBoxes boxes;
    CExtObject sender;
    RecordingObject receiver;

    CExtMessage message{EXT_MESSAGE_TEST, nullptr};
    // SendMessage stamps the sender into the message before the receiver's OnMessage sees it.
    sender.SendMessage(&receiver, message);

    EXPECT_EQ(receiver.received.m_pSender, &sender);
    EXPECT_EQ(receiver.received.m_nCode, EXT_MESSAGE_TEST);
    const CExtObject* receiverObject = &receiver;
    // The address is taken as a CExtObject pointer and printed as a decimal integer, which is the
    // form the expected box text must match.
    const std::string address = std::to_string(reinterpret_cast<std::uintptr_t>(receiverObject));
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CString(("Object at address " + address + " received Test message.").c_str())}));
}

TEST(ExtObjectTest, OtherMessagesAndMissingTargetsShowNothing)
{
    vell::ScriptedMessageBoxes boxes;
    CExtObject sender;
    RecordingObject receiver;

    CExtMessage other{2, nullptr};
    sender.SendMessage(&receiver, other);
    EXPECT_EQ(receiver.received.m_nCode, 2);

    CExtMessage test{EXT_MESSAGE_TEST, nullptr};
    sender.SendMessage(nullptr, test);
    // With a null target the message is left as it was, without even the sender stamped in.
    EXPECT_EQ(test.m_pSender, nullptr) << "nothing happens without a target";

    // Neither code 2 nor a test message with no target shows a box.
    EXPECT_TRUE(boxes.Texts().empty());
}

} // namespace
