/*
 * Drives a sheet's undo history through the same steps the editing tools take and checks the
 * sheet, the project callbacks and object lifetimes after each one. The fixture builds a layout
 * and a recording system manager that the scoped application services hand out as the active one.
 * Add, Link, Delete and Move each change the sheet and push one record, so the history's order
 * matches the call order. Sheet renders the outcome as a comparable line, and Block's live counter
 * shows which objects the history still holds or has destroyed.
 */
#include "model/AppServices.h"
#include "model/CDS_Layout.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoAdd.h"
#include "model/CDS_UndoRedoDelete.h"
#include "model/CDS_UndoRedoLink.h"
#include "model/CDS_UndoRedoMove.h"

#include "framework/CDS_Component.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// {3F1C6A2E-77B0-4D3A-9C55-6E0F2B1D8A94}
constexpr GUID kBlockSignal{0x3F1C6A2E, 0x77B0, 0x4D3A, {0x9C, 0x55, 0x6E, 0x0F, 0x2B, 0x1D, 0x8A, 0x94}};

// A component with one input and one output; every live block is counted, so a test sees which
// objects the history destroyed and that none is left behind.
class Block : public CDS_Component {
public:
    explicit Block(const char* name)
    {
        SetName(name);
        AddPort(0, 0.5, "In", 0, &kBlockSignal);
        AddPort(2, 0.5, "Out", 1, &kBlockSignal);
        // Counted only once the ports exist, so the destructor's decrement always pairs with a
        // finished construction.
        ++Live();
    }
    ~Block() override { --Live(); }
    static int& Live()
    {
        // Shared by every test; TearDown expects it back at zero, so a block leaked by one test
        // shows up as a failure there.
        static int live = 0;
        return live;
    }
    IPort* Port(const char* name) { return dynamic_cast<IPort*>(GetPorts()->FindByName(name)); }
};

// Records what the history tells the project, and finds objects on one sheet by identifier.
class RecordingSystemManager : public CDS_SystemManager {
public:
    explicit RecordingSystemManager(CDS_Layout& layout) : m_layout(layout) {}

    LONG UpdateComponent(DWORD id, LONG action, LONG) override
    {
        // Any action other than an addition is written as a removal, so the test sequences hold
        // only these two words.
        told.push_back(std::string(action == UPDATE_ACTION_ADDED ? "added " : "removed ") + NameOf(id));
        return 1;
    }
    void ShowProgressAnimation(UINT animation, int lastFrame, int position, CString text) override
    {
        told.push_back("progress " + std::to_string(animation) + " " + std::to_string(lastFrame) + " "
                       + std::to_string(position) + " " + std::string(text));
    }
    void HideProgress() override { told.push_back("hide progress"); }
    void UpdateReportTab() override { told.push_back("report"); }
    void RefillResultsTab() override { told.push_back("results"); }
    void UpdateSweepPage() override { told.push_back("sweep"); }
    void UpdateParameterGroups() override { told.push_back("groups"); }
    IExtObject* GetObjectFromID(DWORD id) override { return m_layout.FindByID(id); }

    std::string NameOf(DWORD id)
    {
        IExtObject* object = m_layout.FindByID(id);
        // An identifier the sheet no longer knows is written as "#" and part of the identifier, so
        // a call about a removed object is still recorded.
        return object != nullptr ? std::string(object->GetName()) : "#" + std::to_string(id & 0xFFFF0000);
    }

    std::vector<std::string> told;

private:
    CDS_Layout& m_layout;
};

class UndoRedoTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_layout = std::make_unique<CDS_Layout>();
        m_systemManager = std::make_unique<RecordingSystemManager>(*m_layout);
        vell::AppServices services;
        // The lambda reads the member on each call rather than capturing the pointer, so it always
        // reaches the manager this fixture owns.
        services.activeSystemManager = [this] { return m_systemManager.get(); };
        m_services.emplace(services);
    }
    void TearDown() override
    {
        // The sheet and its history go while the scoped services still point at the system
        // manager; the blocks set aside are released only after that.
        m_layout.reset();
        m_services.reset();
        for (Block* block : m_aside)
            block->Release();
        EXPECT_EQ(Block::Live(), 0) << "every object is released once the sheet and its history are gone";
    }

    // Places a new block as the tools do: numbered, listed with the reference its creation gave,
    // then recorded.
    Block* Add(const char* name)
    {
        auto* block = new Block(name);
        // The extra reference is the one the sheet's list keeps, beside the one the record takes
        // in AddObject.
        block->AddRef();
        m_layout->Adopt(block);
        m_layout->AddTail(static_cast<IExtObject*>(block));
        auto* record = new CDS_UndoRedoAdd;
        record->AddObject(block);
        m_layout->AddUndoRecord(record);
        m_blocks[name] = block;
        return block;
    }

    // Connects from's output to to's input, recorded as a link edit.
    void Link(const char* from, const char* to)
    {
        auto* record = new CDS_UndoRedoLink;
        // The record keeps the links before and after the connection, so undo and redo can restore
        // either state.
        record->CaptureLinksBefore(m_layout.get());
        ASSERT_TRUE(m_blocks[from]->Port("Out")->Connect(m_blocks[to]->Port("In"), TRUE));
        record->CaptureLinksAfter(m_layout.get());
        m_layout->AddUndoRecord(record);
    }

    // Removes the blocks with their links, recorded as the delete tool does.
    void Delete(std::vector<const char*> names)
    {
        CDS_ComponentMgr selection;
        for (const char* name : names)
            selection.AddTail(static_cast<IExtObject*>(m_blocks[name]));
        auto* record = new CDS_UndoRedoDelete;
        record->SetObjects(&selection);
        record->CaptureLinksBefore(m_layout.get());
        for (const char* name : names) {
            // The block's ports are reset before it leaves the sheet, and the record captures the
            // links only after that, so undo must restore both links of B.
            m_blocks[name]->ResetPorts();
            m_layout->RemoveByID(m_blocks[name]->GetID());
        }
        record->CaptureLinksAfter(m_layout.get());
        m_layout->AddUndoRecord(record);
        // The local list is emptied before it goes out of scope, so it no longer lists blocks the
        // sheet and the record still hold.
        selection.RemoveAll();
    }

    // Moves the blocks right by dx, recorded as the select tool does.
    void Move(std::vector<const char*> names, int dx)
    {
        CDS_ComponentMgr selection;
        for (const char* name : names)
            selection.AddTail(static_cast<IExtObject*>(m_blocks[name]));
        auto* record = new CDS_UndoRedoMove;
        // The record stores positions, not the offset: in MovesStopAtAnObjectThatIsGone, undoing
        // the first move puts A at 0 even though the later move was never undone.
        record->SetOldPositions(&selection);
        for (const char* name : names) {
            CRect rect = m_blocks[name]->GetRect();
            rect.OffsetRect(dx, 0);
            m_blocks[name]->SetRect(rect, TRUE);
        }
        record->SetNewPositions(&selection);
        m_layout->AddUndoRecord(record);
        selection.RemoveAll();
    }

    // The sheet as a line: its objects in list order with their left edges, then its links.
    std::string Sheet()
    {
        std::string text;
        std::vector<std::string> links;
        // A three-block example with two links gives "A@0 B@30 C@0 | A>B B>C"; an empty sheet
        // gives just "|".
        for (POSITION position = m_layout->GetHeadPosition(); position != nullptr;) {
            auto* block = dynamic_cast<Block*>(m_layout->GetNext(position));
            text += std::string(block->GetName()) + "@" + std::to_string(block->GetRect().left) + " ";
            IPort* out = block->Port("Out");
            if (IPort* peer = out->GetConnectedPort())
                links.push_back(std::string(block->GetName()) + ">" + std::string(peer->GetOwner()->GetName()));
        }
        // Links are sorted so the line does not depend on the order of objects in the list.
        std::sort(links.begin(), links.end());
        text += "|";
        for (const std::string& link : links)
            text += " " + link;
        return text;
    }

    std::optional<vell::test::ScopedAppServices> m_services;
    std::unique_ptr<CDS_Layout> m_layout;
    std::unique_ptr<RecordingSystemManager> m_systemManager;
    std::map<std::string, Block*> m_blocks;
    std::vector<Block*> m_aside; // blocks the test took off the sheet itself
};

} // namespace

