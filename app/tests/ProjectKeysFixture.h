// The main frame with the program's project template, as the key tests press keys in it: the
// calculation dialog and the iteration-count prompt answered as the program would, the layout's
// clipboard formats registered and the frame active.
#pragma once

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/MainFrameFixture.h"
#include "model/CDS_DesignVersion.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/DocTemplate.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QTest>

#include <optional>

namespace vell::test::keys {

// What the iteration-count prompt answers.
constexpr int kChosenTotal = 7;

// The first shown item view (tree, list, grid) inside a bar.
inline QAbstractItemView* ShownItemView(CWnd& bar)
{
    // findChildren searches every descendant of the bar's widget, not only direct children, and
    // isVisible holds only when the view and all its ancestors are shown, so a view on a hidden
    // page is passed over and nullptr comes back when none is shown.
    for (auto* view : bar.GetWidget()->findChildren<QAbstractItemView*>()) {
        if (view->isVisible())
            return view;
    }
    return nullptr;
}

// A main frame ready for project keys: the calculation dialog, the active project's system manager
// and the iteration-count prompt are all answered here.
class ProjectKeysFixture : public vell::test::mainframe::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // The current services are copied and only two entries replaced, so every other service
        // stays as the base fixture left it.
        vell::AppServices services = vell::GetAppServices();
        services.createCalculationDialog = &CUID_CalculationDlg::MakeFor;
        // The active project window's, as the program answers it.
        services.activeSystemManager = [this]() -> CDS_SystemManager* {
            // Looked up at each call, so the answer follows whichever child window is active then;
            // no active child, or a document that is not a CVellich_DesignDoc, gives nullptr.
            CMDIChildWnd* active = m_frame->MDIGetActive();
            auto* project = active != nullptr ? dynamic_cast<CVellich_DesignDoc*>(active->GetActiveDocument()) : nullptr;
            return project != nullptr ? project->GetSystemManager() : nullptr;
        };
        vell::SetAppServices(services);
        // SetDialogHooks hands back the hooks it replaces, kept in m_hooks for TearDown; only the
        // middle hook is set, and each time it is asked it bumps m_totalAsked, writes kChosenTotal
        // (7) into total and returns TRUE.
        m_hooks = CVellich_DesignDoc::SetDialogHooks({nullptr,
                                                      [this](int, int, int& total) {
                                                          ++m_totalAsked;
                                                          total = kChosenTotal;
                                                          return TRUE;
                                                      },
                                                      nullptr});
        m_template = new CMultiDocTemplate(IDR_VELLICTYPE, RUNTIME_CLASS(CVellich_DesignDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CVellich_DesignLayoutView));
        m_app->AddDocTemplate(m_template); // the application owns it
        RegisterLayoutClipboardFormats();
        // An ASSERT failure inside SetUp ends SetUp at once, and gtest then skips the test body.
        m_frame->GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame->GetWidget()));
    }
    void TearDown() override
    {
        CVellich_DesignDoc::SetDialogHooks(m_hooks);
        MainFrameTest::TearDown();
    }

    void CloseProjects()
    {
        // Each pass closes the document of whichever child is active, until no child is active or
        // the frame is gone.
        while (m_frame != nullptr && m_frame->MDIGetActive() != nullptr)
            dynamic_cast<CDocument*>(m_frame->MDIGetActive()->GetActiveDocument())->OnCloseDocument();
        m_project = nullptr;
    }

    // These helpers dereference m_project or m_view, which start as nullptr, so a test must set
    // them before calling any of these.
    CDS_DesignVersion& Sheet() { return *m_project->GetCurrentDesignVersion(); }
    QWidget& ViewWidget() { return *m_view->GetWidget(); }
    bool Listed(IExtObject* object) { return Sheet().Find(object) != nullptr; }
    bool ProjectOpen() { return m_frame->MDIGetActive() != nullptr; }
    int Iteration() { return static_cast<IExtObject&>(Sheet()).GetCurrentIteration(); }

    CMultiDocTemplate* m_template = nullptr;
    CVellich_DesignDoc::DialogHooks m_hooks;
    int m_totalAsked = 0;
    CVellich_DesignDoc* m_project = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
    IExtObject* m_laser = nullptr;
    std::optional<vell::ScriptedCommonDialogs> m_dialogs{std::in_place};
};

} // namespace vell::test::keys
