/*
 * Tests the document/view framework on Qt, and the command-line parsing and dropped-file handles
 * it relies on. The fixture builds an application whose registry lives in a temporary folder. It
 * adds one multi-document template that makes TextDoc documents with a TextView in MDI child
 * frames, and opens a workbook main frame. Tests mostly send WM_COMMAND or WM_CLOSE to the frames,
 * then check the template's documents, the bytes on disk, the recent-file list and what the
 * scripted message boxes and common dialogs recorded. Answers for those boxes and dialogs are set
 * before the command that shows them.
 */
#include "platform/qt/Document.h"

#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/RegistryTestSupport.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/DropFiles.h"
#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/Workbook.h"
#include "platform/qt/testing/Screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each id names both a menu resource and, in SetUp, a string resource: the main id gives the frame
// title and the document id the template's document strings.
constexpr UINT kMainId = 9701;
constexpr UINT kDocId = 9702;

// Shown while no document frame is active, so it has Open but no Save or Save As; the Recent File
// item holds the place where the recent-file list appears.
const vell::MenuResource kMainMenu(vell::ApplicationResources(), kMainId, {
    vell::MenuPopup("&File", {
        vell::MenuCommand("&New", ID_FILE_NEW),
        vell::MenuCommand("&Open...", ID_FILE_OPEN),
        vell::MenuSeparator(),
        vell::MenuCommand("Recent File", ID_FILE_MRU_FILE1),
        vell::MenuSeparator(),
        vell::MenuCommand("E&xit", ID_APP_EXIT),
    }),
});

// The template loads this menu as the one shared by all its child frames, so Save and Save As are
// only reachable while a document frame is active.
const vell::MenuResource kDocMenu(vell::ApplicationResources(), kDocId, {
    vell::MenuPopup("&File", {
        vell::MenuCommand("&New", ID_FILE_NEW),
        vell::MenuCommand("&Save", ID_FILE_SAVE),
        vell::MenuCommand("Save &As...", ID_FILE_SAVE_AS),
        vell::MenuSeparator(),
        vell::MenuCommand("Recent File", ID_FILE_MRU_FILE1),
        vell::MenuSeparator(),
        vell::MenuCommand("E&xit", ID_APP_EXIT),
    }),
});

// A document of one string; a save can be made to fail half-way.
class TextDoc : public CDocument {
    // Lets the template create TextDoc objects from RUNTIME_CLASS when a document is made or
    // opened.
    DECLARE_DYNCREATE(TextDoc)
public:
    // Constructor and destructor keep Alive() equal to the number of live documents, so a test can
    // prove every document was deleted.
    TextDoc() { ++Alive(); }
    ~TextDoc() override { --Alive(); }
    // A function-local static shared by all tests; SetUp resets it because it outlives each
    // fixture.
    static int& Alive()
    {
        static int alive = 0;
        return alive;
    }
    // A one-shot switch: Serialize clears it when it fires, so only the next store fails.
    static bool& FailNextSave()
    {
        static bool fail = false;
        return fail;
    }

    // Loading reads the whole text from the archive; storing writes it and then may fail on
    // purpose.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading()) {
            ar >> m_text;
            return;
        }
        ar << m_text;
        // std::exchange reads and clears the switch in one step, so a later save in the same test
        // succeeds.
        if (std::exchange(FailNextSave(), false)) {
            // Flushes the text already written before throwing, so the failure comes after bytes
            // reached the file; the failed-save test then checks the target still holds its old
            // contents and no other file is left.
            ar.Flush();
            // Throws a disk-full file exception carrying ENOSPC; the failed-save test looks for
            // strerror(ENOSPC) in the reported message.
            AfxThrowFileException(CFileException::diskFull, ENOSPC);
        }
    }
    // Empties the text, so a document object that is reused or closed carries no old contents.
    void DeleteContents() override { m_text.Empty(); }

    // The whole contents of the document, stored as one CString.
    CString m_text;
};
IMPLEMENT_DYNCREATE(TextDoc, CDocument)

class TextView : public CView {
    DECLARE_DYNCREATE(TextView)
public:
    // Draws nothing; the tests only need a view that ties a document to its frame.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(TextView, CView)

// The main frame as the program has it: child frames show as the tabs of a workbook.
class WorkbookFrame : public SECWorkbook {
public:
    // Passes a base failure on as -1; otherwise it turns workbook mode on, so child frames show as
    // tabs that WorkbookTabs() reports.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
            return -1;
        SetWorkbookMode(TRUE);
        return 0;
    }
};

