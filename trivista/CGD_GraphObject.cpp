/*
 * Keeps one data set of a 3D graph: it binds a data object, either handed in or created to read a
 * file, takes the grid size from the object's tick arrays, and draws the values through the host's
 * 2D and 3D engines as a surface, contour lines, a mesh or a one-dimensional section. Attach and
 * AttachFile both go through Bind, which acquires the object, binds it to the host, says once why
 * it cannot be drawn and only then subscribes the Sink to the object's events; Detach ends that
 * subscription before it lets the object go. Data and tick events re-read the size before anything
 * indexes the arrays, rebuild the surface when the set is the active one and refresh the list's
 * ranges. A resampled copy of the matrix serves low-resolution 3D drawing and is dropped whenever
 * its counts no longer fit the grid. Serialize writes the view settings and the data object's
 * stream between two markers and reads them back, letting the object's own size override the
 * stored counts.
 */
#include "trivista/CGD_GraphObject.h"

#include "trivista/CArchiveStream.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CUID_GraphPropertiesDlg.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "trivista/ComError.h"
#include "trivista/IGraphHost.h"
#include "Trivdata/ITrivistaDataObjectEvents.h"
#include "platform/base/CArchive.h"
#include "platform/base/Log.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/UiServices.h"
#include "platform/base/UsedCount.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/ErrorInfo.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/storage/IPersistFile.h"
#include "platform/storage/IPersistStream.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageErrors.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <new>

namespace trivista {

using trivista::Check;
using trivista::ComError;

// The set's receiver of the data object's events; the set owns it and it never deletes itself.
class CGD_GraphObject::Sink final : public vell::EventSink {
public:
    // Subscribes to the data object's event interface and keeps a reference to the set, so the
    // set, which holds it in m_sink, must outlive it.
    explicit Sink(CGD_GraphObject& set) : EventSink(DIID__ITrivistaDataObjectEvents), m_set(set) {}

protected:
    // Sends each known event to the set's handler; an event it does not know answers
    // DISP_E_MEMBERNOTFOUND, so the object learns it went unhandled.
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        switch (dispid) {
        case kDataChanged:
            m_set.OnDataChanged();
            return S_OK;
        case kTicksChanged:
            // The first argument is read as a long; an event that carries no arguments passes 0
            // instead.
            m_set.OnTicksChanged(params && params->cArgs > 0 ? params->rgvarg[0].lVal : 0);
            return S_OK;
        case kLabelsChanged:
            m_set.OnLabelsChanged();
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    CGD_GraphObject& m_set;
};

namespace {

// Lets a unique_ptr give back memory the data object allocated with the COM task allocator,
// whatever way the drawing ends.
struct TaskMemoryFree {
    void operator()(double* memory) const { CoTaskMemFree(memory); }
};

// Runs `body`. What the data object, the engine or the memory can raise there ends it and is written
// to the log with `what`, and the caller carries on without it (the next redraw tries again); anything
// else is a fault of the program and passes on. FALSE when it was ended.
bool RunReported(const char* what, const std::function<void()>& body)
{
    // Collects the text of whichever of the three caught kinds ended the body; the log line is
    // written after the catch blocks.
    CString cause;
    try {
        body();
        return true;
    } catch (const ComError& error) {
        // The HRESULT is printed as eight hex digits, with the error's description after it when
        // it has one.
        cause.Format("error 0x%08X", static_cast<unsigned>(error.Error()));
        if (!error.Description().IsEmpty())
            cause += " " + error.Description();
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer and the catcher owns them, so the message is copied
        // before Delete frees the exception.
        cause = e->GetErrorMessage();
        e->Delete();
    } catch (const std::bad_alloc&) {
        cause = "out of memory";
    }
    CString text;
    text.Format("Data set: %s stopped: %s", what, cause.GetString());
    // Only logged: nothing is shown to the user, since a redraw may run this many times in a row.
    vell::Log(vell::LogLevel::Warning, text);
    return false;
}

// Counts the elements of the first dimension from its bounds, e.g. bounds 0 and 4 give 5; a failed
// bound query goes through Check.
LONG ElementCount(SAFEARRAY* array)
{
    LONG lower = 0;
    LONG upper = -1;
    Check(SafeArrayGetLBound(array, 1, &lower));
    Check(SafeArrayGetUBound(array, 1, &upper));
    return upper - lower + 1;
}

// Reads one of the data object's own arrays for the length of one operation; the array stays the
// object's, so nothing is destroyed here.
class DirectArray {
public:
    // Calls the given getter of the calculator through the member pointer, refuses a null array
    // with E_POINTER and locks the data with SafeArrayAccessData; the destructor unlocks it, so an
    // instance must live only as long as the operation that reads it.
    DirectArray(ITrivdataCalc* calc, HRESULT (ITrivdataCalc::*get)(SAFEARRAY**))
    {
        Check((calc->*get)(&m_array));
        if (!m_array)
            throw ComError(E_POINTER);
        void* data = nullptr;
        Check(SafeArrayAccessData(m_array, &data));
        m_values = static_cast<double*>(data);
    }
    // Balances the lock taken in the constructor; copies are deleted so that unlock happens
    // exactly once per lock.
    ~DirectArray() { SafeArrayUnaccessData(m_array); }
    DirectArray(const DirectArray&) = delete;
    DirectArray& operator=(const DirectArray&) = delete;

    const double* Values() const { return m_values; }
    // Does no bounds check: the caller keeps i below the array's element count.
    double operator[](std::size_t i) const { return m_values[i]; }
    SAFEARRAY* Array() const { return m_array; }

private:
    SAFEARRAY* m_array = nullptr;
    double* m_values = nullptr;
};

// One axis of the resampling: the cells kept and the step between them. An axis that the step would
// leave with fewer than 10 cells keeps 10 (or all it has) instead.
void ResampleAxis(int count, int step, int& kept, int& cellStep)
{
    // Traces: 1000 cells at step 20 keep 50 with step 20; 300 cells at step 40 would keep 7, so 10
    // are kept with step 30; 6 cells keep all 6 with step 1; an empty axis keeps 0 with step 0.
    kept = count / step;
    if (kept >= 10) {
        cellStep = step;
        return;
    }
    kept = std::min(count, 10);
    cellStep = kept > 0 ? count / kept : 0;
}

// The data set's X and Y ticks, which most steps read together.
struct DirectTicks {
    // Locks the X array, then the Y array, for the life of the object; both are unlocked when it
    // goes out of scope.
    explicit DirectTicks(ITrivdataCalc* calc)
        : x(calc, &ITrivdataCalc::get_TicksXDirect), y(calc, &ITrivdataCalc::get_TicksYDirect)
    {
    }
    DirectArray x;
    DirectArray y;
};

struct ZRange {
    double min = 0.0;
    double max = 0.0;
};

// The minimum and maximum as the calculator reports them, which may be infinite when the data
// holds infinities.
ZRange ReadZRange(ITrivdataCalc* calc)
{
    ZRange range;
    Check(calc->get_MinZVal(&range.min));
    Check(calc->get_MaxZVal(&range.max));
    return range;
}

// Builds an engine vertex; the colour is 0 unless given.
tagVertex Vertex(double x, double y, double z, ULONG colour = 0)
{
    return tagVertex{x, y, z, colour};
}

// A contour position in grid units counted from 1, as a tick value between its neighbouring ticks.
double TickAt(const double* ticks, LONG count, double position)
{
    // Trace with ticks 0, 10, 20 and position 2.5: floor 2 and ceil 3 give indices 1 and 2, so the
    // result is 10 + 0.5 × 10 = 15. Position 1 gives the first tick exactly, and positions below 1
    // or beyond the count are clamped onto the end ticks.
    const double lower = std::floor(position);
    const double upper = std::ceil(position);
    const LONG lo = std::clamp(static_cast<LONG>(lower) - 1, LONG{0}, count - 1);
    const LONG hi = std::clamp(static_cast<LONG>(upper) - 1, LONG{0}, count - 1);
    return ticks[lo] + (position - lower) * (ticks[hi] - ticks[lo]);
}

// The number of elements of a one-dimensional array, 0 when it cannot be told.
LONG CountOf(SAFEARRAY* array)
{
    // Unlike ElementCount this never throws: a null array or a failed bound query counts as 0.
    LONG lower = 0;
    LONG upper = -1;
    if (!array || FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return 0;
    return upper - lower + 1;
}

// The largest magnitude a coordinate of the scene may have. The engines stand the camera two data
// spans beyond the data and the axes step a tick past both ends; beyond this those sums overflow and
// the scene comes out empty or torn, so such data is said instead.
constexpr double kLargestDrawable = std::numeric_limits<double>::max() / 8;

// A NaN fails this test as well, since any comparison with NaN is false.
bool WithinDrawable(double v)
{
    return std::fabs(v) <= kLargestDrawable;
}

// Why one axis's ticks cannot place a grid, or empty when they can.
CString TickFault(SAFEARRAY* ticks, const char* axis)
{
    // A missing array, an empty one or one whose data cannot be locked all read as having no
    // ticks.
    const LONG count = CountOf(ticks);
    void* data = nullptr;
    if (count <= 0 || FAILED(SafeArrayAccessData(ticks, &data)))
        return CString("it has no ") + axis + " ticks";
    const double* t = static_cast<const double*>(data);
    // Infinities and NaNs both fail the number test.
    const bool numbers = std::all_of(t, t + count, [](double v) { return std::isfinite(v); });
    const bool placeable = std::all_of(t, t + count, WithinDrawable);
    const double first = t[0];
    const double last = t[count - 1];
    // Every read of the data is done above, so the array is unlocked before any of the messages is
    // chosen.
    SafeArrayUnaccessData(ticks);
    if (!numbers)
        return CString("its ") + axis + " ticks are not all numbers";
    // A single tick is allowed; two or more whose first and last are equal, such as 3, 5, 3,
    // cannot span a grid.
    if (count > 1 && first == last)
        return CString("its ") + axis + " ticks begin and end at the same value";
    // Two finite ends can still overflow when subtracted, e.g. -1e308 and 1e308 give infinity;
    // this is checked before the distance from 0, so that case gets this message.
    if (!std::isfinite(last - first))
        return CString("its ") + axis + " ticks span more than a number can hold";
    if (!placeable)
        return CString("its ") + axis + " ticks lie too far from 0 to be drawn";
    return {};
}

// The description the last failed call left in the thread's error information, or empty.
CString ErrorDescription()
{
    // GetErrorInfo answers S_FALSE when the thread holds no error information, which the test
    // against S_OK treats as none.
    vell::ComPtr<IErrorInfo> info;
    vell::Bstr text;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info || FAILED(info->GetDescription(text.Receive())))
        return {};
    return text.ToString();
}

// The grid as the engines draw it: columns in rising X, each column's values in rising Y, and a value
// that is not finite a hole, as a NaN is. Without anything to turn or fill it is the given grid.
class DrawnGrid {
public:
    // Only reversing or holes make a copy; otherwise the columns stay the given pointers. Trace
    // with three columns and reverseX: copy column 0 is taken from source column 2 and copy column
    // 2 from source column 0.
    DrawnGrid(double* const* columns, LONG count, LONG rows, bool reverseX, bool reverseY, bool holes)
        : m_columns(columns, columns + std::max(count, LONG{0}))
    {
        if ((!reverseX && !reverseY && !holes) || count <= 0 || rows <= 0)
            return;
        const auto n = static_cast<std::size_t>(count);
        const auto m = static_cast<std::size_t>(rows);
        // The copy is sized once and never resized, so the column pointers taken into it below
        // stay valid for the object's life; its columns lie end to end, so Block then gives the
        // whole turned grid.
        m_copy.resize(n * m);
        for (std::size_t c = 0; c < n; ++c) {
            const double* source = columns[reverseX ? n - 1 - c : c];
            double* target = &m_copy[c * m];
            for (std::size_t r = 0; r < m; ++r) {
                const double v = source[reverseY ? m - 1 - r : r];
                // With holes, infinities become quiet NaNs; NaNs already in the data stay NaN.
                target[r] = holes && !std::isfinite(v) ? std::numeric_limits<double>::quiet_NaN() : v;
            }
            // The pointer is replaced by its place in the copy, so Columns hands out the turned
            // grid.
            m_columns[c] = target;
        }
    }

