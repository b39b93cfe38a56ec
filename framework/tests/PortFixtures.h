// Small stand-ins for what ports meet around them: a placed component that owns a port manager,
// signals with a payload that count their references, and a signal library that makes them.
#pragma once

#include "framework/CDS_Component.h"
#include "framework/ISignal.h"
#include "framework/ISignalLibraryMgr.h"
#include "framework/ISignalProperties.h"
#include "platform/base/CArchive.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CPen.h"

#include <memory>
#include <vector>

namespace vell::test {

// {0C1B9E52-3C1D-4E8A-9D0F-1A2B3C4D5E6F}
inline constexpr GUID kTestSignalType{0x0C1B9E52, 0x3C1D, 0x4E8A, {0x9D, 0x0F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};
// {5049A7D4-0BEB-11D4-821A-00500463241C}: a type whose monitor links are dotted.
inline constexpr GUID kDottedSignalType{0x5049A7D4, 0x0BEB, 0x11D4, {0x82, 0x1A, 0x00, 0x50, 0x04, 0x63, 0x24, 0x1C}};

// A signal carrying one number; every live signal is counted so tests see leaks and releases.
class TestSignal : public ISignal {
public:
    explicit TestSignal(LONG value, GUID type = kTestSignalType) : m_value(value), m_type(type) { ++Live(); }
    virtual ~TestSignal() { --Live(); }

    static int& Live()
    {
        static int live = 0;
        return live;
    }

    LONG Value() const { return m_value; }
    ULONG RefCount() const { return m_refs; }

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (riid != IID_ISignal) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ISignal*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    ISignal* Clone() override
    {
        auto* copy = new TestSignal(m_value, m_type);
        copy->AddRef();
        return copy;
    }
    void Reserved4() override {}
    void Reserved5() override {}
    void Reserved6() override {}
    void Reserved7() override {}
    GUID* GetType(GUID* type) override
    {
        *type = m_type;
        return type;
    }
    void Reserved9() override {}
    void Reserved10() override {}
    void Reserved11() override {}
    void Reserved12() override {}
    void Serialize(CArchive* archive) override
    {
        if (archive->IsStoring())
            *archive << m_value;
        else
            *archive >> m_value;
    }

private:
    LONG m_value;
    GUID m_type;
    ULONG m_refs = 0;
};

// A signal type entry with its pen.
class TestSignalProperties : public ISignalProperties {
public:
    TestSignalProperties(GUID type, int style, int width, COLORREF color) : m_type(type), m_pen(style, width, color) {}
    virtual ~TestSignalProperties() = default;
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    CPen* GetPen() override { return &m_pen; }
    CString GetName() override { return "Test"; }
    HICON GetIcon() override { return nullptr; }
    void Reserved6() override {}
    void Reserved7() override {}
    GUID* GetGUID(GUID* type) override
    {
        *type = m_type;
        return type;
    }

private:
    GUID m_type;
    CPen m_pen;
};

// Makes TestSignals of the known types and answers their entries.
class TestSignalLibrary : public ISignalLibraryMgr {
public:
    virtual ~TestSignalLibrary() = default;
    void AddType(GUID type, int style, int width, COLORREF color)
    {
        m_entries.push_back(std::make_unique<TestSignalProperties>(type, style, width, color));
    }
    ISignalProperties* GetSignalProperties(GUID type) override
    {
        for (auto& entry : m_entries) {
            GUID known{};
            if (*entry->GetGUID(&known) == type)
                return entry.get();
        }
        return nullptr;
    }
    IUnknown* CreateSignal(GUID type) override
    {
        if (!GetSignalProperties(type))
            return nullptr;
        auto* signal = new TestSignal(0, type);
        signal->AddRef();
        return signal;
    }

private:
    std::vector<std::unique_ptr<TestSignalProperties>> m_entries;
};

// A component placed on a layout: holds one reference of itself (as a sheet would) and lists ports
// made directly, without telling anyone. An unplaced one keeps the count of 0 it starts with.
class TestComponent : public CDS_Component {
public:
    explicit TestComponent(CRect rect = CRect(0, 0, 80, 60), int number = 1, ISignalLibraryMgr* signals = nullptr,
                           bool placed = true)
    {
        if (placed)
            CDS_Component::AddRef();
        SetRect(rect, FALSE);
        SetNumber(number);
        SetSignalLibraryMgr(signals);
    }
    ~TestComponent() override { m_PortMgr.DisconnectAll(); }

    // Lists the port (created with this owner) and numbers it; returns it.
    template <typename Port>
    Port* AddPort(int side, double position, GUID type = kTestSignalType)
    {
        auto* port = new Port(static_cast<IExtObject*>(static_cast<CExtObject*>(this)));
        IPort* asPort = port;
        asPort->SetSide(side);
        asPort->SetPosition(position);
        asPort->SetSignalType(type);
        m_PortMgr.Adopt(port);
        m_PortMgr.AddTailObject(port);
        return port;
    }

    CDS_PortMgr& Ports() { return m_PortMgr; }
};

// A component that no sheet holds yet, made on the heap: a query whose Release takes its count back
// to 0 deletes it. It notes its deletion, so a test can see it without touching the object.
class UnplacedComponent : public TestComponent {
public:
    UnplacedComponent(bool& deleted, CRect rect, int number = 1, ISignalLibraryMgr* signals = nullptr)
        : TestComponent(rect, number, signals, false)
        , m_deleted(deleted)
    {
    }
    ~UnplacedComponent() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace vell::test