TEST_F(UndoRedoTest, AddedObjectsComeAndGoInOrder)
{
    Add("A");
    Add("B");
    vell::ScriptedMessageBoxes boxes;
    struct Step {
        const char* command;
        std::string sheet;
        int live;
    };
    // The third undo and the third redo each find nothing and raise one message box; the live
    // count stays 2 because undone additions are still held by their records.
    const std::vector<Step> steps{
        {"undo", "A@0 |", 2},  {"undo", "|", 2},      {"undo", "|", 2},
        {"redo", "A@0 |", 2},  {"redo", "A@0 B@0 |", 2}, {"redo", "A@0 B@0 |", 2},
    };
    for (const Step& step : steps) {
        if (std::string(step.command) == "undo")
            m_layout->Undo();
        else
            m_layout->Redo();
        EXPECT_EQ(Sheet(), step.sheet) << step.command;
        EXPECT_EQ(Block::Live(), step.live) << step.command;
    }
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Nothing to undo.", "Nothing to redo."}));
}

TEST_F(UndoRedoTest, UndoTellsTheProjectAndRefreshesItsPages)
{
    Add("A");
    m_layout->Undo();
    m_layout->Redo();
    // Each step is bracketed by the progress message and its hiding, with the object's change and
    // the four page refreshes in between, in this order.
    EXPECT_EQ(m_systemManager->told,
              (std::vector<std::string>{
                  "progress 221 30 50 Undoing last operation...", "removed A", "report", "results", "sweep", "groups",
                  "hide progress", "progress 221 30 50 Redoing last operation...", "added A", "report", "results",
                  "sweep", "groups", "hide progress"}));
}

TEST_F(UndoRedoTest, AddingAfterUndoDropsTheUndoneRecordAndItsObjects)
{
    Add("A");
    m_layout->Undo();
    Add("C");
    // Adding after an undo drops the undone add record, and with it the last reference to A.
    EXPECT_EQ(Block::Live(), 1) << "A was off the sheet and only its record held it";
    EXPECT_EQ(m_layout->GetUndoRedoMgr().GetCount(), 1);
    EXPECT_EQ(m_layout->GetUndoRedoMgr().GetCurrentRecord(),
              static_cast<CDS_UndoRedo*>(m_layout->GetUndoRedoMgr().GetHead()->GetObject()));
    EXPECT_EQ(Sheet(), "C@0 |");
}

TEST_F(UndoRedoTest, AHistoryCutShortStepsThroughWhatIsLeft)
{
    Add("A");
    Add("B");
    Add("C");
    m_layout->Undo();
    m_layout->Undo();
    Add("D");
    // The undone additions of B and C are both dropped, which leaves the records for A and D.
    ASSERT_EQ(m_layout->GetUndoRedoMgr().GetCount(), 2);
    vell::ScriptedMessageBoxes boxes;
    struct Step {
        const char* command;
        std::string sheet;
    };
    const std::vector<Step> steps{
        {"undo", "A@0 |"}, {"undo", "|"}, {"undo", "|"}, {"redo", "A@0 |"}, {"redo", "A@0 D@0 |"}, {"redo", "A@0 D@0 |"},
        {"undo", "A@0 |"}, {"redo", "A@0 D@0 |"},
    };
    for (const Step& step : steps) {
        if (std::string(step.command) == "undo")
            m_layout->Undo();
        else
            m_layout->Redo();
        EXPECT_EQ(Sheet(), step.sheet) << step.command;
    }
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Nothing to undo.", "Nothing to redo."}));
}

