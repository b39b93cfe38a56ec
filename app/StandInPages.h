// The project window's pages that belong to the results side of the program: the parameter sweeps
// grid and the report. Until those windows are built they are empty windows under their own
// class names, so the child frame makes them by run-time class as it will make the real ones, and
// the design model's calls on the pages land on no-ops.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/qt/View.h"

// A view that shows nothing yet.
class CEmptyPageView : public CView {
    DECLARE_DYNAMIC(CEmptyPageView)
public:
    void OnDraw(CDC* pDC) override;
};

class CVellich_DesignIterGridView : public CEmptyPageView, public ISweepPageSink {
    DECLARE_DYNCREATE(CVellich_DesignIterGridView)
public:
    void Refill() override {}
    void AddParameterID(DWORD) override {}
    void RemoveParameterIDs(DWORD) override {}
    void AddSweptParameters(IExtObject*) override {}
    void AddSweptParametersDeep(IExtObject*) override {}
    void SetIteration(int) override {}
    void ReloadCurrentCell() override {}
};

class CVellich_DesignStatisticView : public CEmptyPageView, public IReportPageSink {
    DECLARE_DYNCREATE(CVellich_DesignStatisticView)
public:
    void UpdateReport() override {}
};