    double** Columns() { return m_columns.data(); }
    // The first column's values; the whole grid in one block when the given columns lay end to end.
    double* Block() { return m_columns.empty() ? nullptr : m_columns[0]; }

private:
    std::vector<double*> m_columns;
    std::vector<double> m_copy;
};

} // namespace

// The sink is created with the set and bound to it for the set's whole life.
CGD_GraphObject::CGD_GraphObject() : m_sink(std::make_unique<Sink>(*this)) {}

CGD_GraphObject::~CGD_GraphObject()
{
    // Takes the set's 3D surface out of the engine, when the set still has one.
    if (m_draw3D)
        m_draw3D->DestroySurface();
}

// Active only when the host's list names this very set as its active one; without a host or list
// it never is.
bool CGD_GraphObject::IsActive() const
{
    if (!m_host)
        return false;
    const CGD_GraphObjectList* list = m_host->GetGraphObjectList();
    return list && list->GetActive() == this;
}

// Throws E_POINTER when the set holds no data object.
void CGD_GraphObject::NeedObject() const
{
    if (!m_dataObject)
        throw ComError(E_POINTER);
}

// Throws E_POINTER when the set holds no calculator.
void CGD_GraphObject::NeedCalculator() const
{
    if (!m_calc)
        throw ComError(E_POINTER);
}

// Checks in order: both interfaces present, the object's own validity, then each tick array being
// fetchable and non-empty. The text is a clause that reads on after "cannot be drawn: ".
CString CGD_GraphObject::StructureFault()
{
    if (!m_dataObject || !m_calc)
        return "it has no data object";
    // Clears the thread's error information first, so a description read after a failure belongs
    // to this call and not to an earlier one.
    SetErrorInfo(0, nullptr);
    const HRESULT valid = m_dataObject->VerifyDataValidity();
    if (FAILED(valid)) {
        // The object's description wins; only without one is the error code given, as in "its data
        // object finds it invalid (error 0x80004005)".
        CString text = ErrorDescription();
        if (text.IsEmpty())
            text.Format("its data object finds it invalid (error 0x%08X)", static_cast<unsigned>(valid));
        // The object's messages are sentences of their own; here they go on after a colon.
        text.TrimRight('.');
        // A message such as "The grid is empty." becomes "the grid is empty" so that it reads
        // inside the longer sentence.
        if (!text.IsEmpty())
            text.SetAt(0, static_cast<char>(std::tolower(static_cast<unsigned char>(text[0]))));
        return text;
    }
    SAFEARRAY* ticksX = nullptr;
    SAFEARRAY* ticksY = nullptr;
    if (FAILED(m_calc->get_TicksXDirect(&ticksX)) || CountOf(ticksX) <= 0)
        return "it has no X ticks";
    if (FAILED(m_calc->get_TicksYDirect(&ticksY)) || CountOf(ticksY) <= 0)
        return "it has no Y ticks";
    return {};
}

// Goes from the structure to each axis's ticks and then to the values; the first fault found is
// the answer and an empty string means the set can be drawn.
CString CGD_GraphObject::WhyNotDrawable()
{
    CString why = StructureFault();
    if (!why.IsEmpty())
        return why;
    SAFEARRAY* ticks = nullptr;
    // StructureFault has just fetched both tick arrays successfully, so these results are not
    // checked again.
    m_calc->get_TicksXDirect(&ticks);
    why = TickFault(ticks, "X");
    if (!why.IsEmpty())
        return why;
    m_calc->get_TicksYDirect(&ticks);
    why = TickFault(ticks, "Y");
    if (!why.IsEmpty())
        return why;
    double low = 0.0;
    double high = 0.0;
    // FALSE when the range cannot be read or no value at all is finite.
    if (!FiniteZ(low, high))
        return "it holds no value that is a number";
    // Finite ends can still be too far apart, e.g. -1e308 and 1e308 give an infinite span.
    if (!std::isfinite(high - low))
        return "its values span more than a number can hold";
    if (!WithinDrawable(low) || !WithinDrawable(high))
        return "its values lie too far from 0 to be drawn";
    return {};
}

// When both reported ends are finite they are the answer directly; otherwise the matrix is
// scanned. Trace over values -inf, 2, 7, +inf: low 2 and high 7. A matrix of only infinities or
// NaNs gives FALSE.
bool CGD_GraphObject::FiniteZ(double& low, double& high)
{
    if (!m_calc || FAILED(m_calc->get_MinZVal(&low)) || FAILED(m_calc->get_MaxZVal(&high)))
        return false;
    if (std::isfinite(low) && std::isfinite(high))
        return true;
    // An infinity at either end: the range is that of the finite values, found by one pass.
    SAFEARRAY* matrix = nullptr;
    void* data = nullptr;
    // The scan needs a two-dimensional matrix whose data can be locked; anything else gives FALSE.
    if (FAILED(m_calc->get_DataDirect(&matrix)) || !matrix || matrix->cDims != 2
        || FAILED(SafeArrayAccessData(matrix, &data)))
        return false;
    // The cell count is the product of both dimensions, read as one block in memory.
    const std::size_t cells = static_cast<std::size_t>(matrix->rgsabound[0].cElements) * matrix->rgsabound[1].cElements;
    const double* values = static_cast<const double*>(data);
    bool found = false;
    for (std::size_t i = 0; i < cells; ++i) {
        const double v = values[i];
        if (!std::isfinite(v))
            continue;
        // The first finite value seeds both ends; later ones only widen them.
        low = found ? std::min(low, v) : v;
        high = found ? std::max(high, v) : v;
        found = true;
    }
    // The lock is released before returning, whatever was found.
    SafeArrayUnaccessData(matrix);
    return found;
}

// TRUE when either reported end is infinite; it decides whether infinite values are turned into
// NaN holes before drawing.
bool CGD_GraphObject::HasInfinities()
{
    double low = 0.0;
    double high = 0.0;
    return m_calc && SUCCEEDED(m_calc->get_MinZVal(&low)) && SUCCEEDED(m_calc->get_MaxZVal(&high))
           && (std::isinf(low) || std::isinf(high));
}

// Both outputs are zeroed first, so a FALSE answer leaves 0 and 0 for callers that draw with them
// anyway.
BOOL CGD_GraphObject::GetZRange(double* low, double* high)
{
    *low = *high = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    // FALSE when CanDraw says no or no value is finite; infinite ends are replaced by the finite
    // range found by FiniteZ.
    if (!CanDraw() || !FiniteZ(lo, hi))
        return FALSE;
    *low = lo;
    *high = hi;
    return TRUE;
}

// A set read from a file speaks of that file through vell::OutsideFileText; any other set names
// its data object, e.g. "The data 'Heights' cannot be drawn: it has no X ticks.", with an empty
// name when the object gives none.
CString CGD_GraphObject::NotDrawableText(const CString& why)
{
    const CString cause = "cannot be drawn: " + why;
    if (!m_strFile.IsEmpty())
        return vell::OutsideFileText(m_strFile.GetString(), cause);
    CString name;
    vell::Bstr text;
    if (m_dataObject && SUCCEEDED(m_dataObject->get_Name(text.Receive())))
        name = text.ToString();
    CString sentence;
    sentence.Format("The data '%s' %s.", name.GetString(), cause.GetString());
    return sentence;
}

// Says each distinct reason once: m_strSaidWhy remembers the last text shown and is cleared when
// the set becomes drawable or empty, so a fault that comes back is said again.
void CGD_GraphObject::SayWhyNotDrawn()
{
    const CString why = WhyNotDrawable();
    // A set without data is empty, not odd: there is nothing to explain.
    SAFEARRAY* matrix = nullptr;
    // A set whose object has no matrix at all is treated as empty and gets no message.
    if (why.IsEmpty() || !m_calc || FAILED(m_calc->get_DataDirect(&matrix)) || !matrix) {
        m_strSaidWhy.Empty();
        return;
    }
    // The same text as last time is not repeated, e.g. when new data leaves the same fault
    // standing.
    const CString text = NotDrawableText(why);
    if (text == m_strSaidWhy)
        return;
    m_strSaidWhy = text;
    vell::Log(vell::LogLevel::Warning, text);
    // Besides the log, a modal box without an owner window shows the reason.
    MessageBox(nullptr, text.GetString(), nullptr, MB_ICONEXCLAMATION);
}

// Releases both interfaces; the set then holds no data object and no calculator.
void CGD_GraphObject::ReleaseObject()
{
    m_dataObject.Reset();
    m_calc.Reset();
}

// The old 3D surface is destroyed before its engine is released; a null engine leaves the set with
// no engines at all.
void CGD_GraphObject::SetEngine(IVellDraw* draw)
{
    if (m_draw3D) {
        m_draw3D->DestroySurface();
        m_draw3D.Reset();
    }
    m_draw2D.Reset();
    m_draw = draw;
    if (!draw)
        return;
    // The 2D and 3D engines are both taken from the one given engine.
    Check(draw->GetVellDraw2D(m_draw2D.ReleaseAndGetAddressOf()));
    Check(draw->GetVellDraw3D(m_draw3D.ReleaseAndGetAddressOf()));
}

// Clears the file name first, so messages about this set then name the data object rather than a
// file.
BOOL CGD_GraphObject::Attach(IUnknown* dataObject, IGraphHost* host, BOOL wholeWindow)
{
    m_strFile.Empty();
    return Bind(host, wholeWindow, [&] {
        // E_NOINTERFACE is not raised here but turned into the clearer message below; any other
        // failure passes on at once.
        const HRESULT hr = dataObject->QueryInterface(IID_ITrivistaDataObject, m_dataObject.ReleaseAndGetVoidAddressOf());
        if (hr != E_NOINTERFACE)
            Check(hr);
        // Anything else would become a set that can never show anything.
        if (!m_dataObject)
            throw ComError(E_NOINTERFACE, "The object handed to the control is not a 3D graph data object.");
        // A missing calculator is not an error here: m_calc stays null and StructureFault reports
        // the set as having no data object.
        QueryCalculator(dataObject);
    });
}

// Creates the data object, loads the file into it and remembers the path only once every step has
// succeeded.
BOOL CGD_GraphObject::AttachFile(const CString& path, IGraphHost* host, BOOL wholeWindow)
{
    return Bind(host, wholeWindow, [&] {
        ReleaseObject();
        vell::ComPtr<IUnknown> created;
        Check(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_ALL, IID_IUnknown,
                               created.ReleaseAndGetVoidAddressOf()));
        // OleRun puts the newly created object into its running state before it is used.
        Check(OleRun(created.get()));
        Check(created.As(IID_ITrivistaDataObject, m_dataObject));
        // The created reference is dropped because m_dataObject holds its own.
        created.Reset();
        LoadObjectFile(path);
        QueryCalculator(m_dataObject.get());
        m_strFile = path;
    });
}

// Runs the acquiring step, binds the set to the host and says why it cannot be drawn; any failure
// releases the object, so no half-bound set is left, and a ComError is rethrown as an OLE
// exception for MFC callers. The answer is only whether the event subscription succeeded, so a
// bound set may still answer FALSE.
BOOL CGD_GraphObject::Bind(IGraphHost* host, BOOL wholeWindow, const std::function<void()>& acquire)
{
    CWaitCursor wait;
    try {
        acquire();
        AttachBound(host, wholeWindow);
        // The reason is said before Advise, so its box may show before the set receives any event.
        SayWhyNotDrawn();
    } catch (const ComError& error) {
        ReleaseObject();
        AfxThrowOleException(error.Error(), error.Description());
    } catch (CException*) {
        ReleaseObject();
        throw;
    }
    // Subscribes only after the whole binding has succeeded.
    return Advise();
}

// Asks the object for its calculator; E_NOINTERFACE leaves m_calc null instead of failing, while
// other errors pass on.
void CGD_GraphObject::QueryCalculator(IUnknown* object)
{
    const HRESULT hr = object->QueryInterface(IID_ITrivdataCalc, m_calc.ReleaseAndGetVoidAddressOf());
    if (hr != E_NOINTERFACE)
        Check(hr);
}

// Throws E_POINTER both without a data object and when the object does not support IPersistFile.
vell::ComPtr<IPersistFile> CGD_GraphObject::ObjectFile() const
{
    NeedObject();
    vell::ComPtr<IPersistFile> file;
    if (FAILED(m_dataObject.As(IID_IPersistFile, file)))
        throw ComError(E_POINTER);
    return file;
}

void CGD_GraphObject::LoadObjectFile(const CString& path)
{
    const vell::Bstr name(path);
    // The file is opened with share deny-write, so others cannot write it while it is being read.
    Check(ObjectFile()->Load(name, STGM_SHARE_DENY_WRITE));
}

// Order matters: the host and engines come first, then the contour colour, then the grid size,
// which the resampling and the visible range both depend on.
void CGD_GraphObject::AttachBound(IGraphHost* host, BOOL wholeWindow)
{
    m_host = host;
    SetEngine(host->GetVellDraw());
    // The contour colour is the background inverted with the top byte cleared: a background of
    // 0x00FFFFFF gives 0, which DrawContours takes as the level ramp, and a background of 0 gives
    // 0x00FFFFFF.
    m_crContourColour = ~host->GetBackgroundColor() & 0x00FFFFFF;
    ReadSize();
    AutoResample();
    // The whole window shows every cell; the first visible column and row keep what ReadSize
    // clamped them to.
    if (wholeWindow) {
        m_nVisibleColumns = m_nX;
        m_nVisibleRows = m_nY;
        return;
    }
    // Otherwise the visible range is set from the ends of the ticks, which shows every cell when
    // the ticks can be read.
    const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
    SetVisibleRange(xFirst, xLast, yFirst, yLast);
}

// FALSE when there is no object, no connection point container or no events point, or when Advise
// fails; on success the cookie is kept for Detach.
BOOL CGD_GraphObject::Advise()
{
    if (!m_dataObject)
        return FALSE;
    vell::ComPtr<IConnectionPointContainer> container;
    if (FAILED(m_dataObject.As(IID_IConnectionPointContainer, container)))
        return FALSE;
    vell::ComPtr<IConnectionPoint> point;
    if (FAILED(container->FindConnectionPoint(DIID__ITrivistaDataObjectEvents, point.ReleaseAndGetAddressOf())))
        return FALSE;
    // The sink is handed over as its IDispatch interface, through which the object delivers events
    // to OnEvent.
    return SUCCEEDED(point->Advise(static_cast<IDispatch*>(m_sink.get()), &m_cookie));
}

// Ends the subscription only when a cookie stands; the cookie is zeroed even if the point cannot
// be found, and the object is released in every case.
void CGD_GraphObject::Detach()
{
    if (m_dataObject && m_cookie != 0) {
        vell::ComPtr<IConnectionPointContainer> container;
        vell::ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(m_dataObject.As(IID_IConnectionPointContainer, container))
            && SUCCEEDED(container->FindConnectionPoint(DIID__ITrivistaDataObjectEvents, point.ReleaseAndGetAddressOf())))
            point->Unadvise(m_cookie);
    }
    m_cookie = 0;
    ReleaseObject();
}

