// Copy, paste and duplicate of the layout view over the offscreen platform's real clipboard.
#include "app/resource.h"
#include "app/tests/LayoutViewFixture.h"
#include "framework/IComponent.h"
#include "framework/IPort.h"
#include "model/CDS_ComponentMgr.h"
#include "model/CDS_UndoRedoMgr.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "model/ISubsystem.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

std::string BlockBytes(HGLOBAL block)
{
    // Copies the whole block while it is locked and unlocks it before returning.
    const std::size_t size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    std::string copy(static_cast<const char*>(bytes), size);
    GlobalUnlock(block);
    return copy;
}

HGLOBAL BlockOf(const std::string& bytes)
{
    // A movable, shareable block of exactly the string's size. The caller owns it: it either hands
    // it to the clipboard or frees it with GlobalFree.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// What the clipboard holds under the layout format; empty when nothing.
std::string ClipboardBytes()
{
    // A marker the layout format never holds, so a failure to open shows up in a comparison rather
    // than reading as "nothing".
    if (!OpenClipboard(nullptr))
        return "<cannot open>";
    HANDLE block = GetClipboardData(g_nCopySelectionFormat);
    // No data under the format gives the empty string.
    std::string bytes = block != nullptr ? BlockBytes(static_cast<HGLOBAL>(block)) : std::string();
    // Closing here lets later OpenClipboard calls in the same test succeed.
    CloseClipboard();
    return bytes;
}

void PutOnClipboard(const std::string& bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard takes ownership of the block once SetClipboardData succeeds, so the test never
    // frees it.
    SetClipboardData(g_nCopySelectionFormat, BlockOf(bytes));
    CloseClipboard();
}

// The progress window: what it was told, and whether it is shown.
class RecordingProgress : public IProgressWindowSink {
public:
    // Positions and texts are appended in call order; shown follows the last show or hide call.
    std::vector<int> positions;
    std::vector<CString> texts;
    bool shown = false;

    void SetProgressPos(int position) override { positions.push_back(position); }
    void SetProgressText(const CString& text) override { texts.push_back(text); }
    void HideProgress() override { shown = false; }
    void ShowProgress(HBITMAP, int, const CString&) override { shown = true; }
    void ShowProgressBitmap(UINT, int, const CString&) override { shown = true; }
    // The animated form both shows the window and records its position and text. The paste's
    // progress entries come from here and from the two setters.
    void ShowProgressAnimation(UINT, int, int position, const CString& text) override
    {
        shown = true;
        positions.push_back(position);
        texts.push_back(text);
    }
};

class LayoutViewClipboardTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        // Progress calls from the paste reach the recorder through the main frame.
        m_mainFrame.progress = &m_progress;
        // Every message box is recorded and answered with IDOK. The previous service is kept so
        // TearDown can put it back.
        m_savedBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        vell::SetMessageBoxService(m_savedBoxes);
        LayoutViewTest::TearDown();
    }

    std::vector<IExtObject*> Selected()
    {
        std::vector<IExtObject*> objects;
        // Walks the selection from head to tail, so entries come out in selection order.
        for (POSITION position = View().m_Selection.GetHeadPosition(); position != nullptr;)
            objects.push_back(View().m_Selection.GetNext(position));
        return objects;
    }
    CRect SelectedGroup()
    {
        CRect group;
        // The bounding rectangle of every selected object, used to compare where groups land.
        View().m_Selection.GetBoundingRect(group);
        return group;
    }

    std::vector<CString> m_boxes;
    vell::MessageBoxService m_savedBoxes;
    RecordingProgress m_progress;
};

