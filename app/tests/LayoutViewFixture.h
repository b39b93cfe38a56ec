// A layout view as the program shows it: a project of sample components with links, a subsystem, a
// text label and a rectangle, in a real project window (child frame) inside a workbook, offscreen.
// Mouse gestures reach the view as Qt events, so they take the path a user's clicks take.
#pragma once

#include "app/CChildFrame.h"
#include "app/CGD_ResourceManager.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/tests/MainFrameDouble.h"
#include "app/tests/ProjectFixtures.h"
#include "framework/ILayoutObject.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/COleDateTime.h"
#include "model/CDS_Properties.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_SystemManager.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/Workbook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace vell::test::layout {

// What the system manager reaches of the main frame: the project window, nothing else.
using LayoutMainFrameDouble = ::MainFrameDouble;

// The user's settings, changed through the options sheet's path; tests put them back afterwards.
inline CDS_PropertiesSheetValues CurrentSettings()
{
    CDS_PropertiesSheetValues current;
    CDS_Properties::EditSettings([&current](CDS_PropertiesSheetValues& values) {
        current = values;
        return static_cast<INT_PTR>(IDCANCEL);
    });
    return current;
}
inline void ApplySettings(const CDS_PropertiesSheetValues& wanted)
{
    CDS_Properties::EditSettings([&wanted](CDS_PropertiesSheetValues& values) {
        values = wanted;
        return static_cast<INT_PTR>(IDOK);
    });
    CGD_ResourceManager::RecreateResource(CGD_ResourceManager::kGridPen);
}
inline void ChangeSettings(const std::function<void(CDS_PropertiesSheetValues&)>& change)
{
    CDS_PropertiesSheetValues values = CurrentSettings();
    change(values);
    ApplySettings(values);
}

class LayoutViewTest : public project::ProjectTest {
protected:
    // The project window's client size is about this; the sheet is larger, so the view scrolls.
    static constexpr int kWorkbookWidth = 760;
    static constexpr int kWorkbookHeight = 560;

    void SetUp() override
    {
        ProjectTest::SetUp();
        m_savedSettings = CurrentSettings();
        CGD_ResourceManager::CreateResources();
        RegisterLayoutClipboardFormats();

        m_document = new CVellich_DesignDoc;
        // The fixture owns the document: the framework must not delete it with its last view.
        m_document->m_bAutoDelete = FALSE;
        m_document->GetSystemManager()->SetMainFrame(&m_mainFrame);
        m_savedServices = vell::GetAppServices();
        vell::AppServices services = m_savedServices;
        services.activeSystemManager = [this] { return m_document->GetSystemManager(); };
        vell::SetAppServices(services);

        BuildLayout();

        m_workbook = new SECWorkbook;
        ASSERT_TRUE(m_workbook->Create(nullptr, "Vellichord", WS_OVERLAPPEDWINDOW,
                                       CRect(0, 0, kWorkbookWidth, kWorkbookHeight)));
        CCreateContext context;
        context.m_pCurrentDoc = m_document;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        m_frame = new CChildFrame; // goes with its window
        ASSERT_TRUE(m_frame->Create(nullptr, "Project1", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                    CFrameWnd::rectDefault, m_workbook, &context));
        m_frame->InitialUpdateFrame(m_document, TRUE);
        m_mainFrame.childFrame = m_frame;
        m_view = m_frame->GetActiveDesignLayoutView();
        ASSERT_NE(m_view, nullptr);
        m_workbook->ShowWindow(SW_SHOW);
        m_frame->MDIMaximize();
        Pump();
    }
    void TearDown() override
    {
        if (m_workbook)
            m_workbook->DestroyWindow();
        vell::SetAppServices(m_savedServices);
        delete m_document;
        ApplySettings(m_savedSettings);
        ProjectTest::TearDown();
    }

    // Three linked components, a subsystem holding one more, a text label and a rectangle, as the
    // demo project has them.
    void BuildLayout()
    {
        CDS_DesignVersion& designVersion = DesignVersion();
        // The sheet's header shows the creation date: a fixed one keeps the pictures still.
        designVersion.SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        static_cast<IExtObject&>(designVersion).SetIterationCount(3);
        m_laser = Place(designVersion, "Single Signal Laser", 20);
        m_attenuator = Place(designVersion, "Attenuator", 140);
        m_receiver = Place(designVersion, "Receiver", 260);
        subsystem::PortNamed(m_laser, "Out")->Connect(subsystem::PortNamed(m_attenuator, "In"), TRUE);
        subsystem::PortNamed(m_attenuator, "Out")->Connect(subsystem::PortNamed(m_receiver, "In"), TRUE);
        m_subsystem = PlaceSubsystem(designVersion);
        Layout(static_cast<IExtObject*>(m_subsystem))->SetRect(CRect(380, 40, 444, 104), FALSE);
        Place(*m_subsystem->GetInnerLayout(), "Photodiode");
        m_label = PlaceTextLabel(designVersion);
        auto* rectangle = new CDS_Rectangle;
        subsystem::PlaceOn(designVersion, static_cast<IExtObject*>(rectangle));
        Layout(static_cast<IExtObject*>(rectangle))->SetRect(CRect(200, 140, 320, 200), FALSE);
        m_rectangle = rectangle;
    }

    CDS_DesignVersion& DesignVersion() { return *m_document->GetCurrentDesignVersion(); }
    CVellich_DesignLayoutView& View() { return *m_view; }
    static ILayoutObject* Layout(IExtObject* object) { return dynamic_cast<ILayoutObject*>(object); }
    static CRect RectOf(IExtObject* object) { return Layout(object)->GetRect(); }
    // The objects become the selection, in this order, as a click and Shift+clicks would make it.
    void Select(std::initializer_list<IExtObject*> objects)
    {
        View().ClearSelection();
        for (IExtObject* object : objects)
            View().m_Selection.AddTail(object);
    }

    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // ---- Mouse gestures at client pixels of the view.
    void Mouse(QEvent::Type type, CPoint point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* widget = m_view->GetWidget();
        const QPointF local(point.x, point.y);
        QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(widget, &event);
    }
    void Press(CPoint point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, point, button, button, modifiers);
    }
    void MoveTo(CPoint point, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, point, Qt::NoButton, buttons, modifiers);
    }
    void Release(CPoint point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonRelease, point, button, Qt::NoButton, modifiers);
    }
    void DoubleClick(CPoint point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(point, Qt::LeftButton, modifiers);
        Release(point, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        Release(point, Qt::LeftButton, modifiers);
    }
    // The client pixel of a layout point at the view's current zoom and scroll position.
    CPoint ClientPoint(CPoint layout) { return m_view->LogicalToDevicePoint(layout); }

    CDS_PropertiesSheetValues m_savedSettings;
    vell::AppServices m_savedServices;
    LayoutMainFrameDouble m_mainFrame;
    CVellich_DesignDoc* m_document = nullptr;
    SECWorkbook* m_workbook = nullptr;
    CChildFrame* m_frame = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
    IExtObject* m_laser = nullptr;
    IExtObject* m_attenuator = nullptr;
    IExtObject* m_receiver = nullptr;
    CDS_Subsystem* m_subsystem = nullptr;
    CDS_TextLabel* m_label = nullptr;
    CDS_Rectangle* m_rectangle = nullptr;
};

} // namespace vell::test::layout
