// The difference tracer's properties: its fixed point, its line and its colour. The colour is taken
// from the swatch whenever the window goes, so it holds the last pick after Cancel as well.
#pragma once

#include "trivista/CColorStatic.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

#include <functional>

namespace trivista {

inline constexpr UINT IDD_DIFF_TRACER = 236;

class CUID_DiffTracerDlg : public CDialog {
public:
    enum : UINT {
        IDC_X = 203,
        IDC_Y = 204,
        IDC_Z = 205,
        IDC_SWATCH = 208,
        IDC_DRAW_LINE = 245,
    };
    // Answers in place of the user where the tracer is tested without a display.
    using Script = std::function<INT_PTR(CUID_DiffTracerDlg&)>;
    inline static Script s_script;

    explicit CUID_DiffTracerDlg(CWnd* parent = nullptr);

    static vell::DialogTemplate Template();
    INT_PTR DoModal() override;
    BOOL DestroyWindow() override;

    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    BOOL m_bDrawLine = FALSE;
    COLORREF m_crColour = 0;
    CColorStatic m_Swatch;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace trivista
