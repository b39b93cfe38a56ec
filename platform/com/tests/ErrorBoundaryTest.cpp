// Every kind of exception the program raises, thrown where a caller expects an HRESULT: a dispatch
// call, an event's sink, a class factory. Each answers a failed result with the error's text and
// nothing crosses back; a CException is freed (the sanitizer build sees a leak otherwise).
#include "platform/base/CException.h"
#include "platform/base/Log.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/EventSink.h"
#include "platform/com/ServerModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One row per exception kind: a label for SCOPED_TRACE, a callable that throws, and the HRESULT
// and description every boundary must report for it.
struct RaisedKind {
    const char* name;
    std::function<void()> raise;
    HRESULT result;
    CString text;
};

// A failure code outside the standard set, used by two rows to show that an arbitrary code passes
// through unchanged.
constexpr HRESULT kUnavailable = static_cast<HRESULT>(0x800A0044);

// Built on first use and shared by the three boundary tests. A ComError without a description
// expects text built from its code in hex. A std::length_error has its what() wrapped in an
// internal-error sentence. A CFileException reports E_FAIL with the path in the text, and a thrown
// int falls through to E_UNEXPECTED.
const std::vector<RaisedKind>& RaisedKinds()
{
    static const std::vector<RaisedKind> kinds{
        {"ComError", [] { throw vell::ComError(E_POINTER, "The data object has no ticks."); }, E_POINTER,
         "The data object has no ticks."},
        {"ComError without a description", [] { throw vell::ComError(E_POINTER); }, E_POINTER,
         "The operation failed (error 0x80004003)."},
        {"COleException", [] { AfxThrowOleException(kUnavailable, "The engine is busy."); }, kUnavailable,
         "The engine is busy."},
        {"COleException for no memory", [] { AfxThrowOleException(E_OUTOFMEMORY); }, E_OUTOFMEMORY, "Out of memory."},
        {"CFileException", [] { AfxThrowFileException(CFileException::diskFull, -1, "/data/a.tvx"); }, E_FAIL,
         "The disk is full in '/data/a.tvx'."},
        {"DispatchException", [] { throw vell::DispatchException{kUnavailable, "Bad call.", "Raiser"}; }, kUnavailable,
         "Bad call."},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, "Out of memory."},
        {"std::length_error", [] { throw std::length_error("vector::_M_default_append"); }, E_FAIL,
         "An internal error occurred: vector::_M_default_append."},
        {"an unknown type", [] { throw 42; }, E_UNEXPECTED, "An unknown error occurred."},
    };
    return kinds;
}

// The object behind a dispatch table, whose one method raises what it is told.
class Raiser {
public:
    std::function<void()> raise;
    // The return of 1 is reached only when raise does not throw; otherwise the dispatch table must
    // catch whatever comes out of raise().
    LONG Run()
    {
        raise();
        return 1;
    }
    static const vell::DispatchTable& GetDispatchTable()
    {
        // Registers Run as DISPID 1, the number every test passes to Invoke.
        static const vell::DispatchTable table{vell::DispMethod<Raiser, &Raiser::Run>("Run", 1)};
        return table;
    }
};

// GetErrorInfo hands over the thread's error info and clears it, so calling this also resets the
// thread for the next check; "(none)" means nothing was set.
CString TakeErrorInfoText()
{
    vell::ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) != S_OK || !info)
        return "(none)";
    vell::Bstr text;
    info->GetDescription(text.Receive());
    return text.ToString();
}