// Takes the grid size from the two tick counts, but only when StructureFault finds nothing wrong;
// otherwise the size stays 0 by 0.
void CGD_GraphObject::ReadSize()
{
    // Arrays that do not make one grid give none: nothing then indexes them.
    m_nX = m_nY = 0;
    if (StructureFault().IsEmpty()) {
        SAFEARRAY* ticks = nullptr;
        m_calc->get_TicksXDirect(&ticks);
        m_nX = CountOf(ticks);
        ticks = nullptr;
        m_calc->get_TicksYDirect(&ticks);
        m_nY = CountOf(ticks);
    }
    // The view and the copy are fitted to the new size even when it is 0 by 0.
    ClampToGrid();
}

// Traces: with 0 columns the first visible column becomes 0 and the visible count 0; with 100
// columns, a first column of 95 and 20 visible, the count is cut to 5.
void CGD_GraphObject::ClampToGrid()
{
    m_nFirstVisibleColumn = std::clamp(m_nFirstVisibleColumn, 0, std::max(m_nX - 1, 0));
    m_nFirstVisibleRow = std::clamp(m_nFirstVisibleRow, 0, std::max(m_nY - 1, 0));
    m_nVisibleColumns = std::clamp(m_nVisibleColumns, 0, m_nX - m_nFirstVisibleColumn);
    m_nVisibleRows = std::clamp(m_nVisibleRows, 0, m_nY - m_nFirstVisibleRow);
    // The copy fits when its last sampled cell still lies in the grid: 50 columns at step 20 end
    // at 980, which fits 1000 columns but not a grid shrunk to 900, and then the copy is dropped.
    const bool copyFits = m_nColumnStep > 0 && m_nRowStep > 0 && (m_nXd - 1) * m_nColumnStep < m_nX
                          && (m_nYd - 1) * m_nRowStep < m_nY;
    if (!m_resampled.empty() && !copyFits)
        m_resampled.clear();
}

// Picks the step from the larger dimension: a 1000 by 300 grid gives step 20. Grids under 100
// cells in both directions give a step of at most 1 and leave the copy as it is.
void CGD_GraphObject::AutoResample()
{
    const int step = std::max(m_nX, m_nY) / 50;
    if (step > 1)
        SetResampleStep(step);
}

// A step of 1 or less is ignored and leaves the copy untouched; any other recomputes both axes and
// rebuilds the copy.
void CGD_GraphObject::SetResampleStep(int step)
{
    if (step <= 1)
        return;
    ResampleAxis(m_nX, step, m_nXd, m_nColumnStep);
    ResampleAxis(m_nY, step, m_nYd, m_nRowStep);
    m_resampled.clear();
    // The copy stays empty when an axis keeps no cells or the grid's structure is faulty.
    if (m_nXd <= 0 || m_nYd <= 0 || !StructureFault().IsEmpty())
        return;
    // The matrix stays locked only while the copy is filled.
    DirectArray matrix(m_calc.get(), &ITrivdataCalc::get_DataDirect);
    m_resampled.resize(static_cast<std::size_t>(m_nXd) * m_nYd);
    for (int i = 0; i < m_nXd; ++i) {
        for (int j = 0; j < m_nYd; ++j) {
            // The matrix is stored by columns of m_nY values. Trace with m_nY 300, column step 20
            // and row step 30: i 1 and j 2 take cell 1 × 20 × 300 + 2 × 30 = 6060.
            const std::size_t source = static_cast<std::size_t>(i) * m_nColumnStep * m_nY
                                       + static_cast<std::size_t>(j) * m_nRowStep;
            // The copy is stored the same way, in columns of m_nYd values.
            m_resampled[static_cast<std::size_t>(i) * m_nYd + j] = matrix[source];
        }
    }
}

// Turns a range in tick values into first indices and counts of visible cells; nothing changes
// while CanDraw says no.
void CGD_GraphObject::SetVisibleRange(double xMin, double xMax, double yMin, double yMax)
{
    if (!CanDraw())
        return;
    LONG firstColumn = 0;
    LONG firstRow = 0;
    LONG lastColumn = 0;
    LONG lastRow = 0;
    // Each lookup answers the column and the row at one corner of the range.
    Check(m_calc->GetTickIndex(xMin, yMin, &firstColumn, &firstRow));
    Check(m_calc->GetTickIndex(xMax, yMax, &lastColumn, &lastRow));
    // A range over the whole span shows every cell: the lookup stops at a tick out of order, which
    // would cut the grid there.
    const auto [xLow, xHigh, yLow, yHigh] = TickBounds();
    if (xMin <= xLow && xHigh <= xMax) {
        firstColumn = 0;
        lastColumn = m_nX - 1;
    }
    if (yMin <= yLow && yHigh <= yMax) {
        firstRow = 0;
        lastRow = m_nY - 1;
    }
    // Falling ticks find the smaller value's cell after the larger one's.
    m_nFirstVisibleColumn = std::min(firstColumn, lastColumn);
    m_nFirstVisibleRow = std::min(firstRow, lastRow);
    // Trace: a first column of 10 and a last of 4 give a first column of 4 and 7 visible columns.
    m_nVisibleColumns = std::abs(lastColumn - firstColumn) + 1;
    m_nVisibleRows = std::abs(lastRow - firstRow) + 1;
    // The result is fitted to the grid once more, as lookups may answer indices at its edges.
    ClampToGrid();
}

