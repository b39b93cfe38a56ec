// The "Results" tab of a project window: a read-only table of the results flagged for the display
// table, one column per result of the current design version and one row per sweep iteration.
#pragma once

#include "browser/GridPageWindow.h"
#include "browser/ShownIdSet.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/CoalescedCall.h"

class CDS_Layout;
class CDS_SystemManager;
struct IExtObject;
struct IExtObjectMgr;

class CVellich_DesignResultGridView : public GridPageView, public IResultsPageSink {
    DECLARE_DYNCREATE(CVellich_DesignResultGridView)
public:
    CVellich_DesignResultGridView();
    ~CVellich_DesignResultGridView() override;

    // IResultsPageSink. The table is rebuilt once on the next turn of the event loop, however many
    // notices ask for it before then.
    void Refill() override;
    void AddResultID(DWORD resultId) override { AddShownID(resultId); }
    void RemoveResultIDs(DWORD id) override;
    void SetIteration(int value) override { SetIterationCount(value); }

    // The number of shown identifiers afterwards.
    int AddShownID(DWORD id) { return m_ShownResults.Add(id); }
    void SetIterationCount(int count) { m_nIterationCount = count; }
    BOOL IsResultShown(DWORD id) const { return m_ShownResults.Contains(id); }
    // Shown identifiers of the design version's number.
    int CountShownResults(DWORD designVersionId) const { return m_ShownResults.CountOfDesignVersion(designVersionId); }
    void CollectShownResults();
    POSITION GetFirstShownPosition() const { return m_ShownResults.GetStartPosition(); }
    DWORD GetNextShownID(POSITION& position) const { return m_ShownResults.GetNext(position); }

    // The table, also before the window exists.
    CGXGridCore& Grid() { return m_wndGrid; }

    void OnInitialUpdate() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CGXGridWnd& PageGrid() override { return m_wndGrid; }
    void RefillNow();
    // The window's own project; the active one for a table without a document.
    CDS_SystemManager* ProjectSystemManager();
    // The results of the list whose listed flag is set; none for a null list.
    void CollectListedResults(IExtObjectMgr* results);
    void CollectComponentResults(IExtObject* object);
    void CollectSubsystemResults(IExtObject* object);
    void CollectLayout(CDS_Layout& layout);

    ShownIdSet m_ShownResults;
    int m_nIterationCount = 1;
    CGXGridWnd m_wndGrid;
    vell::CoalescedCall m_refill{[this] { RefillNow(); }};
};