TEST(DispatchBoundaryTest, EveryKindOfExceptionIsAnsweredAsAFailedResultWithItsText)
{
    for (const RaisedKind& kind : RaisedKinds()) {
        SCOPED_TRACE(kind.name);
        Raiser raiser{kind.raise};
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        // With an EXCEPINFO supplied, the table answers DISP_E_EXCEPTION and puts the real result
        // in scode and the text in bstrDescription.
        EXPECT_EQ(Raiser::GetDispatchTable().Invoke(&raiser, 1, DISPATCH_METHOD, &none, &result, &exception, nullptr),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(exception.scode, kind.result);
        EXPECT_EQ(vell::StringFromBstr(exception.bstrDescription), kind.text);
        // The result stays VT_EMPTY because Run never returned.
        EXPECT_EQ(result.vt, VT_EMPTY);
        // The strings the table put into EXCEPINFO belong to the caller and must be freed here.
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);

        // A caller that takes no EXCEPINFO gets the result itself and the text as error info.
        EXPECT_EQ(Raiser::GetDispatchTable().Invoke(&raiser, 1, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
                  kind.result);
        // The same call without an EXCEPINFO returns the HRESULT itself and leaves the text as the
        // thread's error info.
        EXPECT_EQ(TakeErrorInfoText(), kind.text);
    }
}

TEST(DispatchBoundaryTest, ADispatchExceptionKeepsItsSource)
{
    // The third field of DispatchException becomes bstrSource.
    Raiser raiser{[] { throw vell::DispatchException{E_FAIL, "Refused.", "Raiser"}; }};
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO exception{};
    // A null result pointer is accepted; only the EXCEPINFO is read.
    ASSERT_EQ(Raiser::GetDispatchTable().Invoke(&raiser, 1, DISPATCH_METHOD, &none, nullptr, &exception, nullptr),
              DISP_E_EXCEPTION);
    EXPECT_EQ(vell::StringFromBstr(exception.bstrSource), "Raiser");
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
}

const IID kRaisingEvents{0x5D3A0C11, 0x2B7E, 0x4C19, {0x9A, 0x41, 0x7E, 0x22, 0x10, 0x6B, 0xC3, 0x58}};

// An EventSink for kRaisingEvents that counts each event in heard and then calls raise if one is
// set.
class RaisingSink final : public vell::EventSink {
public:
    RaisingSink() : EventSink(kRaisingEvents) {}
    std::function<void()> raise;
    int heard = 0;

protected:
    // Reached through EventSink's Invoke, so an exception thrown here tests what Invoke catches.
    HRESULT OnEvent(DISPID, WORD, DISPPARAMS*) override
    {
        ++heard;
        if (raise)
            raise();
        return S_OK;
    }
};

// A sink that is no EventSink and throws straight out of Invoke.
class RawThrowingSink final : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // Also answers the event IID, which lets it be advised on the connection point for
        // kRaisingEvents; each success adds a reference.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kRaisingEvents) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Throws out of Invoke itself, with no EventSink to catch it, so only the firing
        // connection point can stop it.
        throw std::length_error("raw sink");
    }
    // Starts at 0, unlike the fakes in CountingObjects.h, so that 0 after every Unadvise shows
    // each reference taken was given back.
    ULONG refs = 0;
};

// An event source: the container of one connection point, whose HRESULT method fires.
class EventSource final : public IConnectionPointContainer {
public:
    // The connection point is given its container and the event IID it serves.
    EventSource() : point(this, kRaisingEvents) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the source lives on the stack and Release never frees it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** found) override
    {
        // Searches this container's single point, so any other IID is refused.
        return vell::FindConnectionPointIn({&point}, iid, found);
    }
    HRESULT Change(LONG value)
    {
        // Fires DISPID 7 with value to the advised sinks. Change returns S_OK whatever the sinks
        // do; the test relies on no exception getting past FireDispatch.
        point.FireDispatch(7, value);
        return S_OK;
    }
    vell::ConnectionPoint point;
};