TEST_F(LayoutViewClipboardTest, CopyWritesTheSelectionListWithNamesClassesAndTheLinksAmongIt)
{
    Select({static_cast<IExtObject*>(m_rectangle), m_laser, m_attenuator});
    // Sent as a command message, so the copy goes through the view's command routing.
    View().SendMessage(WM_COMMAND, ID_EDIT_COPY);
    const std::string bytes = ClipboardBytes();
    ASSERT_FALSE(bytes.empty());

    // The head of the record, read by hand: the list's header, its version, the count and the first
    // entry's names, a drawing object marked by the layout-object interface.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CDS_ComponentMgr header;
    // Reads only the base part of the list's header. The list's own fields follow and are read by
    // hand below.
    header.CExtObject::Serialize(ar);
    CString version;
    LONG count = 0;
    CString library, kind, classId;
    // Order in the record: version, entry count, then the first entry's library, kind and class
    // id.
    ar >> version >> count >> library >> kind >> classId;
    EXPECT_EQ(version, "$VER 1.0");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kind, "Rectangle");
    GUID clsid = GUID_NULL;
    ASSERT_TRUE(vell::GuidFromString(classId, clsid)) << classId;
    EXPECT_EQ(clsid, IID_ILayoutObject);
    // Abort closes the archive without completing the partial read.
    ar.Abort();

    // All of it: the same objects again, the link between the two components kept, the one to the
    // receiver (not copied) gone.
    CDS_ComponentMgr loaded;
    CString error;
    HGLOBAL block = BlockOf(bytes);
    // Parses a whole block into the list, writing a message into error on failure. The test frees
    // the block itself afterwards.
    ASSERT_TRUE(LayoutViewClipboard::LoadSelectionArchive(block, loaded, error)) << error;
    GlobalFree(block);
    ASSERT_EQ(loaded.GetCount(), 3);
    POSITION position = loaded.GetHeadPosition();
    EXPECT_NE(dynamic_cast<CDS_Rectangle*>(loaded.GetNext(position)), nullptr);
    IExtObject* laser = loaded.GetNext(position);
    IExtObject* attenuator = loaded.GetNext(position);
    EXPECT_EQ(laser->GetName(), m_laser->GetName());
    EXPECT_EQ(attenuator->GetName(), m_attenuator->GetName());
    IPort* out = subsystem::PortNamed(laser, "Out");
    ASSERT_NE(out->GetConnectedPort(), nullptr);
    EXPECT_EQ(out->GetConnectedPort(), subsystem::PortNamed(attenuator, "In"));
    // In the layout the attenuator's Out port leads to the receiver, which was not copied, so that
    // link is dropped.
    EXPECT_EQ(subsystem::PortNamed(attenuator, "Out")->GetConnectedPort(), nullptr);
}

