// A component's properties and the design version's parameters, ended while a parameter grid's cell
// editor still holds a changed value: by a click on OK or Cancel, by the close box, by Escape and by
// Enter. The dialogs open as the user opens them (a double-click on the layout, DesignVersion >
// Parameters...), so they run inside the handler of that input, and the widgets of their windows
// outlive them until the handler has returned. The edit is kept or dropped as the door says, and
// the program goes on once the event loop has turned.
#include "app/Commands.h"
#include "app/resource.h"
#include "app/tests/MainFrameFixture.h"
#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "dialogs/CUID_Component.h"
#include "dialogs/CUID_DesignVersion.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "platform/qt/OleDragDrop.h"

// After the model: Qt takes the word "signals".
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using vell::test::WaitUntil;

enum class EditedDialog { ComponentProperties, DesignVersionParameters };

enum class EndingDoor { ClickOk, ClickCancel, CloseBox, Escape, Enter };

enum class EditFate { Stored, Dropped };

struct DialogEnding {
    const char* name;
    EndingDoor door;
    EditFate fate;
};

// What happens to the value the editor holds, by door; the same for both dialogs.
constexpr DialogEnding kDialogEndings[] = {
    // OK validates and writes back every row, each ending the edit in progress first.
    {"ClickOk", EndingDoor::ClickOk, EditFate::Stored},
    // Cancel ends the edit, then puts every parameter back as it was when the dialog opened.
    {"ClickCancel", EndingDoor::ClickCancel, EditFate::Dropped},
    // The close box is Cancel.
    {"CloseBox", EndingDoor::CloseBox, EditFate::Dropped},
    // Escape leaves the cell's editor without its text, a second one is Cancel.
    {"Escape", EndingDoor::Escape, EditFate::Dropped},
    // Enter stores the cell's text, a second one presses the default button, OK.
    {"Enter", EndingDoor::Enter, EditFate::Stored},
};

struct EndingCase {
    EditedDialog dialog;
    DialogEnding ending;
};

std::string EndingCaseName(const ::testing::TestParamInfo<EndingCase>& info)
{
    const char* dialog =
        info.param.dialog == EditedDialog::ComponentProperties ? "ComponentProperties" : "DesignVersionParameters";
    return std::string(dialog) + "_" + info.param.ending.name;
}

// The grid among the dialog's tabs that lists the parameter, and its row; the tab is shown.
struct ParameterCell {
    CUIC_ComponentGrid* grid = nullptr;
    ROWCOL row = 0;
};

ParameterCell FindParameterCell(CDialog& dialog, const char* name)
{
    CUIC_ComponentTabWnd* tabs = nullptr;
    if (auto* component = dynamic_cast<CUID_Component*>(&dialog))
        tabs = component->GetTabWnd();
    else if (auto* version = dynamic_cast<CUID_DesignVersion*>(&dialog))
        tabs = version->GetTabWnd();
    for (int index = 0; tabs != nullptr && index < tabs->GetTabCount(); ++index) {
        LPCTSTR label = nullptr;
        BOOL selected = FALSE;
        CWnd* window = nullptr;
        void* extra = nullptr;
        tabs->GetTabInfo(index, label, selected, window, extra);
        auto* grid = dynamic_cast<CUIC_ComponentGrid*>(window);
        for (ROWCOL row = 1; grid != nullptr && row <= grid->GetRowCount(); ++row) {
            if (grid->GetValueRowCol(row, CUIC_ComponentGrid::ColName) != name)
                continue;
            if (!selected)
                vell::test::ClickTab(*tabs, index);
            return {grid, row};
        }
    }
    ADD_FAILURE() << "no grid lists " << name;
    return {};
}

// Input as the window system hands it over: straight to the window, and no turn of the event loop
// after it, so that the loop that waits on what the input ends (the dialog's own) takes over at once,
// as it does for the user.

