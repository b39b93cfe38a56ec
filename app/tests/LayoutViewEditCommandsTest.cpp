// The layout view's editing commands on a real project window: delete of a link and of objects with
// their undo and redo, flip, the stacking order, the properties dispatch and the layout size.
#include "app/resource.h"
#include "app/tests/LayoutViewFixture.h"
#include "app/tests/LinkPoints.h"
#include "platform/qt/testing/UserInput.h"
#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "dialogs/CUID_Component.h"
#include "framework/CDS_Parameter.h"
#include "framework/PARAMETER.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_Port.h"
#include "framework/IPort.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_TextLabel.h"
#include "model/CDS_UndoRedo.h"
#include "model/IRelayPort.h"
#include "platform/base/UiServices.h"
#include "platform/qt/OleDragDrop.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

// Command identifiers sent to the view as WM_COMMAND; each name says which command the number
// drives.
constexpr UINT kDelete = 32906;
constexpr UINT kFlip = 32860;
constexpr UINT kBackOne = 32976;
constexpr UINT kForwardOne = 32977;
constexpr UINT kToBack = 32957;
constexpr UINT kToFront = 32958;
constexpr UINT kComponentProperties = 32918;

// A parameter that counts the writes of its value.
class RecordingParameter : public CDS_Parameter {
public:
    // A float parameter, so the value the dialog writes is a double.
    RecordingParameter() : CDS_Parameter(PARAMETER_TYPE_FLOAT) {}
    void SetFromRecord(PARAMETER record) override
    {
        // Every write path, whether from a record, a direct value or either iteration form, counts
        // once before passing on, so a double write along any of them shows up in writes.
        ++writes;
        CDS_Parameter::SetFromRecord(record);
    }
    IParameter* SetValue(double value) override
    {
        ++writes;
        return CDS_Parameter::SetValue(value);
    }
    void SetIterationFromRecord(int iteration, PARAMETER record) override
    {
        ++writes;
        CDS_Parameter::SetIterationFromRecord(iteration, record);
    }
    void SetIterationValue(int iteration, double value) override
    {
        ++writes;
        CDS_Parameter::SetIterationValue(iteration, value);
    }

    // Reset by the test before each edit so that the count covers one dialog only.
    int writes = 0;
};

class LayoutViewEditCommandsTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        // Boxes are recorded and answered OK without showing; the service in place before is kept
        // so TearDown can put it back.
        m_savedBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            m_boxes.push_back(request.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The old service is restored before the fixture's own teardown, in reverse order of
        // SetUp.
        vell::SetMessageBoxService(m_savedBoxes);
        LayoutViewTest::TearDown();
    }

    // Unlike a pumping helper, this returns as soon as the handler does; tests pump where they
    // need to.
    void Command(UINT id) { View().SendMessage(WM_COMMAND, id); }
    // Find returns non-null only while the object is still in the design version's list.
    BOOL Listed(IExtObject* object) { return DesignVersion().Find(object) != nullptr; }
    // The sheet's objects from back to front.
    std::vector<IExtObject*> Stack()
    {
        std::vector<IExtObject*> objects;
        for (POSITION position = DesignVersion().GetActiveHeadPosition(); position != nullptr;)
            objects.push_back(DesignVersion().GetActiveNext(position));
        return objects;
    }
    // Records in the design version's undo manager; a command that adds one record raises this by
    // one.
    int Records() { return DesignVersion().GetUndoRedoMgr().GetCount(); }
    // The view's picture after an edit's own repaint is the one a full repaint gives: nothing stale
    // is left where the edit took something away.
    void ExpectAsAFullRepaintShowsIt()
    {
        // The first pump lets the edit's own partial repaint finish before the picture is taken.
        Pump();
        const QImage afterEdit = vell::test::GrabWidget(*View().GetWidget());
        // Invalidate then forces a repaint of the whole view, giving the reference picture.
        View().Invalidate();
        Pump();
        const QImage full = vell::test::GrabWidget(*View().GetWidget());
        EXPECT_TRUE(afterEdit == full);
        // On a mismatch both pictures are written to the working folder so the difference can be
        // inspected.
        if (afterEdit != full) {
            afterEdit.save("layout_edit_partial_repaint.actual.png");
            full.save("layout_edit_full_repaint.actual.png");
        }
    }
    IPort* Port(IExtObject* object, const char* name) { return subsystem::PortNamed(object, name); }

    vell::MessageBoxService m_savedBoxes;
    std::vector<CString> m_boxes;
};