class DocApp : public CWinApp {
public:
    // The name given here is the application's name.
    DocApp() : CWinApp("DocumentTest") {}
};

// Returns the file's bytes unchanged; a missing file yields an empty string because the stream
// fails and both iterators are at end.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The archive form of a short string: its length byte, then its bytes.
std::string Stored(const std::string& text)
{
    // The length goes into one char, so for example "old" becomes the byte 3 followed by "old";
    // every text the tests store is short.
    return std::string(1, static_cast<char>(text.size())) + text;
}

// The base class supplies Directory() for the temporary registry; document files are written
// beside it in its parent folder.
class DocumentTest : public TemporaryRegistryTest {
protected:
    void SetUp() override
    {
        TemporaryRegistryTest::SetUp();
        // Static counters survive from one test to the next, so both are reset before anything is
        // created.
        TextDoc::Alive() = 0;
        TextDoc::FailNextSave() = false;
        // The document string's fields are, in order: an empty window title, the document name
        // "Doc" (which gives Doc1, Doc2), the new-file name, the filter name, the .tdoc extension,
        // the file type id and the file type name.
        vell::ApplicationResources().AddStrings({
            {kMainId, "Doc Test"},
            {kDocId, "\nDoc\nDoc\nText Documents (*.tdoc)\n.tdoc\nDocTest.Document\nText Document"},
        });
        // With a registry key set, the profile calls go to the temporary registry rather than to a
        // file.
        m_app.SetRegistryKey("Vellichord Document Test");
        // Creates the recent-file list with four slots and loads any saved entries.
        m_app.LoadStdProfileSettings(4);
        // AddDocTemplate hands the template to the application, so the fixture keeps only a
        // pointer to it and never deletes it.
        m_template = new CMultiDocTemplate(kDocId, RUNTIME_CLASS(TextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                           RUNTIME_CLASS(TextView));
        m_app.AddDocTemplate(m_template);
        m_frame = new WorkbookFrame;
        // Loads the main menu and the "Doc Test" title; FWS_ADDTOTITLE adds the active document's
        // title, giving "Doc Test - Doc2".
        ASSERT_TRUE(m_frame->LoadFrame(kMainId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        m_frame->MoveWindow(0, 0, 640, 480);
        m_frame->ShowWindow(SW_SHOW);
        // Commands such as Exit and the closing of documents work through the application's main
        // window.
        m_app.m_pMainWnd = m_frame;
        // Keeps the handle so FrameAlive() can tell whether Exit has already destroyed the frame,
        // leaving m_frame pointing at freed memory.
        m_frameHandle = m_frame->GetSafeHwnd();
    }
    void TearDown() override
    {
        // Closes whatever documents a test left open without asking about unsaved changes.
        m_app.CloseAllDocuments(FALSE);
        // The Exit test destroys the frame itself, so it is destroyed here only if it still
        // exists.
        if (FrameAlive())
            m_frame->DestroyWindow();
        // Runs pending deferred deletions, so objects scheduled with deleteLater are gone before
        // the live-document count is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(TextDoc::Alive(), 0);
        TemporaryRegistryTest::TearDown();
    }

    // FromHandle gives back m_frame only while the handle still maps to that object.
    bool FrameAlive() const { return CWnd::FromHandle(m_frameHandle) == m_frame; }
    // Files go into the registry folder's parent; the failed-save test lists that folder and skips
    // the registry entry.
    std::filesystem::path File(const char* name) const { return Directory().parent_path() / name; }
    // Lists the template's documents in the order the template holds them; every test here shows
    // that as the order of creation.
    std::vector<TextDoc*> Documents() const
    {
        std::vector<TextDoc*> documents;
        POSITION position = m_template->GetFirstDocPosition();
        while (position)
            documents.push_back(static_cast<TextDoc*>(m_template->GetNextDoc(position)));
        return documents;
    }
    // Takes the frame of the document's first view, or null when the document has no view.
    CMDIChildWnd* FrameOf(CDocument* document) const
    {
        POSITION position = document->GetFirstViewPosition();
        return position ? dynamic_cast<CMDIChildWnd*>(document->GetNextView(position)->GetParentFrame()) : nullptr;
    }
    // A saved document with the text, closed again.
    void MakeFile(const std::filesystem::path& path, const std::string& text)
    {
        // Writes the bytes directly, so no document is created and the recent-file list does not
        // change.
        WriteFile(path, Stored(text));
    }
    // Walks every slot up to GetSize(), empty ones included; an emptied slot shows up as an empty
    // string.
    std::vector<CString> RecentFiles() const
    {
        std::vector<CString> names;
        for (int index = 0; index < m_app.m_pRecentFileList->GetSize(); ++index)
            names.push_back((*m_app.m_pRecentFileList)[index]);
        return names;
    }

    // A ScriptedMessageBoxes object made inside a test takes the boxes shown while it exists, so
    // each loop row starts from an empty record.
    vell::ScriptedMessageBoxes m_boxes;
    vell::ScriptedCommonDialogs m_dialogs;
    DocApp m_app;
    CMultiDocTemplate* m_template = nullptr;
    CMDIFrameWnd* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

TEST_F(DocumentTest, NewDocumentsAreNumberedAfterTheTemplatesNewFileNameAndShareItsMenu)
{
    // With a single template, New creates the document straight away, without asking which
    // template to use.
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW);

    const std::vector<TextDoc*> documents = Documents();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->GetTitle(), CString("Doc1"));
    EXPECT_EQ(documents[1]->GetTitle(), CString("Doc2"));
    EXPECT_FALSE(documents[1]->IsModified());
    EXPECT_EQ(documents[1]->GetPathName(), CString());
    // The latest new document's frame becomes the active MDI child.
    EXPECT_EQ(m_frame->MDIGetActive(), FrameOf(documents[1]));
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, CString("Doc Test - Doc2"));
    EXPECT_EQ(static_cast<WorkbookFrame*>(m_frame)->WorkbookTabs(), (std::vector<CString>{"Doc1", "Doc2"}));
    // One menu for all the template's frames, shown while one of them is active.
    ASSERT_NE(m_template->GetSharedMenu(), nullptr);
    EXPECT_EQ(FrameOf(documents[0])->GetSharedMenu(), m_template->GetSharedMenu());
    EXPECT_EQ(FrameOf(documents[1])->GetSharedMenu(), m_template->GetSharedMenu());
    EXPECT_EQ(m_frame->GetMenu(), m_template->GetSharedMenu());
    // Saves a picture of the frame, its tabs and the shared menu for inspection.
    vell::test::SavePicture(vell::test::GrabWidget(*m_frame->GetWidget()), "document-frames.png");
}

TEST_F(DocumentTest, OpenReadsTheFileAndTakesItsNameAsTitle)
{
    MakeFile(File("first.tdoc"), "hello");

    auto* document = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(File("first.tdoc").string())));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->m_text, CString("hello"));
    EXPECT_EQ(document->GetTitle(), CString("first.tdoc"));
    EXPECT_EQ(document->GetPathName(), CString(File("first.tdoc").string()));
    EXPECT_FALSE(document->IsModified());
    // A successful open puts the path at the head of the recent-file list.
    EXPECT_EQ(RecentFiles()[0], CString(File("first.tdoc").string()));
    EXPECT_TRUE(m_boxes.Texts().empty());

    // The same file again comes to the front instead of opening twice.
    EXPECT_EQ(m_app.OpenDocumentFile(CString(File("first.tdoc").string())), document);
    EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(DocumentTest, OpenFailuresAreReportedWithTheirReasonAndLeaveNothingBehind)
{
    // A folder that carries the document extension, so the open fails on the path itself rather
    // than on reading it.
    std::filesystem::create_directory(File("folder.tdoc"));
    // The length byte says 16 characters, but only 3 follow, so loading runs out of data.
    WriteFile(File("damaged.tdoc"), std::string(1, '\x10') + "abc");
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> shown;
    } rows[] = {
        {"missing file", "missing.tdoc", {std::strerror(ENOENT), "missing.tdoc"}},
        {"folder", "folder.tdoc", {"folder.tdoc' is a folder."}},
        {"damaged contents", "damaged.tdoc", {"Unexpected end of the archive", "damaged.tdoc"}},
    };
    for (const auto& row : rows) {
        // Made fresh for each row, so every row sees exactly its own one box.
        vell::ScriptedMessageBoxes boxes;
        EXPECT_EQ(m_app.OpenDocumentFile(CString(File(row.file).string())), nullptr) << row.name;
        ASSERT_EQ(boxes.Texts().size(), 1u) << row.name;
        for (const std::string& part : row.shown)
            EXPECT_NE(std::string(boxes.Texts()[0]).find(part), std::string::npos) << row.name << ": " << boxes.Texts()[0];
        EXPECT_TRUE(m_frame->MDIChildren().empty()) << row.name;
        EXPECT_EQ(TextDoc::Alive(), 0) << row.name;
        // A failed open adds nothing to the recent-file list, so its first slot stays empty.
        EXPECT_EQ(RecentFiles()[0], CString()) << row.name;
    }
}

