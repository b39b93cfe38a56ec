// A project closed while the user is still typing into a grid cell, in the "Parameter Sweeps" page
// or in the parameter group bar: File > Close, Ctrl+F4, File > Exit and the main window's close
// request each end the project and its windows with the cell's editor open. The typed value has
// not become a change of the project: the save question follows whether the project was changed
// before, the value goes with the project, and the program lives on once the event loop has run
// what the grids had queued.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/MainFrameFixture.h"
#include "browser/CVellich_DesignIterGridView.h"
#include "dialogs/CUIC_ParameterGrid.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "framework/IParameter.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/UiServices.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using vell::test::WaitUntil;

// The real main frame with the program's project template and no other project, so that File >
// Exit ends the frame as it ends the program.
class ClosingWithACellEditTest : public vell::test::project::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this]() -> CDS_SystemManager* {
            auto* project = ActiveProject();
            return project != nullptr ? project->GetSystemManager() : nullptr;
        };
        vell::SetAppServices(services);
        m_template = new CMultiDocTemplate(IDR_VELLICTYPE, RUNTIME_CLASS(CVellich_DesignDoc),
                                           RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CVellich_DesignLayoutView));
        m_app->AddDocTemplate(m_template); // the application owns it
        MakeFrame();
    }
    void TearDown() override
    {
        if (FrameLives())
            m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app->m_pMainWnd = nullptr;
        m_app.reset();
        ProjectTest::TearDown();
    }

    void MakeFrame()
    {
        m_frame = new vell::test::mainframe::CountingFrame; // goes with its window
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
        m_app->m_pMainWnd = m_frame;
        m_frameHandle = m_frame->GetSafeHwnd();
        m_frame->MoveWindow(0, 0, 1000, 700);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        m_frame->GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame->GetWidget()));
    }

    CVellich_DesignDoc* ActiveProject() const
    {
        if (m_frame == nullptr || CWnd::FromHandle(m_frameHandle) != m_frame)
            return nullptr;
        CMDIChildWnd* active = m_frame->MDIGetActive();
        return active != nullptr ? dynamic_cast<CVellich_DesignDoc*>(active->GetActiveDocument()) : nullptr;
    }
    bool FrameLives() const { return CWnd::FromHandle(m_frameHandle) == m_frame; }

    void ClickMenuItem(const QString& title, UINT id) { vell::test::mainframe::ClickMenuBarItem(*m_frame, title, id); }

    // The sweep page shown, the first iteration of its first column clicked and `text` typed.
    void TypeIntoSweepPage(CChildFrame& child, const char* text)
    {
        auto* sweeps = dynamic_cast<CVellich_DesignIterGridView*>(child.GetParameterSweepsView());
        ASSERT_NE(sweeps, nullptr);
        vell::test::ClickTab(child.GetOuterTabWnd(), 1);
        CGXGridCore& grid = sweeps->Grid();
        ASSERT_TRUE(WaitUntil([&grid] { return grid.GetColCount() >= 1 && grid.GetRowCount() >= 2; }))
            << "the sweep page shows no swept parameter";
        vell::test::ClickCell(grid, 2, 1);
        ASSERT_TRUE(grid.IsCurrentCell(2, 1));
        auto* parameter = dynamic_cast<IParameter*>(
            ActiveProject()->GetSystemManager()->GetObjectFromID(sweeps->GetColumnParameterID(1)));
        ASSERT_NE(parameter, nullptr);
        m_before = parameter->GetValueText(0);
        m_stored = [parameter] { return parameter->GetValueText(0); };
        vell::test::TypeText(text);
        ASSERT_TRUE(grid.IsActiveCurrentCell()) << "typing opened no editor";
    }

    // The group bar's first value clicked and `text` typed.
    void TypeIntoGroupBar(const char* text)
    {
        CUIC_ParameterGrid& grid = *m_frame->GetParameterGroupWindow()->GetGrid();
        ASSERT_TRUE(WaitUntil([&grid] { return grid.GetRowCount() >= 1; })) << "the group bar shows no parameter";
        vell::test::ClickCell(grid, 1, CUIC_ParameterGrid::ColValue);
        ASSERT_TRUE(grid.IsCurrentCell(1, CUIC_ParameterGrid::ColValue));
        IExtObject* object = grid.GetParameterAt(1);
        auto* parameter = dynamic_cast<IParameter*>(object);
        ASSERT_NE(parameter, nullptr);
        m_before = parameter->GetValueText(object->GetCurrentIteration());
        m_stored = [parameter, object] { return parameter->GetValueText(object->GetCurrentIteration()); };
        vell::test::TypeText(text);
        ASSERT_TRUE(grid.IsActiveCurrentCell()) << "typing opened no editor";
    }

    // The edited parameter's value in the edited cell, before the typing and as it is now (only while
    // the project is open).
    CString m_before;
    std::function<CString()> m_stored;

    std::unique_ptr<CWinApp> m_app;
    CMultiDocTemplate* m_template = nullptr;
    vell::test::mainframe::CountingFrame* m_frame = nullptr;
    HWND m_frameHandle = nullptr;
};

