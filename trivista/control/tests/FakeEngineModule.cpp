// A drawing engine server for the control's tests: both sides log every call the control makes
// (the log is shared by all engines the library makes), and the 2D side maps view pixels to data
// linearly, one data unit per 100 pixels.
#include "trivista/control/tests/FakeEngineLog.h"
#include "trivista/tests/RecordingEngine.h"
#include "platform/base/Registry.h"
#include "platform/com/ServerModule.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleValues.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace trivista {

namespace {

// One server module for the whole library, made on first use. Each FakeEngine locks it in its
// constructor and unlocks it in its destructor, and DllCanUnloadNow asks this same object.
vell::ServerModule& Module()
{
    static vell::ServerModule module;
    return module;
}

// A function-local static shared by every engine the library makes and by both sides of each.
// Calls from several engines interleave in one list, and Clear on any engine empties it for all of
// them.
std::vector<std::string>& TheLog()
{
    static std::vector<std::string> log;
    return log;
}

// Returns S_OK so a logging method can return Note's result directly as its own HRESULT.
HRESULT Note(const std::string& call)
{
    TheLog().push_back(call);
    return S_OK;
}

// The variable is read again on every call, so a test may change it between calls. The engine
// constructor, each Update and each export see the value current at that moment. An unset variable
// reads the same as one set to nothing.
std::string Mode()
{
    const char* mode = std::getenv(kFakeEngineMode);
    return mode ? mode : "";
}

// Both sides export alike: a positive flag fixes the size, -1 hands out a picture of that size (a
// grey bitmap, a metafile of one rectangle), unless the mode "noexport" says there is none.
class FakeExport {
public:
    // Logs flag, height and width in that order. For example, flag 1 with height 300 and width 400
    // logs "2D ExportBitmap 1 300 400" and stores the size. A later flag -1 call then makes a 400
    // by 300 grey bitmap. Flag 0, or a null handle, only logs.
    HRESULT Bitmap(const std::string& side, LONG* handle, LONG flag, ULONG height, ULONG width)
    {
        Note(side + " ExportBitmap " + std::to_string(flag) + " " + std::to_string(height) + " "
             + std::to_string(width));
        if (flag > 0) {
            m_width = width;
            m_height = height;
            return S_OK;
        }
        // The picture takes the last stored size, passed through Side. Its handle is narrowed into
        // the LONG the interface carries.
        if (flag < 0 && handle && Mode() != "noexport")
            *handle = vell::handles::HandleToLong(vell::CreateBitmapFromPixels(
                vell::PixelBuffer(Side(m_width), Side(m_height), 0xFF808080u)));
        return S_OK;
    }
    // Uses the same flag protocol as Bitmap. The picture is an enhanced metafile holding one
    // rectangle over the stored size. Both export kinds share one stored size.
    HRESULT Metafile(const std::string& side, LONG* handle, LONG flag, ULONG height, ULONG width)
    {
        Note(side + " ExportEMF " + std::to_string(flag) + " " + std::to_string(height) + " " + std::to_string(width));
        if (flag > 0) {
            m_width = width;
            m_height = height;
            return S_OK;
        }
        if (flag < 0 && handle && Mode() != "noexport") {
            CMetaFileDC metafile;
            metafile.CreateEnhanced(nullptr, nullptr, nullptr, "Fake");
            metafile.Rectangle(0, 0, Side(m_width), Side(m_height));
            *handle = vell::handles::HandleToLong(metafile.CloseEnhanced());
        }
        return S_OK;
    }

private:
    // A side of 0 leaves the size to the engine: one pixel here.
    static int Side(ULONG side) { return static_cast<int>(std::clamp<ULONG>(side, 1, 10000)); }

