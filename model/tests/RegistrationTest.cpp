/*
 * Exercises the component registration catalogue on top of the sample-library fixture: start-up
 * registration, lookup by class identifier and name, cloning, user components, protection of
 * system ones, and the user library format in memory and on disk. The helpers snapshot the
 * catalogue by content or by registration identity and run SerializeUserLibrary over a memory
 * file, so most tests compare snapshots taken before and after a step. Steps that could hang or
 * need a process limit run in a child with a deadline and report text back. The last tests cover
 * the subsystem type entry's count, two string array helpers, library loading and signals.
 */
#include "model/tests/SampleLibrariesFixture.h"

#include "framework/IComponentDynamic.h"
#include "framework/IPort.h"
#include "framework/ISignal.h"
#include "framework/tests/RecordBytes.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Log.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vell::test::Bytes;

// Item names of the sample component library in the order start-up registers them; the first test
// expects exactly this order, and the round-trip test counts on its size (11 types plus the
// subsystem plus two user lasers gives 14).
const std::vector<std::string> SampleTypes{
    "Single Signal Laser", "Pump Laser", "Receiver", "Erbium Doped Fiber", "Pump Coupler",
    "Photodiode", "Signal Probe", "Attenuator", "Timed Block", "Optical Splitter", "Gain Map"};

// One catalogue row reduced to comparable fields; the defaulted equality compares name, folder and
// system flag in turn, so whole catalogues can be compared with a single EXPECT_EQ and printed on
// failure.
struct Listed {
    std::string name;
    std::string folder;
    bool system;
    bool operator==(const Listed&) const = default;
};

// GetNext returns the registration at the position and advances it, becoming null after the last,
// so the list keeps catalogue order.
std::vector<Listed> catalogue()
{
    std::vector<Listed> list;
    const auto& registrations = CDS_ComponentRegistration::GetCatalogue();
    for (POSITION position = registrations.GetHeadPosition(); position != nullptr;) {
        const CDS_ComponentRegistration* registration = registrations.GetNext(position);
        list.push_back({std::string(registration->GetName()), std::string(registration->GetFolder()),
                        registration->IsSystem() != FALSE});
    }
    return list;
}

// Snapshot by identity rather than content: a registration replaced by one with equal fields still
// shows as a changed pointer, so tests use this to prove nothing was added, removed or replaced.
std::vector<const CDS_ComponentRegistration*> registrationPointers()
{
    std::vector<const CDS_ComponentRegistration*> list;
    const auto& registrations = CDS_ComponentRegistration::GetCatalogue();
    for (POSITION position = registrations.GetHeadPosition(); position != nullptr;)
        list.push_back(registrations.GetNext(position));
    return list;
}

Bytes storeUserLibrary()
{
    CMemFile file;
    {
        // The archive lives in its own scope and is closed before the length is read, so its
        // 4096-byte buffer has been written into the memory file by then.
        CArchive ar(&file, CArchive::store, 4096);
        CDS_ComponentRegistration::SerializeUserLibrary(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    // After Detach the buffer belongs to the caller, so the bytes are copied out and the buffer is
    // freed here.
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

// Anything the reader throws, such as the CArchiveException caught by the unregistered base type
// test, passes straight to the caller.
void loadUserLibrary(Bytes bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    CDS_ComponentRegistration::SerializeUserLibrary(ar);
}

class RegistrationTest : public SampleLibrariesTest {
protected:
    // A new component of a sample type, held with one reference.
    IExtObject* Create(const char* type)
    {
        // The catalogue's result gets one reference here so every caller can balance it with one
        // Release; an unknown type gives null and nothing is counted.
        IExtObject* component = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, type);
        if (component != nullptr)
            component->AddRef();
        return component;
    }
    // Saves a laser of the given power as a user component.
    void AddUserLaser(const char* name, double power, const char* folder)
    {
        IExtObject* laser = Create("Single Signal Laser");
        // A failed ASSERT leaves only this helper, so callers go on; tests that depend on the
        // laser check the catalogue afterwards.
        ASSERT_NE(laser, nullptr);
        Parameter(laser, "Power")->SetValue(power);
        ASSERT_TRUE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, name, laser, folder));
        laser->Release();
    }
};

} // namespace

