/*
 * Checks how the component dialog and the design version dialog save their object to a file and
 * load it back. File dialogs and message boxes answer from queues that each test fills before a
 * call, and the requests they record are checked afterwards. Store turns an object into bytes,
 * which serve both as the expected file content and as a snapshot proving that a refused or failed
 * load changed nothing. CountingDlg counts RefreshFromObject calls, so a count of one marks a
 * successful load and zero a refused one. Special files are loaded in a child process under a
 * deadline, so a hang fails the test instead of blocking it.
 */
#include "dialogs/CComponentDlg.h"
#include "dialogs/CDesignVersionDlg.h"
#include "dialogs/ObjectFile_p.h"

#include "framework/CDS_Component.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Rectangle.h"
#include "model/tests/DesignVersionFixtures.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/ArchiveTestSupport.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/testing/ChildProcess.h"
#include "testsupport/ScopedAppServices.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using vell::test::Bytes;

// Passed to every dialog's base constructor as its template id.
constexpr UINT kTemplate = 30001;
// Buttons and icon expected on the confirmation asked before each load.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
// Checked as a mask, so a request may set more flags than these but never fewer.
constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;

// Holds one reference of itself, as a sheet would, unless it is a fresh clone.
class Component : public CDS_Component {
public:
    // With held true the object takes one reference at construction, as a sheet's copy would; the
    // library and component names match the registration made in SetUp.
    Component(const char* name, double cost, bool held = true)
    {
        if (held)
            CDS_Component::AddRef();
        SetName(name);
        SetCost(cost);
        SetLibraryName("Filters");
        SetComponentName("Low pass");
    }
    // Clones are built unheld, with the registered name and a cost of 0, so the caller owns their
    // only reference.
    IExtObject* Clone() override { return new Component("Low pass", 0, false); }
};

template <typename Base>
class CountingDlg : public Base {
public:
    CountingDlg() : Base(kTemplate, nullptr) {}
    // Counts calls instead of refreshing controls; the tests expect one after a successful load
    // and none after any refused or failed one.
    void RefreshFromObject() override { ++refreshed; }
    int refreshed = 0;
};

// A file that cannot be opened gives an empty range, so a missing file reads as no bytes.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates or truncates the file; empty text leaves an empty file.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ObjectDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // activeSystemManager hands out the fixture's own manager, which lives as long as the
        // fixture.
        vell::AppServices services;
        services.activeSystemManager = [this] { return &systemManager; };
        appServices.emplace(services);
        // The test components' type, so that a load can read a file into a fresh one first.
        ASSERT_TRUE(CDS_ComponentRegistration::Register(GUID_NULL, "Filters", new Component("Low pass", 0), ""));
    }
    void TearDown() override
    {
        // Registrations are removed first, while the app services installed in SetUp are still in
        // place.
        CDS_ComponentRegistration::RemoveAll();
        appServices.reset();
    }

    std::string PathOf(const char* name) const { return (directory / name).string(); }

    vell::test::TemporaryDirectory directory{"vell_objectdlg"};
    vell::test::DesignSystemManager systemManager;
    // Held in an optional so that TearDown can end the scoped services at a chosen point instead
    // of at member destruction.
    std::optional<vell::test::ScopedAppServices> appServices;
    // Both take answers queued before a call and record every request the dialog makes.
    vell::ScriptedCommonDialogs fileDialogs;
    vell::ScriptedMessageBoxes boxes;
};