    // These stay zero until a positive flag sets them. An export before any sizing call therefore
    // gives a 1 by 1 picture.
    ULONG m_width = 0;
    ULONG m_height = 0;
};

// Logs the set-up and lifecycle calls only. Shutdown, surface show/destroy, view and data ranges
// and the drawing primitives return S_OK unlogged, so they never appear in Calls.
class Fake2D final : public trivista_test::Silent2D {
public:
    HRESULT ExportBitmap(LONG* handle, LONG flag, ULONG height, ULONG width) override
    {
        return m_export.Bitmap("2D", handle, flag, height, width);
    }
    HRESULT ExportEMF(LONG* handle, LONG flag, ULONG height, ULONG width) override
    {
        return m_export.Metafile("2D", handle, flag, height, width);
    }
    // The window value is logged so a test can check which window the control handed to the 2D
    // side.
    HRESULT Initialize(LONG hwnd) override { return Note("2D Initialize " + std::to_string(hwnd)); }
    HRESULT Redraw() override { return Note("2D Redraw"); }
    HRESULT Update(LONG) override { return Note("2D Update"); }
    HRESULT Shutdown() override { return S_OK; }
    HRESULT ClearLayout() override { return Note("2D ClearLayout"); }
    HRESULT SetBackgroundColor(ULONG colour) override { return Note("2D SetBackgroundColor " + std::to_string(colour)); }
    HRESULT SetClippingRect(tagRECT r) override
    {
        return Note("2D SetClippingRect " + std::to_string(r.left) + " " + std::to_string(r.top) + " "
                    + std::to_string(r.right) + " " + std::to_string(r.bottom));
    }
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*, LONG) override
    {
        return Note("2D CreateSurface");
    }
    HRESULT DestroySurface() override { return S_OK; }
    HRESULT ShowSurface(ULONG) override { return S_OK; }
    HRESULT SetViewRect(tagVertex, tagVertex) override { return S_OK; }
    HRESULT SetDataRange(tagVertex, tagVertex) override { return S_OK; }
    // Always reports the unit range. SetDataRange is ignored, so no range the control sets is read
    // back.
    HRESULT GetDataRange(tagVertex* low, tagVertex* high) override
    {
        *low = tagVertex{0, 0, 0, 0};
        *high = tagVertex{1, 1, 1, 0};
        return S_OK;
    }
    // Inverse of DataToScreen, one data unit per 100 pixels. For example, pixel x 250 gives data
    // 2.5. The point is always reported as inside.
    HRESULT ScreenToData(tagPOINT p, tagVertex* v, int* in) override
    {
        v->x = p.x / 100.0;
        v->y = p.y / 100.0;
        *in = 1;
        return S_OK;
    }
    HRESULT DataToScreen(tagPOINT* p, tagVertex v, int* in) override
    {
        // Saturated like a screen coordinate: data from a file may lie anywhere.
        const auto toScreen = [](double value) {
            const double scaled = value * 100.0;
            // scaled == scaled is false only for NaN, which becomes 0. For example, data 3e8
            // scales to 3e10 and is clamped to 1e9 before the cast, so the conversion cannot
            // overflow. Fractions truncate toward zero: 0.015 gives 1.5, which gives 1.
            return scaled == scaled ? static_cast<LONG>(std::clamp(scaled, -1.0e9, 1.0e9)) : LONG{0};
        };
        p->x = toScreen(v.x);
        p->y = toScreen(v.y);
        *in = 1;
        return S_OK;
    }
    HRESULT DrawLine(tagVertex, tagVertex, LONG) override { return S_OK; }
    HRESULT PolyLine(tagVertex*, ULONG, ULONG, LONG) override { return S_OK; }
    HRESULT DrawCurve(tagVertex*, ULONG, ULONG, ULONG, ULONG, LONG) override { return S_OK; }

private:
    FakeExport m_export;
};