// Answers an array made with new[] that the caller frees with delete[]; null when the range is
// empty or starts outside the grid. The pointers point into the copy or into the object's own
// matrix, so they hold only while that storage stays as it is.
double** CGD_GraphObject::GetColumnPointers(int firstColumn, int firstRow, int columns, int rows)
{
    if (columns <= 0 || rows <= 0 || firstColumn < 0 || firstRow < 0 || firstColumn >= m_nX || firstRow >= m_nY)
        return nullptr;
    // Only the column count is cut to the grid here; rows are not.
    columns = std::min(columns, m_nX - firstColumn);
    if (m_bLowResolution && !m_resampled.empty()) {
        // Rounds the column count to copy columns: 100 columns at step 20 give (200 + 20) / 40 = 5
        // and 130 give 280 / 40 = 7.
        const int n = (2 * columns + m_nColumnStep) / (2 * m_nColumnStep);
        const int firstCopyColumn = firstColumn / m_nColumnStep;
        const int count = std::min(n, m_nXd - firstCopyColumn);
        if (count <= 0)
            return nullptr;
        auto** pointers = new double*[static_cast<std::size_t>(count)];
        for (int i = 0; i < count; ++i)
            pointers[i] = &m_resampled[static_cast<std::size_t>(firstCopyColumn + i) * m_nYd + firstRow / m_nRowStep];
        return pointers;
    }
    SAFEARRAY* matrix = nullptr;
    if (!m_calc || FAILED(m_calc->get_DataDirect(&matrix)) || !matrix)
        return nullptr;
    // The pointers point straight into the object's matrix data.
    auto* values = static_cast<double*>(matrix->pvData);
    auto** pointers = new double*[static_cast<std::size_t>(columns)];
    for (int i = 0; i < columns; ++i)
        pointers[i] = values + static_cast<std::size_t>(firstColumn + i) * m_nY + firstRow;
    return pointers;
}

// Builds the whole-grid surface in both engines, shows or hides the 2D surface for the current
// mode and hands the host its axis labels.
void CGD_GraphObject::BuildSurface()
{
    if (!CanDraw()) {
        // Nothing of the set is shown (every caller has taken the 2D surface away already); the cause
        // was said where the data came in.
        if (m_draw2D)
            m_draw2D->ShowSurface(0);
        if (m_draw3D)
            m_draw3D->DestroySurface();
        return;
    }
    {
        // The block keeps the matrix and ticks locked only while the surfaces are built; they are
        // unlocked before the surface is shown and the host is called.
        DirectArray matrix(m_calc.get(), &ITrivdataCalc::get_DataDirect);
        const DirectTicks ticks(m_calc.get());
        const LONG nX = ElementCount(ticks.x.Array());
        const LONG nY = ElementCount(ticks.y.Array());
        const double x0 = ticks.x[0];
        const double x1 = ticks.x[static_cast<std::size_t>(nX - 1)];
        const double y0 = ticks.y[0];
        const double y1 = ticks.y[static_cast<std::size_t>(nY - 1)];
        std::vector<double*> columns(static_cast<std::size_t>(nX));
        for (std::size_t i = 0; i < columns.size(); ++i)
            columns[i] = const_cast<double*>(matrix.Values()) + i * static_cast<std::size_t>(nY);
        // An axis is reversed when its last tick is smaller than its first, so the surface always
        // lies on rising axes.
        DrawnGrid grid(columns.data(), nX, nY, x1 < x0, y1 < y0, HasInfinities());
        // The rect takes the larger Y first, then the smaller Y, the smaller X and the larger X,
        // whatever the ticks' direction.
        const tagDoubleRect rect{std::max(y0, y1), std::min(y0, y1), std::min(x0, x1), std::max(x0, x1)};
        ZRange z;
        GetZRange(&z.min, &z.max);
        // The same id receives both engines' answers; the 3D call writes over the 2D one.
        ULONG surfaceId = 0;
        double* values = grid.Block();
        if (m_draw2D) {
            // The row count is given before the column count.
            Check(m_draw2D->CreateSurface(values, rect, z.min, z.max, static_cast<ULONG>(nY), static_cast<ULONG>(nX),
                                          &surfaceId, m_bSmoothShading));
            // With a fixed aspect ratio and outside 1D mode the 2D engine is updated once the
            // surface is built.
            if (m_host && m_host->GetFixedAspectRatio() == 1 && m_n1DMode == 0)
                Check(m_draw2D->Update(1));
        }
        if (m_draw3D)
            Check(m_draw3D->CreateSurface(values, rect, z.min, z.max, static_cast<ULONG>(nY), static_cast<ULONG>(nX),
                                          &surfaceId));
    }
    if (m_draw2D)
        Check(m_draw2D->ShowSurface(!m_bContoursOnly && m_n1DMode == 0 ? 1 : 0));
    if (!m_host)
        return;
    // The zoom is reset only outside 1D mode, and the palette bar shows only there.
    if (m_n1DMode == 0)
        m_host->ResetZoom();
    m_host->SetPaletteBarState(m_n1DMode == 0);
    m_host->SetXAxisLabel(GetXLabel());
    m_host->SetYAxisLabel(GetYLabel());
    m_host->SetZAxisLabel(GetZLabel());
}

// Leaves 1D mode, removes the marking label through the tool manager and destroys the 2D surface,
// so the next active set starts clean.
void CGD_GraphObject::Deactivate()
{
    if (m_n1DMode != 0) {
        m_n1DMode = 0;
        UpdateAxes();
    }
    if (m_pMarkingLabel) {
        if (CGD_ToolManager* tools = m_host ? m_host->GetToolManager() : nullptr)
            tools->DeleteObject(m_pMarkingLabel);
        m_pMarkingLabel = nullptr;
    }
    if (m_draw2D)
        m_draw2D->DestroySurface();
}

// Nothing is drawn when the set is hidden; a failure while drawing is logged and ends only this
// set's drawing.
void CGD_GraphObject::Render(BOOL active)
{
    if (!m_bVisible)
        return;
    // A set that cannot be drawn is drawn as nothing; the cause was said where the data came in.
    if (!CanDraw())
        return;
    // One set that cannot be drawn must not keep the others from the screen.
    RunReported("drawing", [&] {
        // A host whose 3D flag is 0 gets the 2D drawing; no host, or any other flag, gets the 3D
        // one.
        if (m_host && m_host->Is3DView() == 0)
            Render2D(active);
        else
            Render3D(active);
    });
}

// A grid with a single column or row cannot be a surface, so it becomes a 1D section: a single
// column gives mode 1, a single row mode 2.
void CGD_GraphObject::Render2D(BOOL active)
{
    if ((m_nX == 1 || m_nY == 1) && m_n1DMode == 0) {
        if (m_draw2D) {
            // The surface is hidden and its layout cleared before the axes turn to the section's.
            m_draw2D->ShowSurface(0);
            m_draw2D->ClearLayout();
        }
        m_n1DMode = m_nX == 1 ? 1 : 2;
        UpdateAxes();
    }
    // A set that is not active shows only its contour lines, in the contour colour.
    if (!active) {
        DrawContours(m_crContourColour);
        return;
    }
    // An active 1D section with a curve draws only the curve and its caption.
    if (m_n1DMode > 0 && !m_curve.empty() && m_draw2D) {
        Draw1DCurve();
        return;
    }
    if (m_bContoursOnly)
        DrawContours(0);
    if (m_bMeshLines)
        DrawMesh(m_nMeshDensityX, m_nMeshDensityY, m_crContourColour);
}

// Leaves 1D mode first, since the 3D view always shows the surface.
void CGD_GraphObject::Render3D(BOOL active)
{
    if (m_n1DMode != 0) {
        m_n1DMode = 0;
        UpdateAxes();
    }
    // Re-reads the size each time so the indices below follow the object's current arrays.
    ReadSize();
    std::unique_ptr<double*[]> columns(
        GetColumnPointers(m_nFirstVisibleColumn, m_nFirstVisibleRow, m_nVisibleColumns, m_nVisibleRows));
    // No pointers means the visible range is empty or outside the grid, and nothing is drawn.
    if (!columns)
        return;
    double x0 = 0.0;
    double x1 = 0.0;
    double y0 = 0.0;
    double y1 = 0.0;
    {
        // The ticks stay locked only while the ends of the visible range are read.
        const DirectTicks ticks(m_calc.get());
        x0 = ticks.x[static_cast<std::size_t>(m_nFirstVisibleColumn)];
        x1 = ticks.x[static_cast<std::size_t>(m_nFirstVisibleColumn + m_nVisibleColumns - 1)];
        y0 = ticks.y[static_cast<std::size_t>(m_nFirstVisibleRow)];
        y1 = ticks.y[static_cast<std::size_t>(m_nFirstVisibleRow + m_nVisibleRows - 1)];
    }
    // The flags start from the draw mode and add one bit for each option.
    int flags = m_nDrawMode;
    if (m_bLighting)
        flags |= kFlagLighting;
    if (m_bGlobalPaletteRange)
        flags |= kFlagGlobalPalette;
    if (!m_bSmoothShading)
        flags |= kFlagFlatShading;
    if (m_bMeshLines)
        flags |= kFlagMesh;
    if (m_bContoursOnly) {
        // The active set draws the level ramp; an inactive one uses its contour colour.
        DrawContours(active ? 0 : m_crContourColour);
    } else if (m_draw3D) {
        const bool fromCopy = m_bLowResolution && !m_resampled.empty();
        // From the copy, the visible counts are scaled to the copy's size: 500 visible columns of
        // 1000, with 50 kept, draw 25.
        const LONG width = fromCopy ? m_nXd * m_nVisibleColumns / m_nX : m_nVisibleColumns;
        const LONG height = fromCopy ? m_nYd * m_nVisibleRows / m_nY : m_nVisibleRows;
        // Falling ticks show the same surface mirrored onto rising axes.
        DrawnGrid grid(columns.get(), width, height, x1 < x0, y1 < y0, HasInfinities());
        Check(m_draw3D->DrawObject(grid.Columns(), width, height, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1),
                                   std::max(y0, y1), flags, m_nMeshDensityX, m_nMeshDensityY));
    }
    // Any contour projection is drawn after the surface.
    if (m_nContourProjection != 0)
        DrawContours(0);
}