TEST_F(ObjectDialogTest, ComponentIsSavedAsItsOwnRecordAndLoadedBack)
{
    Component saved("Filter", 12.5);
    saved.SetFileFilter("Settings (*.set)|*.set||");
    saved.SetFileExtension("set");
    CountingDlg<CComponentDlg> dialog;
    dialog.SetObject(&saved);
    EXPECT_EQ(dialog.GetObject(), &saved);

    const std::string path = PathOf("filter.set");
    fileDialogs.AnswerFile(path.c_str());
    // The queued answer is the save dialog's result, so SaveToFile writes to path.
    ASSERT_TRUE(dialog.SaveToFile());
    const Bytes own = vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(saved).Serialize(&ar); });
    EXPECT_EQ(FileBytes(path), own) << "the file holds the object's own record and nothing else";

    Component loaded("Other", 1);
    loaded.SetFileFilter("Settings (*.set)|*.set||");
    loaded.SetFileExtension("set");
    // The load targets a second component with other values, so the copied name and cost show that
    // the file's record replaced them.
    dialog.SetObject(&loaded);
    fileDialogs.AnswerFile(path.c_str());
    // With the confirmation answered yes, the load must refresh the dialog exactly once.
    boxes.Answer(IDYES);
    ASSERT_TRUE(dialog.LoadFromFile());
    EXPECT_EQ(dialog.refreshed, 1);
    EXPECT_EQ(static_cast<IExtObject&>(loaded).GetName(), CString("Filter"));
    EXPECT_EQ(loaded.GetCost(), 12.5);
    // After the load, the target serializes to exactly the saved record.
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(loaded).Serialize(&ar); }), own);

    const auto requests = fileDialogs.FileRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const vell::FileDialogRequest& request : requests) {
        EXPECT_EQ(request.filter, CString("Settings (*.set)|*.set||"));
        EXPECT_EQ(request.defaultExt, CString("set"));
        // Components open the file dialog in "./Components", with no file name filled in and the
        // dialog as parent.
        EXPECT_EQ(request.initialDir, CString("./Components"));
        EXPECT_EQ(request.flags & kFileFlags, kFileFlags);
        EXPECT_EQ(request.fileName, CString(""));
        EXPECT_EQ(request.parent, &dialog);
    }
    // The save asks for a file to write and the load for one to open, in that order.
    EXPECT_FALSE(requests[0].open);
    EXPECT_TRUE(requests[1].open);
    EXPECT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, CString("This operation cannot be undone.\nDo you wish to load this component?"));
    EXPECT_EQ(boxes.Requests()[0].type, kQuestion);
}

TEST_F(ObjectDialogTest, AnObjectThatIsNoComponentGetsAllFiles)
{
    // A rectangle is not a component, so the dialog falls back to the all-files filter with no
    // default extension; the Release at the end balances this AddRef.
    auto* rectangle = new CDS_Rectangle;
    IExtObject* object = rectangle;
    object->AddRef();
    CountingDlg<CComponentDlg> dialog;
    dialog.SetObject(object);
    const std::string path = PathOf("rectangle");
    fileDialogs.AnswerFile(path.c_str());
    EXPECT_TRUE(dialog.SaveToFile());
    ASSERT_EQ(fileDialogs.FileRequests().size(), 1u);
    EXPECT_EQ(fileDialogs.FileRequests()[0].filter, CString("All Files (*.*)|*.*||"));
    EXPECT_EQ(fileDialogs.FileRequests()[0].defaultExt, CString(""));
    // The file still holds exactly the rectangle's own record.
    EXPECT_EQ(FileBytes(path), vell::test::Store([&](CArchive& ar) { object->Serialize(&ar); }));
    object->Release();
}

