// The real main frame, offscreen, with the sample libraries registered: made for each test, with a
// project window on the fixture's document on request.
#pragma once

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/ProjectFixtures.h"
#include "framework/ILayoutObject.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/WinApp.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <memory>

namespace vell::test::mainframe {

// A menu of the frame's menu bar opened with a click on its title, and its item clicked.
inline void ClickMenuBarItem(CFrameWnd& frame, const QString& title, UINT id)
{
    QMenuBar* bar = frame.MenuBar();
    ASSERT_NE(bar, nullptr);
    QAction* titleItem = MenuItemTitled(bar->actions(), title);
    ASSERT_NE(titleItem, nullptr) << title.toStdString();
    QMenu* menu = titleItem->menu();
    ASSERT_NE(menu, nullptr);
    Click(*bar, bar->actionGeometry(titleItem).center());
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); })) << title.toStdString() << " did not open";
    QAction* item = MenuItemOfCommand(*menu, id);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    Click(*menu, menu->actionGeometry(item).center());
}

using vell::test::project::ProjectTest;

class CountingFrame : public CMainFrame {
public:
    int workspaceSaves = 0;
    void SaveDefaultWorkspace() override { ++workspaceSaves; }
};

// A command's state as the menu would show it.
struct CommandState : CCmdUI {
    BOOL enabled = FALSE;
    int checked = -1;
    void Enable(BOOL bOn) override
    {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

class MainFrameTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        MakeFrame();
    }

    void MakeFrame()
    {
        m_frame = new CountingFrame; // goes with its window
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_app->m_pMainWnd = m_frame;
        m_frameHandle = m_frame->GetSafeHwnd();
        m_frame->MoveWindow(0, 0, 1000, 700);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (m_frame != nullptr && CWnd::FromHandle(m_frameHandle) == m_frame)
            m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_app)
            m_app->m_pMainWnd = nullptr;
        m_app.reset();
        ProjectTest::TearDown();
    }

    // A project window on the fixture's document, active in the frame; with a resource id it is
    // loaded as the document template loads it, with that menu and those keys.
    void OpenProject(UINT resource = 0)
    {
        m_document.m_bAutoDelete = FALSE;
        m_document.GetSystemManager()->SetMainFrame(m_frame);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        m_child = new CChildFrame;
        constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
        if (resource != 0)
            ASSERT_TRUE(m_child->LoadFrame(resource, style, m_frame, &context));
        else
            ASSERT_TRUE(m_child->Create(nullptr, "demo.vkd", style, CFrameWnd::rectDefault, m_frame, &context));
        m_child->InitialUpdateFrame(&m_document, TRUE);
        m_child->MDIMaximize();
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        vell::SetAppServices(services);
        m_frame->RecalcLayout();
        QApplication::processEvents();
    }

    // The command's button on the frame's tool bars, once the idle update has enabled it.
    QToolButton* ToolBarButton(UINT id)
    {
        QAction* action = m_frame->Actions().Find(id);
        if (action == nullptr)
            return nullptr;
        for (auto* button : m_frame->GetWidget()->findChildren<QToolButton*>()) {
            if (button->defaultAction() == action && button->isVisible())
                return WaitUntil([button] { return button->isEnabled(); }) ? button : nullptr;
        }
        return nullptr;
    }
    // A tool chosen as the user chooses it: a click on its tool-bar button.
    void ChooseTool(UINT id)
    {
        QToolButton* button = ToolBarButton(id);
        ASSERT_NE(button, nullptr) << "no enabled button for command " << id;
        vell::test::Click(*button, button->rect().center());
    }

    struct Shown {
        BOOL enabled;
        int checked;
    };
    Shown Update(UINT id)
    {
        CommandState state;
        state.m_nID = id;
        state.DoUpdate(m_frame, TRUE);
        return {state.enabled, state.checked};
    }

    std::unique_ptr<CWinApp> m_app;
    CountingFrame* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
    CVellich_DesignDoc m_document;
    CChildFrame* m_child = nullptr;
};

// The demo's chain on a shown layout, as a user's gestures meet it: a laser, an attenuator linked to
// a receiver, the view zoomed and scrolled off the plain 1:1 mapping so that a pixel mistaken for a
// layout unit shows.
class ChainOnScreenTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        CDS_DesignVersion& sheet = DesignVersion();
        m_laser = Place(sheet, "Single Signal Laser", 20);
        m_attenuator = Place(sheet, "Attenuator", 140);
        m_receiver = Place(sheet, "Receiver", 260);
        subsystem::PortNamed(m_attenuator, "Out")->Connect(subsystem::PortNamed(m_receiver, "In"), TRUE);
        OpenProject();
        m_view = m_child->GetActiveDesignLayoutView();
        ASSERT_NE(m_view, nullptr);
        m_view->SetZoomLevel(1.5f);
        m_view->ScrollToPosition(CPoint(10, 20));
        QApplication::processEvents();
    }

    CDS_DesignVersion& DesignVersion() { return *m_document.GetCurrentDesignVersion(); }
    QWidget& ViewWidget() { return *m_view->GetWidget(); }
    int Tool() { return m_view->GetLayoutTool()->GetCurrentToolIndex(); }
    static CRect RectOf(IExtObject* object) { return dynamic_cast<ILayoutObject*>(object)->GetRect(); }
    // The widget pixel where a layout point shows at the view's zoom and scroll position.
    QPoint At(CPoint layout)
    {
        const CPoint device = m_view->LogicalToDevicePoint(layout);
        return {device.x, device.y};
    }

    CVellich_DesignLayoutView* m_view = nullptr;
    IExtObject* m_laser = nullptr;
    IExtObject* m_attenuator = nullptr;
    IExtObject* m_receiver = nullptr;
};

} // namespace vell::test::mainframe
