// What the system manager reaches of a main frame, for tests of the windows and documents it drives:
// the project window, the browser bar, the output bar and the progress window, nothing else; it counts
// the refreshes.
#pragma once

#include "model/UserInterfaceSinks.h"

class MainFrameDouble : public IMainFrameSink {
public:
    IChildFrameSink* childFrame = nullptr;
    IProjectBrowserSink* browser = nullptr;
    IOutputWindowSink* output = nullptr;
    IProgressWindowSink* progress = nullptr;
    int dockerRefreshes = 0;
    int comboClears = 0;

    HWND GetSafeHwnd() override { return nullptr; }
    IChildFrameSink* GetActiveChildFrame() override { return childFrame; }
    IProjectBrowserSink* GetProjectBrowser() override { return browser; }
    IOutputWindowSink* GetOutputBar() override { return output; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return nullptr; }
    IProgressWindowSink* GetProgressDialog() override { return progress; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override {}
    void ClearDesignVersionCombo() override { ++comboClears; }
    void FillSweepIterationCombo(int, int) override {}
    void ClearSweepIterationCombo() override {}
    void SetCombosSystemManager(CDS_SystemManager*) override {}
    BOOL CombosServe(CDS_SystemManager*) override { return TRUE; }
    void NotifyDockerViews() override { ++dockerRefreshes; }
    void RemoveDockerView(IUnknown*) override {}
};