TEST_F(DocumentTest, SaveWritesToTheDocumentsPathAndClearsTheModifiedFlag)
{
    MakeFile(File("kept.tdoc"), "old");
    auto* document = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(File("kept.tdoc").string())));
    ASSERT_NE(document, nullptr);
    document->m_text = "new";
    document->SetModifiedFlag();

    // The document already has a path, so Save writes there without showing a file dialog.
    m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);

    EXPECT_EQ(ReadFile(File("kept.tdoc")), Stored("new"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(m_dialogs.FileRequests().empty());
}

// Another program (another copy of this one) saved over the file since it was opened: File > Save
// asks before replacing that work, and No leaves it; a file nobody touched is saved without a word.
TEST_F(DocumentTest, SaveAsksBeforeReplacingAFileAnotherProgramChangedSinceItWasRead)
{
    // Rewritten writes new contents into the same file; Replaced writes a different file and
    // renames it over the path.
    enum class Change { None, Rewritten, Replaced };
    const struct {
        const char* name;
        Change change;
        int answer;
        bool asked;
        const char* left;
    } rows[] = {
        {"untouched", Change::None, IDNO, false, "mine"},
        {"rewritten, No", Change::Rewritten, IDNO, true, "theirs, longer"},
        {"replaced, No", Change::Replaced, IDNO, true, "theirs, longer"},
        {"replaced, Yes", Change::Replaced, IDYES, true, "mine"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Builds a distinct file per row from the first five letters of its name and the answer,
        // so the rows never share a file: "untouched" with IDNO (7) gives "untou7.tdoc".
        const std::string name = std::string(row.name).substr(0, 5) + std::to_string(row.answer) + ".tdoc";
        const std::filesystem::path path = File(name.c_str());
        MakeFile(path, "old");
        auto* document = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(path.string())));
        ASSERT_NE(document, nullptr);
        document->m_text = "mine";
        document->SetModifiedFlag();
        if (row.change == Change::Rewritten)
            MakeFile(path, "theirs, longer");
        if (row.change == Change::Replaced) {
            MakeFile(File("aside.tdoc"), "theirs, longer");
            std::filesystem::rename(File("aside.tdoc"), path);
        }
        // The answer given here is used by the one box the Save may show.
        vell::ScriptedMessageBoxes boxes{row.answer};
        m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);

        ASSERT_EQ(boxes.Texts().size(), row.asked ? 1u : 0u);
        if (row.asked) {
            EXPECT_EQ(boxes.Texts()[0], "'" + CString(path.string()) + "' was changed by another program since it "
                                      "was opened or saved here.\nReplace it with this version?");
            EXPECT_EQ(boxes.Requests()[0].type & MB_TYPEMASK, MB_YESNO);
        }
        EXPECT_EQ(ReadFile(path), Stored(row.left));
        // Only a declined replacement leaves the document modified, because only then were its
        // changes not written.
        EXPECT_EQ(document->IsModified(), std::string(row.left) != "mine");
        // What this document wrote is what it knows: the next save asks nothing.
        if (!document->IsModified()) {
            document->SetModifiedFlag();
            m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
            EXPECT_EQ(boxes.Texts().size(), row.asked ? 1u : 0u);
        }
        // Clears the flag first, so closing the document asks nothing before the next row.
        document->SetModifiedFlag(FALSE);
        document->OnCloseDocument();
    }
}

