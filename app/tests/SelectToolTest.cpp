// The select tool on a real layout view in a project window: clicks, Shift+clicks and rubber bands
// select, the tracker and the drag move what is selected (recorded for undo), a link click marks the
// link, Ctrl+Shift hands over to the layout-resize tool, double-clicks open properties, and the
// context menu follows its table. Gestures are Qt mouse events; the modal loops of the tracker and
// the drag take the moves and the release posted before the press.
#include "app/CGM_SelectTool.h"

#include "app/CGM_LayoutTool.h"
#include "app/resource.h"
#include "app/tests/LayoutViewFixture.h"
#include "app/tests/LinkPoints.h"
#include "app/tests/MainFrameFixture.h"
#include "framework/CDS_Component.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_Port.h"
#include "framework/IComponentWindow.h"
#include "framework/ISystemManager.h"
#include "model/CDS_UndoRedoMove.h"
#include "platform/base/COleDateTime.h"
#include "model/IModelSystemManager.h"
#include "model/IRelayPort.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/Menu.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/tests/Deadline.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace subsystem = vell::test::subsystem;

// The project browser: which objects it is told to show selected.
class RecordingBrowser : public IProjectBrowserSink {
public:
    std::vector<DWORD> selected;
    int refreshes = 0;

    void OnObjectAdded(DWORD, CDS_SystemManager*) override {}
    void OnObjectRenamed(DWORD, CDS_SystemManager*) override {}
    void OnObjectRemoved(DWORD, CDS_SystemManager*) override {}
    void RefillPages(ISystemManagerDocument*) override {}
    void ClearPages() override {}
    void SelectObject(DWORD id) override { selected.push_back(id); }
    void RefreshSelectionStates() override { ++refreshes; }
    BOOL Serves(CDS_SystemManager*) override { return TRUE; }
};

class MainFrameWithBrowser : public vell::test::layout::LayoutMainFrameDouble {
public:
    RecordingBrowser browser;
    IProjectBrowserSink* GetProjectBrowser() override { return &browser; }
};

// A calculated component, which opens its own properties, counting how often they are opened.
class EditedPart : public CDS_Component {
public:
    int edits = 0;
    BOOL IsNotCalculated() override { return FALSE; }
    BOOL EditProperties() override
    {
        ++edits;
        return TRUE;
    }
};

// A component with a window of its own (a visualizer).
class Visualizer : public EditedPart {
public:
    class Window : public IComponentWindow {
    public:
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        CWnd* GetWindow() override { return nullptr; }
        IComponentViewObject* GetViewObject() override { return nullptr; }
        void Update() override {}
        void OnLinksChanged() override {}
    };
    Window window;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IComponentWindow) {
            *object = static_cast<IComponentWindow*>(&window);
            return S_OK;
        }
        return EditedPart::QueryInterface(riid, object);
    }
};

class SelectToolTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        LayoutViewTest::SetUp();
        m_browserFrame.childFrame = m_frame;
        m_document->GetSystemManager()->SetMainFrame(&m_browserFrame);
        m_previousRunner = vell::SetDragDropRunner(nullptr);
        m_view->Invalidate();
        Pump();
    }
    void TearDown() override
    {
        vell::SetDragDropRunner(m_previousRunner);
        LayoutViewTest::TearDown();
    }

    // The client pixel of the middle of an object.
    CPoint Middle(IExtObject* object)
    {
        const CRect rect = RectOf(object);
        return ClientPoint(CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    }
    std::vector<IExtObject*> Selection()
    {
        std::vector<IExtObject*> objects;
        for (POSITION position = View().m_Selection.GetHeadPosition(); position != nullptr;)
            objects.push_back(View().m_Selection.GetNext(position));
        return objects;
    }
    int MoveRecords() { return DesignVersion().GetUndoRedoMgr().GetCount(); }

    void Post(QEvent::Type type, CPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        QWidget* widget = m_view->GetWidget();
        const QPointF local(point.x, point.y);
        QCoreApplication::postEvent(widget,
                                    new QMouseEvent(type, local, widget->mapToGlobal(local), button, buttons, modifiers));
    }
    // A left-button gesture: the moves along the path and the release at its end are queued, then the
    // press comes; `during` runs once the moves are taken, before the release.
    void Gesture(CPoint from, const std::vector<CPoint>& path, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 const std::function<void()>& during = {})
    {
        for (const CPoint& point : path)
            Post(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, modifiers);
        if (during)
            QMetaObject::invokeMethod(qApp, during, Qt::QueuedConnection);
        Post(QEvent::MouseButtonRelease, path.empty() ? from : path.back(), Qt::LeftButton, Qt::NoButton, modifiers);
        Press(from, Qt::LeftButton, modifiers);
        Pump();
    }
    void Click(CPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { Gesture(point, {}, modifiers); }

    MainFrameWithBrowser m_browserFrame;
    RecordingBrowser& m_browser = m_browserFrame.browser;
    vell::DragDropRunner m_previousRunner;
};

TEST_F(SelectToolTest, AClickSelectsShiftAddsWithoutTogglingAndEmptySpaceClearsQuietly)
{
    Click(Middle(m_laser));
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser}));
    EXPECT_EQ(m_browser.selected, (std::vector<DWORD>{m_laser->GetID()}));
    EXPECT_EQ(m_browser.refreshes, 1);

    Click(Middle(m_attenuator), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser, m_attenuator}));
    // Shift on an object already selected: nothing leaves the selection.
    Click(Middle(m_laser), Qt::ShiftModifier);
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser, m_attenuator}));
    // A click without Shift: that object alone.
    Click(Middle(m_receiver));
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_receiver}));
    EXPECT_EQ(MoveRecords(), 0) << "clicks move nothing";

    m_browser = {};
    Click(ClientPoint(CPoint(600, 400)));
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(m_browser.selected.empty());
    EXPECT_EQ(m_browser.refreshes, 1);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
}

TEST_F(SelectToolTest, SeveralSelectedObjectsAreAnnouncedToTheBrowserAloneOneToEveryPart)
{
    View().m_Selection.AddTail(m_laser);
    using Notice = CGM_SelectTool::SelectionNotice;
    EXPECT_EQ(CGM_SelectTool::SelectionNotices(View().m_Selection),
              (std::vector<Notice>{{m_laser->GetID(), UPDATE_ACTION_SHOWN, 0}}));
    View().m_Selection.AddTail(m_receiver);
    View().m_Selection.AddTail(m_attenuator);
    EXPECT_EQ(CGM_SelectTool::SelectionNotices(View().m_Selection),
              (std::vector<Notice>{{m_laser->GetID(), UPDATE_ACTION_SHOWN, UPDATE_TARGET_PROJECT_BROWSER},
                                   {m_receiver->GetID(), UPDATE_ACTION_SHOWN, UPDATE_TARGET_PROJECT_BROWSER},
                                   {m_attenuator->GetID(), UPDATE_ACTION_SHOWN, UPDATE_TARGET_PROJECT_BROWSER}}));
    View().m_Selection.RemoveAll();
    EXPECT_TRUE(CGM_SelectTool::SelectionNotices(View().m_Selection).empty());
}