// A click whose press and release come together, as a quick click does.
void ClickAtOnce(QWidget& widget)
{
    QWindow* window = vell::test::TopLevel(widget);
    ASSERT_NE(window, nullptr);
    const QPointF at = vell::test::InTopLevel(widget, widget.rect().center());
    const QPointF global = window->mapToGlobal(at);
    // Far in time from any other click: no double-click.
    QTest::lastMouseTimestamp += 1000;
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        ++QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, ++QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += 1000;
}

void ClickButtonAtOnce(CDialog& dialog, UINT id)
{
    QWidget* button = vell::test::ControlWidgetOf(dialog, id);
    ASSERT_NE(button, nullptr) << "control " << id;
    ClickAtOnce(*button);
}

// A key pressed and released where the keyboard's input goes: the focus of the dialog's window.
void KeyAtOnce(CDialog& dialog, Qt::Key key, const QString& text)
{
    const QPointer<QWindow> window = vell::test::TopLevel(*dialog.GetWidget());
    ASSERT_NE(window, nullptr);
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, text);
    if (window)
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, text);
}

// The close box, or Alt+F4 under a window manager: the window system asks the platform window to
// close, and Qt hands the request to the window as it does a window manager's WM_DELETE_WINDOW.
void RequestWindowClose(CDialog& dialog)
{
    QWindow* window = dialog.GetWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    window->close();
}

class ParameterDialogEndingsTest : public vell::test::mainframe::MainFrameTest,
                                   public ::testing::WithParamInterface<EndingCase> {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // A press on a component starts a drag that waits for its release, and QTest hands over a
        // double-click's presses and release in one go: the drag answers at once that nothing was
        // dropped, as one released where it began does.
        m_previousRunner = vell::SetDragDropRunner([](COleDataSource&, DWORD) { return DROPEFFECT_NONE; });
        m_pump = Place(*m_document.GetCurrentDesignVersion(), "Pump Laser", 160);
        OpenProject(IDR_VELLICTYPE);
        m_view = m_child->GetActiveDesignLayoutView();
        ASSERT_NE(m_view, nullptr);
    }

    void TearDown() override
    {
        vell::SetDragDropRunner(m_previousRunner);
        MainFrameTest::TearDown();
    }

    bool OfComponent() const { return GetParam().dialog == EditedDialog::ComponentProperties; }
    const char* ParameterName() const { return OfComponent() ? "Samples" : "Sequence length"; }
    // Typed into the cell: the sequence length stays a power of two, so that the design version takes
    // it as it is.
    const char* TypedText() const { return OfComponent() ? "7" : "256"; }

    IParameter* EditedParameter()
    {
        IExtObjectMgr* parameters = OfComponent() ? dynamic_cast<IComponent*>(m_pump)->GetParameters()
                                                  : m_document.GetCurrentDesignVersion()->GetParameterMgr();
        return dynamic_cast<IParameter*>(parameters->FindByName(ParameterName()));
    }
    LONG Value()
    {
        PARAMETER record;
        record.ReadFrom(EditedParameter());
        return record.m_nValue;
    }

    // As the user opens the dialog: a double-click on the pump laser, or the menu bar's DesignVersion
    // > Parameters....
    void Open()
    {
        if (OfComponent()) {
            const CRect rect = dynamic_cast<ILayoutObject*>(m_pump)->GetRect();
            const CPoint centre = m_view->LogicalToDevicePoint(rect.CenterPoint());
            vell::test::DoubleClick(*m_view->GetWidget(), QPoint(centre.x, centre.y));
            return;
        }
        QMenuBar& bar = *m_frame->MenuBar();
        QAction* title = vell::test::MenuItemTitled(bar.actions(), "&DesignVersion");
        ASSERT_TRUE(title != nullptr && title->menu() != nullptr);
        QMenu* menu = title->menu();
        vell::test::Click(bar, bar.actionGeometry(title).center());
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); })) << "the menu did not open";
        QAction* item = vell::test::MenuItemOfCommand(*menu, ID_DESIGN_VERSION_PARAMETERS);
        ASSERT_TRUE(item != nullptr && item->isEnabled());
        vell::test::Click(*menu, menu->actionGeometry(item).center());
    }

    // The value cell of the parameter made current with a click, then the new value typed: its
    // first key opens the cell's editor, which holds the text.
    void TypeIntoCell(CDialog& dialog)
    {
        const ParameterCell found = FindParameterCell(dialog, ParameterName());
        ASSERT_NE(found.grid, nullptr);
        vell::test::ClickCell(*found.grid, found.row, CUIC_ComponentGrid::ColValue);
        vell::test::TypeText(TypedText(), vell::test::GridTable(*found.grid));
        ASSERT_TRUE(found.grid->IsActiveCurrentCell()) << "no cell editor is open";
    }

    // The door's last input is the act's last step: the dialog ends with nothing run in between.
    void End(CDialog& dialog, EndingDoor door)
    {
        switch (door) {
        case EndingDoor::ClickOk:
            ClickButtonAtOnce(dialog, IDOK);
            return;
        case EndingDoor::ClickCancel:
            ClickButtonAtOnce(dialog, IDCANCEL);
            return;
        case EndingDoor::CloseBox:
            RequestWindowClose(dialog);
            return;
        case EndingDoor::Escape:
        case EndingDoor::Enter: {
            const Qt::Key key = door == EndingDoor::Escape ? Qt::Key_Escape : Qt::Key_Return;
            const QString text = door == EndingDoor::Escape ? QString(QChar(0x1b)) : QString(QChar('\r'));
            // The first key is the cell editor's: Enter stores the cell's text at once, Escape drops it.
            vell::test::Perform({vell::test::KeyStep(*dialog.GetWidget(), key)});
            ASSERT_TRUE(dialog.GetWidget()->isVisible()) << "the key on the cell's editor ended the dialog";
            EXPECT_EQ(Value(), door == EndingDoor::Enter ? m_typed : m_before);
            KeyAtOnce(dialog, key, text);
            return;
        }
        }
    }

    IExtObject* m_pump = nullptr;
    LONG m_before = 0;
    LONG m_typed = 0;
    CVellich_DesignLayoutView* m_view = nullptr;
    vell::DragDropRunner m_previousRunner;
};