TEST_F(DocumentTest, SaveAsProposesTheTitleCutBeforeTheFirstCharacterAFileNameCannotHold)
{
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    // at(0) throws if New made no document, rather than reading out of range.
    TextDoc* document = Documents().at(0);
    const struct {
        const char* title;
        const char* proposed;
    } rows[] = {
        {"Doc1", "Doc1.tdoc"}, {"My Doc", "My.tdoc"}, {"My#Doc", "My.tdoc"}, {"My%Doc", "My.tdoc"},
        {"My;Doc", "My.tdoc"}, {"My/Doc", "My.tdoc"}, {"My\\Doc", "My.tdoc"}, {" Lead", ".tdoc"},
    };
    for (const auto& row : rows) {
        document->SetTitle(row.title);
        // Each row cancels the dialog, so DoSave with a null path returns FALSE and the document
        // keeps no path.
        m_dialogs.CancelFile();
        EXPECT_FALSE(document->DoSave(nullptr)) << row.title;
        const vell::FileDialogRequest request = m_dialogs.FileRequests().back();
        EXPECT_EQ(request.fileName, CString(row.proposed)) << row.title;
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.title, CString("Save As"));
        EXPECT_EQ(request.filter, CString("Text Documents (*.tdoc)|*.tdoc|All Files (*.*)|*.*||"));
        EXPECT_EQ(document->GetPathName(), CString()) << row.title;
    }
    // None of the cancelled dialogs wrote a file, even though "My.tdoc" was proposed seven times.
    EXPECT_FALSE(std::filesystem::exists(File("My.tdoc")));

    // Answered: the document takes the chosen path and name.
    document->m_text = "saved";
    // The answer is given before Save As runs; the document then takes the chosen path and name,
    // and the path enters the recent-file list.
    m_dialogs.AnswerFile(CString(File("chosen.tdoc").string()));
    m_frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
    EXPECT_EQ(document->GetPathName(), CString(File("chosen.tdoc").string()));
    EXPECT_EQ(document->GetTitle(), CString("chosen.tdoc"));
    EXPECT_EQ(ReadFile(File("chosen.tdoc")), Stored("saved"));
    EXPECT_EQ(RecentFiles()[0], CString(File("chosen.tdoc").string()));
}