TEST_F(ObjectDialogTest, ComponentLoadAndSaveStopWithoutTouchingTheObject)
{
    Component component("Filter", 12.5);
    const Bytes before = vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); });
    const std::string other = PathOf("other.cmp");
    {
        Component source("Source", 3);
        WriteFile(other, "");
        // The stream closes at the end of this block, so other.cmp holds the source's complete
        // record before any load reads it.
        std::ofstream out(other, std::ios::binary);
        const Bytes record = vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(source).Serialize(&ar); });
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    const std::string missing = PathOf("missing.cmp");
    const std::string noFolder = PathOf("no/such/folder.cmp");

    CountingDlg<CComponentDlg> empty;
    // With no object set, both calls fail at once without opening any file dialog.
    EXPECT_FALSE(empty.SaveToFile());
    EXPECT_FALSE(empty.LoadFromFile());
    EXPECT_TRUE(fileDialogs.FileRequests().empty()) << "no object, no file dialog";

    CountingDlg<CComponentDlg> dialog;
    dialog.SetObject(&component);
    // A cancelled save dialog fails, and so does a path in a folder that does not exist; the
    // second leaves no file behind.
    fileDialogs.CancelFile();
    EXPECT_FALSE(dialog.SaveToFile());
    fileDialogs.AnswerFile(noFolder.c_str());
    EXPECT_FALSE(dialog.SaveToFile());
    EXPECT_FALSE(std::filesystem::exists(noFolder));

    // Each refusal stops at a different step: a cancelled file dialog, a "no" to the confirmation
    // over a readable file, and a "yes" for a file that does not exist.
    fileDialogs.CancelFile();
    EXPECT_FALSE(dialog.LoadFromFile());
    EXPECT_TRUE(boxes.Requests().empty()) << "no question after a cancelled file dialog";
    fileDialogs.AnswerFile(other.c_str());
    boxes.Answer(IDNO);
    EXPECT_FALSE(dialog.LoadFromFile());
    fileDialogs.AnswerFile(missing.c_str());
    boxes.Answer(IDYES);
    EXPECT_FALSE(dialog.LoadFromFile());

    // None of these loads refreshed the dialog or altered the component.
    EXPECT_EQ(dialog.refreshed, 0);
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); }), before);
    // Exactly two boxes were shown across all these loads.
    EXPECT_EQ(boxes.Requests().size(), 2u);
}

TEST_F(ObjectDialogTest, DamagedComponentFileIsReportedAndChangesNothing)
{
    const Bytes whole = vell::test::Store([](CArchive& ar) {
        Component source("Source", 99);
        static_cast<IExtObject&>(source).Serialize(&ar);
    });
    // Contents that cannot be loaded: foreign bytes, the first half of a valid record, and an
    // empty file.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"foreign", std::string("\x08\x00\x00\x00$VER", 8)},
        {"cut in half", std::string(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
        {"empty", ""},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = PathOf("damaged.cmp");
        WriteFile(path, file.bytes);
        Component component("Filter", 12.5);
        const Bytes before = vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); });
        CountingDlg<CComponentDlg> dialog;
        dialog.SetObject(&component);
        fileDialogs.AnswerFile(path.c_str());
        boxes.Answer(IDYES);
        // Counting before the call means the check below counts only the question and the error
        // that this load adds.
        const std::size_t shown = boxes.Requests().size();
        EXPECT_FALSE(dialog.LoadFromFile());
        EXPECT_EQ(dialog.refreshed, 0);
        ASSERT_EQ(boxes.Requests().size(), shown + 2);
        // The last box names the path and is a stop box with only OK.
        EXPECT_EQ(boxes.Requests().back().text,
                  CString(("The component file cannot be read.\n'" + path + "' holds no record this component can read.")
                              .c_str()));
        EXPECT_EQ(boxes.Requests().back().type, static_cast<UINT>(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); }), before);
    }
}