TEST_F(LayoutViewEditCommandsTest, DeletingALinkRecordsOnlyTheLinkChangeAndUndoReconnectsIt)
{
    IPort* input = Port(m_attenuator, "In");
    CDS_Link* link = input->GetLink();
    ASSERT_NE(link, nullptr);
    // The delete looks at the last clicked point; a point on the link makes it delete that link
    // rather than the selection.
    View().m_ptLast = vell::test::PointOnLink(*link);
    // A selection beside the link is not part of the link's record.
    Select({m_receiver});
    View().Invalidate();
    const int objects = DesignVersion().GetCount();
    // The flag is cleared so the check below sees the delete's own marking.
    m_document->SetModifiedFlag(FALSE);

    Command(kDelete);
    ExpectAsAFullRepaintShowsIt();
    EXPECT_EQ(input->GetConnectedPort(), nullptr);
    EXPECT_TRUE(Listed(m_receiver));
    // One record, holding only the link; the selected receiver is untouched and still listed.
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(m_document->IsModified());

    Command(ID_EDIT_UNDO);
    // Undo links the attenuator's input back to the laser's output, and the object count never
    // changes because only a link went.
    EXPECT_EQ(input->GetConnectedPort(), Port(m_laser, "Out"));
    EXPECT_EQ(DesignVersion().GetCount(), objects);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(input->GetConnectedPort(), nullptr);
    EXPECT_EQ(DesignVersion().GetCount(), objects);
    // Redo takes only that link away; the attenuator's other link to the receiver stays.
    EXPECT_EQ(Port(m_attenuator, "Out")->GetConnectedPort(), Port(m_receiver, "In"));
}

TEST_F(LayoutViewEditCommandsTest, DeletingTheSelectionTakesItsLinksAlongAndUndoBringsBothBack)
{
    // A point where no link or port lies, so the delete acts on the selection.
    View().m_ptLast = CPoint(600, 420);
    Select({m_attenuator, static_cast<IExtObject*>(m_label)});
    const int objects = DesignVersion().GetCount();
    m_document->SetModifiedFlag(FALSE);

    Command(kDelete);
    // The links that went with the attenuator are wiped too.
    ExpectAsAFullRepaintShowsIt();
    EXPECT_FALSE(Listed(m_attenuator));
    EXPECT_FALSE(Listed(static_cast<IExtObject*>(m_label)));
    // The count falls by exactly two although links went too, so links are not counted among the
    // objects.
    EXPECT_EQ(DesignVersion().GetCount(), objects - 2);
    EXPECT_EQ(Port(m_laser, "Out")->GetConnectedPort(), nullptr);
    EXPECT_EQ(Port(m_receiver, "In")->GetConnectedPort(), nullptr);
    EXPECT_EQ(View().GetSelectionCount(), 0);
    // A single record holds both objects and the links that went with them, and the selection is
    // emptied.
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(m_document->IsModified());

    Command(ID_EDIT_UNDO);
    EXPECT_TRUE(Listed(m_attenuator));
    EXPECT_TRUE(Listed(static_cast<IExtObject*>(m_label)));
    EXPECT_EQ(DesignVersion().GetCount(), objects);
    EXPECT_EQ(Port(m_laser, "Out")->GetConnectedPort(), Port(m_attenuator, "In"));
    EXPECT_EQ(Port(m_attenuator, "Out")->GetConnectedPort(), Port(m_receiver, "In"));

    Command(ID_EDIT_REDO);
    EXPECT_FALSE(Listed(m_attenuator));
    EXPECT_EQ(Port(m_receiver, "In")->GetConnectedPort(), nullptr);
}