TEST_F(RegistrationTest, StartUpRegistersEveryLibraryTypeThenTheSubsystem)
{
    // Every sample type is expected in library order, filed under the library's name and marked
    // system, followed by the built-in subsystem type with an empty folder.
    std::vector<Listed> expected;
    for (const std::string& type : SampleTypes)
        expected.push_back({type, SAMPLE_COMPONENT_LIBRARY_NAME, true});
    expected.push_back({"Subsystem 1.0", "", true});
    EXPECT_EQ(catalogue(), expected);

    // The registration's name becomes the prototype's display, library and component name.
    IExtObject* prototype = CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetName(), "Receiver");
    EXPECT_EQ(ComponentOf(prototype)->GetLibraryName(), "Receiver");
    EXPECT_EQ(ComponentOf(prototype)->GetComponentName(), "Receiver");
    // Lookup needs the whole pair: "Receiver" exists only under the sample library's identifier,
    // so asking for it under the subsystem's identifier finds nothing.
    EXPECT_NE(CDS_ComponentRegistration::GetPrototype(CLSID_SubsystemComponent, "Subsystem 1.0"), nullptr);
    EXPECT_EQ(CDS_ComponentRegistration::GetPrototype(CLSID_SubsystemComponent, "Receiver"), nullptr);
}

TEST_F(RegistrationTest, DefaultOutsideItsOwnRangeIsSaidWhenTheTypeIsRegistered)
{
    // Bound values outlive the prototype, which the catalogue keeps until the test ends.
    static double gain = 99;
    static int stages = 7;
    static double loss = 3;
    // The test's reference is the one handed to the catalogue with Register.
    auto* prototype = new CDS_Subsystem;
    prototype->AddRef();
    auto* dynamic = dynamic_cast<IComponentDynamic*>(static_cast<IExtObject*>(prototype));
    ASSERT_NE(dynamic, nullptr);
    // Only defaults outside their range are logged: Gain 99 against 0..50 and Stages 7 against
    // 1..5 are said, while Loss 3 lies within 0..10, so two texts are expected in that order.
    dynamic->AddFloatParameter(&gain, "Gain", "dB", 0, 50, "Settings");
    dynamic->AddIntegerParameter(&stages, "Stages", "", 1, 5, "Settings");
    dynamic->AddFloatParameter(&loss, "Loss", "dB", 0, 10, "Settings");

    vell::LogCapture log;
    EXPECT_TRUE(CDS_ComponentRegistration::Register(CLSID_SubsystemComponent, "Overdriven", prototype, "Amplifiers"));
    const auto texts = log.Texts();
    ASSERT_EQ(texts.size(), 2u) << "the default within its range is not said";
    const struct {
        const char* parameter;
        const char* value;
        const char* range;
    } said[] = {{"\"Gain\"", " 99", "0..50"}, {"\"Stages\"", " 7", "1..5"}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string text(texts[i]);
        // Each text must name the folder and type in quotes, the parameter in quotes, its value
        // after a space and its range, e.g. the first holds "Gain", " 99" and "0..50".
        for (const char* part : {"\"Amplifiers\"", "\"Overdriven\"", said[i].parameter, said[i].value, said[i].range})
            EXPECT_NE(text.find(part), std::string::npos) << text << " lacks " << part;
    }
    // The author's value stands: a calculation reads what the component holds.
    EXPECT_EQ(gain, 99);
}