TEST_F(SelectToolTest, ARubberBandSelectsWhatLiesWhollyInsideIt)
{
    // From empty space above the chain to below the attenuator: the laser and the attenuator, not
    // the receiver that the band only cuts.
    const CPoint from = ClientPoint(CPoint(10, 20));
    const CPoint to = ClientPoint(CPoint(290, 120));
    QImage during;
    Gesture(from, {ClientPoint(CPoint(100, 60)), to}, Qt::NoModifier,
            [&] { during = vell::test::GrabWidget(*m_view->GetWidget()); });
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser, m_attenuator}));
    EXPECT_EQ(m_browser.selected, (std::vector<DWORD>{m_laser->GetID(), m_attenuator->GetID()}));

    ASSERT_FALSE(during.isNull());
    const auto result = vell::test::CheckScreenshot(during, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "select_tool_rubber_band",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

TEST_F(SelectToolTest, DraggingTheSelectionMovesItWithOneMoveRecord)
{
    Click(Middle(m_laser));
    Click(Middle(m_attenuator), Qt::ShiftModifier);
    const CRect laser = RectOf(m_laser);
    const CRect attenuator = RectOf(m_attenuator);
    m_document->SetModifiedFlag(FALSE);

    // Dragged down by 60 units, the tracker follows the grid.
    const CPoint from = Middle(m_laser);
    Gesture(from, {from + CPoint(10, 20), ClientPoint(laser.CenterPoint() + CPoint(0, 60))});
    CRect moved = laser;
    moved.OffsetRect(0, 60);
    EXPECT_EQ(RectOf(m_laser), moved);
    moved = attenuator;
    moved.OffsetRect(0, 60);
    EXPECT_EQ(RectOf(m_attenuator), moved);
    EXPECT_EQ(MoveRecords(), 1);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser, m_attenuator}));
    Pump();
    const QImage picture = vell::test::GrabWidget(*m_view->GetWidget());
    ASSERT_FALSE(picture.isNull());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "select_tool_moved_selection",
                                                    {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    // The link to the receiver, which stayed, is repainted whole: nothing of its old route is left.
    const auto isLink = [](QColor colour) { return colour.red() > 150 && colour.green() < 90; };
    const CPoint oldRoute = ClientPoint(CPoint(218, 72));
    const CPoint newRoute = ClientPoint(CPoint(218, 132));
    for (int dy = -4; dy <= 4; ++dy)
        EXPECT_FALSE(isLink(picture.pixelColor(oldRoute.x, oldRoute.y + dy))) << dy;
    bool drawn = false;
    for (int dy = -4; dy <= 4; ++dy)
        drawn = drawn || isLink(picture.pixelColor(newRoute.x, newRoute.y + dy));
    EXPECT_TRUE(drawn);

    // A press and release at the same place changes no rectangle and records nothing.
    Click(Middle(m_laser));
    EXPECT_EQ(MoveRecords(), 1);

    DesignVersion().Undo();
    EXPECT_EQ(RectOf(m_laser), laser);
    EXPECT_EQ(RectOf(m_attenuator), attenuator);
}

TEST_F(SelectToolTest, CtrlDraggingTheSelectionDropsCopiesWhereTheDragEnds)
{
    Click(Middle(m_laser));
    Click(Middle(m_attenuator), Qt::ShiftModifier);
    const CRect laser = RectOf(m_laser);
    const CRect attenuator = RectOf(m_attenuator);
    const int before = DesignVersion().GetCount();

    const CPoint from = Middle(m_laser);
    Gesture(from, {from + CPoint(10, 20), ClientPoint(laser.CenterPoint() + CPoint(0, 200))}, Qt::ControlModifier);
    // The originals stay; two copies, linked as they are, lie 200 units lower.
    EXPECT_EQ(RectOf(m_laser), laser);
    EXPECT_EQ(RectOf(m_attenuator), attenuator);
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
    const std::vector<IExtObject*> copies = Selection();
    ASSERT_EQ(copies.size(), 2u);
    CRect moved = laser;
    moved.OffsetRect(0, 200);
    EXPECT_EQ(RectOf(copies[0]), moved);
    EXPECT_EQ(subsystem::PortNamed(copies[0], "Out")->GetConnectedPort(), subsystem::PortNamed(copies[1], "In"));

    // A Ctrl press and release in place copies nothing; one undo takes the copies away.
    Click(Middle(copies[0]), Qt::ControlModifier);
    EXPECT_EQ(DesignVersion().GetCount(), before + 2);
    View().OnEditUndo();
    EXPECT_EQ(DesignVersion().GetCount(), before);
}

TEST_F(SelectToolTest, TheHandlesOfTheObjectsTrackerStyleResizeIt)
{
    // Style 1: the middles of the left and right edges only.
    Layout(m_receiver)->SetTrackerStyle(1);
    vell::SetDragDropRunner([](COleDataSource&, DWORD) { return DROPEFFECT_NONE; });
    Click(Middle(m_receiver));
    ASSERT_EQ(Selection(), (std::vector<IExtObject*>{m_receiver}));
    const CRect before = RectOf(m_receiver);

    const CPoint rightHandle = ClientPoint(CPoint(before.right - 3, before.CenterPoint().y));
    Gesture(rightHandle, {rightHandle + CSize(10, 0), rightHandle + CSize(40, 0)});
    CRect wider = before;
    wider.right += 40;
    EXPECT_EQ(RectOf(m_receiver), wider);
    EXPECT_EQ(MoveRecords(), 1);
    EXPECT_EQ(View().m_Tracker.GetHandleMode(), 1);

    // Where the top handle would be there is none: the press is on the middle and drags the object.
    const CPoint top = ClientPoint(CPoint(wider.CenterPoint().x, wider.top + 3));
    Gesture(top, {top + CSize(0, 30)});
    EXPECT_EQ(RectOf(m_receiver), wider);
    EXPECT_EQ(MoveRecords(), 1);
}

