// Saving one component's settings to a file and loading them into a component, through the view's
// commands with scripted file dialogs and message boxes.
#include "app/tests/LayoutViewFixture.h"

#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "model/CDS_ComponentRegistration.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <utility>
#include <vector>

namespace vell::test::layout {
namespace {

class LayoutViewComponentFilesTest : public LayoutViewTest {
protected:
    // Builds a path inside this test's temporary folder and hands it over as a CString by way of
    // its UTF-8 bytes, so every test reads and writes only its own fresh files.
    CString PathOf(const char* name) { return m_files.filePath(name).toUtf8().constData(); }
    void SelectOnly(IExtObject* object)
    {
        // Clearing first and then appending straight to the selection list leaves exactly one
        // selected object, the one the following command must act on.
        View().ClearSelection();
        View().m_Selection.AddTail(object);
    }
    void Command(UINT id)
    {
        // SendMessage runs the command handler at once; Pump follows so that anything the handler
        // left queued has run before the test checks its results.
        View().SendMessage(WM_COMMAND, id);
        Pump();
    }
    // Every child's (parent identifier, number) of the component's four managers.
    static std::vector<std::pair<DWORD, int>> ChildIds(IExtObject* object)
    {
        // The object is taken to be a component; its four managers are read in a fixed order.
        IComponent* component = dynamic_cast<IComponent*>(object);
        std::vector<std::pair<DWORD, int>> ids;
        for (IExtObjectMgr* manager : {component->GetParameters(), component->GetPorts(), component->GetGraphs(),
                                       component->GetResults()}) {
            // A null manager gives a null start position, so a component without that kind of
            // child adds nothing to the list instead of being walked.
            for (POSITION position = manager ? manager->GetHeadPosition() : nullptr; position != nullptr;) {
                IExtObject* child = manager->GetNext(position);
                // Pairs are appended manager by manager and in list order, so comparing two
                // results checks the identifiers and their order together.
                ids.emplace_back(child->GetParentID(), child->GetNumber());
            }
        }
        return ids;
    }

