// What the four panes of the "Splitter View" page show: a user view per pane, remembered by
// identifier so that the project file can restore the choice. The view pointers are the page's to
// set; after loading they are null until it has found the views again.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CDS_View;

class CDS_SplitterView : public CObject {
    DECLARE_DYNAMIC(CDS_SplitterView)

public:
    static constexpr int PaneCount = 4;

    CDS_SplitterView();
    ~CDS_SplitterView() override;
    CDS_SplitterView(const CDS_SplitterView&) = delete;
    CDS_SplitterView& operator=(const CDS_SplitterView&) = delete;

    // Pane 1 to 4; other numbers do nothing. A view also sets the pane's identifier; null keeps
    // the identifier the pane had. Not owned.
    void SetGraph(int pane, CDS_View* view);
    // Null (0) for a pane number outside 1 to 4.
    CDS_View* GetGraph(int pane) const;
    DWORD GetGraphId(int pane) const;

    // The four pane identifiers, 32 bits each, panes 1 to 4; nothing else.
    void Serialize(CArchive& ar) override;

private:
    static bool IsPane(int pane) { return pane >= 1 && pane <= PaneCount; }

    CDS_View* m_pView[PaneCount] = {};
    DWORD m_dwViewId[PaneCount] = {};
};