TEST_F(LayoutViewClipboardTest, TwoPastesLandAtTheSameCornerAndEachUndoesAlone)
{
    Select({m_laser, m_attenuator});
    View().Clipboard().CopySelectionToClipboard();
    const int before = DesignVersion().GetCount();

    View().SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    // The share of components pasted before each one, in percent.
    EXPECT_EQ(m_progress.positions, (std::vector<int>{0, 0, 50}));
    ASSERT_EQ(m_progress.texts.size(), 3u);
    EXPECT_EQ(m_progress.texts[0], "Pasting Clipboard");
    EXPECT_EQ(m_progress.texts[2], "Pasting component: " + m_attenuator->GetName());
    EXPECT_FALSE(m_progress.shown);
    const std::vector<IExtObject*> first = Selected();
    ASSERT_EQ(first.size(), 2u);
    const CRect firstGroup = SelectedGroup();
    // FALSE pastes at the default corner rather than at the given point. The second paste lands
    // where the first did.
    View().Clipboard().PasteFromClipboard(FALSE, 5, 5);
    const std::vector<IExtObject*> second = Selected();
    ASSERT_EQ(second.size(), 2u);
    // Each paste adds the two copied components.
    EXPECT_EQ(DesignVersion().GetCount(), before + 4);
    EXPECT_EQ(SelectedGroup(), firstGroup);
    // Near the corner: 5 inside the sheet, then snapped.
    EXPECT_LE(firstGroup.left, 5 + CDS_Properties::GetHorizontalSpacing());
    EXPECT_LE(firstGroup.top, 5 + CDS_Properties::GetVerticalSpacing());
    EXPECT_GE(firstGroup.left, 0);
    EXPECT_GE(firstGroup.top, 0);
    // The copies are new objects with numbers of their own, linked among themselves.
    EXPECT_NE(first[0]->GetID(), m_laser->GetID());
    EXPECT_NE(first[0]->GetID(), second[0]->GetID());
    // The second group's link joins its own two copies, not the first group's.
    EXPECT_EQ(subsystem::PortNamed(second[0], "Out")->GetConnectedPort(), subsystem::PortNamed(second[1], "In"));
    EXPECT_TRUE(m_document->IsModified());
    // Both groups drawn over each other at the corner, selected, their link between them.
    Pump();
    const QImage picture = vell::test::GrabWidget(*m_view->GetWidget());
    ASSERT_FALSE(picture.isNull());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "layout_pasted_twice",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    // Each paste is its own undo record. One undo removes only the second group, and a redo brings
    // back exactly one.
    View().OnEditUndo();
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
    EXPECT_EQ(DesignVersion().Find(second[0]), nullptr);
    EXPECT_NE(DesignVersion().Find(first[0]), nullptr);
    View().OnEditUndo();
    EXPECT_EQ(DesignVersion().GetCount(), before);
    View().OnEditRedo();
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LayoutViewClipboardTest, PastingAtAPointPutsTheGroupsCornerThere)
{
    Select({m_rectangle, m_label});
    View().Clipboard().CopySelectionToClipboard();
    // TRUE pastes at the given point: the group's top-left becomes the grid snap of (300, 320).
    View().Clipboard().PasteFromClipboard(TRUE, 300, 320);
    const CRect group = SelectedGroup();
    const CPoint snapped = View().m_Grid.SnapPoint(300, 320);
    EXPECT_EQ(group.TopLeft(), snapped);
}

TEST_F(LayoutViewClipboardTest, ASubsystemIsPastedWithWhatItHolds)
{
    Select({static_cast<IExtObject*>(m_subsystem)});
    View().Clipboard().CopySelectionToClipboard();
    View().Clipboard().PasteFromClipboard(FALSE, 5, 5);
    ASSERT_EQ(Selected().size(), 1u);
    auto* copy = dynamic_cast<ISubsystem*>(Selected()[0]);
    ASSERT_NE(copy, nullptr);
    // The copy carries its inner layout's one object.
    EXPECT_EQ(copy->GetInnerLayout()->GetCount(), 1);
    EXPECT_EQ(DesignVersion().CheckNumberIndex(), "");
}

// Bytes from anywhere under the layout format: nothing added, the clipboard kept, the error told,
// the progress window hidden.
TEST_F(LayoutViewClipboardTest, TruncatedOrForeignDataChangesNothing)
{
    Select({m_laser, m_attenuator, m_rectangle});
    View().Clipboard().CopySelectionToClipboard();
    const std::string good = ClipboardBytes();
    const int before = DesignVersion().GetCount();
    // Cut at 200, 40 and 3 bytes, then 64 bytes of 0xff, then plain text.
    const std::vector<std::string> cases = {
        good.substr(0, 200),
        good.substr(0, 40),
        good.substr(0, 3),
        std::string(64, '\xff'),
        std::string("not an archive at all"),
    };
    for (const std::string& bytes : cases) {
        // The size tells which case failed.
        SCOPED_TRACE(bytes.size());
        PutOnClipboard(bytes);
        // Cleared each round so the box count belongs to this paste alone.
        m_boxes.clear();
        View().Clipboard().PasteFromClipboard(FALSE, 5, 5);
        EXPECT_EQ(DesignVersion().GetCount(), before);
        EXPECT_EQ(View().GetSelectionCount(), 0);
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_FALSE(m_progress.shown);
        // The paste leaves the bad bytes on the clipboard untouched.
        EXPECT_EQ(ClipboardBytes(), bytes);
        // The clipboard was closed again.
        ASSERT_TRUE(OpenClipboard(nullptr));
        CloseClipboard();
    }
    // Nothing went into the history either.
    View().OnEditUndo();
    EXPECT_EQ(DesignVersion().GetCount(), before);
}