class Fake3D final : public trivista_test::Silent3D {
public:
    // When fails is true, Initialize still logs before returning E_FAIL, so the log shows the
    // attempt.
    explicit Fake3D(bool fails) : m_fails(fails) {}
    HRESULT ExportBitmap(LONG* handle, LONG flag, ULONG height, ULONG width) override
    {
        return m_export.Bitmap("3D", handle, flag, height, width);
    }
    HRESULT ExportEMF(LONG* handle, LONG flag, ULONG height, ULONG width) override
    {
        return m_export.Metafile("3D", handle, flag, height, width);
    }
    HRESULT Initialize(LONG) override
    {
        Note("3D Initialize");
        return m_fails ? E_FAIL : S_OK;
    }
    HRESULT Redraw() override { return Note("3D Redraw"); }
    // Set "failupdate3d" after the start to make the next layouts' 3D update fail.
    HRESULT Update(LONG) override
    {
        Note("3D Update");
        // Returns 1, not S_OK, while the mode is set. A caller testing for S_OK sees the
        // difference; a caller testing only for failure codes does not.
        return Mode() == "failupdate3d" ? 1 : S_OK;
    }
    HRESULT Shutdown() override { return S_OK; }
    // The erase argument is logged so tests can tell which kind of clear the control asked for.
    HRESULT ClearLayout(LONG erase) override { return Note("3D ClearLayout " + std::to_string(erase)); }
    HRESULT SetBackgroundColor(ULONG colour) override { return Note("3D SetBackgroundColor " + std::to_string(colour)); }
    HRESULT ToggleGrid(int on) override { return Note("3D ToggleGrid " + std::to_string(on)); }
    HRESULT LogZScale(int on) override { return Note("3D LogZScale " + std::to_string(on)); }
    HRESULT CreateSurface(double*, tagDoubleRect, double, double, ULONG, ULONG, ULONG*) override
    {
        return Note("3D CreateSurface");
    }
    HRESULT DestroySurface() override { return S_OK; }
    HRESULT DrawObject(double**, LONG, LONG, double, double, double, double, int, int, int) override
    {
        return Note("3D DrawObject");
    }
    HRESULT DrawPolyLine(tagVertex*, ULONG, ULONG, int, int) override { return S_OK; }
    HRESULT SetDataRange(tagVertex, tagVertex) override { return S_OK; }
    HRESULT SetVisibleRange(tagVertex, tagVertex) override { return S_OK; }
    HRESULT GetDataRange(tagVertex* low, tagVertex* high) override
    {
        *low = tagVertex{0, 0, 0, 0};
        *high = tagVertex{1, 1, 1, 0};
        return S_OK;
    }
    HRESULT GetCamPos(tagVertex* v) override
    {
        *v = m_pos;
        return S_OK;
    }
    HRESULT SetCamPos(tagVertex v) override
    {
        m_pos = v;
        // std::to_string prints each double with six decimals, so x 1 logs as "1.000000".
        // SetCamCoi below logs no colour field.
        return Note("3D SetCamPos " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z)
                    + " " + std::to_string(v.color));
    }
    HRESULT GetCamCoi(tagVertex* v) override
    {
        *v = m_coi;
        return S_OK;
    }
    HRESULT SetCamCoi(tagVertex v) override
    {
        m_coi = v;
        return Note("3D SetCamCoi " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z));
    }
    HRESULT GetCamDistance(float* d) override
    {
        *d = m_distance;
        return S_OK;
    }
    HRESULT SetCamDistance(float d) override
    {
        m_distance = d;
        return Note("3D SetCamDistance " + std::to_string(d));
    }

    HRESULT GetCamRoll(float* roll) override
    {
        *roll = m_roll;
        return S_OK;
    }
    HRESULT SetCamRoll(float roll) override
    {
        m_roll = roll;
        return Note("3D SetCamRoll " + std::to_string(roll));
    }

private:
    FakeExport m_export;
    bool m_fails;
    // The start values differ from zero and from one another. A value the control reads back and
    // then sets again shows up recognisably in the log.
    float m_roll = 0.25f;
    tagVertex m_pos{1.0, 2.0, 3.0, 77};
    tagVertex m_coi{0.5, 0.5, 0.5, 0};
    float m_distance = 4.0f;
};