void CGD_GraphObject::OnDataChanged()
{
    // A cell put keeps the matrix; new Data replaces it, and the editor must not read the old one.
    if (m_pDataEditor && !EditorMatrixCurrent())
        CloseDataEditor();
    // The grid may have changed its size: read it before anything indexes the new arrays.
    ReadSize();
    if (IsActive()) {
        if (m_draw2D)
            m_draw2D->DestroySurface();
        // The 2D surface is destroyed and rebuilt for the active set only.
        BuildSurface();
    }
    // The old copy is dropped; AutoResample rebuilds it only when the grid is large enough for a
    // step above 1.
    m_resampled.clear();
    AutoResample();
    // The list then refits its ranges to this set.
    if (CGD_GraphObjectList* list = m_host ? m_host->GetGraphObjectList() : nullptr)
        list->UpdateRanges(this);
}

void CGD_GraphObject::OnTicksChanged(long)
{
    // Ticks of another count than the grid leave it without a size until the rest follows.
    ReadSize();
    if (IsActive()) {
        if (m_draw2D)
            m_draw2D->DestroySurface();
        BuildSurface();
    }
    // The editor holds the tick arrays' addresses, taken when it opened, and is closed on every
    // tick change.
    CloseDataEditor();
    // A 1D section redoes its axes instead of refitting the list's ranges.
    if (m_n1DMode != 0) {
        UpdateAxes();
        return;
    }
    if (CGD_GraphObjectList* list = m_host ? m_host->GetGraphObjectList() : nullptr)
        list->UpdateRanges(this);
}

// Closes the editor's window when it has one, destroys the editor and forgets the matrix it was
// opened on.
void CGD_GraphObject::CloseDataEditor()
{
    if (!m_pDataEditor)
        return;
    if (m_pDataEditor->HasWindow())
        m_pDataEditor->CloseEditor();
    m_pDataEditor.reset();
    m_pEditorMatrix = nullptr;
    m_nEditorCells = 0;
}

// The matrix counts as the same when its data address and its cell count both match those recorded
// when the editor opened.
bool CGD_GraphObject::EditorMatrixCurrent()
{
    if (!m_calc)
        return false;
    SAFEARRAY* matrix = nullptr;
    if (FAILED(m_calc->get_DataDirect(&matrix)) || !matrix || matrix->cDims != 2)
        return false;
    // The allocator may hand a new matrix the old one's address; only one of the same size may then
    // stand in for it.
    const std::size_t cells = static_cast<std::size_t>(matrix->rgsabound[0].cElements) * matrix->rgsabound[1].cElements;
    return matrix->pvData == m_pEditorMatrix && cells == m_nEditorCells;
}

// Only the active set refreshes the host's axes; being active also means m_host is set.
void CGD_GraphObject::OnLabelsChanged()
{
    if (!IsActive())
        return;
    m_host->RefreshAxis("X");
    m_host->RefreshAxis("Y");
    m_host->RefreshAxis("Z");
}

// A mode already set changes nothing; otherwise only the active set rebuilds its surface at once.
void CGD_GraphObject::SetShadingMode(BOOL smooth)
{
    if (static_cast<BYTE>(smooth ? 1 : 0) == m_bSmoothShading)
        return;
    m_bSmoothShading = smooth ? 1 : 0;
    if (!IsActive())
        return;
    if (m_draw2D)
        m_draw2D->DestroySurface();
    BuildSurface();
}

// Reads the value under a point through the calculator; a ComError is rethrown as an OLE
// exception.
double CGD_GraphObject::GetValueAt(double x, double y)
{
    // A set that cannot be drawn has no value under any point; the object would answer 0 there too.
    if (!CanDraw())
        return 0.0;
    try {
        // In the 2D view the point moves by half a cell's share of the span: X ticks from 0 to 100
        // with 50 ticks move x by 100 / 100 = 1.
        if (m_host && m_host->Is3DView() == 0 && m_nX > 0 && m_nY > 0) {
            const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
            x += (xLast - xFirst) / (2.0 * m_nX);
            y += (yLast - yFirst) / (2.0 * m_nY);
        }
        double value = 0.0;
        Check(m_calc->get_DataFromTicks(x, y, &value));
        return value;
    } catch (const ComError& error) {
        AfxThrowOleException(error.Error(), error.Description());
    }
}

// The first entry is the X tick count, the second the Y tick count.
void CGD_GraphObject::GetDataSize(int size[2]) const
{
    size[0] = m_nX;
    size[1] = m_nY;
}

BOOL CGD_GraphObject::GetXRange(double* first, double* last)
{
    return TickEnds(&ITrivdataCalc::get_TicksXDirect, first, last);
}

BOOL CGD_GraphObject::GetYRange(double* first, double* last)
{
    return TickEnds(&ITrivdataCalc::get_TicksYDirect, first, last);
}

// The outputs are zeroed first; the ends come back in rising order, so ticks from 5 down to 1 give
// 1 and 5.
BOOL CGD_GraphObject::TickEnds(HRESULT (ITrivdataCalc::*get)(SAFEARRAY**), double* low, double* high)
{
    *low = *high = 0.0;
    if (!CanDraw())
        return FALSE;
    DirectArray ticks(m_calc.get(), get);
    const LONG n = ElementCount(ticks.Array());
    const double first = ticks[0];
    const double last = ticks[static_cast<std::size_t>(n - 1)];
    *low = std::min(first, last);
    *high = std::max(first, last);
    return TRUE;
}

// Both ranges are 0 to 0 when CanDraw says no, since TickEnds zeroes them.
CGD_GraphObject::TickSpan CGD_GraphObject::TickBounds()
{
    TickSpan span;
    GetXRange(&span.xFirst, &span.xLast);
    GetYRange(&span.yFirst, &span.yLast);
    return span;
}

namespace {

// Shows what went wrong with a data file in its own box; the operation then answers FALSE.
void ReportFileError(const CString& text)
{
    // An empty message shows "Unknown Error" instead, in a box with the stop icon and no owner.
    MessageBox(nullptr, text.IsEmpty() ? "Unknown Error" : static_cast<const char*>(text), nullptr, MB_ICONSTOP);
}

// Runs a data file operation under the wait cursor; FALSE, once its error is shown, when it fails.
template <class Operation>
BOOL RunFileOperation(Operation operation)
{
    // Only ComErrors and MFC exceptions are shown and answered with FALSE; anything else passes
    // on.
    CWaitCursor wait;
    try {
        operation();
        return TRUE;
    } catch (const ComError& error) {
        ReportFileError(error.Description());
    } catch (CException* e) {
        ReportFileError(e->GetErrorMessage());
        e->Delete();
    }
    return FALSE;
}

} // namespace

// Saves the data object to the path; with TRUE that file becomes the object's current one.
BOOL CGD_GraphObject::SaveToFile(const CString& path)
{
    return RunFileOperation([&] {
        const vell::Bstr name(path);
        Check(ObjectFile()->Save(name, TRUE));
    });
}

// On success re-queries the calculator, re-reads the size and copy, rebuilds the surface and
// refits the list's ranges.
BOOL CGD_GraphObject::LoadFromFile(const CString& path)
{
    // The object reads the file whole before it gives up what it holds: a load that fails leaves
    // the set and its data as they were.
    const BOOL loaded = RunFileOperation([&] {
        LoadObjectFile(path);
        QueryCalculator(m_dataObject.get());
        m_strFile = path;
        ReadSize();
        m_resampled.clear();
        AutoResample();
        if (m_draw2D)
            m_draw2D->DestroySurface();
        // The surface is rebuilt here even when the set is not the active one.
        BuildSurface();
        if (CGD_GraphObjectList* list = m_host ? m_host->GetGraphObjectList() : nullptr)
            list->UpdateRanges(this);
    });
    // The reason is said after the wait cursor has gone, and only when the load succeeded.
    if (loaded)
        SayWhyNotDrawn();
    return loaded;
}

// Calls the given getter of the data object; a failing call goes through Check.
CString CGD_GraphObject::ReadLabel(HRESULT (ITrivistaDataObject::*get)(BSTR*))
{
    // A set restored without its data object has no texts.
    if (!m_dataObject)
        return {};
    vell::Bstr text;
    Check((m_dataObject.get()->*get)(text.Receive()));
    return text.ToString();
}

CString CGD_GraphObject::GetXLabel()
{
    return ReadLabel(&ITrivistaDataObject::get_XLabel);
}

CString CGD_GraphObject::GetYLabel()
{
    return ReadLabel(&ITrivistaDataObject::get_YLabel);
}

CString CGD_GraphObject::GetZLabel()
{
    return ReadLabel(&ITrivistaDataObject::get_ZLabel);
}

CString CGD_GraphObject::GetName()
{
    return ReadLabel(&ITrivistaDataObject::get_Name);
}

// Ramps from blue through cyan, green and yellow to red. Trace with 8 levels, a step of 128: level
// 0 gives (0, 0, 255), level 2 gives (0, 255, 255), level 5 gives (130, 255, 0) and level 7 gives
// (255, 124, 0). Values beyond 1019, such as level 1 of 1, fall back to the given colour.
COLORREF CGD_GraphObject::LevelColour(int level, int levels, COLORREF fallback)
{
    const int v = levels > 0 ? (1024 / levels) * level : 0;
    if (v <= 255)
        return RGB(0, v, 255);
    if (v <= 509)
        return RGB(0, 255, 511 - v);
    if (v <= 764)
        return RGB(v - 510, 255, 0);
    if (v <= 1019)
        return RGB(255, 1020 - v, 0);
    return fallback;
}

namespace {

struct MultiContoursRelease {
    void operator()(IMultiContours* contours) const { contours->Release(); }
};

} // namespace

