// The project window's layout view, for now a plain pan view that shows the sheet of the current
// design version (its own, or the innermost entered subsystem's) at its layout size. The mouse
// tools, the selection handling and the editing commands come with the layout view's own work; the
// members the document's command rules read are here already.
#pragma once

#include "model/CDS_ComponentMgr.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/SECPanView.h"

class CVellich_DesignDoc;

class CVellich_DesignLayoutView : public SECPanView, public ILayoutViewSink {
    DECLARE_DYNCREATE(CVellich_DesignLayoutView)
public:
    // The number of the Layout tool, the view's tool after it is made.
    static constexpr int LayoutTool = 8;

    CVellich_DesignLayoutView();
    ~CVellich_DesignLayoutView() override;

    CVellich_DesignDoc* GetDocument() const;

    // The number of the current tool.
    int GetCurrentTool() const { return m_nCurrentTool; }
    int GetSelectionCount() { return m_Selection.GetCount(); }
    void ClearSelection();

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // The selected layout objects in selection order; the list does not own them.
    CDS_ComponentMgr m_Selection;

protected:
    int m_nCurrentTool = LayoutTool;

    DECLARE_MESSAGE_MAP()

private:
    // The scroll area follows the shown sheet's size.
    void UpdateScrollSizes();
};
