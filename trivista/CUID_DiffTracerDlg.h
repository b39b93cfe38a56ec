// The Difference Tracer dialog, as far as the tracer uses it until the dialog is here: its members,
// filled before it runs and read back after OK. DoModal answers what the installed script answers;
// without a script it is cancelled.
#pragma once

#include "platform/base/UiServices.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

class CUID_DiffTracerDlg {
public:
    using Script = std::function<INT_PTR(CUID_DiffTracerDlg&)>;

    CUID_DiffTracerDlg() = default;
    virtual ~CUID_DiffTracerDlg() = default;
    CUID_DiffTracerDlg(const CUID_DiffTracerDlg&) = delete;
    CUID_DiffTracerDlg& operator=(const CUID_DiffTracerDlg&) = delete;

    virtual INT_PTR DoModal() { return s_script ? s_script(*this) : IDCANCEL; }

    inline static Script s_script;

    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    BOOL m_bDrawLine = FALSE;
    COLORREF m_crColour = 0;
};