// Draws all contour levels in the view that is showing, each through the ticks from grid positions
// to tick values.
void CGD_GraphObject::DrawContours(COLORREF colour)
{
    if (!CanDraw())
        return;
    CWaitCursor wait;
    RunReported("contour lines", [&] {
        vell::ComPtr<IMultiContours> result;
        double* levels = nullptr;
        const int levelCount = vell::BoundCount(m_nContourLevels, kMaxContourLevels);
        const HRESULT found = m_calc->FindMultiContourLines(levelCount, &levels, result.ReleaseAndGetAddressOf());
        // The data object's allocation, ours to free however the drawing ends.
        const std::unique_ptr<double, TaskMemoryFree> ownedLevels(levels);
        Check(found);
        if (!result)
            throw ComError(E_POINTER);
        LONG count = 0;
        Check(result->get_Count(&count));
        const DirectTicks ticks(m_calc.get());
        const LONG nX = ElementCount(ticks.x.Array());
        const LONG nY = ElementCount(ticks.y.Array());
        tagVertex low{};
        tagVertex high{};
        // The data range gives the top and bottom planes for projected contours.
        if (m_draw2D)
            Check(m_draw2D->GetDataRange(&low, &high));
        const bool view3D = m_host && m_host->Is3DView() == 1;
        // Contours are projected only in the 3D view with projection on and a surface showing;
        // projection 1 uses the top of the range and any other the bottom.
        const bool projected = view3D && m_nContourProjection != 0 && !m_bContoursOnly;
        std::vector<tagVertex> vertices;
        for (LONG i = 0; i < count; ++i) {
            LONG lines = 0;
            Check(result->get_LineCount(i, &lines));
            // A colour of 0 takes each level's ramp colour; any other colour is used for every
            // level.
            const COLORREF lineColour = colour == 0 ? LevelColour(i, levelCount, m_crContourColour) : colour;
            double z = projected ? (m_nContourProjection == 1 ? high.z : low.z) : 0.0;
            if (!projected)
                Check(result->get_ZVal(i, &z));
            for (LONG j = 0; j < lines; ++j) {
                LONG n = 0;
                tagDCOORD* points = nullptr;
                Check(result->GetContour(i, j, &n, &points));
                // The vertex buffer is reused for each line, sized to that line's points.
                vertices.resize(static_cast<std::size_t>(std::max(n, LONG{0})));
                for (LONG k = 0; k < n; ++k)
                    vertices[static_cast<std::size_t>(k)] = Vertex(TickAt(ticks.x.Values(), nX, points[k].x),
                                                                   TickAt(ticks.y.Values(), nY, points[k].y), z);
                if (view3D && m_draw3D)
                    Check(m_draw3D->DrawPolyLine(vertices.data(), static_cast<ULONG>(n), lineColour, 1, 1));
                else if (!view3D && m_draw2D)
                    Check(m_draw2D->PolyLine(vertices.data(), static_cast<ULONG>(n), lineColour, 1));
            }
        }
    });
}

// Draws the single contour at z within the host's visible range; without wait it gives up as soon
// as a mouse message is waiting, so a moving tracer does not draw outdated lines.
void CGD_GraphObject::DrawContourAt(double z, BOOL wait, COLORREF colour)
{
    if (!CanDraw())
        return;
    RunReported("the tracer's contour line", [&] {
        const ZRange range = ReadZRange(m_calc.get());
        // Only a z strictly inside the range has a line: with a range of 0 to 10, z of 10 draws
        // nothing.
        if (!(range.min < z && z < range.max))
            return;
        if (!wait && vell::MouseMessageWaits())
            return;
        tagVertex low{};
        tagVertex high{};
        if (m_host)
            m_host->GetVisibleRange(&low, &high);
        vell::ComPtr<IContours> result;
        Check(m_calc->FindSingleContourLineEx(z, low.x, low.y, high.x, high.y, result.ReleaseAndGetAddressOf()));
        // Checked again after the search, which may take long, before anything is drawn.
        if (!wait && vell::MouseMessageWaits())
            return;
        if (!result)
            return;
        LONG count = 0;
        Check(result->get_Count(&count));
        const DirectTicks ticks(m_calc.get());
        const LONG nX = ElementCount(ticks.x.Array());
        const LONG nY = ElementCount(ticks.y.Array());
        // In contours-only the given colour is used; otherwise the set's contour colour.
        const COLORREF lineColour = m_bContoursOnly ? colour : m_crContourColour;
        const bool view3D = m_host && m_host->Is3DView() == 1;
        std::vector<tagVertex> vertices;
        for (LONG i = 0; i < count; ++i) {
            LONG n = 0;
            tagDCOORD* points = nullptr;
            Check(result->get_ContourSize(i, &n));
            Check(result->get_Contour(i, &points));
            vertices.resize(static_cast<std::size_t>(std::max(n, LONG{0})));
            for (LONG k = 0; k < n; ++k)
                vertices[static_cast<std::size_t>(k)] =
                    Vertex(TickAt(ticks.x.Values(), nX, points[k].x), TickAt(ticks.y.Values(), nY, points[k].y), z);
            // The interactive line is neither clipped nor kept in the 3D scene.
            if (view3D && m_draw3D)
                Check(m_draw3D->DrawPolyLine(vertices.data(), static_cast<ULONG>(n), lineColour, 0, 0));
            else if (!view3D && m_draw2D)
                Check(m_draw2D->PolyLine(vertices.data(), static_cast<ULONG>(n), lineColour, 1));
        }
    });
}

// Draws the 2D mesh over the visible cells: a vertical line at every stepX-th visible column tick
// and a horizontal one at every stepY-th row tick.
void CGD_GraphObject::DrawMesh(int stepX, int stepY, COLORREF colour)
{
    if (!m_draw2D || (m_host && m_host->Is3DView() == 1))
        return;
    if (!CanDraw())
        return;
    // A step below 1 would never advance: such a mesh draws no lines in that direction.
    const DirectTicks ticks(m_calc.get());
    const LONG nX = ElementCount(ticks.x.Array());
    const LONG nY = ElementCount(ticks.y.Array());
    const double xFirst = ticks.x[0];
    const double xLast = ticks.x[static_cast<std::size_t>(nX - 1)];
    const double yFirst = ticks.y[0];
    const double yLast = ticks.y[static_cast<std::size_t>(nY - 1)];
    // The visible range is cut to the object's current tick counts.
    const int lastColumn = std::min(m_nFirstVisibleColumn + m_nVisibleColumns, static_cast<int>(nX));
    const int lastRow = std::min(m_nFirstVisibleRow + m_nVisibleRows, static_cast<int>(nY));
    if (stepX >= 1) {
        for (int i = m_nFirstVisibleColumn; i < lastColumn; i += stepX) {
            const double x = ticks.x[static_cast<std::size_t>(i)];
            // Each vertical line spans the whole range of the Y ticks.
            Check(m_draw2D->DrawLine(Vertex(x, yLast, 0.0, colour), Vertex(x, yFirst, 0.0, colour), 1));
        }
    }
    if (stepY >= 1) {
        for (int j = m_nFirstVisibleRow; j < lastRow; j += stepY) {
            const double y = ticks.y[static_cast<std::size_t>(j)];
            // Each horizontal line spans the whole range of the X ticks.
            Check(m_draw2D->DrawLine(Vertex(xFirst, y, 0.0, colour), Vertex(xLast, y, 0.0, colour), 1));
        }
    }
}

void CGD_GraphObject::UpdateAxes()
{
    // Without a grid there are no axes to give; the host keeps the list's range.
    if (!CanDraw())
        return;
    // The ranges are taken in rising order, with the values' range from GetZRange.
    const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
    ZRange z;
    GetZRange(&z.min, &z.max);
    tagVertex low{};
    tagVertex high{};
    switch (m_n1DMode) {
    // A single column shows Y across and the values upward, with X as the depth.
    case 1:
        low = Vertex(yFirst, z.min, xFirst);
        high = Vertex(yLast, z.max, xLast);
        break;
    case 2:
        // A single row shows X across and the values upward, with Y as the depth.
        low = Vertex(xFirst, z.min, yFirst);
        high = Vertex(xLast, z.max, yLast);
        break;
    default:
        low = Vertex(xFirst, yFirst, z.min);
        high = Vertex(xLast, yLast, z.max);
        break;
    }
    if (m_host) {
        m_host->SetDataRange(low, high);
        m_host->SetVisibleRange(low, high);
    }
    // Outside 1D mode the surface shows again, unless contours-only, and the palette and data
    // tools return.
    if (m_n1DMode == 0) {
        if (!m_bContoursOnly && m_draw2D) {
            m_draw2D->ShowSurface(1);
            m_draw2D->ClearLayout();
        }
        if (!m_host)
            return;
        m_host->SetPaletteBarState(1);
        m_host->SetXAxisLabel(GetXLabel());
        m_host->SetYAxisLabel(GetYLabel());
        m_host->SetZAxisLabel(GetZLabel());
        m_host->EnableDataTools();
        return;
    }
    // Entering a section starts it at the middle of its axis.
    SetSecantPlane(50.0);
    if (!m_host)
        return;
    m_host->SetPaletteBarState(0);
    // The labels follow the axes chosen above for each 1D mode.
    if (m_n1DMode == 1) {
        m_host->SetXAxisLabel(GetYLabel());
        m_host->SetYAxisLabel(GetZLabel());
        m_host->SetZAxisLabel(GetXLabel());
    } else {
        m_host->SetXAxisLabel(GetXLabel());
        m_host->SetYAxisLabel(GetZLabel());
        m_host->SetZAxisLabel(GetYLabel());
    }
    m_host->RefreshAxis("Z");
    m_host->DisableDataTools();
}

// Turns a percent into a tick index: 200 ticks at 50 give index 100, and a single tick gives 0.
void CGD_GraphObject::SetSecantPlane(double percent)
{
    if (m_n1DMode == 0)
        return;
    const int count = m_n1DMode == 1 ? m_nX : m_nY;
    const int index = std::clamp(static_cast<int>(count * percent * 0.01), 0, std::max(count - 1, 0));
    SelectSecant(index);
}

// Builds the 1D curve and caption for one tick index, within the object's current arrays.
void CGD_GraphObject::SelectSecant(int index)
{
    if (!CanDraw())
        return;
    DirectArray matrix(m_calc.get(), &ITrivdataCalc::get_DataDirect);
    const DirectTicks ticks(m_calc.get());
    // The object's own counts: the stored ones may be older than the arrays.
    const int nX = ElementCount(ticks.x.Array());
    const int nY = ElementCount(ticks.y.Array());
    // The index is clamped to the fixed axis: X for mode 1, Y for mode 2.
    index = std::clamp(index, 0, std::max((m_n1DMode == 1 ? nX : nY) - 1, 0));
    if (m_draw2D && m_n1DMode > 0) {
        m_draw2D->ShowSurface(0);
        m_draw2D->ClearLayout();
    }
    const auto k = static_cast<std::size_t>(index);
    const auto rows = static_cast<std::size_t>(nY);
    // The curve along one axis where the other one's tick `index` stands; `cell` is where its i-th
    // value lies in the matrix (stored by columns of m_nY).
    const auto takeSection = [&](const char* fixed, const DirectArray& at, const DirectArray& along, int count,
                                 auto cell) {
        m_dSecantPosition = at[k];
        char caption[96];
        // The caption names the fixed axis, the index and the tick value with up to ten
        // significant digits.
        std::snprintf(caption, sizeof caption, "%s Const (%d) = %.10lg", fixed, index, at[k]);
        m_curve.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < m_curve.size(); ++i)
            m_curve[i] = Vertex(along[i], matrix[cell(i)], 0.0, m_cr1DColour);
        m_str1DCaption = caption;
    };
    // Trace with 4 rows: mode 1 at index 2 takes cells 8 to 11, one whole column; mode 2 at index
    // 2 takes cells 2, 6, 10 and so on along one row.
    if (m_n1DMode == 2)
        takeSection("Y", ticks.y, ticks.x, nX, [&](std::size_t i) { return i * rows + k; });
    else if (m_n1DMode == 1)
        takeSection("X", ticks.x, ticks.y, nY, [&](std::size_t i) { return k * rows + i; });
}