TEST_F(DocumentTest, FailedSaveIsReportedAndKeepsThePreviousFile)
{
    MakeFile(File("kept.tdoc"), "old");
    auto* document = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(File("kept.tdoc").string())));
    ASSERT_NE(document, nullptr);
    document->m_text = "new and longer";
    document->SetModifiedFlag();
    TextDoc::FailNextSave() = true;

    // DoFileSave returns FALSE when Serialize throws, after the failure has been reported in one
    // message box.
    EXPECT_FALSE(document->DoFileSave());

    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(std::string(m_boxes.Texts()[0]).find(std::strerror(ENOSPC)), std::string::npos) << m_boxes.Texts()[0];
    EXPECT_EQ(ReadFile(File("kept.tdoc")), Stored("old"));
    EXPECT_TRUE(document->IsModified());
    std::vector<std::string> left;
    // File("") is the folder itself; listing it shows that nothing but the kept document and the
    // registry is left after the failed save.
    for (const auto& entry : std::filesystem::directory_iterator(File(""))) {
        if (entry.path().filename() != "registry")
            left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{"kept.tdoc"}));
}

TEST_F(DocumentTest, ClosingAModifiedDocumentsFrameAsksToSaveChanges)
{
    const struct {
        const char* name;
        int answer;
        bool closed;
        std::string file;
    } rows[] = {
        {"Yes saves and closes", IDYES, true, Stored("edited")},
        {"No closes without saving", IDNO, true, Stored("old")},
        {"Cancel keeps it open", IDCANCEL, false, Stored("old")},
    };
    for (const auto& row : rows) {
        MakeFile(File("asked.tdoc"), "old");
        auto* document = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(File("asked.tdoc").string())));
        ASSERT_NE(document, nullptr);
        document->m_text = "edited";
        document->SetModifiedFlag();
        vell::ScriptedMessageBoxes boxes{row.answer};

        // Closing the child frame goes through the document's save prompt, which offers Yes, No
        // and Cancel.
        FrameOf(document)->SendMessage(WM_CLOSE);

        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Save changes to asked.tdoc?"}) << row.name;
        EXPECT_EQ(boxes.Requests().at(0).type & MB_TYPEMASK, MB_YESNOCANCEL) << row.name;
        EXPECT_EQ(TextDoc::Alive(), row.closed ? 0 : 1) << row.name;
        EXPECT_EQ(m_frame->MDIChildren().size(), row.closed ? 0u : 1u) << row.name;
        EXPECT_EQ(ReadFile(File("asked.tdoc")), row.file) << row.name;
        // Closes the document that Cancel kept open, so every row starts from a freshly opened
        // file.
        m_app.CloseAllDocuments(FALSE);
    }
}