TEST(EventBoundaryTest, ASinkAnswersEveryKindOfExceptionAsAFailedResult)
{
    // Captures log lines so the test can check that each sink failure is logged.
    const vell::LogCapture log;
    for (const RaisedKind& kind : RaisedKinds()) {
        SCOPED_TRACE(kind.name);
        RaisingSink sink;
        sink.raise = kind.raise;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        EXCEPINFO exception{};
        // Calls the sink directly, as a connection point would.
        EXPECT_EQ(sink.Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &exception, nullptr),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(exception.scode, kind.result);
        EXPECT_EQ(vell::StringFromBstr(exception.bstrDescription), kind.text);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);

        EXPECT_EQ(sink.Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), kind.result);
        // Unlike the dispatch table, a sink called without an EXCEPINFO returns the result but
        // sets no error info; the text goes to the log instead, checked below.
        EXPECT_EQ(TakeErrorInfoText(), "(none)") << "the thread's error info is left for a later failure's own";
        ASSERT_FALSE(log.Texts().empty());
        EXPECT_NE(log.Texts().back().Find(kind.text), -1) << log.Texts().back();
    }
}

TEST(EventBoundaryTest, AFailingSinkNeitherCrossesTheSourcesMethodNorKeepsTheEventFromTheOthers)
{
    const vell::LogCapture log;
    EventSource source;
    RaisingSink failing;
    failing.raise = [] { throw vell::ComError(E_POINTER); };
    RawThrowingSink raw;
    RaisingSink listening;
    DWORD cookies[3] = {};
    ASSERT_EQ(source.point.Advise(static_cast<IDispatch*>(&failing), &cookies[0]), S_OK);
    // Its Invoke throws a std::length_error outright, so this sink tests the connection point's
    // own catch.
    ASSERT_EQ(source.point.Advise(static_cast<IDispatch*>(&raw), &cookies[1]), S_OK);
    ASSERT_EQ(source.point.Advise(static_cast<IDispatch*>(&listening), &cookies[2]), S_OK);

    EXPECT_EQ(source.Change(3), S_OK);
    EXPECT_EQ(source.Change(4), S_OK);
    EXPECT_EQ(failing.heard, 2);
    EXPECT_EQ(listening.heard, 2) << "the sinks after a failing one still hear every event";
    // Two failing sinks, each failing on two events, give four log lines.
    EXPECT_EQ(log.Texts().size(), 4u) << "each failure is logged";

    for (const DWORD cookie : cookies)
        EXPECT_EQ(source.point.Unadvise(cookie), S_OK);
    // RefCount comes from EventSink; every sink must be back at 0 once all three cookies are
    // unadvised.
    EXPECT_EQ(failing.RefCount(), 0u);
    EXPECT_EQ(raw.refs, 0u) << "a sink that threw is released like any other";
    EXPECT_EQ(listening.RefCount(), 0u);
}

struct CreationContext {
    std::function<void()> raise;
};

// Writes a non-null pointer before raising, so made being null afterwards shows the factory does
// not pass on what a failed creation left behind.
HRESULT RaiseWhileCreating(vell::ServerModule&, void* context, REFIID, void** object)
{
    *object = reinterpret_cast<void*>(1);
    static_cast<CreationContext*>(context)->raise();
    return S_OK;
}

TEST(ClassFactoryBoundaryTest, AnObjectWhoseConstructionThrowsIsNotMadeAndTheFactoryAnswersWhy)
{
    const CLSID clsid{0x1A7E90C2, 0x4F3B, 0x4E55, {0x8D, 0x06, 0x31, 0x9B, 0x5C, 0x70, 0x2E, 0xA4}};
    vell::ServerModule module;
    for (const RaisedKind& kind : RaisedKinds()) {
        SCOPED_TRACE(kind.name);
        CreationContext context{kind.raise};
        vell::ComPtr<IClassFactory> factory;
        ASSERT_EQ(vell::GetClassFactory(module, clsid, clsid, &RaiseWhileCreating, &context, IID_IClassFactory,
                                        reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
                  S_OK);
        void* made = nullptr;
        // The factory must turn the exception into the row's HRESULT.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &made), kind.result);
        EXPECT_EQ(made, nullptr);
    }
    // Every factory is released when its ComPtr leaves the loop body, and no failed creation may
    // leave the module locked.
    EXPECT_EQ(module.GetLockCount(), 0);
}

} // namespace