TEST_F(SelectToolTest, APressAndDragOnAnUnselectedObjectDropsItWhereTheMouseLets)
{
    // The drag and drop of one object: dropped on this view, centred on the drop point and snapped.
    CPoint dropAt;
    vell::SetDragDropRunner([this, &dropAt](COleDataSource& source, DWORD allowed) {
        EXPECT_TRUE(View().m_bDragInView);
        return vell::DropOnView(m_view, source, allowed, dropAt, MK_LBUTTON);
    });
    const CRect before = RectOf(m_receiver);
    dropAt = ClientPoint(CPoint(300, 300));
    m_document->SetModifiedFlag(FALSE);
    Click(Middle(m_receiver));
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_receiver}));
    EXPECT_FALSE(View().m_bDragInView);
    const CRect after = RectOf(m_receiver);
    EXPECT_EQ(after.Size(), before.Size());
    EXPECT_NEAR(after.CenterPoint().x, 300, 10);
    EXPECT_NEAR(after.CenterPoint().y, 300, 10);
    EXPECT_EQ(MoveRecords(), 1);
    EXPECT_TRUE(m_document->IsModified());

    // Dropped where nothing takes it: the object stays.
    vell::SetDragDropRunner([](COleDataSource&, DWORD) { return DROPEFFECT_NONE; });
    Click(Middle(m_receiver));
    EXPECT_EQ(RectOf(m_receiver), after);
    EXPECT_EQ(MoveRecords(), 1);
}

TEST_F(SelectToolTest, AClickedLinkIsMarkedAndDrawnOnTopWithNothingSelected)
{
    Click(Middle(m_laser));
    IPort* input = subsystem::PortNamed(m_attenuator, "In");
    CDS_Link* link = input->GetLink();
    ASSERT_NE(link, nullptr);
    const CPoint onLink = vell::test::PointOnLink(*link);
    m_browser = {};
    Click(ClientPoint(onLink));
    EXPECT_TRUE(link->IsSelected());
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(View().m_pDragObject, static_cast<ILayoutObject*>(link));
    EXPECT_TRUE(m_browser.selected.empty());

    // A click on an object takes the mark off again.
    Click(Middle(m_laser));
    EXPECT_FALSE(link->IsSelected());
    EXPECT_EQ(View().m_pDragObject, nullptr);
}

TEST_F(SelectToolTest, CtrlShiftHandsTheGestureToTheLayoutResizeTool)
{
    Click(ClientPoint(CPoint(600, 400)), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolDoc);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(m_browser.selected.empty());

    // Moving over the layout: Ctrl+Shift keeps the resize tool and closes the context menu's path.
    auto* select = static_cast<CGM_LayoutTool*>(View().GetLayoutTool()->GetTool(ToolLayout))
                       ->GetSubTool(CGM_LayoutTool::SubToolSelect);
    select->OnMouseMove(m_view, MK_CONTROL | MK_SHIFT, 5, 5);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolDoc);
    EXPECT_FALSE(View().m_bLayoutToolChosen);
    select->OnMouseMove(m_view, MK_SHIFT, 5, 5);
    EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
    EXPECT_TRUE(View().m_bLayoutToolChosen);
}