TEST_F(DocumentTest, ExitAsksEveryModifiedDocumentAndStopsAtCancel)
{
    MakeFile(File("a.tdoc"), "a");
    auto* first = dynamic_cast<TextDoc*>(m_app.OpenDocumentFile(CString(File("a.tdoc").string())));
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    auto* untouched = Documents().back();
    m_frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
    auto* second = Documents().back();
    ASSERT_NE(first, nullptr);
    first->m_text = "A";
    first->SetModifiedFlag();
    second->SetModifiedFlag();
    ASSERT_NE(untouched, second);

    // Two answers in order: Yes for a.tdoc, which saves it, then Cancel for Doc2, which stops the
    // exit; the untouched Doc1 is never asked.
    m_boxes.Answer(IDYES);
    m_boxes.Answer(IDCANCEL);
    m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<CString>{"Save changes to a.tdoc?", "Save changes to Doc2?"}));
    EXPECT_TRUE(FrameAlive());
    EXPECT_EQ(ReadFile(File("a.tdoc")), Stored("A"));
    // The cancelled exit closed nothing: all three documents remain.
    EXPECT_EQ(Documents().size(), 3u);

    // On the second exit a.tdoc is already saved, so only Doc2 is asked; No lets the exit finish,
    // which destroys the frame and every document.
    m_boxes.Answer(IDNO);
    m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(m_boxes.Texts().size(), 3u);
    EXPECT_FALSE(FrameAlive());
    EXPECT_EQ(TextDoc::Alive(), 0);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

TEST_F(DocumentTest, RecentFilesKeepTheLastFourFirstAndRoundTripThroughTheProfile)
{
    // With four slots, a, b, c, d gives d c b a; e pushes a out to give e d c b; adding c again
    // moves it to the front to give c e d b.
    for (const char* name : {"a.tdoc", "b.tdoc", "c.tdoc", "d.tdoc", "e.tdoc", "c.tdoc"})
        m_app.AddToRecentFileList(CString(File(name).string()));
    const std::vector<CString> expected{CString(File("c.tdoc").string()), CString(File("e.tdoc").string()),
                                        CString(File("d.tdoc").string()), CString(File("b.tdoc").string())};
    EXPECT_EQ(RecentFiles(), expected);

    // ExitInstance writes the list to the profile under "Recent File List" as File1 to File4.
    m_app.ExitInstance();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File1"), expected[0]);
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File4"), expected[3]);
    m_app.LoadStdProfileSettings(4);
    EXPECT_EQ(RecentFiles(), expected);

    // Fewer entries later: the ones beyond go from the profile.
    m_app.m_pRecentFileList->Remove(0);
    m_app.m_pRecentFileList->Remove(0);
    m_app.ExitInstance();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File3", "gone"), CString("gone"));
}

// The texts and states of a menu's items, as the menu would show them after its update.
std::vector<std::string> ItemsAfterUpdate(CMenu& menu, CCmdTarget* target)
{
    // Runs the menu's update pass first, so the recent-file entries and the enabled states are
    // current.
    vell::UpdateMenuCommands(menu, target);
    std::vector<std::string> items;
    for (QAction* action : menu.GetQMenu()->actions()) {
        if (action->isSeparator())
            continue;
        // Separators are skipped; a disabled item is marked by a " (disabled)" suffix on its text.
        items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)"));
    }
    return items;
}

TEST_F(DocumentTest, RecentFileMenuShowsTheListInPlaceOfItsPlaceholder)
{
    CMenu* file = m_frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    // With an empty list only the disabled placeholder is shown.
    EXPECT_EQ(ItemsAfterUpdate(*file, m_frame),
              (std::vector<std::string>{"&New", "&Open...", "Recent File (disabled)", "E&xit"}));

    MakeFile(File("a.tdoc"), "a");
    MakeFile(File("b.tdoc"), "b");
    m_app.AddToRecentFileList(CString(File("a.tdoc").string()));
    m_app.AddToRecentFileList(CString(File("b.tdoc").string()));
    // Entries show the file name only, numbered from the most recent: b was added last, so it is
    // &1.
    EXPECT_EQ(ItemsAfterUpdate(*file, m_frame),
              (std::vector<std::string>{"&New", "&Open...", "&1 b.tdoc", "&2 a.tdoc", "E&xit"}));
    m_app.m_pRecentFileList->Remove(1);
    EXPECT_EQ(ItemsAfterUpdate(*file, m_frame), (std::vector<std::string>{"&New", "&Open...", "&1 b.tdoc", "E&xit"}));
    // Adding a again puts it first, so b becomes the second entry.
    m_app.AddToRecentFileList(CString(File("a.tdoc").string()));
    ItemsAfterUpdate(*file, m_frame);

    // Choosing an entry opens its file.
    QAction* second = file->GetQMenu()->actions().at(4);
    ASSERT_EQ(second->text(), QString("&2 b.tdoc"));
    second->trigger();
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents()[0]->GetPathName(), CString(File("b.tdoc").string()));
}