TEST_F(ObjectDialogTest, SpecialFilesAreRefusedAtOnceAndLeaveTheComponent)
{
    // The files are made in the temporary directory, with kMaxObjectFileBytes passed as the size
    // limit; each comes with a kind, a path and the cause expected in the error.
    for (const vell::test::SpecialFile& special :
         vell::test::MakeSpecialFiles(directory.Path(), vell::kMaxObjectFileBytes)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&](int report) {
                Component component("Filter", 12.5);
                const Bytes before =
                    vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); });
                CountingDlg<CComponentDlg> dialog;
                dialog.SetObject(&component);
                fileDialogs.AnswerFile(special.path.c_str());
                boxes.Answer(IDYES);
                const std::size_t shown = boxes.Requests().size();
                const BOOL loaded = dialog.LoadFromFile();
                // Only boxes after this load's question are reported, so the parent receives the
                // error text.
                for (std::size_t i = shown + 1; i < boxes.Requests().size(); ++i)
                    vell::test::WriteReport(report, boxes.Requests()[i].text.str());
                const Bytes after =
                    vell::test::Store([&](CArchive& ar) { static_cast<IExtObject&>(component).Serialize(&ar); });
                // Exit code 0 means the load was refused and the component serializes as before.
                return !loaded && after == before ? 0 : 1;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        // The child is given 20 seconds; one still running after that counts as hung.
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read, or the component changed";
        // The report must begin with the error text naming the path, followed by the cause given
        // for that special file.
        EXPECT_TRUE(outcome.output.starts_with("The component file cannot be read.\n'" + special.path + "' "
                                               + special.cause))
            << outcome.output;
    }
}

// A damaged file and one cut at half its length: the design version keeps all it had, and the
// archive exception leaves for the command's handling to report.
TEST_F(ObjectDialogTest, DamagedDesignVersionFileLeavesTheDesignVersionAsItWas)
{
    CDS_DesignVersion source;
    static_cast<IExtObject&>(source).SetName("Version 2");
    source.SetAuthor("Grace");
    vell::test::AddUserFloat(source, "Gain", 7);
    vell::test::AddUserFloat(source, "Loss", 2);
    const Bytes whole = vell::test::Store([&](CArchive& ar) { source.Serialize(ar); });
    Bytes damaged = whole;
    damaged.back() = 0xFF;
    // The first half of the record and the record without its last byte are each loaded in turn.
    for (const Bytes& bytes : {Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
                               Bytes(whole.begin(), whole.end() - 1)}) {
        const std::string path = PathOf("version");
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
        // The live version differs from the source in name, author and values, so any partial copy
        // would change its bytes.
        CDS_DesignVersion live;
        static_cast<IExtObject&>(live).SetName("Version 1");
        live.SetAuthor("Ada");
        vell::test::AddUserFloat(live, "Gain", 3.5);
        const Bytes before = vell::test::Store([&](CArchive& ar) { live.Serialize(ar); });
        CountingDlg<CDesignVersionDlg> dialog;
        dialog.SetObject(&live);
        fileDialogs.AnswerFile(path.c_str());
        boxes.Answer(IDYES);
        // ArchiveCause is expected to give a cause other than -1, meaning LoadFromFile let an
        // archive exception out.
        EXPECT_NE(vell::test::ArchiveCause([&] { dialog.LoadFromFile(); }), -1) << bytes.size();
        EXPECT_EQ(dialog.refreshed, 0);
        EXPECT_EQ(vell::test::Store([&](CArchive& ar) { live.Serialize(ar); }), before) << bytes.size();
    }
}

// The sample laser's own record with four bytes FF at offset 409, as a damaged disk left one: the
// laser the dialog edits keeps all it had.
class SampleComponentDialogTest : public SampleLibrariesTest {
protected:
    // This fixture has members of its own because it derives from SampleLibrariesTest and not from
    // ObjectDialogTest.
    vell::test::TemporaryDirectory directory{"vell_objectdlg"};
    vell::ScriptedCommonDialogs fileDialogs;
    vell::ScriptedMessageBoxes boxes;
};