// One object answers both IVellDraw and IFakeEngineLog. Its sides are fixed once, by the mode at
// construction.
class FakeEngine final : public vell::ComObject<IVellDraw, IFakeEngineLog> {
public:
    explicit FakeEngine(vell::ServerModule& module) : m_module(module)
    {
        m_module.Lock();
        const std::string mode = Mode();
        // Under "no2d" (or "no3d" for the 3D side) the pointer stays empty, and the matching
        // getter hands out null with S_OK.
        if (mode != "no2d")
            m_2d = vell::ComPtr<IVellDraw2D>(static_cast<IVellDraw2D*>(new Fake2D));
        if (mode != "no3d")
            m_3d = vell::ComPtr<IVellDraw3D>(static_cast<IVellDraw3D*>(new Fake3D(mode == "fail3d")));
    }
    ~FakeEngine() override { m_module.Unlock(); }
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // IUnknown maps to the IVellDraw base, so both queries return the same pointer.
        if (riid == IID_IUnknown || riid == IID_IVellDraw)
            *object = static_cast<IVellDraw*>(this);
        else if (riid == IID_IFakeEngineLog)
            *object = static_cast<IFakeEngineLog*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Adds a reference only on success: each interface handed out carries one reference for
        // the caller.
        AddRef();
        return S_OK;
    }
    HRESULT EnumDrivers(ULONG) override { return S_OK; }
    HRESULT SetActiveMode(ULONG) override { return S_OK; }
    HRESULT Initialize() override { return Note("Initialize"); }
    HRESULT SetPalette(ULONG* colours, ULONG count) override
    {
        // The colours pointer must cover count entries. The previous palette is replaced, and a
        // count of 0 leaves it empty.
        m_palette.assign(colours, colours + count);
        return Note("SetPalette " + std::to_string(count));
    }
    // Returns S_OK even when the side is missing, so callers must test the pointer, not the
    // HRESULT.
    HRESULT GetVellDraw2D(IVellDraw2D** side) override
    {
        *side = m_2d.get();
        if (*side)
            (*side)->AddRef();
        return S_OK;
    }
    HRESULT GetVellDraw3D(IVellDraw3D** side) override
    {
        *side = m_3d.get();
        if (*side)
            (*side)->AddRef();
        return S_OK;
    }
    HRESULT Shutdown() override { return Note("Shutdown"); }

    // Returns a copy holding every engine's calls since the last Clear. Later calls do not change
    // a list the test already holds.
    std::vector<std::string> Calls() override { return TheLog(); }
    void Clear() override { TheLog().clear(); }
    std::vector<ULONG> LastPalette() override { return m_palette; }

private:
    vell::ServerModule& m_module;
    std::vector<ULONG> m_palette;
    vell::ComPtr<IVellDraw2D> m_2d;
    vell::ComPtr<IVellDraw3D> m_3d;
};

// No module path is set here. Registration and unregistration copy this record and fill the path
// in each time.
const vell::ClassRegistration kRegistration{CLSID_FakeEngine, "Recording drawing engine", nullptr, nullptr,
                                            "Apartment", nullptr, nullptr, false};

} // namespace

VELL_SERVER_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    // The factory only serves CLSID_FakeEngine and is given Module().
    return vell::GetClassFactory<FakeEngine>(Module(), clsid, CLSID_FakeEngine, riid, object);
}

VELL_SERVER_EXPORT HRESULT DllCanUnloadNow()
{
    return Module().CanUnloadNow();
}

VELL_SERVER_EXPORT HRESULT DllRegisterServer()
{
    vell::ClassRegistration registration = kRegistration;
    // The address of a function in this library identifies the loaded module, whose file path is
    // what gets registered.
    const CString path = vell::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    registration.modulePath = path;
    return vell::RegisterClassObject(registration);
}

VELL_SERVER_EXPORT HRESULT DllUnregisterServer()
{
    vell::ClassRegistration registration = kRegistration;
    // Looks the path up exactly as registration does, so the entry removed is the one for this
    // library's file.
    const CString path = vell::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
    registration.modulePath = path;
    return vell::UnregisterClassObject(registration);
}

} // namespace trivista