TEST_F(LayoutViewEditCommandsTest, DeletingAnOpenSubsystemClosesItsPageAndUndoKeepsItOnTheSheet)
{
    SECTabWnd& pages = m_frame->GetLayoutTabWnd();
    const int before = pages.GetTabCount();
    // Opening the subsystem adds a page; returning to the main layout makes the view show the
    // sheet that holds the subsystem.
    m_frame->OpenSubsystemLayout(m_subsystem);
    ASSERT_EQ(pages.GetTabCount(), before + 1);
    m_frame->ShowMainLayout();
    Pump();
    View().m_ptLast = CPoint(600, 420);
    Select({static_cast<IExtObject*>(m_subsystem)});

    Command(kDelete);
    EXPECT_FALSE(Listed(static_cast<IExtObject*>(m_subsystem)));
    // Deleting the subsystem closes its page.
    EXPECT_EQ(pages.GetTabCount(), before);

    Command(ID_EDIT_UNDO);
    // Undo puts the subsystem back in the list; its page is not reopened.
    EXPECT_TRUE(Listed(static_cast<IExtObject*>(m_subsystem)));
}

TEST_F(LayoutViewEditCommandsTest, DeletingABorderPortInsideItsSubsystemUnlinksBothSidesAndUndoBringsItBack)
{
    IPort* relay = subsystem::RelayPort(m_subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    ASSERT_NE(relay, nullptr);
    IPort* outside = Port(m_laser, "Out");
    // The laser's output is linked to the relay port on the subsystem's border from outside.
    ASSERT_TRUE(outside->Connect(relay, TRUE));
    // Both the design version and the subsystem are marked as entered, so the view works on the
    // subsystem's inner layout.
    DesignVersion().SetEnteredSubsystem(m_subsystem);
    m_subsystem->SetEntered(TRUE);
    IPort* inner = Port(m_subsystem->GetInnerLayout()->GetHead(), "In");
    // The relay's inner side is linked to the input of the first object in the inner layout.
    ASSERT_TRUE(subsystem::RelayOf(relay)->Connect(inner, TRUE));
    const int number = relay->GetPortNumber();
    RECT border{};
    subsystem::RelayOf(relay)->GetInnerRect(&border);
    // The last point is set at the centre of the relay's inner rectangle, so the delete finds the
    // border port there.
    View().m_ptLast = CRect(border).CenterPoint();
    m_document->SetModifiedFlag(FALSE);

    Command(kDelete);
    EXPECT_EQ(m_subsystem->GetPortByNumber(number), nullptr);
    EXPECT_EQ(outside->GetConnectedPort(), nullptr);
    EXPECT_EQ(inner->GetConnectedPort(), nullptr);
    // The record goes to the inner layout's undo manager, not to the design version's.
    EXPECT_EQ(m_subsystem->GetInnerLayout()->GetUndoRedoMgr().GetCount(), 1);
    EXPECT_TRUE(m_document->IsModified());

    Command(ID_EDIT_UNDO);
    EXPECT_EQ(m_subsystem->GetPortByNumber(number), relay);
    EXPECT_EQ(outside->GetConnectedPort(), relay);
    EXPECT_EQ(subsystem::RelayOf(relay)->GetPartner(), inner);

    // Redone, the port is off again, and the record that holds it destroys it with the history.
    Command(ID_EDIT_REDO);
    EXPECT_EQ(m_subsystem->GetPortByNumber(number), nullptr);
    EXPECT_EQ(outside->GetConnectedPort(), nullptr);
    // Leaving the subsystem again returns the fixture to the main sheet for teardown.
    DesignVersion().SetEnteredSubsystem(nullptr);
    m_subsystem->SetEntered(FALSE);
}

TEST_F(LayoutViewEditCommandsTest, FlipMirrorsInsideTheSelectionAndTwiceRestores)
{
    const CRect laser = RectOf(m_laser);
    const CRect rectangle = RectOf(static_cast<IExtObject*>(m_rectangle));
    Select({m_laser, static_cast<IExtObject*>(m_rectangle)});
    const CRect bounds = View().GetSelectionBoundingRect();
    m_document->SetModifiedFlag(FALSE);

    Command(kFlip);
    // Mirroring about the bounds: new left is bounds.right minus the distance from bounds.left.
    // With bounds 100 to 300 and the laser at 120 to 160, left becomes 280 and right 240, so the
    // stored rectangle has its corners swapped.
    EXPECT_EQ(RectOf(m_laser), CRect(bounds.right - laser.left + bounds.left, laser.top,
                                     bounds.right - laser.right + bounds.left, laser.bottom));
    EXPECT_TRUE(Layout(m_laser)->IsFlipped());
    EXPECT_TRUE(m_document->IsModified());
    // Flip marks the document but adds no undo record.
    EXPECT_EQ(Records(), 0);
    Pump();

    Command(kFlip);
    EXPECT_EQ(RectOf(m_laser), laser);
    // A filled shape puts its corners in order when it is painted; it covers the same area.
    CRect back = RectOf(static_cast<IExtObject*>(m_rectangle));
    // After two flips the rectangle may still hold its corners in reverse order; normalizing
    // compares the area it covers.
    back.NormalizeRect();
    EXPECT_EQ(back, rectangle);
    EXPECT_FALSE(Layout(m_laser)->IsFlipped());
}

TEST_F(LayoutViewEditCommandsTest, TheStackingCommandsMoveTheOneSelectedObjectAndMarkTheDocument)
{
    IExtObject* label = static_cast<IExtObject*>(m_label);
    const std::vector<IExtObject*> start = Stack();
    ASSERT_GE(start.size(), 3U);
    Select({label});
    // Each step pairs a command with the index the label must reach in the back-to-front stack.
    struct Case {
        UINT command;
        size_t expectedIndex;
    };
    const size_t last = start.size() - 1;
    // Steps run in order from wherever the previous one left the label. With four objects, last is
    // 3: to back gives 0, forward one gives 1, to front gives 3, and back one gives 2.
    for (const Case& step : {Case{kToBack, 0}, Case{kForwardOne, 1}, Case{kToFront, last}, Case{kBackOne, last - 1}}) {
        // Cleared for each step so each command's own marking is checked.
        m_document->SetModifiedFlag(FALSE);
        Command(step.command);
        const std::vector<IExtObject*> stack = Stack();
        ASSERT_EQ(stack.size(), start.size());
        EXPECT_EQ(stack[step.expectedIndex], label) << step.command;
        EXPECT_TRUE(m_document->IsModified()) << step.command;
    }
    // At the back the document's rule allows no further step back; at the front none forward.
    Command(kToBack);
    EXPECT_FALSE(m_document->CanSendBackward());
    EXPECT_TRUE(m_document->CanBringForward());
    Command(kToFront);
    EXPECT_TRUE(m_document->CanSendBackward());
    EXPECT_FALSE(m_document->CanBringForward());

    // With two objects selected nothing moves.
    Select({label, m_laser});
    const std::vector<IExtObject*> before = Stack();
    // With two objects selected the stacking command leaves the order alone and records nothing.
    Command(kToBack);
    EXPECT_EQ(Stack(), before);
    EXPECT_EQ(Records(), 0);
}

TEST_F(LayoutViewEditCommandsTest, ADrawingObjectsPropertiesRunItsDialogAndMarkTheDocument)
{
    INT_PTR answer = IDCANCEL;
    int runs = 0;
    // The current services are copied and only the drawing-object editor is replaced with a
    // counter that returns the answer the test sets.
    vell::AppServices services = vell::GetAppServices();
    services.editDrawingObject = [&](CDS_LayoutObject&) {
        ++runs;
        return answer;
    };
    vell::SetAppServices(services);
    Select({static_cast<IExtObject*>(m_rectangle)});
    m_document->SetModifiedFlag(FALSE);

    // The first run is answered Cancel; only the run count is checked for it.
    Command(kComponentProperties);
    EXPECT_EQ(runs, 1);
    answer = IDOK;
    m_document->SetModifiedFlag(FALSE);
    // Answered OK, the run marks the document.
    Command(kComponentProperties);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(m_document->IsModified());

    // Nothing runs for two selected objects.
    Select({static_cast<IExtObject*>(m_rectangle), m_laser});
    Command(kComponentProperties);
    EXPECT_EQ(runs, 2);
}

TEST_F(LayoutViewEditCommandsTest, PropertiesOfAComponentOrOfNoObjectOpenTheParameterDialogs)
{
    // Runs the properties and answers the dialog that shows with Cancel; its caption.
    const auto captionOfDialog = [&](IExtObject* object) {
        QString caption;
        // The timer fires inside the modal loop that the properties call starts; processEvents
        // lets the dialog become active before it is looked up and closed, which ends the call.
        QTimer::singleShot(0, [&caption] {
            QApplication::processEvents();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                caption = modal->windowTitle();
                modal->close();
            }
        });
        View().EditCommands().ShowObjectProperties(object);
        return caption.toStdString();
    };
    m_document->SetModifiedFlag(FALSE);
    // A component's dialog is titled with its name.
    EXPECT_EQ(captionOfDialog(m_laser), std::string(m_laser->GetName()) + " Properties");
    EXPECT_FALSE(m_document->IsModified()) << "a cancelled dialog changed nothing";
    CDS_DesignVersion* designVersion = m_document->GetCurrentDesignVersion();
    // With no object, the design version's parameters are shown.
    EXPECT_EQ(captionOfDialog(nullptr), std::string(static_cast<IExtObject*>(designVersion)->GetName()) + " Parameters");

    // A new subsystem is referenced, adopted and appended, then entered, so that no object now
    // means the entered subsystem.
    auto* subsystem = new CDS_Subsystem;
    static_cast<IExtObject*>(subsystem)->AddRef();
    designVersion->Adopt(static_cast<IExtObject*>(subsystem));
    designVersion->AddTail(static_cast<IExtObject*>(subsystem));
    static_cast<IExtObject*>(subsystem)->SetName("Inner");
    designVersion->SetEnteredSubsystem(subsystem);
    EXPECT_EQ(captionOfDialog(nullptr), "Inner Properties") << "inside a subsystem, the subsystem's own";
    // Leaving it again keeps the design version on the main sheet.
    designVersion->SetEnteredSubsystem(nullptr);
}