// Draws the curve, then its caption near the top of the 2D view.
void CGD_GraphObject::Draw1DCurve()
{
    Check(m_draw2D->DrawCurve(m_curve.data(), static_cast<ULONG>(m_curve.size()), m_cr1DColour,
                              static_cast<ULONG>(m_n1DPlotStyle), static_cast<ULONG>(m_n1DPointStyle), 1));
    if (m_str1DCaption.IsEmpty())
        return;
    // The caption stands at half of the client width less 50, or at 100 without a host, 3 pixels
    // above the top edge.
    LONG x = 100;
    if (m_host) {
        RECT client{};
        GetClientRect(m_host->Get2DViewHwnd(), &client);
        x = (client.right - client.left - 50) / 2;
    }
    tagVertex at{};
    int inRange = 0;
    // The screen point is turned into data coordinates and the caption drawn there in the curve's
    // colour.
    Check(m_draw2D->ScreenToData(tagPOINT{x, -3}, &at, &inRange));
    at.color = m_cr1DColour;
    vell::Bstr text(m_str1DCaption);
    Check(m_draw2D->DrawString2(text, at, 0, inRange));
}

IMPLEMENT_SERIAL(CGD_GraphObject, CObject, 1)

namespace {

// Any nonzero value reads as 1.
BOOL ReadFlag(CArchive& ar)
{
    LONG value = 0;
    ar >> value;
    return value != 0 ? 1 : 0;
}

int ReadInt(CArchive& ar)
{
    LONG value = 0;
    ar >> value;
    return value;
}

// Throws a badSchema archive exception when the marker read is not the expected one.
void ReadMarker(CArchive& ar, const char* expected)
{
    CString marker;
    ar >> marker;
    if (marker != expected)
        AfxThrowArchiveException(CArchiveException::badSchema);
}

} // namespace

void CGD_GraphObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

// Writes the begin marker, the flags and counts (Y before X), the palette and contour settings,
// the data object's stream and the end marker; Load reads them back in this exact order, so a
// change here needs the same change there.
void CGD_GraphObject::Store(CArchive& ar)
{
    ar << CString(kBeginMarker);
    ar << LONG{m_bVisible} << LONG{m_bSmoothShading} << LONG{m_bLowResolution} << LONG{m_bContoursOnly};
    ar << LONG{m_nY} << LONG{m_nX} << LONG{m_nVisibleRows} << LONG{m_nVisibleColumns};
    ar << LONG{m_nFirstVisibleColumn} << LONG{m_nFirstVisibleRow} << LONG{m_nYd} << LONG{m_nXd};
    ar << LONG{m_bGlobalPaletteRange} << LONG{m_nContourLevels} << DWORD{m_crContourColour} << LONG{m_bLighting};
    // Flushes the archive's buffered bytes so they come before what the stream writes through it.
    ar.Flush();
    vell::ComPtr<IPersistStream> persist;
    if (m_dataObject) {
        // An object without IPersistStream leaves persist null and is stored as no object.
        const HRESULT hr = m_dataObject.As(IID_IPersistStream, persist);
        if (hr != E_NOINTERFACE)
            Check(hr);
    }
    CArchiveStream stream(&ar);
    // Without a data object the record holds the null class identifier, which reads back as none.
    const HRESULT saved = OleSaveToStream(persist.get(), &stream);
    // Only OLE_E_BLANK with no object to save is accepted; any other failure ends the store.
    if (FAILED(saved) && !(saved == OLE_E_BLANK && !persist))
        AfxThrowArchiveException(CArchiveException::genericException);
    ar << CString(kEndMarker);
}

void CGD_GraphObject::Load(CArchive& ar)
{
    // Reads the fields in the order Store wrote them.
    ReadMarker(ar, kBeginMarker);
    m_bVisible = ReadFlag(ar);
    m_bSmoothShading = ReadFlag(ar);
    m_bLowResolution = ReadFlag(ar);
    m_bContoursOnly = ReadFlag(ar);
    m_nY = ReadInt(ar);
    m_nX = ReadInt(ar);
    m_nVisibleRows = ReadInt(ar);
    m_nVisibleColumns = ReadInt(ar);
    m_nFirstVisibleColumn = ReadInt(ar);
    m_nFirstVisibleRow = ReadInt(ar);
    m_nYd = ReadInt(ar);
    m_nXd = ReadInt(ar);
    m_bGlobalPaletteRange = ReadFlag(ar);
    m_nContourLevels = ReadInt(ar);
    DWORD colour = 0;
    ar >> colour;
    m_crContourColour = colour;
    m_bLighting = ReadFlag(ar);

    // The old object is released before the stream is read, so a failed restore leaves the set
    // without one.
    ReleaseObject();
    CArchiveStream stream(&ar);
    CLSID clsid{};
    // A stream that ends before the class identifier fails as end of file.
    if (FAILED(ReadClassStm(&stream, &clsid)))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    // Only the data object's own class is created: a file must not choose what the control runs.
    if (clsid != GUID_NULL && clsid != CLSID_DataObjectTVX)
        AfxThrowArchiveException(CArchiveException::badClass);
    if (clsid == CLSID_DataObjectTVX) {
        vell::ComPtr<IPersistStream> persist;
        // A failed creation or load leaves m_dataObject null without error: the set is restored
        // without its data.
        if (SUCCEEDED(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream,
                                       persist.ReleaseAndGetVoidAddressOf()))
            && SUCCEEDED(persist->Load(&stream)))
            persist.As(IID_ITrivistaDataObject, m_dataObject);
    }
    if (m_dataObject)
        QueryCalculator(m_dataObject.get());
    // The counts in the record may not match the object that came back: the object's own size wins.
    m_resampled.clear();
    // The counts are zero until the restored object's own size is read.
    m_nX = m_nY = 0;
    try {
        if (m_dataObject && m_calc)
            ReadSize();
    } catch (const ComError&) {
        // A failure while reading the size leaves the grid empty.
        m_nX = m_nY = 0;
    }
    // The copy's counts stand as the record holds them, within the grid, unless resampling below
    // recomputes them; without a copy no step applies.
    m_nXd = std::clamp(m_nXd, 0, m_nX);
    // Trace: a record with 50 copy columns for a restored grid of 30 columns keeps 30.
    m_nYd = std::clamp(m_nYd, 0, m_nY);
    // With no steps the copy never fits, and the copy itself was cleared above.
    m_nColumnStep = m_nRowStep = 0;
    ClampToGrid();
    AutoResample();
    // The end marker is checked last, after the object's stream.
    ReadMarker(ar, kEndMarker);
}

