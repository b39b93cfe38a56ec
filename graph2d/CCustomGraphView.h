// STAND-IN until the graph view is built: the control's child window "View" under the calls the
// control makes on it (owner, initialisation, graph title, the identifier copy), recording what it
// is told — its title, its redraw flag and the progress texts the curves show — and drawing nothing.
#pragma once

#include "graph2d/CurveViewLink.h"
#include "platform/base/CString.h"
#include "platform/qt/View.h"

#include <vector>

class CVELL2dGraphControlCtrl;

class CCustomGraphView : public CView, public CurveViewLink {
public:
    CCustomGraphView() = default;

    // Stores the owner, unchecked.
    void SetControl(CVELL2dGraphControlCtrl* control) { m_pControl = control; }
    CVELL2dGraphControlCtrl* GetControl() const { return m_pControl; }
    // Called by the control right after it created the window.
    void Initialize() { m_bInitialized = TRUE; }
    BOOL IsInitialized() const { return m_bInitialized; }
    void SetID(LONG nID) { m_nID = nID; }
    LONG GetID() const { return m_nID; }
    void SetTitle(const CString& title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }

    // CurveViewLink
    void SetRedrawFlag(BOOL redraw) override { m_bRedraw = redraw; }
    BOOL GetRedrawFlag() const { return m_bRedraw; }
    BOOL GetMappedPenMode() const override { return FALSE; }
    void ShowProgress(const CString& text, int percent) override;
    void InvalidateView() override;

    const std::vector<CString>& GetProgressTexts() const { return m_progressTexts; }

    void OnDraw(CDC* pDC) override;

private:
    CVELL2dGraphControlCtrl* m_pControl = nullptr;
    LONG m_nID = 0;
    BOOL m_bRedraw = TRUE;
    BOOL m_bInitialized = FALSE;
    CString m_strTitle = "Main Title";
    std::vector<CString> m_progressTexts;
};
