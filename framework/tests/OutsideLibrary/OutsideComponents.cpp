// Two components in a library of their own: a source of optical power and a meter of it. Built only
// against the installed SDK; everything but the components themselves comes from the SDK.
#include "framework/CDS_Component.h"
#include "framework/CDS_Port.h"
#include "framework/CatalogueEntry.h"
#include "framework/IComponentProperties.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/IconBits.h"
#include "framework/LibraryObject.h"
#include "framework/LibraryServer.h"
#include "framework/SampleSignals.h"
#include "framework/Version.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <vector>

static_assert(VELLICHORD_VERSION_MAJOR == 1, "built for the 1.x interfaces");

namespace {

// {3C1E9F62-8B4D-4A57-9E0F-6D2A41B7C805}
constexpr CLSID CLSID_OutsideComponents{0x3C1E9F62, 0x8B4D, 0x4A57, {0x9E, 0x0F, 0x6D, 0x2A, 0x41, 0xB7, 0xC8, 0x05}};
// The same name labels each catalogue entry's library, the library object and the server
// registration below.
constexpr const char* LIBRARY_NAME = "Outside Components";

// A function-local static is built on first use, so components, catalogue entries and the library
// server all get one module whatever order static objects are set up in.
vell::ServerModule& Module()
{
    static vell::ServerModule module;
    return module;
}

// Looks up a child of the manager by name and views it through riid; when the manager is null,
// null is passed on to QueryBorrowed.
template <typename Interface>
Interface* Find(IExtObjectMgr* manager, const char* name, REFIID riid)
{
    return vell::QueryBorrowed<Interface>(manager ? manager->FindByName(name) : nullptr, riid);
}

// What both components share: the library stays loaded while one lives; calculated once per
// iteration; Clone and Serialize carry the settings bound to the parameters.
class Component : public CDS_Component {
public:
    // Each live component holds a lock on the module, and the destructor gives it back, so the
    // library stays loaded while any component exists.
    Component() { Module().Lock(); }
    ~Component() override { Module().Unlock(); }

    // NewOfSameType makes an object of the concrete type, so the static_casts in CopySettings
    // hold. The unique_ptr deletes the copy if a copy step throws, and release hands ownership to
    // the caller.
    IExtObject* Clone() override
    {
        std::unique_ptr<Component> copy(NewOfSameType());
        copy->CopyFrom(*this);
        copy->CopySettings(*this);
        return static_cast<IExtObject*>(copy.release());
    }
    using CExtObject::Serialize;
    // Storing and loading must run the base part before the settings, because the archive is read
    // in the order it was written.
    void Serialize(CArchive& ar) override
    {
        CDS_Component::Serialize(ar);
        SerializeSettings(ar);
    }
    // A component is ready only while idle and not yet calculated in this round. A component
    // without an "In" port, such as the source, or one whose input is unconnected, is ready at
    // once; a connected meter waits until its input holds a signal.
    BOOL IsReady() override
    {
        if (GetState() != CALC_STATE_IDLE || m_done)
            return FALSE;
        IInputPort* input = Find<IInputPort>(GetPorts(), "In", IID_IInputPort);
        IPort* port = Find<IPort>(GetPorts(), "In", IID_IPort);
        return !input || !port->GetConnectedPort() || input->GetSignalCount(-1) > 0;
    }
    // Clearing m_done lets the next iteration calculate again after the base reset.
    LONG ResetCalculation() override
    {
        m_done = false;
        return CDS_Component::ResetCalculation();
    }
    // m_done is set before Compute runs, so IsReady reports FALSE for the rest of the iteration
    // even when Compute returns an error.
    LONG Calculate() final
    {
        m_done = true;
        return Compute();
    }

protected:
    virtual Component* NewOfSameType() const = 0;
    virtual void CopySettings(const Component& other) = 0;
    virtual void SerializeSettings(CArchive& ar) = 0;
    virtual LONG Compute() = 0;