TEST_F(SelectToolTest, ADoubleClickOpensTheObjectsOwnPropertiesButNotAVisualizers)
{
    auto* part = subsystem::PlaceOn(DesignVersion(), new EditedPart);
    Layout(static_cast<IExtObject*>(part))->SetRect(CRect(20, 240, 84, 304), FALSE);
    auto* visualizer = subsystem::PlaceOn(DesignVersion(), new Visualizer);
    Layout(static_cast<IExtObject*>(visualizer))->SetRect(CRect(140, 240, 204, 304), FALSE);
    int drawingEdits = 0;
    vell::AppServices services = vell::GetAppServices();
    services.editDrawingObject = [&drawingEdits](CDS_LayoutObject&) {
        ++drawingEdits;
        return static_cast<INT_PTR>(IDCANCEL);
    };
    vell::test::ScopedAppServices scoped(services);
    vell::SetDragDropRunner([](COleDataSource&, DWORD) { return DROPEFFECT_NONE; });

    CGM_UserTool* select = static_cast<CGM_LayoutTool*>(View().GetLayoutTool()->GetTool(ToolLayout))
                               ->GetSubTool(CGM_LayoutTool::SubToolSelect);
    const auto doubleClick = [&](CPoint point) { select->OnLButtonDblClk(m_view, MK_LBUTTON, point.x, point.y); };
    doubleClick(Middle(static_cast<IExtObject*>(part)));
    EXPECT_EQ(part->edits, 1);
    doubleClick(Middle(static_cast<IExtObject*>(visualizer)));
    EXPECT_EQ(visualizer->edits, 0);
    doubleClick(Middle(static_cast<IExtObject*>(m_rectangle)));
    EXPECT_EQ(drawingEdits, 1);
    // On no object the design version's parameters open.
    QString caption;
    QTimer::singleShot(0, [&caption] {
        QApplication::processEvents();
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    doubleClick(ClientPoint(CPoint(600, 400)));
    EXPECT_TRUE(caption.endsWith(" Parameters")) << caption.toStdString();
    EXPECT_EQ(part->edits + visualizer->edits + drawingEdits, 2);

    // Through the Layout tool from real events, the double-click reaches the select tool too.
    DoubleClick(Middle(static_cast<IExtObject*>(part)));
    EXPECT_EQ(part->edits, 2);
}

// ---- The context menu

class ContextMenuTest : public SelectToolTest {
protected:
    static constexpr UINT Cut = 32903, Copy = 32904, Paste = 32905, Delete = 32906, Duplicate = 32907,
                          Create = 32941, LookInside = 32942, Close = 32955, PortProperties = 32948,
                          ComponentProperties = 32918, DesignVersionProperties = 32923, BackOne = 32976,
                          ForwardOne = 32977, ToBack = 32957, ToFront = 32958;
    static constexpr UINT Items[] = {Cut,           Copy,           Paste,          Delete,
                                     Duplicate,     Create,         LookInside,     Close,
                                     PortProperties, ComponentProperties, DesignVersionProperties,
                                     BackOne,       ForwardOne,     ToBack,         ToFront};

    void SetUp() override
    {
        SelectToolTest::SetUp();
        // Paste follows the clipboard, which another test of this program may have left filled.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }

    // The enabled items of the "Components" popup after the table's rules for a layout point.
    std::vector<UINT> EnabledAt(CPoint layoutPoint)
    {
        CMenu menu;
        EXPECT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
        CMenu* popup = menu.GetSubMenu(CGM_SelectTool::ComponentsPopup);
        EXPECT_NE(popup, nullptr);
        if (popup == nullptr)
            return {};
        CGM_SelectTool::SetContextMenuStates(m_view, popup, layoutPoint);
        std::vector<UINT> enabled;
        for (UINT id : Items) {
            if (!(popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED))
                enabled.push_back(id);
        }
        return enabled;
    }
    static CPoint Centre(const CRect& rect) { return rect.CenterPoint(); }
    static CPoint PortCentre(IPort* port)
    {
        RECT box{};
        port->CalcRect(&box);
        return CRect(box).CenterPoint();
    }
};

TEST_F(ContextMenuTest, TheComponentsPopupHoldsTheLayoutCommandsInOrder)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    CMenu* popup = menu.GetSubMenu(CGM_SelectTool::ComponentsPopup);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    for (int position = 0; position < popup->GetMenuItemCount(); ++position)
        ids.push_back(popup->GetMenuItemID(position));
    EXPECT_EQ(ids, (std::vector<UINT>{Cut, Copy, Paste, Delete, Duplicate, 0, Create, LookInside, Close, 0,
                                      PortProperties, ComponentProperties, DesignVersionProperties, 0, BackOne,
                                      ForwardOne, ToBack, ToFront}));
    CString text;
    popup->GetMenuString(DesignVersionProperties, text, MF_BYCOMMAND);
    EXPECT_STREQ(text.GetString(), "Design Version Properties");
}

TEST_F(ContextMenuTest, ItemsFollowTheTableOfWhereTheMenuOpens)
{
    using Ids = std::vector<UINT>;
    IExtObject* subsystemObject = static_cast<IExtObject*>(m_subsystem);
    const CPoint empty(600, 400);

    // Outside the selection, on nothing.
    EXPECT_EQ(EnabledAt(empty), (Ids{Create, DesignVersionProperties}));
    // Outside, on a plain port, then on a link that is not selected and one that is.
    EXPECT_EQ(EnabledAt(PortCentre(subsystem::PortNamed(m_attenuator, "In"))),
              (Ids{PortProperties, DesignVersionProperties}));
    CDS_Link* link = subsystem::PortNamed(m_attenuator, "In")->GetLink();
    ASSERT_NE(link, nullptr);
    const CPoint onLink = vell::test::PointOnLink(*link);
    EXPECT_EQ(EnabledAt(onLink), (Ids{DesignVersionProperties}));
    link->SetSelected(TRUE);
    EXPECT_EQ(EnabledAt(onLink), (Ids{Delete, DesignVersionProperties}));
    link->SetSelected(FALSE);
    // Outside the selection on a component counts as anything else.
    EXPECT_EQ(EnabledAt(Centre(RectOf(m_laser))), (Ids{Create, DesignVersionProperties}));

    // Inside a selection of one: the layer items as the document allows (the laser is the first
    // object listed: it can move forward, not back).
    View().m_Selection.AddTail(m_laser);
    EXPECT_EQ(EnabledAt(Centre(RectOf(m_laser))),
              (Ids{Cut, Copy, Delete, Duplicate, Create, ComponentProperties, DesignVersionProperties, ForwardOne,
                   ToFront}));
    View().m_Selection.RemoveAll();
    View().m_Selection.AddTail(subsystemObject);
    EXPECT_EQ(EnabledAt(Centre(RectOf(subsystemObject))),
              (Ids{Cut, Copy, Delete, Duplicate, Create, LookInside, ComponentProperties, DesignVersionProperties,
                   BackOne, ForwardOne, ToBack, ToFront}));
    // Inside a selection of several.
    View().m_Selection.AddTail(m_laser);
    EXPECT_EQ(EnabledAt(Centre(RectOf(m_laser))), (Ids{Cut, Copy, Delete, Duplicate, Create, DesignVersionProperties}));
    View().m_Selection.RemoveAll();

    // Inside the subsystem: Close is on everywhere, and a relay port may be deleted.
    IPort* relay = subsystem::RelayPort(m_subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    DesignVersion().SetEnteredSubsystem(m_subsystem);
    m_subsystem->SetEntered(TRUE);
    RECT border{};
    subsystem::RelayOf(relay)->GetInnerRect(&border);
    EXPECT_EQ(EnabledAt(CRect(border).CenterPoint()), (Ids{Delete, Close, PortProperties, DesignVersionProperties}));
    EXPECT_EQ(EnabledAt(empty), (Ids{Create, Close, DesignVersionProperties}));
    DesignVersion().SetEnteredSubsystem(nullptr);
    m_subsystem->SetEntered(FALSE);
}

TEST_F(ContextMenuTest, OnAnEmptySpotTheMenuOffersWhatItsTableGives)
{
    std::vector<bool> enabled;
    QTimer::singleShot(0, [&enabled] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr)
            return;
        for (QAction* action : popup->actions()) {
            if (!action->isSeparator())
                enabled.push_back(action->isEnabled());
        }
        popup->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    guard.start(vell::test::DeadlineMs(10000));

    CPoint screen = ClientPoint(CPoint(600, 400));
    View().ClientToScreen(&screen);
    auto* layoutTool = static_cast<CGM_LayoutTool*>(View().GetLayoutTool()->GetTool(ToolLayout));
    const bool canPaste = IsClipboardFormatAvailable(g_nCopySelectionFormat) != FALSE;
    layoutTool->OnContextMenu(m_view, m_view, screen.x, screen.y);
    // Cut, Copy, Paste, Delete, Duplicate, Create subsystem, Look inside, Close subsystem, Port,
    // Component and Design Version Properties, then the four layer commands.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, canPaste, false, false, true, false, false, false, false,
                                          true, false, false, false, false}));
    EXPECT_EQ(View().m_ptLast, CPoint(600, 400));
}

} // namespace