TEST_F(RegistrationTest, PairsAreUniqueButNamesMayRepeatAcrossLibraries)
{
    IExtObject* first = CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver");
    auto* second = new CDS_Subsystem;
    second->AddRef();
    // Registering a pair that already exists is refused and the first prototype stays in place.
    EXPECT_FALSE(CDS_ComponentRegistration::Register(CLSID_SampleComponentLibrary, "Receiver", second, "Other"));
    EXPECT_EQ(CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver"), first);

    // The same name under another class identifier is a registration of its own.
    EXPECT_TRUE(CDS_ComponentRegistration::Register(CLSID_SubsystemComponent, "Receiver", second, "Other"));
    EXPECT_EQ(CDS_ComponentRegistration::GetPrototype(CLSID_SubsystemComponent, "Receiver"), second);
    EXPECT_EQ(CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver"), first);
}

TEST_F(RegistrationTest, CreatedComponentsAreDistinctClonesHoldingTheSignalLibraries)
{
    // An unknown name, or a known name under the wrong class identifier, makes no component.
    EXPECT_EQ(CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "No such type"), nullptr);
    EXPECT_EQ(CDS_ComponentRegistration::CreateComponent(CLSID_SubsystemComponent, "Receiver"), nullptr);

    IExtObject* prototype = CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Erbium Doped Fiber");
    // The prototype's Gain is changed before cloning, so 12.5 in each clone shows that creation
    // copies the prototype's present state.
    Parameter(prototype, "Gain")->SetValue(12.5);
    IExtObject* a = Create("Erbium Doped Fiber");
    IExtObject* b = Create("Erbium Doped Fiber");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, prototype);
    for (IExtObject* component : {a, b}) {
        EXPECT_EQ(ComponentOf(component)->GetSignalLibraryMgr(), static_cast<ISignalLibraryMgr*>(m_signals.get()));
        EXPECT_EQ(ComponentOf(component)->GetComponentName(), "Erbium Doped Fiber");
        EXPECT_EQ(FloatValue(component, "Gain"), 12.5);
        ASSERT_NE(ComponentOf(component)->GetComponentProperties(), nullptr);
        EXPECT_EQ(ComponentOf(component)->GetComponentProperties()->GetName(), "Erbium Doped Fiber");
    }
    // The prototype itself was never given the signal libraries: only what is created is.
    EXPECT_EQ(ComponentOf(prototype)->GetSignalLibraryMgr(), nullptr);
    a->Release();
    b->Release();
}

TEST_F(RegistrationTest, SystemRegistrationsCannotBeRemoved)
{
    // Three user lasers in two folders; "Mine" holds two of them so removing that folder later
    // must take both.
    AddUserLaser("Laser A", 1.0, "Mine");
    AddUserLaser("Laser B", 2.0, "Mine");
    AddUserLaser("Laser C", 3.0, "Theirs");
    const auto before = catalogue();

    struct Case {
        const char* what;
        std::function<void()> remove;
    };
    const std::vector<Case> refused{
        {"a system pair", [] { CDS_ComponentRegistration::Remove(CLSID_SampleComponentLibrary, "Receiver"); }},
        {"a folder named System/...", [] { CDS_ComponentRegistration::RemoveFolder("System/Mine"); }},
        {"the folder of a library", [] { CDS_ComponentRegistration::RemoveFolder(SAMPLE_COMPONENT_LIBRARY_NAME); }},
        {"the built-in type's empty folder", [] { CDS_ComponentRegistration::RemoveFolder(""); }},
    };
    // Each refused removal must show exactly the one message box and leave the catalogue as it
    // was.
    for (const Case& c : refused) {
        vell::ScriptedMessageBoxes boxes;
        c.remove();
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cannot remove system components."}) << c.what;
        EXPECT_EQ(catalogue(), before) << c.what;
    }

    vell::ScriptedMessageBoxes boxes;
    // Removing by the fields of a listed registration, as the component list does.
    const CDS_ComponentRegistration* mine = CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Laser A");
    // The folder string passed belongs to a registration that this very call removes, as happens
    // when the component list passes a listed row's fields.
    CDS_ComponentRegistration::RemoveFolder(mine->GetFolder());
    // Removing a pair that is not registered shows no box at all.
    CDS_ComponentRegistration::Remove(CLSID_SampleComponentLibrary, "Not there");
    EXPECT_TRUE(boxes.Texts().empty());
    auto expected = before;
    std::erase_if(expected, [](const Listed& listed) { return listed.folder == "Mine"; });
    EXPECT_EQ(catalogue(), expected);
    const CDS_ComponentRegistration* theirs = CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Laser C");
    // The identifier and name passed are the removed registration's own fields; only Laser C goes,
    // so the count falls by one.
    CDS_ComponentRegistration::Remove(theirs->GetCLSID(), theirs->GetName());
    EXPECT_EQ(catalogue().size(), expected.size() - 1);
}