TEST_F(SampleComponentDialogTest, LaserFileDamagedInTheMiddleLeavesTheLaserAsItWas)
{
    // Two separate instances of the same sample laser: one is damaged on disk, the other is edited
    // by the dialog; each AddRef below is matched by a Release at the end.
    IExtObject* source = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Single Signal Laser");
    IExtObject* live = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Single Signal Laser");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(live, nullptr);
    source->AddRef();
    live->AddRef();
    Bytes damaged = vell::test::Store([&](CArchive& ar) { source->Serialize(&ar); });
    // The record must reach beyond the four overwritten bytes.
    ASSERT_GT(damaged.size(), 413u);
    std::fill_n(damaged.begin() + 409, 4, BYTE{0xFF});
    const std::string path = (directory / "laser.cmp").string();
    WriteFile(path, std::string(damaged.begin(), damaged.end()));
    // The file does not hold this name, so a partial load would show here too.
    live->SetName("Live laser");
    const Bytes before = vell::test::Store([&](CArchive& ar) { live->Serialize(&ar); });

    CountingDlg<CComponentDlg> dialog;
    dialog.SetObject(live);
    fileDialogs.AnswerFile(path.c_str());
    boxes.Answer(IDYES);
    EXPECT_FALSE(dialog.LoadFromFile());
    // Texts().back() is the last box shown, the error for this path.
    EXPECT_EQ(boxes.Texts().back(),
              CString(("The component file cannot be read.\n'" + path + "' holds no record this component can read.")
                          .c_str()));
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { live->Serialize(&ar); }), before);
    EXPECT_EQ(live->GetName(), CString("Live laser"));
    live->Release();
    source->Release();
}

TEST_F(ObjectDialogTest, DesignVersionIsSavedAsItsOwnRecordAndLoadedBack)
{
    CDS_DesignVersion saved;
    static_cast<IExtObject&>(saved).SetName("Version 1");
    saved.SetAuthor("Ada");
    vell::test::AddUserFloat(saved, "Gain", 3.5);
    CountingDlg<CDesignVersionDlg> dialog;
    dialog.SetObject(&saved);
    EXPECT_EQ(dialog.GetObject(), &saved);

    const std::string path = PathOf("version");
    fileDialogs.AnswerFile(path.c_str());
    ASSERT_TRUE(dialog.SaveToFile());
    const Bytes own = vell::test::Store([&](CArchive& ar) { saved.Serialize(ar); });
    EXPECT_EQ(FileBytes(path), own);

    CDS_DesignVersion loaded;
    dialog.SetObject(&loaded);
    fileDialogs.AnswerFile(path.c_str());
    // A "no" makes the load fail and leaves the author empty; the same file answered "yes" then
    // loads and refreshes once.
    boxes.Answer(IDNO);
    EXPECT_FALSE(dialog.LoadFromFile());
    EXPECT_EQ(loaded.GetAuthor(), CString(""));
    fileDialogs.AnswerFile(path.c_str());
    boxes.Answer(IDYES);
    ASSERT_TRUE(dialog.LoadFromFile());
    EXPECT_EQ(dialog.refreshed, 1);
    EXPECT_EQ(loaded.GetAuthor(), CString("Ada"));
    EXPECT_EQ(vell::test::Store([&](CArchive& ar) { loaded.Serialize(ar); }), own);

    for (const vell::FileDialogRequest& request : fileDialogs.FileRequests()) {
        EXPECT_EQ(request.filter, CString("All Files (*.*)|*.*||"));
        EXPECT_EQ(request.defaultExt, CString(""));
        // Unlike components, design versions get no initial folder.
        EXPECT_EQ(request.initialDir, CString(""));
        EXPECT_EQ(request.flags & kFileFlags, kFileFlags);
    }
    ASSERT_EQ(boxes.Requests().size(), 2u);
    // The second question is the one answered yes.
    EXPECT_EQ(boxes.Requests()[1].text,
              CString("This operation cannot be undone.\nDo you wish to load this Design Version?"));
    EXPECT_EQ(boxes.Requests()[1].type, kQuestion);

    CountingDlg<CDesignVersionDlg> empty;
    // Without an object, both calls fail.
    EXPECT_FALSE(empty.SaveToFile());
    EXPECT_FALSE(empty.LoadFromFile());
}

} // namespace