// A value typed into the component dialog of a component on the sheet, reached by a double-click on
// it: OK writes it into its parameter once, marks the project and shows it under the component; Cancel
// leaves the value, the project's modified flag and the picture as they were.
TEST_F(LayoutViewEditCommandsTest, AValueTypedIntoTheComponentDialogIsWrittenOnceOnOkAndNotAtAllOnCancel)
{
    // The fixture's subsystem is used here as a component with parameters.
    auto* component = static_cast<CDS_Component*>(m_subsystem);
    auto record = std::make_unique<PARAMETER>();
    record->m_strName = "Gain";
    record->m_dValue = 2.0;
    record->m_dMax = 100.0;
    auto* gain = new RecordingParameter;
    static_cast<IExtObject*>(gain)->SetName("Gain");
    IParameter& parameter = *gain;
    parameter.SetMode(PARAMETER_MODE_NORMAL);
    // The parameter is bound to the record's value, so value() reads the record's double and the
    // first value is 2.0.
    parameter.BindFloat(&record->m_dValue);
    parameter.SetUnit("dB");
    parameter.SetMaximum(100.0);
    parameter.SetDisplayed(TRUE);
    ASSERT_NE(component->AddParameterToCategory(gain, "Main"), nullptr);
    // The record is keyed by the parameter's number, read after the parameter has been added;
    // release passes its ownership to the component.
    static_cast<IComponent*>(component)->StoreParameterRecord(
        static_cast<DWORD>(static_cast<IExtObject*>(gain)->GetNumber()), record.release());
    const auto value = [&parameter] { return *static_cast<double*>(parameter.GetValuePtr()); };
    // The component's centre, turned into the point the mouse helpers take.
    const CPoint centre = ClientPoint(RectOf(static_cast<IExtObject*>(m_subsystem)).CenterPoint());
    View().Invalidate();
    Pump();

    // Types the text into Gain's value cell, ends the edit with `end` (none leaves the editor open)
    // and closes the dialog with the button.
    const auto editInDialog = [&](const char* text, Qt::Key end, UINT button) {
        // Set only once the timer finds a dialog; checked after the double-click returns.
        bool shown = false;
        QTimer::singleShot(0, [&] {
            // The timer runs inside the dialog's modal loop and waits for the dialog, failing the
            // test if none shows.
            if (!vell::test::WaitUntil([] { return vell::test::ShownDialog() != nullptr; }, 5000)) {
                ADD_FAILURE() << "no dialog shows";
                return;
            }
            shown = true;
            auto* dialog = dynamic_cast<CUID_Component*>(vell::test::ShownDialog());
            ASSERT_NE(dialog, nullptr) << "the component dialog shows";
            CUIC_ComponentGrid* grid = nullptr;
            ROWCOL row = 0;
            // Tabs are searched until a row named Gain turns up; the loop then stops, so grid
            // still points to that tab's grid.
            for (int tab = 0; tab < dialog->GetTabWnd()->GetTabCount() && row == 0; ++tab) {
                LPCTSTR label = nullptr;
                BOOL selected = FALSE;
                CWnd* window = nullptr;
                void* extra = nullptr;
                dialog->GetTabWnd()->GetTabInfo(tab, label, selected, window, extra);
                grid = dynamic_cast<CUIC_ComponentGrid*>(window);
                for (ROWCOL candidate = 1; grid != nullptr && candidate <= grid->GetRowCount(); ++candidate) {
                    if (grid->GetValueRowCol(candidate, CUIC_ComponentGrid::ColName) == "Gain") {
                        dialog->GetTabWnd()->ActivateTab(tab);
                        row = candidate;
                    }
                }
            }
            // Without a row the dialog is cancelled so the modal call returns and the test goes
            // on.
            if (row == 0) {
                ADD_FAILURE() << "no row shows Gain";
                dialog->EndDialog(IDCANCEL);
                return;
            }
            vell::test::ClickCell(*grid, row, CUIC_ComponentGrid::ColValue);
            QWidget* table = vell::test::GridTable(*grid);
            vell::test::TypeText(text, table);
            // Key_unknown leaves the cell editor open when the button is clicked.
            if (end != Qt::Key_unknown)
                vell::test::PressKey(table, end);
            vell::test::ClickControl(*dialog, button);
        });
        // The double-click opens the dialog; the timer armed above then drives it.
        DoubleClick(centre);
        EXPECT_TRUE(shown);
        Pump();
    };

    // A press on the component would start dragging it; nothing drops it.
    const vell::DragDropRunner previous =
        vell::SetDragDropRunner([](COleDataSource&, DWORD) { return static_cast<DROPEFFECT>(DROPEFFECT_NONE); });
    // Selected by a click, as the double-click leaves it.
    Press(centre);
    Release(centre);
    Pump();
    m_document->SetModifiedFlag(FALSE);
    // The picture before the cancelled edit, to show that Cancel repaints nothing new.
    const QImage before = vell::test::GrabWidget(*View().GetWidget());
    // Even with the edit ended by Return in the grid, Cancel keeps the value at 2.0.
    editInDialog("7", Qt::Key_Return, IDCANCEL);
    EXPECT_EQ(value(), 2.0);
    EXPECT_FALSE(m_document->IsModified()) << "a cancelled dialog wrote nothing";
    EXPECT_TRUE(vell::test::GrabWidget(*View().GetWidget()) == before);

    const struct {
        const char* name;
        const char* text;
        Qt::Key end;
        double expected;
    } cases[] = {
        {"edit ended in the grid", "7", Qt::Key_Return, 7.0},
        {"edit still open at OK", "8", Qt::Key_unknown, 8.0},
    };
    // Whether the grid edit is ended by Return or is still open when OK is clicked, OK writes the
    // value exactly once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_document->SetModifiedFlag(FALSE);
        gain->writes = 0;
        editInDialog(c.text, c.end, IDOK);
        EXPECT_EQ(value(), c.expected);
        EXPECT_EQ(gain->writes, 1) << "the value went into its parameter once";
        EXPECT_TRUE(m_document->IsModified());
    }
    vell::SetDragDropRunner(previous);
    // The picture now differs from the one before, since the new value shows under the component.
    EXPECT_FALSE(vell::test::GrabWidget(*View().GetWidget()) == before) << "the new value shows under the component";
    ExpectAsAFullRepaintShowsIt();
}