TEST_F(LayoutViewClipboardTest, DuplicateAddsCopiesOneGridStepOnLeavingTheClipboardAlone)
{
    // A marker on the clipboard shows that Duplicate never goes through it.
    PutOnClipboard("kept");
    Select({m_laser, m_rectangle});
    const CRect original = SelectedGroup();
    const int before = DesignVersion().GetCount();
    View().SendMessage(WM_COMMAND, ID_EDIT_DUPLICATE);
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
    ASSERT_EQ(Selected().size(), 2u);
    EXPECT_NE(Selected()[0], m_laser);
    // The expected corner is the original one moved by one horizontal and one vertical spacing,
    // then snapped.
    const CPoint corner = View().m_Grid.SnapPoint(original.left + CDS_Properties::GetHorizontalSpacing(),
                                                  original.top + CDS_Properties::GetVerticalSpacing());
    EXPECT_EQ(SelectedGroup().TopLeft(), corner);
    EXPECT_EQ(SelectedGroup().Size(), original.Size());
    // Guards against a zero offset, where the corner check could pass with the copies lying over
    // the originals.
    EXPECT_NE(corner, original.TopLeft());
    EXPECT_EQ(ClipboardBytes(), "kept");

    // The context menu's Duplicate does the same; one undo takes one duplicate away.
    View().SendMessage(WM_COMMAND, ID_LAYOUT_DUPLICATE);
    EXPECT_EQ(DesignVersion().GetCount(), before + 4);
    View().OnEditUndo();
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
}