TEST_F(RegistrationTest, UserComponentsAreClonesUnderTheirOwnName)
{
    IExtObject* laser = Create("Single Signal Laser");
    Parameter(laser, "Power")->SetValue(4.0);
    // A user component may not take the pair of a system registration, and a null component is
    // refused too.
    EXPECT_FALSE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Receiver", laser, "Mine"))
        << "the pair of a system registration";
    EXPECT_FALSE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Strong laser", nullptr, "Mine"));
    ASSERT_TRUE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Strong laser", laser, "Mine"));
    laser->Release();

    IExtObject* prototype = CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Strong laser");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->GetName(), "Strong laser");
    // The clone keeps its base type as the library name while prototype and component names take
    // the user's name; Power 4.0 shows the parameters were copied.
    EXPECT_EQ(ComponentOf(prototype)->GetLibraryName(), "Single Signal Laser");
    EXPECT_EQ(ComponentOf(prototype)->GetComponentName(), "Strong laser");
    EXPECT_EQ(FloatValue(prototype, "Power"), 4.0);

    CStringArray identifiers;
    CStringArray names;
    // The single user component yields one required library, named by the sample library's
    // identifier string and its name.
    CDS_ComponentRegistration::GetRequiredLibraries(identifiers, names);
    ASSERT_EQ(identifiers.GetSize(), 1);
    EXPECT_EQ(identifiers[0], vell::GuidToString(CLSID_SampleComponentLibrary));
    EXPECT_EQ(names[0], SAMPLE_COMPONENT_LIBRARY_NAME);
}

