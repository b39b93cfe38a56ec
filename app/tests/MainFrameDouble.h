// What the system manager reaches of a main frame, for tests of the windows it drives: the output
// bar and the progress window, nothing else.
#pragma once

#include "model/UserInterfaceSinks.h"

class MainFrameDouble : public IMainFrameSink {
public:
    IOutputWindowSink* output = nullptr;
    IProgressWindowSink* progress = nullptr;

    HWND GetSafeHwnd() override { return nullptr; }
    IChildFrameSink* GetActiveChildFrame() override { return nullptr; }
    IProjectBrowserSink* GetProjectBrowser() override { return nullptr; }
    IOutputWindowSink* GetOutputBar() override { return output; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return nullptr; }
    IProgressWindowSink* GetProgressDialog() override { return progress; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override {}
    void ClearDesignVersionCombo() override {}
    void FillSweepIterationCombo(int, int) override {}
    void ClearSweepIterationCombo() override {}
    void NotifyDockerViews() override {}
    void RemoveDockerView(IUnknown*) override {}
};