TEST_F(LayoutViewEditCommandsTest, PortPropertiesOpenForThePortAtTheLastClickedPointOnly)
{
    int runs = 0;
    QString shown;
    // Arms a timer that counts and closes the first modal dialog; it must be armed before each
    // command.
    const auto watch = [&] {
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++runs;
                shown = modal->windowTitle();
                modal->close();
            }
        });
    };
    RECT rect{};
    // CalcRect fills the rectangle and returns it; its centre is on the attenuator's input port.
    View().m_ptLast = CRect(*Port(m_attenuator, "In")->CalcRect(&rect)).CenterPoint();
    watch();
    Command(32948);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, QString("Input Port Properties"));

    // Nothing opens where no port is.
    View().m_ptLast = CPoint(600, 420);
    watch();
    Command(32948);
    // Lets the armed timer fire, so a dialog opened here would still be counted.
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(LayoutViewEditCommandsTest, TheLayoutSizeMustLeaveRoomPastEveryObject)
{
    CRect objects;
    DesignVersion().GetObjectsRect(objects);
    const CSize size = m_document->GetLayoutSize();

    // Each size falls short in one direction only: a width equal to the objects' right edge is
    // refused even though the height has room.
    EXPECT_FALSE(View().EditCommands().ApplyLayoutSize(objects.right, objects.bottom + 100));
    EXPECT_FALSE(View().EditCommands().ApplyLayoutSize(objects.right + 100, objects.bottom));
    EXPECT_EQ(m_document->GetLayoutSize(), size);
    // Each refusal shows the same box.
    ASSERT_EQ(m_boxes.size(), 2U);
    EXPECT_EQ(m_boxes[0], CString("The layout cannot be resized because the specified size\n"
                                  "does not accomodate for the components in the layout."));

    // The command asks first; a dialog closed without OK changes nothing.
    bool asked = false;
    // The timer closes the command's dialog without OK, so the size stays.
    QTimer::singleShot(0, [&asked] {
        QApplication::processEvents();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    Command(32984);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_document->GetLayoutSize(), size);

    // One past the objects in both directions is accepted; with a right edge of 800 a width of 801
    // fits.
    EXPECT_TRUE(View().EditCommands().ApplyLayoutSize(objects.right + 1, objects.bottom + 1));
    EXPECT_EQ(m_document->GetLayoutSize(), CSize(objects.right + 1, objects.bottom + 1));
    // The view's scroll size follows the new layout size.
    EXPECT_EQ(View().GetTotalSize(), CSize(objects.right + 1, objects.bottom + 1));
}

} // namespace