TEST_P(ParameterDialogEndingsTest, TheOpenEditFollowsTheDoorAndTheProgramGoesOn)
{
    const DialogEnding& ending = GetParam().ending;
    m_before = Value();
    m_typed = std::stol(TypedText());
    ASSERT_NE(m_before, m_typed);

    {
        QString caption;
        vell::test::DialogDriver driver([&](CDialog& dialog) {
            caption = dialog.GetWidget()->windowTitle();
            TypeIntoCell(dialog);
            ASSERT_EQ(Value(), m_before) << "the typed value is the editor's alone yet";
            End(dialog, ending.door);
        });
        Open();
        EXPECT_TRUE(driver.Acted()) << "the dialog was left open";
        EXPECT_TRUE(caption.endsWith(OfComponent() ? " Properties" : " Parameters")) << caption.toStdString();
    }
    // What the ended dialog left queued gets its turn.
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(Value(), ending.fate == EditFate::Stored ? m_typed : m_before);

    // The project still answers: the dialog opens again and shows the value the parameter has.
    CString shown;
    vell::test::DialogDriver again([&](CDialog& dialog) {
        const ParameterCell found = FindParameterCell(dialog, ParameterName());
        if (found.grid != nullptr)
            shown = found.grid->GetValueRowCol(found.row, CUIC_ComponentGrid::ColValue);
        RequestWindowClose(dialog);
    });
    Open();
    EXPECT_TRUE(again.Acted()) << "the dialog did not open again, or did not close";
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(std::string(shown.GetString()), std::to_string(Value()));
}

