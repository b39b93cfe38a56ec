// OK in the properties dialog of a component of 200 parameters, in a project of 2 000 components
// laid out in rows on a large sheet, shown in the main frame with its bars and project window,
// offscreen. OK reports every parameter
// changed and the component changed; the time runs from the click on OK until the event loop has
// nothing left to do, so refreshes that the pages put off to the next turn are counted too.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "bench/ActiveProject.h"
#include "bench/QtBenchMain.h"
#include "bench/SampleLibraries.h"
#include "dialogs/CUID_Component.h"
#include "framework/CDS_Component.h"
#include "framework/ILayoutObject.h"
#include "model/AppServices.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/WinApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 2000;
constexpr int kParameters = 200;
// Rows of components at this pitch, the large one among those the window shows.
constexpr int kColumns = 50;
constexpr int kPitchX = 120;
constexpr int kPitchY = 90;
constexpr int kComponentSize = 40;
constexpr int kLargeIndex = 2 * kColumns + 3;

// A component with kParameters float parameters over four categories (four tabs in the dialog).
class LargeComponent : public CDS_Component {
public:
    LargeComponent()
    {
        CDS_Component::AddRef();
        for (int i = 0; i < kParameters; ++i) {
            const std::string name = "Parameter " + std::to_string(i);
            const std::string category = "Settings " + std::to_string(i % 4);
            AddFloatParameter(&m_values[static_cast<size_t>(i)], name.c_str(), "dB", -100.0, 100.0, category.c_str());
        }
    }

private:
    std::vector<double> m_values = std::vector<double>(kParameters, 1.5);
};

class DialogHost {
public:
    DialogHost()
    {
        vell::bench::Libraries("component-dialog");
        m_app = std::make_unique<CWinApp>("Vellichord");
        m_app->SetRegistryKey("Corvanta Corporation");
        m_document.m_bAutoDelete = FALSE;
        FillProject();
        m_frame = new CMainFrame; // goes with its window
        m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW);
        m_app->m_pMainWnd = m_frame;
        m_frame->MoveWindow(0, 0, 1200, 800);
        m_frame->ShowWindow(SW_SHOW);
        OpenProject();
        QApplication::processEvents();
    }
    ~DialogHost()
    {
        m_frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app->m_pMainWnd = nullptr;
        vell::bench::SetActiveSystemManager(nullptr);
    }

    IExtObject* Large() { return m_large; }

private:
    void FillProject()
    {
        m_document.SetTitle("bench");
        const int rows = (kComponents + kColumns - 1) / kColumns;
        m_document.SetLayoutSize(kColumns * kPitchX + kPitchX, rows * kPitchY + kPitchY);
        CDS_DesignVersion* designVersion = m_document.GetCurrentDesignVersion();
        for (int i = 0; i < kComponents; ++i) {
            IExtObject* component = nullptr;
            if (i == kLargeIndex) {
                m_large = new LargeComponent;
                component = m_large;
            } else {
                component =
                    CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Optical Splitter");
                component->AddRef();
            }
            designVersion->Adopt(component);
            designVersion->AddTail(component);
            const CPoint corner(kPitchX / 2 + (i % kColumns) * kPitchX, kPitchY / 2 + (i / kColumns) * kPitchY);
            dynamic_cast<ILayoutObject*>(component)->SetRect(CRect(corner, CSize(kComponentSize, kComponentSize)),
                                                             FALSE);
        }
    }

    void OpenProject()
    {
        m_document.GetSystemManager()->SetMainFrame(m_frame);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        auto* child = new CChildFrame; // goes with its window
        child->Create(nullptr, "bench.vkd", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                      m_frame, &context);
        child->InitialUpdateFrame(&m_document, TRUE);
        child->MDIMaximize();
        vell::bench::SetActiveSystemManager(m_document.GetSystemManager());
        m_frame->RecalcLayout();
        m_document.GetSystemManager()->UpdateLayout(&m_document, UPDATE_ACTION_SHOWN, 0);
    }

    std::unique_ptr<CWinApp> m_app;
    CVellich_DesignDoc m_document;
    CMainFrame* m_frame = nullptr;
    IExtObject* m_large = nullptr;
};

DialogHost* g_host = nullptr;

void BM_ComponentDialogOK(benchmark::State& state)
{
    DialogHost& host = *g_host;
    for (auto _ : state) {
        CUID_Component dialog;
        dialog.SetObject(host.Large());
        std::chrono::steady_clock::time_point pressed;
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            pressed = std::chrono::steady_clock::now();
            dialog.SendMessage(WM_COMMAND, IDOK, 0);
        });
        if (dialog.DoModal() != IDOK)
            state.SkipWithError("the dialog did not close with OK");
        QApplication::processEvents();
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - pressed;
        state.SetIterationTime(taken.count());
    }
}
BENCHMARK(BM_ComponentDialogOK)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return vell::bench::RunWithQtHost(argc, argv, g_host);
}
