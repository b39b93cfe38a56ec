/*
 * Wraps an ActiveX array control whose properties and methods are reached by dispatch identifier,
 * and fills it from a matrix graph. The loader turns the graph's row-major matrix into a
 * column-major two-dimensional SAFEARRAY, sends it, then sends one generated scale vector per
 * axis, then the three axis labels. The dialog binds the control in DoDataExchange, loads the
 * graph stored by SetGraph once in OnInitDialog, and on every resize stretches the control over
 * its whole client area.
 */
#include "browser/CUID_TrivistaDisplay.h"

#include "browser/CVELL2dGraphControl.h"
#include "framework/IMatrixGraph.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/SafeArray.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

// Lets the framework create a CAvis2D at run time from its class information.
IMPLEMENT_DYNCREATE(CAvis2D, CWnd)

namespace {

// Dispatch identifiers used by the wrappers below; each call is dispatched to the control under
// this number.
constexpr DISPID kXAxisLabel = 32;
constexpr DISPID kYAxisLabel = 33;
constexpr DISPID kZAxisLabel = 34;
constexpr DISPID kCopyArrayData = 142;
constexpr DISPID kCopyAxisScaleData = 143;
// Extended styles: a sunken client edge and a tool window's small caption.
constexpr DWORD kExClientEdge = 0x00000200;
constexpr DWORD kExToolWindow = 0x00000080;

// The one control is named by the same CLSID as CLSID_Avis2D, which CAvis2D::Create and
// ExchangeControl use.
const vell::DialogResource kTrivistaTemplate(vell::ApplicationResources(), IDD_TRIVISTA_DISPLAY, {
    "Trivista", 376, 292, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER | DS_SETFONT,
    "MS Sans Serif", 8, {
        {"{DE467C23-8073-11D0-9FE3-08002BE4611B}", "", IDC_AVIS2D, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 362,
         278},
    }, kExClientEdge | kExToolWindow});

// Hands the array to the control inside a VARIANT and destroys it afterwards.
template <class Send>
void SendArray(SAFEARRAY* array, Send send)
{
    // A failed SafeArrayCreate gives null, and then nothing is sent.
    if (!array)
        return;
    VARIANT data;
    VariantInit(&data);
    data.vt = VT_ARRAY | VT_R8;
    data.parray = array;
    // VariantClear is not called on the VARIANT, since the array it points to is destroyed just
    // below.
    send(data);
    SafeArrayDestroy(array);
}

} // namespace

// --- the control's wrapper -------------------------------------------------------------------------