std::vector<EndingCase> AllEndingCases()
{
    std::vector<EndingCase> cases;
    for (const EditedDialog dialog : {EditedDialog::ComponentProperties, EditedDialog::DesignVersionParameters}) {
        for (const DialogEnding& ending : kDialogEndings)
            cases.push_back({dialog, ending});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EndedWithAnOpenCellEditor, ParameterDialogEndingsTest, ::testing::ValuesIn(AllEndingCases()),
                         EndingCaseName);

// The design version's parameters by keys alone: Tab goes round every control once, a grid or a
// list being one stop, and the parameter grid is edited as grids are.
class ParameterDialogKeysTest : public vell::test::mainframe::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        OpenProject(IDR_VELLICTYPE);
    }
};

TEST_F(ParameterDialogKeysTest, TabGoesRoundEachControlOnceAndTheGridIsEditedByKeys)
{
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        vell::test::PressKey(pressed, modifiers);
    };
    vell::test::DialogDriver driver([&](CDialog& dialog) {
        QWidget* start = focus();
        ASSERT_NE(start, nullptr);
        std::vector<QWidget*> stops{start};
        for (int press = 0; press < 60; ++press) {
            key(Qt::Key_Tab);
            if (focus() == start)
                break;
            stops.push_back(focus());
        }
        ASSERT_EQ(focus(), start) << "Tab does not come round";
        EXPECT_EQ(std::set<QWidget*>(stops.begin(), stops.end()).size(), stops.size()) << "a control is visited twice";
        key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focus(), stops.back()) << "Shift+Tab goes back";

        const ParameterCell found = FindParameterCell(dialog, "Sequence length");
        ASSERT_NE(found.grid, nullptr);
        QTableView* table = vell::test::GridTable(*found.grid);
        EXPECT_EQ(std::count(stops.begin(), stops.end(), table), 1) << "the grid is one stop of the round";
        for (int press = 0; press < 60 && focus() != table; ++press)
            key(Qt::Key_Tab);
        ASSERT_EQ(focus(), table);

        // The arrows move the current cell to the parameter's value.
        ROWCOL row = 0;
        ROWCOL col = 0;
        for (int press = 0; press < 60; ++press) {
            found.grid->GetCurrentCell(row, col);
            if (row == found.row && col == CUIC_ComponentGrid::ColValue)
                break;
            key(row != found.row ? (row < found.row ? Qt::Key_Down : Qt::Key_Up)
                                 : (col < CUIC_ComponentGrid::ColValue ? Qt::Key_Right : Qt::Key_Left));
        }
        ASSERT_EQ(row, found.row);
        ASSERT_EQ(col, static_cast<ROWCOL>(CUIC_ComponentGrid::ColValue));
        const auto shown = [&] { return std::string(found.grid->GetValueRowCol(found.row, col).GetString()); };

        // A typed character starts the edit and Return commits it; F2 starts one too and Escape
        // drops it; neither ends the dialog.
        vell::test::TypeText("512");
        ASSERT_TRUE(found.grid->IsActiveCurrentCell()) << "typing opened no editor";
        key(Qt::Key_Return);
        EXPECT_FALSE(found.grid->IsActiveCurrentCell());
        EXPECT_EQ(shown(), "512");
        key(Qt::Key_F2);
        ASSERT_TRUE(found.grid->IsActiveCurrentCell()) << "F2 opened no editor";
        vell::test::TypeText("9");
        key(Qt::Key_Escape);
        EXPECT_FALSE(found.grid->IsActiveCurrentCell());
        EXPECT_EQ(shown(), "512");
        ASSERT_TRUE(dialog.GetWidget()->isVisible());
        key(Qt::Key_Tab);
        EXPECT_NE(focus(), table) << "Tab leaves the grid";
        key(Qt::Key_Escape);
    });
    vell::test::mainframe::ClickMenuBarItem(*m_frame, "&DesignVersion", ID_DESIGN_VERSION_PARAMETERS);
    EXPECT_TRUE(driver.Acted());
}

} // namespace
