// The matrix display control and its server library's entry points.
#include "matrixview/MatrixView.h"

#include "graph2d/AxisScale.h"
#include "platform/base/ResourceModule.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/CDC.h"
#include "platform/qt/OleControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using graph2d::ComputeTicks;
using graph2d::FormatScaleNumber;

namespace {

// The programmatic id the factory is built with and the registration record writes for the class.
constexpr const char* kProgId = "Vellichord.MatrixView.1";

// g_module is built on these resources and g_factory on g_module, and statics in one file are
// constructed in declaration order, so these three must stay in this order.
vell::ResourceModule g_resources("MatrixView");
COleControlModule g_module(&g_resources);

// Makes a control for each CreateObject call and writes or removes the class's registry entries.
// Its one instance, g_factory, is what every control is constructed with.
class MatrixViewFactory final : public COleObjectFactory {
public:
    MatrixViewFactory() : COleObjectFactory(g_module, CLSID_MatrixView, kProgId) {}
    IUnknown* CreateObject() override;
    // One record, holding the module's own file path, serves both directions; bRegister picks
    // whether it is written or removed.
    BOOL UpdateRegistry(BOOL bRegister) override
    {
        vell::ControlKeys keys;
        const CString path = vell::ModulePath(&g_module);
        vell::ClassRegistration registration{CLSID_MatrixView, "Matrix View Control", kProgId, nullptr, "Apartment",
                                             path, &LIBID_MatrixView, false, &keys};
        return bRegister ? RegisterControlClass(registration) : UnregisterControlClass(registration);
    }
};
MatrixViewFactory g_factory;

// The array behind a VARIANT of VT_ARRAY | VT_R8, also by reference; null for anything else.
SAFEARRAY* DoubleArray(const VARIANT* data)
{
    if (!data)
        return nullptr;
    if (data->vt == (VT_ARRAY | VT_R8))
        return data->parray;
    // A by-reference array needs a non-null pointer to dereference. A plain array may still yield
    // a null parray, which every caller rejects.
    if (data->vt == (VT_BYREF | VT_ARRAY | VT_R8) && data->pparray)
        return *data->pparray;
    return nullptr;
}

bool Extent(SAFEARRAY* array, UINT dim, LONG& count)
{
    LONG lower = 0;
    LONG upper = 0;
    if (FAILED(SafeArrayGetLBound(array, dim, &lower)) || FAILED(SafeArrayGetUBound(array, dim, &upper)) || lower != 0)
        return false;
    count = upper - lower + 1;
    return count >= 0;
}

// The array's `count` doubles in storage order; false when its data cannot be reached.
bool ReadDoubles(SAFEARRAY* array, size_t count, std::vector<double>& values)
{
    // Sizing first lets a zero count return before the data is locked. Otherwise exactly count
    // doubles are copied from the locked block, so count must not exceed the array's elements.
    values.assign(count, 0.0);
    if (values.empty())
        return true;
    double* source = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&source))))
        return false;
    std::copy(source, source + values.size(), values.begin());
    SafeArrayUnaccessData(array);
    return true;
}

