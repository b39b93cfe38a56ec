// The overview window of one layout view: a small tool window that the layout view makes on first use
// and the "Project Overview" bar takes in as its child.
#pragma once

#include "platform/qt/SECPanWnd.h"

// String-table entry: the title of a pan window made without one.
constexpr UINT IDS_OVERVIEW_WINDOW = 20676;

class CUI_PanWnd : public SECPanWnd {
    DECLARE_DYNAMIC(CUI_PanWnd)
public:
    explicit CUI_PanWnd(SECPanView* pLayoutView);
    ~CUI_PanWnd() override;

    // A tool window at the rectangle (screen coordinates) with the title, or "Overview Window" when
    // lpszTitle is null.
    BOOL Create(int left, int top, int right, int bottom, LPCTSTR lpszTitle = nullptr);
    BOOL Create(CRect rect, LPCTSTR lpszTitle, CWnd* pParentWnd = nullptr) override;
};
