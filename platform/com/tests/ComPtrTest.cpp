/*
 * Tests reference counting across ComPtr, the query helpers, ComObject-based objects, a class
 * factory, error objects and OleRun. The counting objects expose a refs field that starts at the
 * creator's one reference, and each test compares it after each step. Objects built on ComObject
 * instead report their destruction through an int that the test owns. The ownership rows run
 * through one loop, which checks the count while the ComPtr is held and again after it goes out of
 * scope.
 */
#include "platform/com/ComPtr.h"

#include "platform/com/Com.h"

#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerModule.h"
#include "platform/com/tests/CountingObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using vell::ComPtr;

namespace {

// Each row starts from a CountingDispatch holding the one reference its creator owns (count 1) and
// says what count the step leaves while the ComPtr is alive and after it is gone.
struct OwnershipCase {
    std::string name;
    // Gets the object by reference and returns the ComPtr that the loop then holds until its block
    // ends.
    std::function<ComPtr<IDispatch>(CountingDispatch&)> make;
    ULONG whileHeld;
    ULONG afterwards;
};

TEST(ComPtrTest, EachWayOfTakingAPointerCountsAsDocumented)
{
    // Adopt and Attach take over the creator's reference without adding one, which is why their
    // rows drop to 0 once the ComPtr is destroyed.
    const std::vector<OwnershipCase> cases = {
        {"construct from a pointer adds one", [](CountingDispatch& o) { return ComPtr<IDispatch>(&o); }, 2, 1},
        {"adopt takes the creator's reference",
         [](CountingDispatch& o) { return ComPtr<IDispatch>::Adopt(&o); }, 1, 0},
        {"attach takes the creator's reference",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> p;
             p.Attach(&o);
             return p;
         },
         1, 0},
        {"copy adds one more",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> first(&o);
             ComPtr<IDispatch> copy(first);
             // Inside the lambda the creator, first and copy each hold one reference; returning
             // copy and destroying first leaves 2.
             EXPECT_EQ(o.refs, 3u);
             return copy;
         },
         2, 1},
        {"copy assignment adds one more",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> first(&o);
             ComPtr<IDispatch> copy;
             copy = first;
             EXPECT_EQ(o.refs, 3u);
             return copy;
         },
         2, 1},
        {"move leaves the count alone",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> first(&o);
             ComPtr<IDispatch> moved(std::move(first));
             // A moved-from ComPtr is null, so the count moves along with the pointer instead of
             // changing.
             EXPECT_EQ(first.get(), nullptr);
             EXPECT_EQ(o.refs, 2u);
             return moved;
         },
         2, 1},
        {"assigning to itself keeps the one reference",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> p(&o);
             ComPtr<IDispatch>& alias = p;
             // Self copy and self move must both keep the object and its one added reference;
             // releasing before adding, or nulling on a self-move, would break the count of 2.
             p = alias;
             p = std::move(alias);
             return p;
         },
         2, 1},
        {"reset releases", [](CountingDispatch& o) {
             ComPtr<IDispatch> p(&o);
             // Reset releases right away, so the returned empty ComPtr holds nothing and both
             // counts are 1.
             p.Reset();
             return p;
         },
         1, 1},
        {"attach releases the reference held before",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> p(&o);
             // This extra reference is the one Attach adopts; Attach releases the one p held
             // before, so the net count stays 2.
             o.AddRef();
             p.Attach(&o);
             return p;
         },
         2, 1},
        {"the out slot releases the reference held before",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> p(&o);
             // ReleaseAndGetAddressOf releases and nulls the pointer before handing out the slot,
             // so the count is already back to 1.
             IDispatch** slot = p.ReleaseAndGetAddressOf();
             EXPECT_EQ(*slot, nullptr);
             EXPECT_EQ(o.refs, 1u);
             *slot = &o; // a getter storing its added reference
             // Acts as the getter's own AddRef; p now owns that reference.
             o.AddRef();
             return p;
         },
         2, 1},
        {"conversion to a base interface adds one",
         [](CountingDispatch& o) {
             ComPtr<IDispatch> p(&o);
             // The converting constructor adds a reference; base dies with the lambda, leaving 2.
             ComPtr<IUnknown> base(p);
             EXPECT_EQ(o.refs, 3u);
             return p;
         },
         2, 1},
    };
    for (const OwnershipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object for each row keeps counts from carrying over between rows.
        CountingDispatch object;
        {
            ComPtr<IDispatch> held = c.make(object);
            EXPECT_EQ(object.refs, c.whileHeld);
        }
        EXPECT_EQ(object.refs, c.afterwards);
    }
}

