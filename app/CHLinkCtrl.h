// A hyperlink on a read-only edit control: its text in link colours, the hand cursor, and a click
// that opens the target through the desktop's shell.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Edit.h"

class CHLinkCtrl : public CEdit {
public:
    static constexpr UINT IDC_HAND_CURSOR = 261;
    static constexpr COLORREF kLinkColour = RGB(0, 0, 238);
    static constexpr COLORREF kVisitedColour = RGB(85, 26, 139);

    CHLinkCtrl();
    ~CHLinkCtrl() override;

    void SetLink(const CString& target, const CString& text, BOOL fitWidth);
    void SetText(const CString& text);
    const CString& GetTarget() const { return m_strTarget; }
    BOOL IsVisited() const { return m_bVisited; }
    // The colour the text is drawn in: the visited colour once the link was clicked.
    COLORREF GetLinkTextColour() const { return m_bVisited ? m_crVisited : m_crLink; }

    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    void FitWidth();
    void ApplyColours();

    CString m_strText;
    CString m_strTarget;
    HCURSOR m_hCursor = nullptr;
    COLORREF m_crLink = kLinkColour;
    COLORREF m_crVisited = kVisitedColour;
    BOOL m_bVisited = FALSE;
    BOOL m_bFitWidth = TRUE;
};