    // A fresh folder is made for each test and removed with the fixture, so names such as
    // laser.cmp never meet a file left by another test.
    QTemporaryDir m_files;
    // File answers queued with AnswerFile are handed to the view's file dialogs in turn, and each
    // request is kept in FileRequests for the checks.
    vell::ScriptedCommonDialogs m_dialogs;
};

TEST_F(LayoutViewComponentFilesTest, LoadingAnotherLasersFileKeepsPlaceNumberAndChildIdentifiers)
{
    m_laser->SetName("Saved laser");
    SelectOnly(m_laser);
    // The answer is queued before the command because the save asks for its file name while the
    // command runs.
    m_dialogs.AnswerFile(PathOf("laser.cmp"));
    Command(ID_SAVE_COMPONENT_AS);
    ASSERT_TRUE(std::filesystem::exists(static_cast<const char*>(PathOf("laser.cmp"))));
    ASSERT_EQ(m_dialogs.FileRequests().size(), 1u);
    // The one request was a save dialog, not an open one, and it started in the components folder.
    EXPECT_FALSE(m_dialogs.FileRequests()[0].open);
    EXPECT_EQ(m_dialogs.FileRequests()[0].initialDir, CString("./Components"));

    // A second laser has its own place, number, identifier and children; these values are captured
    // before the load so the test can show that only the saved settings, here the name, come from
    // the file.
    IExtObject* second = project::ProjectTest::Place(DesignVersion(), "Single Signal Laser", 500);
    const CRect rect = RectOf(second);
    const DWORD parent = second->GetParentID();
    const int number = second->GetNumber();
    const DWORD id = second->GetID();
    const auto childIds = ChildIds(second);
    ASSERT_FALSE(childIds.empty());
    ASSERT_NE(number, m_laser->GetNumber());

    SelectOnly(second);
    m_dialogs.AnswerFile(PathOf("laser.cmp"));
    // The confirmation box is answered Yes and its text recorded; without Yes nothing is loaded.
    vell::ScriptedMessageBoxes boxes{IDYES};
    Command(ID_LOAD_COMPONENT);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString("This operation cannot be undone.\nDo you wish to load this component?"));
    // The name comes from the first laser's file, while the rectangle, parent, number, identifier
    // and child pairs stay those of the second laser.
    EXPECT_EQ(second->GetName(), CString("Saved laser"));
    EXPECT_EQ(RectOf(second), rect);
    EXPECT_EQ(second->GetParentID(), parent);
    EXPECT_EQ(second->GetNumber(), number);
    EXPECT_EQ(second->GetID(), id);
    EXPECT_EQ(ChildIds(second), childIds);
}

TEST_F(LayoutViewComponentFilesTest, NoLoadWithoutYes)
{
    m_laser->SetName("Saved laser");
    // Saving straight through the static function skips the dialog, since only the load's
    // confirmation is under test.
    ASSERT_TRUE(CVellich_DesignLayoutView::SaveObjectToFile(m_laser, PathOf("laser.cmp")));
    // Renaming after the save makes any load visible as a return to "Saved laser".
    m_laser->SetName("Changed");
    SelectOnly(m_laser);
    m_dialogs.AnswerFile(PathOf("laser.cmp"));
    vell::ScriptedMessageBoxes boxes{IDNO};
    Command(ID_LOAD_COMPONENT);
    EXPECT_EQ(m_laser->GetName(), CString("Changed"));
}

TEST_F(LayoutViewComponentFilesTest, ATruncatedOrMissingFileLeavesTheComponentAndIsReported)
{
    m_laser->SetName("Saved laser");
    ASSERT_TRUE(CVellich_DesignLayoutView::SaveObjectToFile(m_laser, PathOf("laser.cmp")));
    QFile file(m_files.filePath("laser.cmp"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A record of more than 40 bytes halved to at least 21 bytes is cut in the middle rather than
    // left empty.
    ASSERT_GT(file.size(), 40);
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();

    // The name is changed after the save, so a partly applied load would show here.
    m_laser->SetName("Unchanged");
    const auto childIds = ChildIds(m_laser);
    const std::string cut = PathOf("laser.cmp").GetString();
    const std::string missing = PathOf("missing.cmp").GetString();
    // The box's second line names the file and the cause.
    for (const auto& [name, why] :
         {std::pair{"laser.cmp", "'" + cut + "' holds no record this component can read."},
          std::pair{"missing.cmp", "The file was not found in '" + missing + "'. (No such file or directory)"}}) {
        // A new recorder for each file, so Texts holds only the box from this one load.
        vell::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(CVellich_DesignLayoutView::LoadObjectFromFile(m_laser, PathOf(name))) << name;
        ASSERT_EQ(boxes.Texts().size(), 1u) << name;
        EXPECT_EQ(boxes.Texts()[0], CString(("The component file cannot be read.\n" + why).c_str())) << name;
        EXPECT_EQ(m_laser->GetName(), CString("Unchanged")) << name;
        // Neither a cut file nor a missing one changes the children: the load fails before
        // applying anything.
        EXPECT_EQ(ChildIds(m_laser), childIds) << name;
    }
}

TEST_F(LayoutViewComponentFilesTest, SpecialFilesAreRefusedAtOnceAndLeaveTheComponent)
{
    m_laser->SetName("Unchanged");
    const std::filesystem::path folder = m_files.path().toStdString();
    for (const vell::test::SpecialFile& special :
         vell::test::MakeSpecialFiles(folder, CDS_ComponentRegistration::MaxComponentFileBytes)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&](int report) {
                vell::ScriptedMessageBoxes boxes;
                const BOOL loaded = CVellich_DesignLayoutView::LoadObjectFromFile(m_laser, special.path.c_str());
                // Box texts are written to the report handle because the parent cannot see the
                // child's recorder.
                for (const CString& text : boxes.Texts())
                    vell::test::WriteReport(report, text.str());
                // Exit code 0 only when the load failed and the name is still the one set before.
                return !loaded && m_laser->GetName() == CString("Unchanged") ? 0 : 1;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read, or the component changed";
        // The report must begin with the common heading, then the quoted path and the cause for
        // this kind.
        EXPECT_TRUE(outcome.output.starts_with("The component file cannot be read.\n'" + special.path + "' "
                                               + special.cause))
            << outcome.output;
    }
}

TEST_F(LayoutViewComponentFilesTest, AFileThatCannotBeCreatedIsReportedAndADrawingObjectSavesWithAllFiles)
{
    // The rectangle is a drawing object, not a component, so it takes the path for other objects.
    SelectOnly(static_cast<IExtObject*>(m_rectangle));
    // The folder does not exist, so creating the file fails and the box reports it.
    m_dialogs.AnswerFile(PathOf("no-such-folder/rectangle.obj"));
    vell::ScriptedMessageBoxes boxes;
    Command(ID_SAVE_COMPONENT_AS);
    ASSERT_EQ(m_dialogs.FileRequests().size(), 1u);
    // The drawing object's save dialog offers all files rather than a component filter.
    EXPECT_EQ(m_dialogs.FileRequests()[0].filter, CString("All Files (*.*)|*.*||"));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], CString("The component file cannot be created."));

    // A drawing object round-trips through its own record as well.
    ASSERT_TRUE(CVellich_DesignLayoutView::SaveObjectToFile(static_cast<IExtObject*>(m_rectangle),
                                                            PathOf("rectangle.obj")));
    EXPECT_TRUE(CVellich_DesignLayoutView::LoadObjectFromFile(static_cast<IExtObject*>(m_rectangle),
                                                              PathOf("rectangle.obj")));
}

} // namespace
} // namespace vell::test::layout