TEST(ComPtrTest, DetachHandsTheReferenceToTheCaller)
{
    CountingDispatch object;
    IDispatch* raw = nullptr;
    {
        ComPtr<IDispatch> p(&object);
        // Detach does not release, so the reference survives p's destruction and the count stays 2
        // until the caller releases raw.
        raw = p.Detach();
        EXPECT_FALSE(p);
    }
    EXPECT_EQ(raw, &object);
    EXPECT_EQ(object.refs, 2u);
}

TEST(ComPtrTest, QueryIntoOwnsTheAnswersReference)
{
    CountingDispatch object;
    ComPtr<IDispatch> dispatch;
    // The reference added by the query is owned by dispatch; As adds one more for unknown.
    ASSERT_EQ(vell::QueryInto(static_cast<IUnknown*>(&object), IID_IDispatch, dispatch), S_OK);
    EXPECT_EQ(dispatch.get(), &object);
    EXPECT_EQ(object.refs, 2u);

    ComPtr<IUnknown> unknown;
    ASSERT_EQ(dispatch.As(IID_IUnknown, unknown), S_OK);
    EXPECT_EQ(object.refs, 3u);

    dispatch.Reset();
    unknown.Reset();
    EXPECT_EQ(object.refs, 1u);
}

TEST(ComPtrTest, FailedQueriesLeaveTheTargetEmptyAndTheCountAlone)
{
    CountingUnknown object;
    CountingDispatch previous;
    // target holds a reference to previous, which a failed query still releases: previous returns
    // to 1 and target is left empty.
    ComPtr<IDispatch> target(&previous);

    EXPECT_EQ(vell::QueryInto(&object, IID_IDispatch, target), E_NOINTERFACE);
    EXPECT_FALSE(target);
    EXPECT_EQ(previous.refs, 1u);
    EXPECT_EQ(object.refs, 1u);

    // A null source, whether raw or an empty ComPtr, gives E_POINTER.
    EXPECT_EQ(vell::QueryInto(static_cast<IUnknown*>(nullptr), IID_IDispatch, target), E_POINTER);
    EXPECT_EQ(ComPtr<IUnknown>().As(IID_IDispatch, target), E_POINTER);
    EXPECT_FALSE(target);
}

TEST(ComPtrTest, QueryBorrowedGivesTheReferenceBackAtOnce)
{
    CountingDispatch object;
    // QueryBorrowed releases the added reference before returning, so the count stays 1 and the
    // pointer is only valid while another reference keeps the object alive.
    EXPECT_EQ(vell::QueryBorrowed<IDispatch>(static_cast<IUnknown*>(&object), IID_IDispatch), &object);
    EXPECT_EQ(object.refs, 1u);

    CountingUnknown plain;
    EXPECT_EQ(vell::QueryBorrowed<IDispatch>(&plain, IID_IDispatch), nullptr);
    EXPECT_EQ(plain.refs, 1u);
    EXPECT_EQ(vell::QueryBorrowed<IDispatch>(static_cast<IUnknown*>(nullptr), IID_IDispatch), nullptr);
}