// Blue through green to red over 0..1.
COLORREF ScaleColour(double t)
{
    // Here t = 0 gives pure blue and t = 1 pure red. At t = 0.5 the channels are 0.5, 1 and 0.5,
    // giving RGB(127, 255, 127) after truncation; green peaks mid-scale.
    t = std::clamp(t, 0.0, 1.0);
    const double r = std::clamp(2.0 * t - 0.5, 0.0, 1.0);
    const double g = 1.0 - std::fabs(2.0 * t - 1.0);
    const double b = std::clamp(1.5 - 2.0 * t, 0.0, 1.0);
    return RGB(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
}

// The dispatch methods replace the labels, the matrix and the scales and then invalidate. OnDraw
// paints from these members alone.
class MatrixViewCtrl final : public COleControl {
public:
    MatrixViewCtrl() : COleControl(g_factory)
    {
        InitializeIIDs(&DIID_DMatrixView, &DIID_DMatrixViewEvents);
        SetInitialSize(320, 240);
    }

    const vell::DispatchTable& GetDispatchMap() const override
    {
        // Built on the first call and shared by every instance; each entry binds a name and dispid
        // to a member. CopyAxisScaleData takes its dimension as VT_I2 before the data.
        static const vell::DispatchTable table{
            vell::DispProperty<MatrixViewCtrl, &MatrixViewCtrl::GetXLabel, &MatrixViewCtrl::SetXLabel>(
                "XAxisLabel", kMatrixXAxisLabel),
            vell::DispProperty<MatrixViewCtrl, &MatrixViewCtrl::GetYLabel, &MatrixViewCtrl::SetYLabel>(
                "YAxisLabel", kMatrixYAxisLabel),
            vell::DispProperty<MatrixViewCtrl, &MatrixViewCtrl::GetZLabel, &MatrixViewCtrl::SetZLabel>(
                "ZAxisLabel", kMatrixZAxisLabel),
            vell::DispMethod<MatrixViewCtrl, &MatrixViewCtrl::CopyArrayData>("CopyArrayData", kMatrixCopyArrayData,
                                                                             VT_BOOL, {VT_VARIANT}),
            vell::DispMethod<MatrixViewCtrl, &MatrixViewCtrl::CopyAxisScaleData>(
                "CopyAxisScaleData", kMatrixCopyAxisScaleData, VT_BOOL, {VT_I2, VT_VARIANT}),
        };
        return table;
    }
    void* DispatchObject() override { return this; }
    CLSID GetControlClassID() const override { return CLSID_MatrixView; }

    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;

private:
    CString GetXLabel() const { return m_labels[0]; }
    CString GetYLabel() const { return m_labels[1]; }
    CString GetZLabel() const { return m_labels[2]; }
    void SetXLabel(CString label) { SetLabel(0, label); }
    void SetYLabel(CString label) { SetLabel(1, label); }
    void SetZLabel(CString label) { SetLabel(2, label); }
    // The axis is 0, 1 or 2 (X, Y, Z), as the setters pass it.
    void SetLabel(int axis, const CString& label)
    {
        m_labels[axis] = label;
        InvalidateControl();
    }

    // Needs a 2-D, zero-based double array, with dimension 1 as rows and dimension 2 as columns.
    // The data are taken in storage order, the row index changing fastest, which is the r + c *
    // rows layout OnDraw reads. A 3×4 array gives 12 values.
    BOOL CopyArrayData(VARIANT* data)
    {
        SAFEARRAY* array = DoubleArray(data);
        LONG rows = 0;
        LONG columns = 0;
        if (!array || SafeArrayGetDim(array) != 2 || !Extent(array, 1, rows) || !Extent(array, 2, columns))
            return FALSE;
        std::vector<double> values;
        // Reading into a local keeps the shown matrix unchanged when this fails.
        if (!ReadDoubles(array, static_cast<size_t>(rows) * static_cast<size_t>(columns), values))
            return FALSE;
        m_values = std::move(values);
        m_rows = rows;
        m_columns = columns;
        // The old scales fit the old dimensions, so both are dropped and must be copied again
        // after each matrix.
        m_scales[0].clear();
        m_scales[1].clear();
        InvalidateControl();
        return TRUE;
    }

    // The count is checked against the current matrix, so this must follow CopyArrayData. After a
    // 3×4 matrix, dim 0 (X) takes 4 values and dim 1 (Y) takes 3.
    BOOL CopyAxisScaleData(short dim, VARIANT* data)
    {
        SAFEARRAY* array = DoubleArray(data);
        LONG count = 0;
        if ((dim != 0 && dim != 1) || !array || SafeArrayGetDim(array) != 1 || !Extent(array, 1, count)
            || count != (dim == 0 ? m_columns : m_rows))
            return FALSE;
        std::vector<double> scale;
        if (!ReadDoubles(array, static_cast<size_t>(count), scale))
            return FALSE;
        m_scales[dim] = std::move(scale);
        InvalidateControl();
        return TRUE;
    }

    // The axis value of cell index i along `dim`, from its scale or the index itself.
    double AxisValue(int dim, double i) const
    {
        const std::vector<double>& scale = m_scales[dim];
        // With no scale, or a one-cell scale, the index itself is the value.
        if (scale.size() < 2)
            return i;
        // Only the first two entries are read, so the axis is taken as evenly spaced. For a scale
        // starting 10, 12.5, i = 2 gives 15.
        const double step = scale[1] - scale[0];
        return scale[0] + step * i;
    }

    CString m_labels[3];
    std::vector<double> m_values; // row r, column c at r + c * rows
    // Set with m_values on each successful copy; m_rows × m_columns equals m_values.size().
    LONG m_rows = 0;
    LONG m_columns = 0;
    std::vector<double> m_scales[2]; // X (one per column), Y (one per row)
};

void MatrixViewCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect&)
{
    pdc->FillSolidRect(&rcBounds, RGB(255, 255, 255));
    pdc->SetBkMode(TRANSPARENT);
    pdc->SetTextColor(RGB(0, 0, 0));
    // Also taken for a matrix with zero rows or columns.
    if (m_values.empty()) {
        pdc->TextOut(rcBounds.left + rcBounds.Width() / 2 - 24, rcBounds.top + rcBounds.Height() / 2 - 6,
                     CString("No data"));
        return;
    }
    // NaN and infinities are left out of the range and drawn white below. With no finite value at
    // all, high stays below low and range falls back to 1.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (double v : m_values) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // The places were laid out for a face 14 pixels high; a taller face moves the plot down under the
    // Y label and the top of the colour bar below the Z label, so that no text runs into the cells.
    TEXTMETRIC metrics{};
    pdc->GetTextMetrics(&metrics);
    const int line = std::max<int>(14, metrics.tmHeight);
    // Under the plot: the numbers, then the X label a line lower.
    const int xLabelDown = 6 + std::max(20, line);
    const CRect plot(rcBounds.left + 70, rcBounds.top + 2 + line, rcBounds.right - 90,
                     rcBounds.bottom - std::max(50, xLabelDown + line + 4));
    // A control too small for the margins shows only the background.
    if (plot.Width() <= 0 || plot.Height() <= 0)
        return;
    // Equal finite values give range 1, so every cell maps to 0 and draws blue.
    const double range = high > low ? high - low : 1.0;
    // Cells: row 0 at the bottom, column 0 at the left.
    for (LONG c = 0; c < m_columns; ++c) {
        // The product is widened so it cannot overflow int, and neighbouring cells share an edge.
        // A width of 100 over 3 columns gives edges 0, 33, 66 and 100.
        const int x0 = plot.left + static_cast<int>(static_cast<long long>(plot.Width()) * c / m_columns);
        const int x1 = plot.left + static_cast<int>(static_cast<long long>(plot.Width()) * (c + 1) / m_columns);
        for (LONG r = 0; r < m_rows; ++r) {
            const int y1 = plot.bottom - static_cast<int>(static_cast<long long>(plot.Height()) * r / m_rows);
            const int y0 = plot.bottom - static_cast<int>(static_cast<long long>(plot.Height()) * (r + 1) / m_rows);
            const double v = m_values[static_cast<size_t>(r) + static_cast<size_t>(c) * static_cast<size_t>(m_rows)];
            const COLORREF colour = std::isfinite(v) ? ScaleColour((v - low) / range) : RGB(255, 255, 255);
            pdc->FillSolidRect(x0, y0, x1 - x0, y1 - y0, colour);
        }
    }
    // Axes numbered with the graph control's tick rule, at cell centres.
    pdc->MoveTo(plot.left, plot.top);
    pdc->LineTo(plot.left, plot.bottom);
    pdc->LineTo(plot.right, plot.bottom);
    // For dim 0 the ticks go on the bottom edge by columns, for dim 1 on the left edge by rows.
    // first and last are the values at the first and last cell centres.
    const auto axis = [&](int dim, LONG cells) {
        const double first = AxisValue(dim, 0);
        const double last = AxisValue(dim, cells - 1);
        // Nothing is numbered for a single unscaled cell (first = last = 0) or for a falling
        // scale.
        if (!(last > first))
            return;
        // ComputeTicks starts from a fifth of the span and fills ticks. Any tick beyond
        // first..last by more than 1e-9 of the span is skipped.
        double step = (last - first) / 5;
        std::vector<double> ticks;
        ComputeTicks(first, last, &step, ticks);
        for (double tick : ticks) {
            if (tick < first - 1e-9 * (last - first) || tick > last + 1e-9 * (last - first))
                continue;
            // The position is in cell units, with +0.5 reaching the centre. For four columns over
            // 0..3, tick 1 gives 1.5, which is x = left + 112 on a 300-pixel plot, the middle of
            // column 1.
            const double at = (tick - first) / (last - first) * (cells - 1) + 0.5;
            const CString text = FormatScaleNumber(tick, 0);
            if (dim == 0) {
                const int x = plot.left + static_cast<int>(plot.Width() * at / cells);
                pdc->MoveTo(x, plot.bottom);
                pdc->LineTo(x, plot.bottom + 4);
                pdc->TextOut(x - 4 * text.GetLength() / 2 * 2, plot.bottom + 6, text);
            } else {
                const int y = plot.bottom - static_cast<int>(plot.Height() * at / cells);
                pdc->MoveTo(plot.left - 4, y);
                pdc->LineTo(plot.left, y);
                // Right-aligned to the tick, a gap before it.
                const int aligned = plot.left - 6 - pdc->GetTextExtent(text).cx;
                // Takes the leftmost of a 7-pixel-per-character estimate and the measured extent.
                // For "10" measuring 14, left - 22 beats left - 20.
                pdc->TextOut(std::min<int>(plot.left - 8 - 7 * text.GetLength(), aligned), y - line / 2, text);
            }
        }
    };
    axis(0, m_columns);
    axis(1, m_rows);
    // Centred by an estimate of 6 pixels per character.
    pdc->TextOut(plot.left + plot.Width() / 2 - 3 * m_labels[0].GetLength(), plot.bottom + xLabelDown, m_labels[0]);
    pdc->TextOut(rcBounds.left + 4, plot.top - line, m_labels[1]);
    // The colour bar, lowest value at the bottom; its top number sits under the Z label.
    const CRect bar(plot.right + 20, plot.top + std::max(16, line + line / 2 - 5), plot.right + 36, plot.bottom);
    // Each pixel row gets its own colour, from 0 at the bottom to 1 at the top. The max(1, …)
    // keeps a one-pixel bar from dividing by zero.
    for (int y = bar.top; y < bar.bottom; ++y)
        pdc->FillSolidRect(bar.left, y, bar.Width(), 1,
                           ScaleColour(static_cast<double>(bar.bottom - 1 - y) / std::max(1, bar.Height() - 1)));
    // A Z label wider than the room right of the bar keeps its end inside the control.
    pdc->TextOut(std::min<int>(bar.left - 4, rcBounds.right - 2 - pdc->GetTextExtent(m_labels[2]).cx), plot.top - 2,
                 m_labels[2]);
    // The high and low values are raised by half a line to centre them on the bar's ends.
    pdc->TextOut(bar.right + 4, bar.top - line / 2 + 1, FormatScaleNumber(high, 0));
    pdc->TextOut(bar.right + 4, bar.bottom - line / 2 - 1, FormatScaleNumber(low, 0));
}

// Each call makes a new control, handed out through its IDispatch base.
IUnknown* MatrixViewFactory::CreateObject()
{
    return static_cast<IDispatch*>(new MatrixViewCtrl);
}

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return COleObjectFactory::GetClassObject(g_module, clsid, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return g_module.Server().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    return COleObjectFactory::RegisterServer(g_module, LIBID_MatrixView, "1.0", "Matrix View Control module");
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    return COleObjectFactory::UnregisterServer(g_module, LIBID_MatrixView, "1.0");
}