BOOL CAvis2D::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                     void*)
{
    // The class name and context are ignored; the control is always created from its CLSID.
    return CreateControl(CLSID_Avis2D, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CAvis2D::SetXAxisLabel(LPCTSTR label)
{
    vell::graphs::CallControl<void>(*this, kXAxisLabel, DISPATCH_PROPERTYPUT, label);
}

void CAvis2D::SetYAxisLabel(LPCTSTR label)
{
    vell::graphs::CallControl<void>(*this, kYAxisLabel, DISPATCH_PROPERTYPUT, label);
}

void CAvis2D::SetZAxisLabel(LPCTSTR label)
{
    vell::graphs::CallControl<void>(*this, kZAxisLabel, DISPATCH_PROPERTYPUT, label);
}

BOOL CAvis2D::CopyArrayData(const VARIANT& dataArray)
{
    // The control's bool reply is turned into a BOOL for the wrapper's callers.
    return vell::graphs::CallControl<bool>(*this, kCopyArrayData, DISPATCH_METHOD, dataArray) ? TRUE : FALSE;
}

BOOL CAvis2D::CopyAxisScaleData(short dim, const VARIANT& dataArray)
{
    return vell::graphs::CallControl<bool>(*this, kCopyAxisScaleData, DISPATCH_METHOD, dim, dataArray) ? TRUE
                                                                                                       : FALSE;
}

// --- loading -------------------------------------------------------------------------------------

namespace vell::matrix {

void LoadGraph(CAvis2D& control, IMatrixGraph* graph)
{
    if (!graph)
        return;
    LONG columns = graph->GetColumnCount();
    LONG rows = graph->GetRowCount();
    // Counts and the matrix come from outside libraries: anything unusable goes over as no data,
    // before a byte is allocated or read.
    const double* matrix = nullptr;
    // The product is taken in long long so that two large LONG counts cannot overflow; e.g. 20000
    // rows by 10000 columns give 200000000, above kMaxValues, and the graph is sent as empty.
    const bool usable = rows >= 0 && columns >= 0
                        && (rows == 0 || columns == 0 || static_cast<long long>(rows) * columns <= kMaxValues);
    // The matrix is asked for only when there are values to read.
    if (usable && rows > 0 && columns > 0)
        matrix = graph->GetMatrix();
    if (!usable || (rows > 0 && columns > 0 && matrix == nullptr)) {
        rows = 0;
        columns = 0;
    }

    // Each bound is a count with a lower bound of 0; zero counts give an empty array.
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), 0}, {static_cast<ULONG>(columns), 0}};
    SAFEARRAY* values = SafeArrayCreate(VT_R8, 2, bounds);
    if (values && rows > 0 && columns > 0) {
        double* data = nullptr;
        if (SUCCEEDED(SafeArrayAccessData(values, reinterpret_cast<void**>(&data)))) {
            // Transposes into column-major order; with 2 rows and 3 columns, row 1 column 0 moves
            // from matrix[3] to data[1], and row 1 column 2 from matrix[5] to data[5].
            for (LONG r = 0; r < rows; ++r)
                for (LONG c = 0; c < columns; ++c)
                    data[r + static_cast<size_t>(c) * rows] = matrix[static_cast<size_t>(r) * columns + c];
            SafeArrayUnaccessData(values);
        }
    }
    // Sent even when empty, so the control is always given an array.
    SendArray(values, [&](const VARIANT& data) { control.CopyArrayData(data); });

    // Entry i of a scale is step * i + start; e.g. start 10, step 0.5 and count 3 give 10, 10.5,
    // 11.
    const auto scale = [&](LONG count, bool x) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
        double* data = nullptr;
        if (array && count > 0 && SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
            for (LONG i = 0; i < count; ++i)
                data[i] = x ? graph->GetXStep() * i + graph->GetXStart() : graph->GetYStep() * i + graph->GetYStart();
            SafeArrayUnaccessData(array);
        }
        // Dimension 0 is the X scale and dimension 1 the Y scale.
        SendArray(array, [&](const VARIANT& data) { control.CopyAxisScaleData(x ? 0 : 1, data); });
    };
    // The X scale has one entry per column and the Y scale one per row, so after a rejected matrix
    // both scales go over empty as well.
    scale(columns, true);
    scale(rows, false);

    control.SetXAxisLabel(graph->GetXLabel());
    control.SetYAxisLabel(graph->GetYLabel());
    control.SetZAxisLabel(graph->GetZLabel());
}

} // namespace vell::matrix

// --- the dialog ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUID_TrivistaDisplay, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CUID_TrivistaDisplay::CUID_TrivistaDisplay(CWnd* pParent) : CDialog(IDD_TRIVISTA_DISPLAY, pParent) {}

CUID_TrivistaDisplay::~CUID_TrivistaDisplay() = default;

void CUID_TrivistaDisplay::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Ties m_wndAvis to the template's control with id IDC_AVIS2D, by the control's CLSID.
    vell::graphs::ExchangeControl(pDX, IDC_AVIS2D, m_wndAvis, CLSID_Avis2D);
}

BOOL CUID_TrivistaDisplay::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The graph must be set with SetGraph before DoModal; with none set, LoadGraph returns at once
    // and the control is left without data.
    LoadGraph(m_pGraph);
    return TRUE;
}

void CUID_TrivistaDisplay::LoadGraph(IMatrixGraph* graph)
{
    vell::matrix::LoadGraph(m_wndAvis, graph);
}

void CUID_TrivistaDisplay::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // No control window yet means nothing to resize; otherwise it fills the new client size from
    // the top-left corner.
    if (CWnd* window = m_wndAvis.GetControlWnd())
        window->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