TEST_F(DocumentTest, RecentEntryThatFailsToOpenLeavesTheList)
{
    m_app.AddToRecentFileList(CString(File("gone.tdoc").string()));
    MakeFile(File("here.tdoc"), "here");
    m_app.AddToRecentFileList(CString(File("here.tdoc").string()));

    // The second entry is gone.tdoc: it was added first and then pushed down by here.tdoc.
    m_frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);

    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    // The failed entry is removed and the box reports the failure, leaving here.tdoc and three
    // empty slots.
    EXPECT_EQ(RecentFiles(), (std::vector<CString>{CString(File("here.tdoc").string()), "", "", ""}));
}

TEST_F(DocumentTest, OpenCommandOffersTheTemplatesFilterAndOpensTheChoice)
{
    MakeFile(File("picked.tdoc"), "picked");
    m_dialogs.AnswerFile(CString(File("picked.tdoc").string()));

    m_frame->SendMessage(WM_COMMAND, ID_FILE_OPEN);

    ASSERT_EQ(m_dialogs.FileRequests().size(), 1u);
    const vell::FileDialogRequest request = m_dialogs.FileRequests()[0];
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.title, CString("Open"));
    // The filter joins the template's filter name and extension with an "All Files" entry.
    EXPECT_EQ(request.filter, CString("Text Documents (*.tdoc)|*.tdoc|All Files (*.*)|*.*||"));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents()[0]->m_text, CString("picked"));
}

TEST_F(DocumentTest, PrintSetupCommandAsksThePrintDialogForSetUpOnly)
{
    m_frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);

    ASSERT_EQ(m_dialogs.PrintRequests().size(), 1u);
    EXPECT_NE(m_dialogs.PrintRequests()[0].flags & PD_PRINTSETUP, 0u);
}

TEST_F(DocumentTest, ShellOpenRequestsWaitForTheMainWindowAndOpenInOrder)
{
    MakeFile(File("one.tdoc"), "one");
    MakeFile(File("two.tdoc"), "two");
    // Hidden, the main window is not yet ready, so queued shell opens must wait.
    m_frame->ShowWindow(SW_HIDE);
    CCommandLineInfo info;
    info.ParseParam("open", TRUE, FALSE);
    info.ParseParam(File("one.tdoc").c_str(), FALSE, TRUE);
    // With no shell command, processing makes no new document of its own and only queues the file
    // that followed the open flag.
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(m_app.ProcessShellCommand(info));
    m_app.QueueShellOpen(CString(File("missing.tdoc").string()));
    m_app.QueueShellOpen(CString(File("two.tdoc").string()));
    // Does nothing while the frame is hidden.
    m_app.OnShellOpenRequests();
    EXPECT_TRUE(Documents().empty());

    m_frame->ShowWindow(SW_SHOW);
    // Opens the queue in order: one.tdoc from the command line, missing.tdoc (one failure box),
    // then two.tdoc.
    m_app.OnShellOpenRequests();

    std::vector<CString> texts;
    for (TextDoc* document : Documents())
        texts.push_back(document->m_text);
    EXPECT_EQ(texts, (std::vector<CString>{"one", "two"}));
    EXPECT_EQ(m_boxes.Texts().size(), 1u);
    // The queue was emptied by the previous call, so nothing more opens.
    m_app.OnShellOpenRequests();
    EXPECT_EQ(Documents().size(), 2u);
}

