// The project window: an MDI child of the workbook with the project menu 130. Its tab pages come
// with the child frame's own issue; until then the layout page is the only page and always active.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/qt/Workbook.h"

class CChildFrame : public SECWorksheet, public IChildFrameSink {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    // IChildFrameSink
    BOOL IsLayoutTabActive() override { return TRUE; }
    BOOL IsParameterSweepsTabActive() override { return FALSE; }
    ISweepPageSink* GetParameterSweepsView() override { return nullptr; }
    IResultsPageSink* GetResultsView() override { return nullptr; }
    IReportPageSink* GetReportView() override { return nullptr; }
    // The frame's view when it is a layout view.
    ILayoutViewSink* GetActiveLayoutView() override;
    void RefreshAllViews() override;
    void OpenView(CDS_View*) override {}
    void CloseView(CDS_View*) override {}
    void UpdateViewTitle(CDS_View*) override {}
    void RefreshView(CDS_View*) override {}
    void ShowView(CDS_View*) override {}
    void RemoveGraphFromViews(CDS_View*, DWORD) override {}
    void RenameSubsystemLayout(ISubsystem*) override {}
    void ShowMainLayout() override {}
    BOOL CloseSubsystemLayout(ISubsystem*) override { return FALSE; }
};