    // Writes the value into the named result at the current iteration's slot. A missing result, no
    // value array, or an iteration outside [0, count) leaves everything unchanged without an
    // error.
    void SetResult(const char* name, double value)
    {
        IResult* result = Find<IResult>(GetResults(), name, IID_IResult);
        int count = 0;
        double* values = result ? result->GetValues(&count) : nullptr;
        if (values && GetCurrentIteration() >= 0 && GetCurrentIteration() < count)
            values[GetCurrentIteration()] = value;
    }

private:
    // True once Calculate has run since the last ResetCalculation.
    bool m_done = false;
};

class PowerSource final : public Component {
public:
    PowerSource()
    {
        // One output on the middle of the right side, typed for optical power signals.
        AddPort(PORT_SIDE_RIGHT, 0.5, "Out", PORT_KIND_OUTPUT, &GUID_OpticalPowerSignal);
        AddFloatParameter(&m_power, "Power", "mW", 0, 100, "Settings");
        AddIntegerParameter(&m_samples, "Samples", "", 1, 1000, "Settings");
    }

protected:
    Component* NewOfSameType() const override { return new PowerSource; }
    // The casts rely on Clone pairing this object only with another PowerSource.
    void CopySettings(const Component& other) override
    {
        m_power = static_cast<const PowerSource&>(other).m_power;
        m_samples = static_cast<const PowerSource&>(other).m_samples;
    }
    // Power is written before samples, and read back in that same order.
    void SerializeSettings(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_power << m_samples;
        else
            ar >> m_power >> m_samples;
    }
    // Makes an optical power signal, fills it with m_samples copies of m_power and puts it on
    // "Out". Each failure step ends the calculation through SetError.
    LONG Compute() override
    {
        ISignalLibraryMgr* signals = GetSignalLibraryMgr();
        IUnknown* made = signals ? signals->CreateSignal(GUID_OpticalPowerSignal) : nullptr;
        if (!made)
            return SetError("no signal library makes optical power");
        ISignal* signal = nullptr;
        // QueryInterface adds its own reference, so the creation reference is released whether or
        // not the query succeeds.
        made->QueryInterface(IID_ISignal, reinterpret_cast<void**>(&signal));
        made->Release();
        if (!signal)
            return SetError("the optical power signal is no signal");
        // The component keeps the signal for the iteration; ReleaseSignals gives this reference back.
        KeepSignal(signal);
        vell::ComPtr<ISampledSignal> sampled;
        if (FAILED(vell::QueryInto(signal, IID_ISampledSignal, sampled)) || !sampled)
            return SetError("the optical power signal has no samples");
        // With the defaults this is four samples of 2.5 mW.
        const std::vector<double> values(static_cast<std::size_t>(m_samples), m_power);
        sampled->SetSamples(values.data(), static_cast<LONG>(values.size()));
        // Without an "Out" port the signal is still kept for the iteration but goes nowhere.
        if (IOutputPort* out = Find<IOutputPort>(GetPorts(), "Out", IID_IOutputPort))
            out->PutSignal(signal, -1);
        return CALC_RESULT_SUCCESS;
    }

private:
    double m_power = 2.5;
    int m_samples = 4;
};

class PowerMeter final : public Component {
public:
    PowerMeter()
    {
        // One input on the middle of the left side, for the same signal type the source puts out.
        AddPort(PORT_SIDE_LEFT, 0.5, "In", PORT_KIND_INPUT, &GUID_OpticalPowerSignal);
        AddResult("Total power");
    }

protected:
    Component* NewOfSameType() const override { return new PowerMeter; }
    // The meter has no settings, so there is nothing to copy or store.
    void CopySettings(const Component&) override {}
    void SerializeSettings(CArchive&) override {}
    // Sums the samples of the first signal on "In". With a default source the four samples of 2.5
    // give a total of 10.0 for the current iteration.
    LONG Compute() override
    {
        IInputPort* in = Find<IInputPort>(GetPorts(), "In", IID_IInputPort);
        ISignal* signal = in ? in->GetSignal(0, -1) : nullptr;
        vell::ComPtr<ISampledSignal> sampled;
        if (!signal || FAILED(vell::QueryInto(signal, IID_ISampledSignal, sampled)) || !sampled)
            return SetError("no signal at input In");
        double total = 0;
        for (LONG i = 0; i < sampled->GetSampleCount(); ++i)
            total += sampled->GetSamples()[i];
        SetResult("Total power", total);
        return CALC_RESULT_SUCCESS;
    }
};

// One catalogue entry per component type, holding its name, a function that makes it and its icon.
class TypeEntry final : public vell::CatalogueEntry<IComponentProperties> {
public:
    TypeEntry(const char* name, COLORREF color, Component* (*create)())
        : CatalogueEntry(Module(), IID_IComponentProperties), m_name(name), m_create(create)
    {
        // A disc of the colour on a see-through square.
        constexpr int size = 32;
        // All pixels start at zero and every mask bit is set. The mask has one bit per pixel,
        // eight pixels per byte, so each 32-pixel row takes 4 bytes.
        std::vector<std::uint32_t> pixels(size * size, 0);
        std::vector<BYTE> mask(size / 8 * size, 0xFF);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Points farther than 14 from the centre (15.5, 15.5) are skipped. For a pixel
                // inside, the mask byte is y*4 + x/8 and the bit is 0x80 >> (x % 8). For example,
                // x = 10 clears bit 0x20 of byte y*4 + 1.
                if ((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) > 14 * 14)
                    continue;
                pixels[static_cast<std::size_t>(y * size + x)] = vell::PixelOf(color);
                mask[static_cast<std::size_t>(y * size / 8 + x / 8)] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
            }
        }
        m_icon = vell::IconFromBits(size, pixels, mask);
    }
    // The icon is destroyed only if IconFromBits produced one.
    ~TypeEntry()
    {
        if (m_icon)
            DestroyIcon(m_icon);
    }

    // Ties the new component to this entry's properties and gives it the type's name.
    Component* Create()
    {
        Component* component = m_create();
        component->SetPropertiesPtr(this);
        static_cast<IExtObject*>(component)->SetName(m_name);
        return component;
    }
    const char* Name() const { return m_name; }

    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return m_name; }
    CString GetMakerName() override { return "Outside author"; }
    CString GetMakerInfo() override { return "Built against the installed SDK"; }
    CString GetVersion() override { return "1.0"; }
    CString GetTypeName() override { return m_name; }
    CString GetLibraryName() override { return LIBRARY_NAME; }
    // Writes the library's class ID through a non-null pointer and returns that pointer unchanged.
    // A null pointer comes back as null.
    CLSID* GetCLSID(CLSID* clsid) override
    {
        if (clsid)
            *clsid = CLSID_OutsideComponents;
        return clsid;
    }
    HICON GetIcon() override { return m_icon; }
    LONG GetTypeFlags() override { return 0; }