TEST_F(RegistrationTest, UserLibraryRoundTripsByteForByte)
{
    AddUserLaser("Laser A", 1.5, "Mine");
    AddUserLaser("Laser B", -3.0, "Mine");
    const Bytes saved = storeUserLibrary();

    // Two user components of one library name it twice.
    const std::string id(vell::GuidToString(CLSID_SampleComponentLibrary));
    // After the required libraries, the count of user registrations (2) follows, then the first
    // entry starts with its name, the identifier, its base type and the identifier again; only
    // this head is compared, since the prototype's own data follows it.
    const Bytes head = vell::test::Concat({vell::test::Le32(2), vell::test::Str(id),
                                           vell::test::Str(SAMPLE_COMPONENT_LIBRARY_NAME), vell::test::Str(id),
                                           vell::test::Str(SAMPLE_COMPONENT_LIBRARY_NAME), vell::test::Le32(2),
                                           vell::test::Str("Laser A"), vell::test::Str(id),
                                           vell::test::Str("Single Signal Laser"), vell::test::Str(id)});
    ASSERT_GT(saved.size(), head.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

    CDS_ComponentRegistration::RemoveFolder("Mine");
    ASSERT_EQ(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Laser A"), nullptr);
    loadUserLibrary(saved);
    const auto list = catalogue();
    // The two lasers come back at the end, in saved order, behind the 11 sample types and the
    // subsystem.
    ASSERT_EQ(list.size(), SampleTypes.size() + 3);
    EXPECT_EQ(list[list.size() - 2], (Listed{"Laser A", "Mine", false}));
    EXPECT_EQ(list.back(), (Listed{"Laser B", "Mine", false}));
    EXPECT_EQ(FloatValue(CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Laser B"), "Power"), -3.0);
    // Storing again must give the same bytes, so nothing read was altered or reordered.
    EXPECT_EQ(storeUserLibrary(), saved);

    // Reading again replaces the user registrations in place instead of adding copies.
    loadUserLibrary(saved);
    EXPECT_EQ(catalogue(), list);
    EXPECT_EQ(storeUserLibrary(), saved);
}

TEST_F(RegistrationTest, EmptyUserLibraryIsTwoZeroCounts)
{
    const Bytes saved = storeUserLibrary();
    // Zero required libraries and zero user registrations: eight bytes in all.
    EXPECT_EQ(saved, vell::test::Concat({vell::test::Le32(0), vell::test::Le32(0)}));
    const auto before = registrationPointers();
    loadUserLibrary(saved);
    EXPECT_EQ(registrationPointers(), before);
}

TEST_F(RegistrationTest, MissingLibrariesAreNamedAndNothingIsRead)
{
    const std::string installed(vell::GuidToString(CLSID_SampleComponentLibrary));
    const std::string missingA = "{11111111-2222-3333-4444-555555555555}";
    const std::string missingB = "{66666666-2222-3333-4444-555555555555}";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> required;
        std::string message;
    };
    // The first case names one library twice and reports it once, with its first name and the
    // singular wording; the installed library is never listed. The second uses the plural and
    // separates entries with a blank line, each being the identifier, two spaces and the name.
    const std::vector<Case> cases{
        {"one missing, named twice",
         {{installed, "Samples"}, {missingA, "Optics A"}, {missingA, "Another name"}},
         "To open the user component library the system requires the following component library:\n\n" + missingA
             + "  Optics A"},
        {"two missing",
         {{missingA, "Optics A"}, {missingB, "Optics B"}},
         "To open the user component library the system requires the following component libraries:\n\n" + missingA
             + "  Optics A\n\n" + missingB + "  Optics B"},
    };
    for (const Case& c : cases) {
        Bytes file = vell::test::Le32(static_cast<std::uint32_t>(c.required.size()));
        for (const auto& [id, name] : c.required)
            file = vell::test::Concat({file, vell::test::Str(id), vell::test::Str(name)});
        // A user registration count follows that must not be read.
        file = vell::test::Concat({file, vell::test::Le32(1), vell::test::Str("garbage")});
        const auto before = registrationPointers();
        vell::ScriptedMessageBoxes boxes;
        loadUserLibrary(file);
        ASSERT_EQ(boxes.Requests().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Requests()[0].text, CString(c.message.c_str())) << c.what;
        // Only the icon bits of the box type are compared: the box must be an error.
        EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, MB_ICONERROR) << c.what;
        EXPECT_EQ(registrationPointers(), before) << c.what;
    }
}

TEST_F(RegistrationTest, ReadingNeverReplacesSystemRegistrations)
{
    // A user file whose entry carries the pair of a system registration: save "Strong laser" and
    // rename it to "Receiver" wherever the name appears (the length byte goes with it).
    AddUserLaser("Strong laser", 7.0, "Mine");
    const Bytes saved = storeUserLibrary();
    const std::string from = "Strong laser";
    std::string text(saved.begin(), saved.end());
    // The search resumes at the replaced spot, which now holds "Receiver", so it cannot match
    // there again and the loop ends after the last occurrence.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text[at - 1] = static_cast<char>(8);
        text.replace(at, from.size(), "Receiver");
    }

    // The original pair is removed so the only way the file's entry could land is on the system
    // "Receiver".
    CDS_ComponentRegistration::Remove(CLSID_SampleComponentLibrary, "Strong laser");
    const auto before = registrationPointers();
    IExtObject* receiver = CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver");
    loadUserLibrary(Bytes(text.begin(), text.end()));
    // Equal pointers, the same prototype and the system flag together show the file's entry was
    // neither added nor put in place of the system registration.
    EXPECT_EQ(registrationPointers(), before);
    EXPECT_EQ(CDS_ComponentRegistration::GetPrototype(CLSID_SampleComponentLibrary, "Receiver"), receiver);
    EXPECT_TRUE(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Receiver")->IsSystem());
}

TEST_F(RegistrationTest, UnregisteredBaseTypeRefusesTheFileAndKeepsTheCatalogue)
{
    AddUserLaser("Laser A", 1.0, "Mine");
    IExtObject* fiber = Create("Erbium Doped Fiber");
    ASSERT_TRUE(CDS_ComponentRegistration::AddUserComponent(CLSID_SampleComponentLibrary, "Fiber B", fiber, "Mine"));
    fiber->Release();
    const Bytes saved = storeUserLibrary();
    CDS_ComponentRegistration::RemoveFolder("Mine");

    // The second entry's base type is no longer found (its library still loads); the first entry
    // has been read by then.
    CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Erbium Doped Fiber")->SetName("Hidden");
    const auto before = registrationPointers();
    vell::ScriptedMessageBoxes boxes;
    // Reading must end in a CArchiveException thrown by pointer; Delete frees it.
    try {
        loadUserLibrary(saved);
        ADD_FAILURE() << "the file was read";
    } catch (CArchiveException* e) {
        e->Delete();
    }
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_THAT(std::string(boxes.Texts()[0]), testing::HasSubstr("\"Erbium Doped Fiber\""));
    // Laser A was read before the failure, yet the catalogue is unchanged, so a refused file
    // leaves no partial registrations.
    EXPECT_EQ(registrationPointers(), before);
}

TEST_F(RegistrationTest, UserLibraryFileIsSavedAsideAndReadBack)
{
    // The variable is set only around GetUserLibraryPath and removed at once, so other tests never
    // see it.
    const std::filesystem::path data = m_directory / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const CString path = CDS_ComponentRegistration::GetUserLibraryPath();
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(std::string(path), (data / "vellichord" / "Vellich_Design.clb").string());

    EXPECT_FALSE(CDS_ComponentRegistration::LoadUserLibraryFile(path)) << "no file yet";
    AddUserLaser("Laser A", 1.0, "Mine");
    ASSERT_TRUE(CDS_ComponentRegistration::SaveUserLibraryFile(path));
    // The save leaves no ".new" file beside the target.
    EXPECT_FALSE(std::filesystem::exists(std::string(path) + ".new"));
    CDS_ComponentRegistration::RemoveFolder("Mine");
    ASSERT_TRUE(CDS_ComponentRegistration::LoadUserLibraryFile(path));
    EXPECT_NE(CDS_ComponentRegistration::FindByCLSID(CLSID_SampleComponentLibrary, "Laser A"), nullptr);

    // A damaged file is refused without changing the catalogue.
    const auto before = registrationPointers();
    // Cutting five bytes off makes the reader run out of data before the end; the load fails, logs
    // one entry saying how many bytes were wanted, and keeps every registration.
    std::filesystem::resize_file(std::string(path), std::filesystem::file_size(std::string(path)) - 5);
    {
        vell::LogCapture log;
        EXPECT_FALSE(CDS_ComponentRegistration::LoadUserLibraryFile(path));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_NE(log.Texts()[0].Find("bytes wanted"), -1) << "the log says where the file ends: " << log.Texts()[0];
    }
    EXPECT_EQ(registrationPointers(), before);

    // A directory where the file should go cannot be written: the old file stays.
    const std::filesystem::path blocked = m_directory / "blocked.clb";
    // A directory at the target path makes the save fail with one "Cannot open the file" box and
    // the directory left as it was.
    std::filesystem::create_directories(blocked);
    vell::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(CDS_ComponentRegistration::SaveUserLibraryFile(blocked.c_str()));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cannot open the file"});
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

TEST_F(RegistrationTest, SpecialFilesAsTheUserLibraryAreRefusedAtOnceNamingTheCause)
{
    for (const vell::test::SpecialFile& special :
         vell::test::MakeSpecialFiles(m_directory, CDS_ComponentRegistration::MaxUserLibraryBytes)) {
        SCOPED_TRACE(special.kind);
        const auto before = registrationPointers();
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&special](int report) {
                vell::LogCapture log;
                const BOOL loaded = CDS_ComponentRegistration::LoadUserLibraryFile(special.path.c_str());
                for (const CString& text : log.Texts())
                    vell::test::WriteReport(report, text.str());
                // The child's exit code carries the load result: 0 means refused, 1 means the file
                // was read; its log texts are sent back through the report channel.
                return loaded ? 1 : 0;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read";
        // The refusal must name both the cause and the file's path.
        EXPECT_THAT(outcome.output, testing::HasSubstr(special.cause));
        EXPECT_THAT(outcome.output, testing::HasSubstr(special.path));
        EXPECT_EQ(registrationPointers(), before);
    }
}

TEST_F(RegistrationTest, SavingTheUserLibraryOntoAFullDiskSaysSoAndNamesTheFile)
{
    AddUserLaser("Laser A", 1.0, "Mine");
    const std::string path = (m_directory / "library.clb").string();
    std::ofstream(path, std::ios::binary) << "previous";
    // In a child whose files may not grow: every write fails as on a full disk, and nothing else of
    // the test runs under that limit.
    const vell::test::ChildOutcome outcome = vell::test::RunInChild(
        [&path](int report) {
            // With the file size limit at zero, any write that grows a file fails; ignoring
            // SIGXFSZ makes that failure come back as an error from the write instead of ending
            // the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            // Exit code 2 marks a child that could not set the limit, so it is not mistaken for a
            // save result.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 2;
            vell::ScriptedMessageBoxes boxes;
            const BOOL saved = CDS_ComponentRegistration::SaveUserLibraryFile(path.c_str());
            for (const CString& text : boxes.Texts())
                vell::test::WriteReport(report, text.str());
            return saved ? 1 : 0;
        },
        vell::test::Deadline(std::chrono::milliseconds(20000)));
    ASSERT_TRUE(outcome.finished);
    ASSERT_EQ(outcome.exitCode, 0) << "saved";
    // The message names the disk as full and quotes the target path before the parenthesised
    // detail.
    EXPECT_THAT(outcome.output, testing::StartsWith("The disk is full in '" + path + "'. ("));
    std::ifstream previous(path, std::ios::binary);
    // The earlier file keeps its content, so the save never touched the target itself.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(previous), {}), "previous");
    for (const auto& entry : std::filesystem::directory_iterator(m_directory))
        EXPECT_NE(entry.path().filename().string().rfind(".library.clb.", 0), 0u) << "left beside: " << entry.path();
}

// The built-in type's entry counts like a library's entry: from 0, the first query takes the first
// reference and the last Release deletes it (the sanitizer sees a leak or a double delete).
TEST(SubsystemTypeEntryTest, CountsFromZeroAndTheLastReleaseDeletes)
{
    auto* entry = new CDS_ComponentProperties;
    IComponentProperties* properties = nullptr;
    // The entry starts at zero, so this successful query takes the first reference and the count
    // is 1.
    ASSERT_EQ(entry->QueryInterface(IID_IComponentProperties, reinterpret_cast<void**>(&properties)), S_OK);
    EXPECT_EQ(properties->AddRef(), 2u);
    EXPECT_EQ(properties->Release(), 1u);
    IUnknown* unknown = nullptr;
    // A refused query adds no reference, so the next Release brings the count from 1 to 0 and
    // deletes the entry.
    EXPECT_EQ(properties->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
    EXPECT_EQ(properties->Release(), 0u);
}

TEST(StringArrayHelpersTest, AddUniqueAndFindMissing)
{
    CStringArray array;
    // A null array is refused outright.
    EXPECT_FALSE(AddUniqueString(nullptr, "a"));
    EXPECT_TRUE(AddUniqueString(&array, "a"));
    EXPECT_FALSE(AddUniqueString(&array, "a"));
    // Comparison is case sensitive: "A" is added beside "a", giving two elements.
    EXPECT_TRUE(AddUniqueString(&array, "A"));
    EXPECT_EQ(array.GetSize(), 2);

    CStringArray available;
    available.Add("x");
    available.Add("y");
    CStringArray required;
    CStringArray missing;
    // With nothing required nothing is missing, even without an available list.
    EXPECT_TRUE(FindMissingStrings(nullptr, &required, &missing)) << "nothing required";
    required.Add("y");
    required.Add("z");
    required.Add("X");
    EXPECT_FALSE(FindMissingStrings(nullptr, &required, &missing));
    // Against x and y, the required y is found while z and X are missing, X because of case;
    // missing keeps the order of required.
    EXPECT_FALSE(FindMissingStrings(&available, &required, &missing));
    ASSERT_EQ(missing.GetSize(), 2);
    EXPECT_EQ(missing[0], "z");
    EXPECT_EQ(missing[1], "X");
}

TEST_F(RegistrationTest, SampleLibrariesLoadBesideMissingAndBrokenEntries)
{
    // One entry names an identifier that is not installed and one names a class that cannot be
    // found.
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Not installed", "{5D1F6E0A-0B7C-4C33-9E55-0123456789AB}");
    ListLibrary(COMPONENT_LIBRARIES_KEY, "Broken", "Vellichord.NoSuchLibrary");
    vell::LogCapture log;
    CDS_ComponentLibraryMgr components;
    // Any bad entry makes LoadLibraries return false, yet the sample library loads and is listed.
    EXPECT_FALSE(components.LoadLibraries());
    // The samples and one failed library are listed, the failed one at the tail; the two bad
    // entries leave two log entries.
    ASSERT_EQ(components.GetLibraries().GetCount(), 2);
    const auto* samples = components.FindLibrary(CLSID_SampleComponentLibrary);
    ASSERT_NE(samples, nullptr);
    EXPECT_FALSE(samples->IsLoadFailed());
    EXPECT_EQ(samples->GetLibraryName(), SAMPLE_COMPONENT_LIBRARY_NAME);
    EXPECT_EQ(samples->GetItemCount(), static_cast<INT_PTR>(SampleTypes.size()));
    EXPECT_TRUE(components.GetLibraries().GetTail()->IsLoadFailed());
    EXPECT_EQ(log.Entries().size(), 2u);

    // Every type's entry names the library that provides it, so it can be found from a component.
    for (const std::string& type : SampleTypes) {
        IComponentProperties* entry = samples->FindItem(type.c_str());
        ASSERT_NE(entry, nullptr) << type;
        CLSID clsid = GUID_NULL;
        // Each entry reports the sample library's class identifier, which is how a component's
        // library is found again.
        EXPECT_EQ(*entry->GetCLSID(&clsid), CLSID_SampleComponentLibrary) << type;
        EXPECT_EQ(entry->GetName(), type.c_str());
        EXPECT_NE(entry->GetIcon(), nullptr) << type;
    }
}

TEST_F(RegistrationTest, SignalsAreMadeByType)
{
    ISignalLibraryMgr& signals = *m_signals;
    ISignalProperties* optical = signals.GetSignalProperties(GUID_OpticalPowerSignal);
    ISignalProperties* electrical = signals.GetSignalProperties(GUID_ElectricalSignal);
    ASSERT_TRUE(optical && electrical);
    EXPECT_EQ(optical->GetName(), SAMPLE_OPTICAL_SIGNAL_NAME);
    EXPECT_EQ(electrical->GetName(), SAMPLE_ELECTRICAL_SIGNAL_NAME);
    ASSERT_TRUE(optical->GetPen() && electrical->GetPen());
    EXPECT_NE(optical->GetPen(), electrical->GetPen());
    // The generic signal type has neither properties nor a maker.
    EXPECT_EQ(signals.GetSignalProperties(GUID_AnySignal), nullptr);
    EXPECT_EQ(signals.CreateSignal(GUID_AnySignal), nullptr);

    for (const GUID& type : {GUID_OpticalPowerSignal, GUID_ElectricalSignal}) {
        // The signal is made by type and must answer ISignal with that same type.
        IUnknown* made = signals.CreateSignal(type);
        ASSERT_NE(made, nullptr);
        ISignal* signal = nullptr;
        ASSERT_EQ(made->QueryInterface(IID_ISignal, reinterpret_cast<void**>(&signal)), S_OK);
        GUID answered = GUID_NULL;
        EXPECT_EQ(*signal->GetType(&answered), type);
        signal->Release();
        // Both the creation reference and the one taken by the query are released.
        made->Release();
    }
}