TEST_F(SelectToolTest, UndoAndRedoCommandsTakeAMoveBackAndForth)
{
    Click(Middle(m_laser));
    const CRect before = RectOf(m_laser);
    const CPoint from = Middle(m_laser);
    Gesture(from, {from + CPoint(10, 20), ClientPoint(before.CenterPoint() + CPoint(0, 60))});
    const CRect after = RectOf(m_laser);
    ASSERT_NE(after, before);
    m_document->SetModifiedFlag(FALSE);

    m_view->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(RectOf(m_laser), before);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(m_document->IsModified());
    m_view->SendMessage(WM_COMMAND, ID_EDIT_REDO);
    EXPECT_EQ(RectOf(m_laser), after);
}

TEST_F(SelectToolTest, ToolCommandsChooseTheirToolAndOnlyTheLayoutToolKeepsContextMenus)
{
    CDS_UserToolMgr* tools = m_view->GetLayoutTool();
    int count = 0;
    const ToolCommand* commands = CDS_UserToolMgr::ToolCommands(count);
    for (int i = 0; i < count; ++i) {
        m_view->SendMessage(WM_COMMAND, commands[i].id);
        EXPECT_EQ(tools->GetCurrentToolIndex(), commands[i].tool) << commands[i].id;
        EXPECT_EQ(m_view->m_bLayoutToolChosen != FALSE, commands[i].tool == ToolLayout) << commands[i].id;
    }
    // A command of the range that chooses no tool routes on: the view does not claim it.
    EXPECT_FALSE(m_view->OnToolCommand(32906));
}