// A design version numbers its objects in 12 bits. A paste or a duplicate that needs more numbers
// than are left is refused with the limit and its count before anything changes: the saved file and
// the history stay as they were. One that needs exactly what is left goes in.
TEST_F(LayoutViewClipboardTest, APastePastTheNumbersOfADesignVersionIsRefusedBeforeAnythingChanges)
{
    Select({m_laser, m_attenuator});
    View().Clipboard().CopySelectionToClipboard();
    // Drawing objects take numbers as components do.
    std::vector<IExtObject*> fillers;
    // Adds free count minus one rectangles, leaving exactly one number.
    for (int room = DesignVersion().GetFreeNumberCount(); room > 1; --room) {
        auto* rectangle = new CDS_Rectangle;
        subsystem::PlaceOn(DesignVersion(), static_cast<IExtObject*>(rectangle));
        fillers.push_back(rectangle);
    }
    ASSERT_EQ(DesignVersion().GetFreeNumberCount(), 1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Saves to a temporary folder and reads the bytes back. Equal files after a refused edit show
    // the document did not change.
    const auto saved = [&] {
        const std::string path = folder.filePath("full.vkd").toStdString();
        EXPECT_TRUE(m_document->OnSaveDocument(path.c_str()));
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string before = saved();
    CDS_UndoRedoMgr& history = DesignVersion().GetUndoRedoMgr();
    // Record count and current record, to show that a refusal neither pushes a record nor moves
    // the history cursor.
    const int records = history.GetCount();
    CDS_UndoRedo* current = history.GetCurrentRecord();

    const std::vector<std::pair<const char*, UINT>> edits = {{"paste", ID_EDIT_PASTE}, {"duplicate", ID_EDIT_DUPLICATE}};
    for (const auto& [edit, command] : edits) {
        SCOPED_TRACE(edit);
        // Selected again each round, so Duplicate has the same two objects the clipboard holds.
        Select({m_laser, m_attenuator});
        m_boxes.clear();
        View().SendMessage(WM_COMMAND, command);
        ASSERT_EQ(m_boxes.size(), 1u);
        const std::string text = static_cast<LPCTSTR>(m_boxes[0]);
        EXPECT_NE(text.find(std::string("The ") + edit + " would add 2 objects"), std::string::npos) << text;
        EXPECT_NE(text.find("room for 1 more"), std::string::npos) << text;
        // 4095 is one less than 2^12, the 12-bit numbering the comment above the test names.
        EXPECT_NE(text.find("at most 4095"), std::string::npos) << text;
        EXPECT_FALSE(m_progress.shown);
        EXPECT_EQ(history.GetCount(), records);
        EXPECT_EQ(history.GetCurrentRecord(), current);
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(DesignVersion().CheckNumberIndex(), "");
    }

    // Room for exactly the two copies: the paste goes in, numbered.
    View().ClearSelection();
    // The test releases the removed filler itself after taking it off the sheet, which leaves
    // exactly two free numbers.
    DesignVersion().Remove(fillers.back());
    fillers.back()->Release();
    m_boxes.clear();
    View().SendMessage(WM_COMMAND, ID_EDIT_PASTE);
    EXPECT_TRUE(m_boxes.empty());
    ASSERT_EQ(Selected().size(), 2u);
    EXPECT_NE(Selected()[0]->GetNumber(), 0);
    EXPECT_NE(Selected()[1]->GetNumber(), 0);
    // The two copies use exactly the two free numbers, leaving none.
    EXPECT_EQ(DesignVersion().GetFreeNumberCount(), 0);
    EXPECT_EQ(DesignVersion().CheckNumberIndex(), "");
}

// The fuzz target's seeds: selections of the demo-like layout as the clipboard holds them, written
// here when VELL_UPDATE_FUZZ_CORPUS is set, and checked to paste as the objects they were.
TEST_F(LayoutViewClipboardTest, FuzzSeedsPasteAsTheSelectionsTheyHold)
{
    const std::filesystem::path corpus = vell::test::paths::ClipboardCorpus();
    struct Seed {
        const char* name;
        std::vector<IExtObject*> objects;
    };
    const std::vector<Seed> seeds = {
        {"components", {m_laser, m_attenuator, m_receiver}},
        {"drawing", {m_rectangle, m_label}},
        {"subsystem", {m_subsystem}},
        {"everything", {m_laser, m_attenuator, m_receiver, m_subsystem, m_label, m_rectangle}},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        // Only when the variable is set are the seeds rewritten from the fixture's layout.
        // Otherwise the stored files are read as they are.
        if (std::getenv("VELL_UPDATE_FUZZ_CORPUS") != nullptr) {
            View().ClearSelection();
            for (IExtObject* object : seed.objects)
                View().m_Selection.AddTail(object);
            View().Clipboard().CopySelectionToClipboard();
            const std::string bytes = ClipboardBytes();
            // The temporary stream is closed at the end of the statement, so the read below sees
            // the new bytes.
            std::ofstream(corpus / seed.name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::ifstream in(corpus / seed.name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        HGLOBAL block = BlockOf(bytes);
        CDS_ComponentMgr loaded;
        CString error;
        // The seeds are loaded through the same entry point the fuzz target uses. Entries must
        // come back in selection order with the same names.
        EXPECT_TRUE(LayoutViewClipboard::LoadSelectionArchive(block, loaded, error)) << error;
        GlobalFree(block);
        ASSERT_EQ(loaded.GetCount(), static_cast<int>(seed.objects.size()));
        POSITION position = loaded.GetHeadPosition();
        for (IExtObject* object : seed.objects)
            EXPECT_EQ(loaded.GetNext(position)->GetName(), object->GetName());
    }
}

} // namespace