TEST(CommandLineTest, ParsesTheSwitchesAndTheFile)
{
    const struct {
        const char* name;
        std::vector<const char*> args;
        int command;
        const char* file;
        const char* shellOpen;
        BOOL embedded;
        BOOL automated;
    } rows[] = {
        {"nothing", {}, CCommandLineInfo::FileNew, "", "", FALSE, FALSE},
        {"bare path", {"design.vkd"}, CCommandLineInfo::FileOpen, "design.vkd", "", FALSE, FALSE},
        {"open request", {"--open", "/tmp/a b.vkd"}, CCommandLineInfo::FileNew, "", "/tmp/a b.vkd", FALSE, FALSE},
        {"open without a file", {"--open"}, CCommandLineInfo::FileNew, "", "", FALSE, FALSE},
        {"embedding", {"--embedding"}, CCommandLineInfo::FileNothing, "", "", TRUE, FALSE},
        {"automation", {"-Automation"}, CCommandLineInfo::FileNothing, "", "", FALSE, TRUE},
        {"print", {"--print", "x.vkd"}, CCommandLineInfo::FilePrint, "x.vkd", "", FALSE, FALSE},
        {"register", {"--regserver"}, CCommandLineInfo::AppRegister, "", "", FALSE, FALSE},
        {"unknown switch ignored", {"--verbose", "b.vkd"}, CCommandLineInfo::FileOpen, "b.vkd", "", FALSE, FALSE},
        {"open then bare", {"--open", "a.vkd", "b.vkd"}, CCommandLineInfo::FileOpen, "b.vkd", "a.vkd", FALSE, FALSE},
    };
    for (const auto& row : rows) {
        DocApp app;
        // argv[0] is the program name; the parser reads only the arguments after it.
        std::vector<char*> argv{const_cast<char*>("vellichord")};
        for (const char* arg : row.args)
            argv.push_back(const_cast<char*>(arg));
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(static_cast<int>(info.m_nShellCommand), row.command) << row.name;
        EXPECT_EQ(info.m_strFileName, CString(row.file)) << row.name;
        EXPECT_EQ(info.m_strShellOpenFile, CString(row.shellOpen)) << row.name;
        EXPECT_EQ(info.m_bRunEmbedded, row.embedded) << row.name;
        EXPECT_EQ(info.m_bRunAutomated, row.automated) << row.name;
    }
}

TEST_F(DocumentTest, FilesDroppedOnTheFrameOpenAsDocumentsOnceItAcceptsThem)
{
    MakeFile(File("one.tdoc"), "one");
    MakeFile(File("two.tdoc"), "two");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(File("one.tdoc").string())),
                   QUrl::fromLocalFile(QString::fromStdString(File("two.tdoc").string()))});
    QMimeData web;
    web.setUrls({QUrl("https://example.com/three.tdoc")});
    // Sends a drag-enter and then a drop to the frame's widget; a refused enter means no drop is
    // sent, and the result is whether the drop was accepted.
    const auto drop = [&](const QMimeData& data) {
        QWidget& widget = *m_frame->GetWidget();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &dropped);
        return dropped.isAccepted();
    };

    // Before DragAcceptFiles the frame refuses the drag at the enter stage.
    EXPECT_FALSE(drop(files)) << "a frame takes no drops until it asks for them";
    m_frame->DragAcceptFiles();
    // A non-local URL is refused even after the frame accepts files, and nothing opens.
    EXPECT_FALSE(drop(web)) << "only local files";
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(drop(files));
    const std::vector<TextDoc*> documents = Documents();
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]->m_text, CString("one"));
    EXPECT_EQ(documents[1]->m_text, CString("two"));
}

TEST(DropFilesTest, QueriesCountAndPathsAndRefuseReleasedHandles)
{
    HDROP drop = vell::MakeDrop({"/tmp/a.vkd", "/tmp/longer-name.vkd"});
    // The index 0xFFFFFFFF asks for the number of paths.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    // A null buffer returns the path's length without a terminator: "/tmp/longer-name.vkd" has 20
    // characters.
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 20u);
    char small[8];
    // An 8-byte buffer takes 7 characters plus the terminator, and 7 is what is returned.
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 7u);
    EXPECT_STREQ(small, "/tmp/lo");
    // An index past the last path returns 0.
    EXPECT_EQ(DragQueryFile(drop, 2, small, sizeof small), 0u);
    DragFinish(drop);
    // After DragFinish the handle answers every query with 0.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u);
    DragFinish(drop); // released twice: nothing happens
}

} // namespace