TEST(ContextMenusTest, TheDesignVersionPopupFollowsTheComponentsPopup)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    CString title;
    menu.GetMenuString(2, title, MF_BYPOSITION);
    EXPECT_EQ(title, CString("Design Version"));
    CMenu* popup = menu.GetSubMenu(2);
    ASSERT_NE(popup, nullptr);
    std::vector<UINT> ids;
    for (int position = 0; position < popup->GetMenuItemCount(); ++position)
        ids.push_back(popup->GetMenuItemID(position));
    EXPECT_EQ(ids, (std::vector<UINT>{32922, 32920, 32864, 32919, 32921, 0, 32881, 32882, 0, 32923}));
}

// ---- By hand: the select tool reached as the user reaches it in the program's main frame, worked
// with mouse and keys through the top-level window, and judged by the sheet and by its picture.

namespace {

// How many pixels of two equally large areas of pictures differ.
int PixelsDiffering(const QImage& a, const QRect& inA, const QImage& b, const QRect& inB)
{
    return vell::test::CompareImages(a.copy(inA), b.copy(inB), {24, 0}).differingPixels;
}

// The dark pixels of one row of a picture between two columns, as a tracker's or a band's line leaves.
int DarkPixelsInRow(const QImage& picture, int y, int left, int right)
{
    int dark = 0;
    for (int x = left; x <= right; ++x)
        dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

class SelectToolByHandTest : public vell::test::mainframe::ChainOnScreenTest {
protected:
    void SetUp() override
    {
        ChainOnScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        // As the program's start-up does: a dragged object travels in the layout's format.
        RegisterLayoutClipboardFormats();
        // Another tool first, so that only the Layout tool's button can give the select tool back.
        ChooseTool(ID_ZOOM_TOOL);
        ASSERT_EQ(Tool(), ToolZoom);
        ChooseTool(ID_LAYOUT_TOOL);
        ASSERT_EQ(Tool(), ToolLayout);
        m_document.SetModifiedFlag(FALSE);
    }

    int MoveRecords() { return DesignVersion().GetUndoRedoMgr().GetCount(); }
    // Where a layout rectangle shows in the view's picture.
    QRect Shown(const CRect& layout)
    {
        const CRect device = m_view->LogicalToDevice(layout);
        return {device.left, device.top, device.Width(), device.Height()};
    }
    QImage Picture() { return vell::test::GrabWidget(ViewWidget()); }

    std::vector<IExtObject*> Selection()
    {
        std::vector<IExtObject*> objects;
        for (POSITION position = m_view->m_Selection.GetHeadPosition(); position != nullptr;)
            objects.push_back(m_view->m_Selection.GetNext(position));
        return objects;
    }
    // A click on the first object's middle, Shift+clicks on the others.
    void SelectByClicks(const std::vector<IExtObject*>& objects)
    {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (IExtObject* object : objects) {
            vell::test::Click(ViewWidget(), At(RectOf(object).CenterPoint()), modifiers);
            modifiers = Qt::ShiftModifier;
        }
    }
};

TEST_F(SelectToolByHandTest, DraggingTheSelectionMovesItOnTheGridAndEscapeLeavesItWhereItWas)
{
    // One selected object goes by drag and drop, several by the tracker; both land on the grid
    // (10 units): 83 units down make 80.
    struct Row {
        const char* name;
        std::vector<IExtObject*> selected;
    };
    const std::vector<Row> rows = {
        {"one component, dragged and dropped", {m_laser}},
        {"two components, on the tracker", {m_laser, m_attenuator}},
    };
    const CSize dragged(0, 83);
    const CSize moved(0, 80);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SelectByClicks(row.selected);
        ASSERT_EQ(Selection(), row.selected);
        std::vector<CRect> before;
        for (IExtObject* object : {m_laser, m_attenuator, m_receiver})
            before.push_back(RectOf(object));
        const QImage still = Picture();
        const int records = MoveRecords();
        const CPoint grip = RectOf(m_laser).CenterPoint();
        const QPoint from = At(grip);
        const QPoint to = At(grip + dragged);

        // Escape in the middle of the drag: nothing moves and the drag's marks go.
        QWidget& view = ViewWidget();
        vell::test::Perform({vell::test::Press(view, from), vell::test::MoveTo(view, from + QPoint(0, 20)),
                             vell::test::MoveTo(view, to), vell::test::KeyStep(view, Qt::Key_Escape),
                             vell::test::Release(view, to)});
        EXPECT_EQ(RectOf(m_laser), before[0]);
        EXPECT_EQ(RectOf(m_attenuator), before[1]);
        EXPECT_EQ(MoveRecords(), records);
        EXPECT_FALSE(m_document.IsModified());
        const QImage cancelled = Picture();
        EXPECT_EQ(PixelsDiffering(cancelled, cancelled.rect(), still, still.rect()), 0);

        vell::test::Drag(view, from, {from + QPoint(0, 20), to});
        const std::vector<IExtObject*> objects{m_laser, m_attenuator, m_receiver};
        for (size_t i = 0; i < objects.size(); ++i) {
            const bool selected = std::find(row.selected.begin(), row.selected.end(), objects[i]) != row.selected.end();
            EXPECT_EQ(RectOf(objects[i]), selected ? before[i] + moved : before[i]) << i;
        }
        EXPECT_TRUE(m_document.IsModified());
        EXPECT_EQ(Selection(), row.selected);

        // The view shows each object at its new place as it showed at the old one, and where it
        // was, the bare sheet as it shows lower down (the inside only: the frame and the ports
        // of the selection differ).
        const QImage after = Picture();
        for (size_t i = 0; i < objects.size(); ++i) {
            if (std::find(row.selected.begin(), row.selected.end(), objects[i]) == row.selected.end())
                continue;
            CRect inside = before[i];
            inside.DeflateRect(10, 10);
            const CRect bare = inside + CSize(0, 160);
            ASSERT_GT(PixelsDiffering(still, Shown(inside), still, Shown(bare)), 100) << "the object shows " << i;
            EXPECT_LE(PixelsDiffering(after, Shown(inside + moved), still, Shown(inside)), 10) << i;
            EXPECT_LE(PixelsDiffering(after, Shown(inside), still, Shown(bare)), 10) << i;
        }

        // One undo takes the whole move back.
        DesignVersion().Undo();
        for (size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(RectOf(objects[i]), before[i]) << i;
        m_document.SetModifiedFlag(FALSE);
    }
}

TEST_F(SelectToolByHandTest, ARubberBandSelectsWhatItEnclosesAndLeavesOnlyTheSelectionsFrame)
{
    // From empty space around the laser and the attenuator (and their names below them): the
    // receiver, only cut, stays out.
    const CRect band(12, 30, 216, 130);
    vell::test::Drag(ViewWidget(), At(band.TopLeft()), {At(CPoint(100, 80)), At(band.BottomRight())});
    EXPECT_EQ(Selection(), (std::vector<IExtObject*>{m_laser, m_attenuator}));
    EXPECT_EQ(MoveRecords(), 0);

    const QImage picture = Picture();
    const QRect frame = Shown(m_view->GetSelectionBoundingRect());
    const QRect drawnBand = Shown(band);
    // The tracker's line runs just above the selection; the band's bottom edge left no line behind.
    int frameLine = 0;
    for (int y = frame.top() - 2; y < frame.top(); ++y)
        frameLine = std::max(frameLine, DarkPixelsInRow(picture, y, frame.left(), frame.right()));
    EXPECT_GT(frameLine, frame.width() / 3);
    EXPECT_EQ(DarkPixelsInRow(picture, drawnBand.bottom(), drawnBand.left(), drawnBand.right()), 0);
}

} // namespace