namespace {

// The show command that restores and activates a window.
constexpr int kShowNormal = 1;

// Formats one double with the given format.
CString Printed(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Formats one int with the given format.
CString Printed(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Draw modes as the dialog's radio group lists them: solid, wireframe, dots.
int DrawModeIndex(int mode)
{
    // Any mode not listed maps to the solid index 0.
    switch (mode) {
    case CGD_GraphObject::kWireFrame:
        return 1;
    case CGD_GraphObject::kDots:
        return 2;
    default:
        return 0;
    }
}

// Any index not listed maps to the solid surface.
int DrawModeOfIndex(int index)
{
    switch (index) {
    case 1:
        return CGD_GraphObject::kWireFrame;
    case 2:
        return CGD_GraphObject::kDots;
    default:
        return CGD_GraphObject::kSolidSurface;
    }
}

} // namespace

// Refuses a set that cannot be drawn, with its reason in a box; otherwise fills the dialog from
// the set and, on OK, writes every setting back, answering TRUE.
BOOL CGD_GraphObject::ShowProperties()
{
    const CString why = WhyNotDrawable();
    if (!why.IsEmpty()) {
        MessageBox(nullptr, NotDrawableText(why).GetString(), nullptr, MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        CUID_GraphPropertiesDlg dialog;
        ZRange z;
        GetZRange(&z.min, &z.max);
        const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
        // The ranges are printed with %f, six places after the point.
        dialog.m_strZMin = Printed("%f", z.min);
        dialog.m_strZMax = Printed("%f", z.max);
        dialog.m_strXMin = Printed("%f", xFirst);
        dialog.m_strXMax = Printed("%f", xLast);
        dialog.m_strYMin = Printed("%f", yFirst);
        dialog.m_strYMax = Printed("%f", yLast);
        dialog.m_strXCount = Printed("%d", m_nX);
        dialog.m_strYCount = Printed("%d", m_nY);
        dialog.m_strXLabel = GetXLabel();
        dialog.m_strYLabel = GetYLabel();
        dialog.m_strZLabel = GetZLabel();
        dialog.m_strTitle = GetName();
        dialog.m_crContourColor = m_crContourColour;
        dialog.m_cr1DLineColor = m_cr1DColour;
        dialog.m_bContourMode = m_bContoursOnly;
        dialog.m_nContourLines = m_nContourLevels;
        dialog.m_nContourProjection = m_nContourProjection;
        dialog.m_nPaletteRange = m_bGlobalPaletteRange ? 1 : 0;
        dialog.m_bLowResolution = m_bLowResolution;
        dialog.m_bUseLight = m_bLighting;
        dialog.m_nShading = m_bSmoothShading ? 1 : 0;
        dialog.m_nDrawingStyle = DrawModeIndex(m_nDrawMode);
        dialog.m_bDrawMesh = m_bMeshLines;
        dialog.m_nMeshDensityX = static_cast<UINT>(m_nMeshDensityX);
        dialog.m_nMeshDensityY = static_cast<UINT>(m_nMeshDensityY);
        dialog.m_n1DMode = m_n1DMode;
        dialog.m_nPlotStyle = m_n1DPlotStyle;
        dialog.m_nPointStyle = m_n1DPointStyle;
        if (dialog.DoModal() != IDOK)
            return FALSE;

        // Black would read as the level ramp's marker.
        m_crContourColour = dialog.m_crContourColor == 0 ? 1 : dialog.m_crContourColor;
        m_cr1DColour = dialog.m_cr1DLineColor;
        // The labels and name are written to the data object as well as shown on the host's axes.
        Check(m_dataObject->put_XLabel(vell::Bstr(dialog.m_strXLabel).Get()));
        Check(m_dataObject->put_YLabel(vell::Bstr(dialog.m_strYLabel).Get()));
        Check(m_dataObject->put_ZLabel(vell::Bstr(dialog.m_strZLabel).Get()));
        if (m_host) {
            m_host->SetXAxisLabel(dialog.m_strXLabel);
            m_host->SetYAxisLabel(dialog.m_strYLabel);
            m_host->SetZAxisLabel(dialog.m_strZLabel);
        }
        Check(m_dataObject->put_Name(vell::Bstr(dialog.m_strTitle).Get()));
        m_nMeshDensityY = static_cast<int>(dialog.m_nMeshDensityY);
        m_nMeshDensityX = static_cast<int>(dialog.m_nMeshDensityX);
        m_bMeshLines = dialog.m_bDrawMesh ? 1 : 0;
        const BYTE smooth = dialog.m_nShading != 0 ? 1 : 0;
        // A change of shading rebuilds the surface at once, even when the set is not active.
        if (smooth != m_bSmoothShading) {
            m_bSmoothShading = smooth;
            if (m_draw2D)
                m_draw2D->DestroySurface();
            BuildSurface();
        }
        // Low resolution is kept only when the dialog gives exactly 1.
        m_bLowResolution = dialog.m_bLowResolution == 1 ? 1 : 0;
        m_bGlobalPaletteRange = dialog.m_nPaletteRange != 0 ? 1 : 0;
        m_nContourLevels = dialog.m_nContourLines;
        m_nDrawMode = DrawModeOfIndex(dialog.m_nDrawingStyle);
        m_nContourProjection = dialog.m_nContourProjection;
        m_bLighting = dialog.m_bUseLight ? 1 : 0;
        const BYTE contoursOnly = dialog.m_bContourMode ? 1 : 0;
        // The 2D surface is shown or hidden for the new setting before the flag itself changes.
        if (contoursOnly != m_bContoursOnly) {
            if (m_draw2D) {
                m_draw2D->ShowSurface(m_n1DMode == 0 && !contoursOnly ? 1 : 0);
                m_draw2D->ClearLayout();
            }
            m_bContoursOnly = contoursOnly;
        }
        m_n1DPointStyle = dialog.m_nPointStyle;
        m_n1DPlotStyle = dialog.m_nPlotStyle;
        // A new 1D mode redoes the axes for it.
        if (dialog.m_n1DMode != m_n1DMode) {
            m_n1DMode = dialog.m_n1DMode;
            UpdateAxes();
        }
        return TRUE;
    } catch (const ComError& error) {
        AfxThrowOleException(error.Error(), error.Description());
    }
}

// An open editor is only brought forward, answering FALSE; otherwise any old editor is closed and
// a new one opened on the current matrix.
BOOL CGD_GraphObject::EditData()
{
    if (m_pDataEditor && m_pDataEditor->HasWindow()) {
        m_pDataEditor->ShowWindow(kShowNormal);
        return FALSE;
    }
    CloseDataEditor();
    const CString why = WhyNotDrawable();
    if (!why.IsEmpty()) {
        MessageBox(nullptr, NotDrawableText(why).GetString(), nullptr, MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        // The arrays are locked only during setup; the editor keeps their addresses after they are
        // unlocked.
        DirectArray matrix(m_calc.get(), &ITrivdataCalc::get_DataDirect);
        const DirectTicks ticks(m_calc.get());
        ZRange z;
        GetZRange(&z.min, &z.max);
        const CString name = GetName();
        auto editor = std::make_unique<CUID_DataEditorDlg>();
        // Without a window (no user interface) there is no editor.
        if (!editor->CreateModeless(CUID_DataEditorDlg::IDD, this, m_host, nullptr))
            return FALSE;
        m_pDataEditor = std::move(editor);
        // The matrix's address and cell count are recorded for EditorMatrixCurrent to compare when
        // data changes.
        m_pEditorMatrix = matrix.Values();
        m_nEditorCells = static_cast<std::size_t>(ElementCount(ticks.x.Array())) * ElementCount(ticks.y.Array());
        m_pDataEditor->m_nRows = m_nY;
        m_pDataEditor->m_nColumns = m_nX;
        m_pDataEditor->m_dMin = z.min;
        m_pDataEditor->m_dMax = z.max;
        m_pDataEditor->m_pValues = matrix.Values();
        m_pDataEditor->m_pXTicks = ticks.x.Values();
        m_pDataEditor->m_pYTicks = ticks.y.Values();
        CString status;
        // The status reads the name, then rows by columns, e.g. "Heights -  30 x 40".
        status.Format("%s -  %d x %d", static_cast<const char*>(name), m_nY, m_nX);
        m_pDataEditor->SetStatusText(status);
        m_pDataEditor->ShowWindow(kShowNormal);
        m_pDataEditor->ShowCellToolTip(m_bCellToolTip);
        m_pDataEditor->m_bEditable = TRUE;
        if (CWnd* save = m_pDataEditor->GetDlgItem(IDOK))
            save->EnableWindow(TRUE);
        // The grid is filled last, after every field it reads is set.
        m_pDataEditor->FillGrid();
        return TRUE;
    } catch (const ComError& error) {
        AfxThrowOleException(error.Error(), error.Description());
    }
}

// Marks the cell under a point with a colour and places the data label with its value beside it;
// in 1D mode only the value is read.
void CGD_GraphObject::MarkCell(double x, double y, COLORREF markColour)
{
    const double value = GetValueAt(x, y);
    if (m_n1DMode > 0)
        return;
    CGD_ObjectManager* manager = m_host ? m_host->GetObjectManager() : nullptr;
    // A new label is made when none is kept or the manager no longer holds it; it is handed to the
    // object manager and the set keeps only its pointer.
    if (manager && (!m_pMarkingLabel || !manager->Contains(m_pMarkingLabel))) {
        auto* label = new CGD_Label;
        label->SetName("Data");
        label->m_Color = 0;
        manager->AddObject(label, FALSE);
        m_pMarkingLabel = label;
    }
    if (m_pMarkingLabel)
        m_pMarkingLabel->SetPosition(x, y, value);
    double zMax = 0.0;
    if (m_calc)
        m_calc->get_MaxZVal(&zMax);
    tagVertex textAt = Vertex(x, y, zMax);
    if (m_host && m_host->Is3DView() == 0 && m_draw2D) {
        ULONG former = 0;
        // The previously marked cell gets its saved colour back before the new one is coloured.
        if (m_bCellMarked)
            m_draw2D->HardCoreSetSurfacePixel(m_dMarkedX, m_dMarkedY, m_crMarkedCell, &former);
        // The colour replaced is saved so unmarking can put it back.
        if (SUCCEEDED(m_draw2D->HardCoreSetSurfacePixel(x, y, markColour, &former)))
            m_crMarkedCell = former;
        tagSIZE extent{};
        if (m_pMarkingLabel) {
            const vell::Bstr text(m_pMarkingLabel->GetDisplayText());
            if (FAILED(m_draw2D->GetTextExtent(text.Get(), m_pMarkingLabel->FontValue(), &extent)))
                extent = tagSIZE{};
        }
        tagPOINT at{};
        int inRange = 0;
        m_draw2D->DataToScreen(&at, Vertex(x, y, value), &inRange);
        tagVertex near{};
        tagVertex far{};
        // The text box is placed 100 pixels right and below the cell, and its far corner is found
        // from the text's extent.
        m_host->ScreenToData(at.x + 100, at.y + 100, &near, FALSE, FALSE);
        m_host->ScreenToData(at.x + 100 + extent.cx, at.y + 100 + extent.cy, &far, FALSE, FALSE);
        const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
        // Keeps the text inside the plot: left of the last X tick, and above the cell near the bottom.
        if (far.x > xLast)
            near.x -= far.x - xLast;
        if (far.y < yFirst)
            near.y += (yFirst - far.y) + (y - far.y);
        textAt = Vertex(near.x, near.y, zMax);
    }
    if (m_pMarkingLabel) {
        m_pMarkingLabel->m_TextX = textAt.x;
        m_pMarkingLabel->m_TextY = textAt.y;
        m_pMarkingLabel->m_TextZ = textAt.z;
        m_pMarkingLabel->FinishPlacement();
    }
    // The cell is remembered for the next mark and for UnmarkCell.
    m_dMarkedX = x;
    m_dMarkedY = y;
    m_bCellMarked = 1;
    if (m_host) {
        m_host->SetRedrawNeeded();
        m_host->Redraw(1);
    }
}

// Deletes the marking label, puts the marked cell's saved colour back and asks the host to redraw.
void CGD_GraphObject::UnmarkCell()
{
    if (m_pMarkingLabel) {
        if (CGD_ToolManager* tools = m_host ? m_host->GetToolManager() : nullptr)
            tools->DeleteObject(m_pMarkingLabel);
        m_pMarkingLabel = nullptr;
    }
    if (m_bCellMarked && m_draw2D) {
        ULONG former = 0;
        m_draw2D->HardCoreSetSurfacePixel(m_dMarkedX, m_dMarkedY, m_crMarkedCell, &former);
    }
    m_bCellMarked = 0;
    if (m_host) {
        m_host->SetRedrawNeeded();
        m_host->Redraw(1);
    }
}

// Optionally stores the value in the data object, then recolours its pixel in the 2D surface and
// asks for a redraw.
void CGD_GraphObject::SetValueAt(double x, double y, double value, BOOL store)
{
    if (store)
        StoreValueAt(x, y, value);
    if (m_draw2D) {
        tagVertex at = Vertex(x, y, value);
        // The engine writes the value's colour back: unmarking then shows the new value.
        if (SUCCEEDED(m_draw2D->HardCoreSetSurfacePixel2(&at, 1)))
            m_crMarkedCell = static_cast<COLORREF>(at.color);
    }
    if (m_host) {
        m_host->SetRedrawNeeded();
        m_host->Redraw(1);
    }
}

// Writes one cell at a point inside the tick range; TRUE only when the data object accepted it.
BOOL CGD_GraphObject::StoreValueAt(double x, double y, double value)
{
    BOOL stored = FALSE;
    if (!CanDraw())
        return FALSE;
    RunReported("storing a cell", [&] {
        const auto [xFirst, xLast, yFirst, yLast] = TickBounds();
        // The tick lookup clamps to the edge: a position outside would overwrite an edge cell.
        const auto inside = [](double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); };
        if (!inside(x, xFirst, xLast) || !inside(y, yFirst, yLast))
            return;
        LONG ix = 0;
        LONG iy = 0;
        Check(m_calc->GetTickIndex(x, y, &ix, &iy));
        // The cell is given row first, then column.
        stored = SUCCEEDED(m_dataObject->put_DataCell(iy, ix, value)) ? TRUE : FALSE;
    });
    return stored;
}

// The setting is kept for editors opened later as well as given to an open one.
void CGD_GraphObject::EnableCellToolTip(BOOL show)
{
    m_bCellToolTip = show;
    if (m_pDataEditor)
        m_pDataEditor->ShowCellToolTip(show);
}

// Needs the calculator; the output is nulled first, a failed call throws, and the answer is TRUE
// only when a bitmap came back.
BOOL CGD_GraphObject::ExtractThumbnail(long cx, long cy, HBITMAP* out)
{
    NeedCalculator();
    *out = nullptr;
    const HRESULT hr = m_calc->ExtractThumbnail(static_cast<LONG>(cx), static_cast<LONG>(cy), out);
    if (FAILED(hr))
        throw ComError(hr);
    return *out != nullptr;
}

} // namespace trivista