private:
    const char* m_name;
    Component* (*m_create)();
    HICON m_icon = nullptr;
};

// Built once, on the first call. The order of the entries fixes the 1-based indices that
// Catalogue::At uses.
std::vector<std::unique_ptr<TypeEntry>>& Types()
{
    static std::vector<std::unique_ptr<TypeEntry>> types = [] {
        std::vector<std::unique_ptr<TypeEntry>> made;
        made.push_back(std::make_unique<TypeEntry>("Power Source", RGB(200, 60, 30), [] {
            return static_cast<Component*>(new PowerSource);
        }));
        made.push_back(std::make_unique<TypeEntry>("Power Meter", RGB(30, 90, 200), [] {
            return static_cast<Component*>(new PowerMeter);
        }));
        return made;
    }();
    return types;
}

struct Catalogue {
    using Entry = TypeEntry;
    static int Count() { return static_cast<int>(Types().size()); }
    // Indices are 1-based: 1 is "Power Source" and 2 is "Power Meter". Any other index makes at()
    // throw std::out_of_range.
    static Entry& At(int index) { return *Types().at(static_cast<std::size_t>(index - 1)); }
    // Matches names exactly with CString equality and returns null when no type has that name.
    static Entry* Find(const CString& name)
    {
        for (const auto& type : Types()) {
            if (name == type->Name())
                return type.get();
        }
        return nullptr;
    }
    // A reference is held across QueryInterface, so what the caller ends up with is the reference
    // QueryInterface adds. The result of QueryInterface is passed back as the HRESULT.
    static HRESULT Create(Entry& type, REFIID riid, void** object)
    {
        IExtObject* component = type.Create();
        component->AddRef();
        const HRESULT result = component->QueryInterface(riid, object);
        component->Release();
        return result;
    }
};

class Library final : public vell::LibraryObjectOf<Catalogue> {
public:
    explicit Library(vell::ServerModule& module) : LibraryObjectOf(module, LIBRARY_NAME) {}
};

// Built on first use from the module, the registration entry (class ID, name and key) and the
// class factory that makes Library objects.
const vell::LibraryServer& ThisLibrary()
{
    static const vell::LibraryServer library{
        Module(), {CLSID_OutsideComponents, LIBRARY_NAME, COMPONENT_LIBRARIES_KEY}, &vell::GetClassFactory<Library>};
    return library;
}

} // namespace

// Hands ThisLibrary to the SDK's library-server macro.
VELL_LIBRARY_SERVER(ThisLibrary)