TEST_F(UndoRedoTest, RemovedObjectsComeBackWithTheirLinks)
{
    Add("A");
    Add("B");
    Add("C");
    Link("A", "B");
    Link("B", "C");
    Move({"B"}, 30);
    ASSERT_EQ(Sheet(), "A@0 B@30 C@0 | A>B B>C");

    Delete({"B"});
    EXPECT_EQ(Sheet(), "A@0 C@0 |");
    m_layout->Undo();
    // The restored block goes to the end of the list, so the order changes from A, B, C to A, C,
    // B.
    EXPECT_EQ(Sheet(), "A@0 C@0 B@30 | A>B B>C") << "back at the end of the list, linked again";
    m_layout->Redo();
    EXPECT_EQ(Sheet(), "A@0 C@0 |");

    // Every record undone in turn: the delete, the move, both links, the three additions.
    m_layout->Undo();
    // The previous undo brought B back at 30; this one undoes the move and puts B back at 0.
    m_layout->Undo();
    EXPECT_EQ(Sheet(), "A@0 C@0 B@0 | A>B B>C");
    m_layout->Undo();
    // Link records are undone newest first, so B>C goes before A>B.
    EXPECT_EQ(Sheet(), "A@0 C@0 B@0 | A>B");
    m_layout->Undo();
    EXPECT_EQ(Sheet(), "A@0 C@0 B@0 |");
}

TEST_F(UndoRedoTest, MovesStopAtAnObjectThatIsGone)
{
    Add("A");
    Add("B");
    Move({"A", "B"}, 10);
    // The second move lists B before A, so its record reaches B first; the two records list their
    // objects in opposite orders.
    Move({"B", "A"}, 5);
    ASSERT_EQ(Sheet(), "A@15 B@15 |");

    // B taken off the sheet outside the history.
    Block* b = m_blocks["B"];
    m_layout->RemoveByID(b->GetID());
    m_aside.push_back(b);
    m_layout->Undo();
    // The current record still steps back past this move even though nothing moved.
    EXPECT_EQ(Sheet(), "A@15 |") << "B comes first in the record: nothing moves";
    m_layout->Undo();
    // A goes to 0, its position before the first move, not to 5, because the records store
    // positions.
    EXPECT_EQ(Sheet(), "A@0 |") << "A comes first: it moves, then the walk stops at B";
}

TEST_F(UndoRedoTest, DroppingTheHistoryGivesBackOnlyWhatIsOffTheSheet)
{
    // In effect: A, B, C added, B removed. Undone: D added, then C removed.
    Add("A");
    Add("B");
    Add("C");
    Delete({"B"});
    Add("D");
    Delete({"C"});
    m_layout->Undo();
    m_layout->Undo();
    ASSERT_EQ(Sheet(), "A@0 C@0 |");
    // Four live: A and C on the sheet, B held by the delete record, and D held by the addition
    // record that was undone.
    ASSERT_EQ(Block::Live(), 4);

    m_layout->GetUndoRedoMgr().DeleteAll();
    // Clearing the history releases only the objects its records alone held; A and C are still in
    // the sheet's list.
    EXPECT_EQ(Block::Live(), 2) << "B (removed) and D (addition undone) go; A and C stay on the sheet";
    EXPECT_EQ(Sheet(), "A@0 C@0 |");
    EXPECT_EQ(m_layout->GetUndoRedoMgr().GetCurrentRecord(), nullptr);
    vell::ScriptedMessageBoxes boxes;
    // With no records left there is nothing to undo, and a message box says so.
    m_layout->Undo();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Nothing to undo."});
}

// More objects than a move record keeps within itself: every one moves back and forth, and the walk
// still stops at the first one that is gone.
TEST_F(UndoRedoTest, AMoveOfManyObjectsMovesEveryOne)
{
    const std::vector<const char*> names{"A", "B", "C", "D", "E"};
    for (const char* name : names)
        Add(name);
    Move(names, 10);
    Move(names, 5);
    ASSERT_EQ(Sheet(), "A@15 B@15 C@15 D@15 E@15 |");
    m_layout->Undo();
    // Each of the five blocks goes back by 5, its position before the second move.
    EXPECT_EQ(Sheet(), "A@10 B@10 C@10 D@10 E@10 |");
    m_layout->Redo();
    EXPECT_EQ(Sheet(), "A@15 B@15 C@15 D@15 E@15 |");

    Block* d = m_blocks["D"];
    m_layout->RemoveByID(d->GetID());
    m_aside.push_back(d);
    m_layout->Undo();
    // A, B and C go back to 10; D is not found, so the walk ends and E stays at 15.
    EXPECT_EQ(Sheet(), "A@10 B@10 C@10 E@15 |") << "the walk stops at D";
}