// Answers success without an interface, as a careless outside object might.
class EmptyAnswer final : public IUnknown {
public:
    // Reports success while storing null; AddRef and Release return a constant because the object
    // lives on the stack.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

TEST(ComPtrTest, QueryBorrowedTreatsAnEmptySuccessAsNoInterface)
{
    EmptyAnswer object;
    EXPECT_EQ(vell::QueryBorrowed<IDispatch>(&object, IID_IDispatch), nullptr);
}

TEST(ComPtrTest, BorrowInterfaceCastsWithoutTouchingTheCount)
{
    CountingDispatch object;
    IUnknown* unknown = &object;
    // BorrowInterface never touches the count; it gives null for an object without IDispatch and
    // for null.
    EXPECT_EQ(vell::BorrowInterface<IDispatch>(unknown), &object);
    EXPECT_EQ(object.refs, 1u);

    CountingUnknown plain;
    EXPECT_EQ(vell::BorrowInterface<IDispatch>(static_cast<IUnknown*>(&plain)), nullptr);
    EXPECT_EQ(vell::BorrowInterface<IDispatch>(static_cast<IUnknown*>(nullptr)), nullptr);
}

inline constexpr IID IID_IProbe{0x6E3A1D52, 0x0C4B, 0x4F0E, {0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

struct IProbe : IUnknown {
    virtual int Value() = 0;

protected:
    // A protected destructor stops anyone deleting through an IProbe pointer, so destruction has
    // to go through Release.
    ~IProbe() = default;
};

// An object of our own on the shared counter, reporting its destruction.
class Probe final : public vell::ComObject<IProbe, IDispatch> {
public:
    explicit Probe(int& destroyed) : m_destroyed(destroyed) {}
    // Starts the count at references instead of zero, for an object whose creator keeps the first
    // reference.
    Probe(int& destroyed, ULONG references) : ComObject(references), m_destroyed(destroyed) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        // IUnknown answers with the IProbe base, so identity queries give the same pointer every
        // time.
        if (riid == IID_IUnknown || riid == IID_IProbe)
            *object = static_cast<IProbe*>(this);
        else if (riid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The added reference belongs to the caller who receives the interface.
        AddRef();
        return S_OK;
    }
    int Value() override { return 7; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

private:
    // Private, so only the last Release can destroy it; it bumps the test's counter.
    ~Probe() override { ++m_destroyed; }

    int& m_destroyed;
};

TEST(ComObjectTest, StartsAtZeroAndTheLastReleaseDeletes)
{
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    ComPtr<IDispatch> dispatch;
    // The object starts at 0, so this query brings it to 1, and As brings it to 2.
    ASSERT_EQ(probe->QueryInterface(IID_IDispatch, dispatch.ReleaseAndGetVoidAddressOf()), S_OK);
    ComPtr<IProbe> viaOtherInterface;
    ASSERT_EQ(dispatch.As(IID_IProbe, viaOtherInterface), S_OK);

    // Every interface shares the one count.
    EXPECT_EQ(viaOtherInterface->AddRef(), 3u);
    EXPECT_EQ(dispatch->Release(), 2u);
    EXPECT_EQ(viaOtherInterface->Value(), 7);

    // With one reference left nothing is destroyed; the last Reset deletes it exactly once.
    dispatch.Reset();
    EXPECT_EQ(destroyed, 0);
    viaOtherInterface.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ComObjectTest, AnObjectBornReferencedNeedsOneRelease)
{
    int destroyed = 0;
    // Born with count 1, owned by the caller: AddRef gives 2, Release gives 1, and the final
    // Release reaches 0 and deletes.
    IProbe* probe = new Probe(destroyed, 1);
    EXPECT_EQ(probe->AddRef(), 2u);
    EXPECT_EQ(probe->Release(), 1u);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(probe->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST(ComObjectTest, ConcurrentCopiesDeleteOnceAfterTheLast)
{
    int destroyed = 0;
    ComPtr<IProbe> shared;
    // The new Probe starts at 0; QueryInto raises it to 1, owned by shared.
    ASSERT_EQ(vell::QueryInto(static_cast<IProbe*>(new Probe(destroyed)), IID_IProbe, shared), S_OK);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread starts from its own captured copy and repeatedly copies and moves it, so its
        // count rises and falls 10000 times; a lost update would show as an early delete or a
        // wrong count at the end.
        threads.emplace_back([copy = shared]() mutable {
            for (int i = 0; i < 10000; ++i) {
                ComPtr<IProbe> another(copy);
                copy = std::move(another);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    // Once the threads are joined their captured copies are gone, so only shared's reference
    // remains: AddRef returns 2.
    EXPECT_EQ(shared->AddRef(), 2u);
    EXPECT_EQ(shared->Release(), 1u);
    shared.Reset();
    EXPECT_EQ(destroyed, 1);
}

// What a server's class factory makes: counts its destructions in a variable the test reads.
int g_widgetsDestroyed = 0;

class Widget final : public vell::ComObject<IProbe> {
public:
    // Widget ignores the module it is built with.
    explicit Widget(vell::ServerModule&) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid != IID_IUnknown && riid != IID_IProbe) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IProbe*>(this);
        AddRef();
        return S_OK;
    }
    int Value() override { return 3; }

private:
    ~Widget() override { ++g_widgetsDestroyed; }
};

inline constexpr CLSID CLSID_Widget{0x6E3A1D53, 0x0C4B, 0x4F0E, {0x9A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x78}};

TEST(ComObjectTest, ClassFactoryAndItsObjectsCarryOneReferenceEach)
{
    // The global counter is reset at the start so the test does not depend on any earlier run.
    g_widgetsDestroyed = 0;
    vell::ServerModule module;
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(vell::GetClassFactory<Widget>(module, CLSID_Widget, CLSID_Widget, IID_IClassFactory,
                                            factory.ReleaseAndGetVoidAddressOf()),
              S_OK);
    // The factory carries one reference and holds the module's lock count at 1 while it lives;
    // releasing it brings the lock count back to 0.
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(module.GetLockCount(), 1);

    ComPtr<IProbe> widget;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IProbe, widget.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_EQ(widget->AddRef(), 2u);
    EXPECT_EQ(widget->Release(), 1u);

    // A refused query frees the object the factory made for it.
    ComPtr<IDispatch> refused;
    // The Widget made for a refused interface is destroyed at once, bumping the counter to 1 while
    // widget is still alive.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, refused.ReleaseAndGetVoidAddressOf()), E_NOINTERFACE);
    EXPECT_FALSE(refused);
    EXPECT_EQ(g_widgetsDestroyed, 1);

    widget.Reset();
    EXPECT_EQ(g_widgetsDestroyed, 2);
    factory.Reset();
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST(ComObjectTest, ErrorObjectIsOneObjectWithOneCount)
{
    ComPtr<ICreateErrorInfo> create;
    // Both interfaces share one count: 1 after creation, 2 once info also holds it.
    ASSERT_EQ(CreateErrorInfo(create.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(create->AddRef(), 2u);
    EXPECT_EQ(create->Release(), 1u);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(create.As(IID_IErrorInfo, info), S_OK);
    EXPECT_EQ(info->AddRef(), 3u);
    EXPECT_EQ(info->Release(), 2u);

    // The thread's error slot holds a reference of its own until it is claimed.
    EXPECT_EQ(SetErrorInfo(0, info.get()), S_OK);
    EXPECT_EQ(info->AddRef(), 4u);
    EXPECT_EQ(info->Release(), 3u);
    ComPtr<IErrorInfo> claimed;
    ASSERT_EQ(GetErrorInfo(0, claimed.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(claimed, info);
    claimed.Reset();
    EXPECT_EQ(info->AddRef(), 3u);
    EXPECT_EQ(info->Release(), 2u);
}

// An object with a loaded and a running state, counting its Run calls.
class Runnable final : public IRunnableObject {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IRunnableObject)
            return E_NOINTERFACE;
        *object = static_cast<IRunnableObject*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the stack, so Release only decrements and never deletes.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetRunningClass(CLSID*) override { return E_NOTIMPL; }
    HRESULT Run(IBindCtx* context) override
    {
        ++runs;
        // OleRun passes no bind context.
        EXPECT_EQ(context, nullptr);
        return answer;
    }
    BOOL IsRunning() override { return runs > 0; }
    HRESULT LockRunning(BOOL, BOOL) override { return S_OK; }
    HRESULT SetContainedObject(BOOL) override { return S_OK; }

    ULONG refs = 1;
    int runs = 0;
    HRESULT answer = S_OK;
};

TEST(OleRunTest, RunsARunnableObjectAndTakesAnyOtherAsRunning)
{
    Runnable runnable;
    // OleRun queries for IRunnableObject, returns Run's result and releases the query's reference,
    // so refs is back at 1.
    EXPECT_EQ(OleRun(&runnable), S_OK);
    EXPECT_EQ(runnable.runs, 1);
    runnable.answer = E_FAIL;
    EXPECT_EQ(OleRun(&runnable), E_FAIL);
    EXPECT_EQ(runnable.refs, 1u);

    CountingUnknown plain;
    // An object without IRunnableObject counts as already running: S_OK with its count unchanged,
    // while null gives E_INVALIDARG.
    EXPECT_EQ(OleRun(&plain), S_OK);
    EXPECT_EQ(plain.refs, 1u);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

} // namespace
