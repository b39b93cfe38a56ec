/*
 * Tests the application's automation object through its class factory. CreateAppObject gets the
 * factory for CLSID_VellichAppObject and makes an IDispatch with it. The tests read and write the
 * "dummy" property through IDispatch. They check that each live object keeps the program from
 * exiting, and that other class ids and aggregation are refused.
 */
#include "app/CVellichAppObject.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchDriver.h"

#include <gtest/gtest.h>

namespace {

using vell::ComPtr;

// Uses EXPECT rather than ASSERT so that the helper can return a value. It returns an empty
// pointer when the factory or the instance could not be had, and callers assert on that.
ComPtr<IDispatch> CreateAppObject()
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(CVellichAppObject::GetClassObject(CLSID_VellichAppObject, IID_IClassFactory,
                                                factory.ReleaseAndGetVoidAddressOf()),
              S_OK);
    ComPtr<IDispatch> object;
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.ReleaseAndGetVoidAddressOf()), S_OK);
    }
    return object;
}

TEST(VellichAppObjectTest, DummyIsADoubleReadAndWrittenThroughIDispatch)
{
    ComPtr<IDispatch> object = CreateAppObject();
    ASSERT_TRUE(object);
    const vell::Bstr name("dummy");
    LPOLESTR names[] = {name.Get()};
    DISPID dispid = DISPID_UNKNOWN;
    ASSERT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), S_OK);
    EXPECT_EQ(dispid, CVellichAppObject::DISPID_DUMMY);

    // The property is set and read back as a double.
    vell::DispatchDriver driver(object.get(), false);
    driver.SetProperty(dispid, 2.5);
    EXPECT_EQ(driver.GetProperty<double>(dispid), 2.5);
    // Numbers of other types arrive as doubles.
    driver.SetProperty(dispid, LONG{7});
    EXPECT_EQ(driver.GetProperty<double>(dispid), 7.0);

    ComPtr<IUnknown> dispatchInterface;
    EXPECT_EQ(object->QueryInterface(DIID_IVellichAppObject, dispatchInterface.ReleaseAndGetVoidAddressOf()), S_OK);
}

TEST(VellichAppObjectTest, EveryLiveObjectKeepsTheProgramRunning)
{
    // The test starts with nothing holding the program, so any lock below comes from these two
    // objects.
    ASSERT_TRUE(AfxOleCanExitApp());
    ComPtr<IDispatch> first = CreateAppObject();
    ComPtr<IDispatch> second = CreateAppObject();
    // Each live object adds one to the server's lock count. The program can exit only after both
    // are released.
    EXPECT_EQ(ApplicationServerModule().GetLockCount(), 2);
    EXPECT_FALSE(AfxOleCanExitApp());
    first.Reset();
    EXPECT_FALSE(AfxOleCanExitApp());
    second.Reset();
    EXPECT_TRUE(AfxOleCanExitApp());
}

TEST(VellichAppObjectTest, OtherClassesAndAggregationAreRefused)
{
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(CVellichAppObject::GetClassObject(DIID_IVellichAppObject, IID_IClassFactory,
                                                factory.ReleaseAndGetVoidAddressOf()),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(CVellichAppObject::GetClassObject(CLSID_VellichAppObject, IID_IClassFactory,
                                                factory.ReleaseAndGetVoidAddressOf()),
              S_OK);
    IUnknown* object = nullptr;
    // A non-null outer unknown asks for aggregation, which the factory must refuse with
    // CLASS_E_NOAGGREGATION.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IDispatch, reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    factory.Reset();
    // Releasing the factory must leave nothing that keeps the program running.
    EXPECT_TRUE(AfxOleCanExitApp());
}

} // namespace