TEST_F(ClosingWithACellEditTest, TheValueBeingTypedGoesWithTheProjectAndOnlyAnEarlierChangeAsksToSave)
{
    struct Door {
        const char* name;
        std::function<void(CChildFrame&)> close;
        bool endsProgram;
    };
    // Ctrl+F4 goes where the keyboard's input goes: the cell's editor has the focus.
    const std::vector<Door> doors{
        {"File > Close", [this](CChildFrame&) { ClickMenuItem("&File", ID_FILE_CLOSE); }, false},
        {"Ctrl+F4",
         [](CChildFrame& child) {
             vell::test::Perform({vell::test::KeyStep(*child.GetWidget(), Qt::Key_F4, Qt::ControlModifier)});
         },
         false},
        {"File > Exit", [this](CChildFrame&) { ClickMenuItem("&File", ID_APP_EXIT); }, true},
        // The main window's close box (or Alt+F4), as the window manager sends it.
        {"main window's close request", [this](CChildFrame&) { m_frame->GetWidget()->windowHandle()->close(); },
         true},
    };
    struct Page {
        const char* name;
        std::function<void(CChildFrame&)> type;
    };
    const std::vector<Page> pages{
        {"sweep page", [this](CChildFrame& child) { TypeIntoSweepPage(child, "7"); }},
        {"group bar", [this](CChildFrame&) { TypeIntoGroupBar("7"); }},
    };
    for (const bool changedBefore : {false, true}) {
        for (const Page& page : pages) {
            for (const Door& door : doors) {
                SCOPED_TRACE(std::string(page.name) + ", " + door.name +
                             (changedBefore ? ", changed before" : ", unchanged"));
                if (!FrameLives())
                    MakeFrame();
                ASSERT_NE(m_template->OpenDocumentFile(vell::test::paths::DemoProject()), nullptr);
                QApplication::processEvents();
                auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
                ASSERT_NE(child, nullptr);
                CVellich_DesignDoc* project = ActiveProject();
                ASSERT_NE(project, nullptr);

                page.type(*child);
                if (HasFatalFailure())
                    return;
                ASSERT_NE(m_before, "7");
                project->SetModifiedFlag(changedBefore);
                // Each question with the edited parameter's value when it is asked.
                std::vector<std::pair<CString, CString>> asked;
                const vell::MessageBoxService previous =
                    vell::SetMessageBoxService([&](const vell::MessageBoxRequest& request) {
                        asked.emplace_back(request.text, ActiveProject() != nullptr ? m_stored() : CString("gone"));
                        return IDNO;
                    });
                door.close(*child);
                const bool closed = WaitUntil([this] { return ActiveProject() == nullptr; });
                // What the closing queued gets its turn after the windows went.
                EXPECT_TRUE(vell::test::WaitForPostedCalls());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(vell::test::WaitForPostedCalls());
                vell::SetMessageBoxService(previous);
                ASSERT_TRUE(closed) << "the project stayed open";

                // Only a change made before asks, and the typed value has not reached the project
                // then; the value goes with the project.
                std::string questions;
                for (const auto& [text, value] : asked)
                    questions += std::string(" [") + text.GetString() + ": value " + value.GetString() + "]";
                EXPECT_EQ(asked.size(), changedBefore ? 1u : 0u) << questions;
                if (changedBefore && !asked.empty()) {
                    EXPECT_EQ(asked.front().second, m_before) << questions;
                }
                EXPECT_EQ(FrameLives(), !door.endsProgram);
            }
        }
    }
}

} // namespace
