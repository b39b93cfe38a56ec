/*
 * Drives an in-process server, the test server library, through registration by vregsvr run as a
 * child process, creation by CLSID and ProgID, IDispatch calls, connection-point events and
 * unloading. Each ServerTest gets a registry directory of its own, set in the environment for the
 * children and in this process, with COM initialized in SetUp and uninitialized in TearDown.
 * invokeRaw builds DISPPARAMS by hand, so tests can send bad calls that DispatchDriver would not
 * make. The last test converts GUIDs to and from text and needs no server.
 */
#include "platform/com/tests/TestServer.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/EventSink.h"
#include "platform/com/ServerModule.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Keeps a path with spaces as one shell argument; the text must not contain a single quote.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Every test works on a registry of its own, shared with the vregsvr child processes through the
// environment.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("VELLICHORD_REGISTRY", m_directory.c_str(), 1);
        vell::SetRegistryDirectory(CString(m_directory.c_str()));
        CoInitialize(nullptr);
    }

    void TearDown() override
    {
        // Gives libraries whose DllCanUnloadNow allows it a chance to unload before COM shuts
        // down.
        CoFreeUnusedLibraries();
        CoUninitialize();
    }

    int runRegsvr(const std::string& arguments)
    {
        const std::string command = quoted(VREGSVR_PATH) + " " + arguments + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // The child's exit code, or -1 when it did not exit normally; all its output is discarded.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The same, with what vregsvr wrote on its standard error.
    int runRegsvr(const std::string& arguments, std::string& said)
    {
        const std::filesystem::path output = m_directory / "vregsvr.err";
        // Standard output is discarded and standard error goes to a file in this test's directory,
        // which is read back into said.
        const std::string command = quoted(VREGSVR_PATH) + " " + arguments + " >/dev/null 2>" + quoted(output.string());
        const int status = std::system(command.c_str());
        std::ifstream in(output);
        said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void registerServer() { ASSERT_EQ(runRegsvr(quoted(TEST_SERVER_PATH)), 0); }

    IDispatch* createCalculator()
    {
        IDispatch* dispatch = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&dispatch)),
                  S_OK);
        return dispatch;
    }

    // A registry of this test's own, removed after TearDown has let go of it.
    vell::test::TemporaryDirectory m_scratch{"vell-com-test"};
    // Declared after m_scratch, so it is initialized from m_scratch's path, because members
    // initialize in declaration order.
    std::filesystem::path m_directory = m_scratch.Path();
};

// Records ValueChanged events and vetoes values above a limit through the by-reference argument.
class ValueChangedSink final : public vell::EventSink {
public:
    // Listens on the calculator's event interface.
    ValueChangedSink() : vell::EventSink(DIID_DTestCalculatorEvents) {}

protected:
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        // ValueChanged must carry exactly two arguments; any other event is refused.
        if (dispid != kDispidValueChanged || params->cArgs != 2)
            return DISP_E_MEMBERNOTFOUND;
        // DISPPARAMS keeps arguments last first, so rgvarg[1] is the new value and rgvarg[0] the
        // by-reference veto flag.
        const VARIANT& value = params->rgvarg[1];
        const VARIANT& veto = params->rgvarg[0];
        if (value.vt != VT_R8 || veto.vt != (VT_BOOL | VT_BYREF))
            return DISP_E_TYPEMISMATCH;
        seen.push_back(value.dblVal);
        if (value.dblVal > limit)
            *veto.pboolVal = VARIANT_TRUE;
        return S_OK;
    }

public:
    std::vector<double> seen;
    double limit = 100.0;
};

// The vector is taken by value so its data stays valid during Invoke; the caller lists arguments
// last first, and no named arguments are passed.
HRESULT invokeRaw(IDispatch* dispatch, DISPID dispid, WORD flags, std::vector<VARIANT> reversedArgs, VARIANT* result,
                  EXCEPINFO* exception = nullptr, UINT* argErr = nullptr)
{
    DISPPARAMS params{reversedArgs.data(), nullptr, static_cast<UINT>(reversedArgs.size()), 0};
    return dispatch->Invoke(dispid, GUID_NULL, 0, flags, &params, result, exception, argErr);
}

VARIANT longVariant(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

} // namespace

TEST_F(ServerTest, RegisteredServerIsCreatedCalledAndUnregistered)
{
    registerServer();
    // The registry holds the library's canonical path, so the expected value is canonicalized too.
    EXPECT_EQ(vell::InprocServerPath(CLSID_TestCalculator), CString(std::filesystem::canonical(TEST_SERVER_PATH).c_str()));
    CLSID byProgId{};
    EXPECT_EQ(CLSIDFromProgID(kTestCalculatorIndependentProgId, &byProgId), S_OK);
    EXPECT_EQ(byProgId, CLSID_TestCalculator);

    {
        vell::DispatchDriver calculator;
        ASSERT_EQ(calculator.CreateDispatch(CLSID_TestCalculator), S_OK);
        EXPECT_EQ(calculator.InvokeHelper<LONG>(kDispidAdd, DISPATCH_METHOD, 40, 2), 42);
        EXPECT_EQ(calculator.InvokeHelper<CString>(kDispidConcat, DISPATCH_METHOD, "ab", CString("cd")), "abcd");
        EXPECT_EQ(calculator.GetProperty<CString>(kDispidName), "calculator");
        calculator.SetProperty(kDispidName, "renamed");
        EXPECT_EQ(calculator.GetProperty<CString>(kDispidName), "renamed");
        EXPECT_EQ(calculator.GetProperty<LONG>(kDispidCount), 1);

        // BOOL results travel as VT_BOOL when the table says so.
        VARIANT result;
        VariantInit(&result);
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_R8;
        argument.dblVal = 2.5;
        // 2.5 is positive, so the result must be VARIANT_TRUE.
        EXPECT_EQ(calculator.InvokeVariants(kDispidIsPositive, DISPATCH_METHOD, &argument, 1, &result), S_OK);
        EXPECT_EQ(result.vt, VT_BOOL);
        EXPECT_EQ(result.boolVal, VARIANT_TRUE);

        double scaled = 3.0;
        // A pointer argument travels by reference, and the server's doubling is written back: 3.0
        // * 2.0 = 6.0.
        calculator.InvokeHelper<void>(kDispidScale, DISPATCH_METHOD, &scaled, 2.0);
        EXPECT_EQ(scaled, 6.0);
    }

    // After -u, both creation and ProgID lookup fail.
    EXPECT_EQ(runRegsvr("-u " + quoted(TEST_SERVER_PATH)), 0);
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&dispatch)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(dispatch, nullptr);
    EXPECT_EQ(CLSIDFromProgID(kTestCalculatorIndependentProgId, &byProgId), CO_E_CLASSSTRING);
}

TEST_F(ServerTest, CreationFailuresAnswerClearResults)
{
    // A non-null value that CoCreateInstance must overwrite with null on failure.
    IUnknown* object = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);

    // Registered, but the library is gone.
    const CString missing = CString(m_directory.c_str()) + "/missing-server.so";
    // A registration naming a file that does not exist.
    const vell::ClassRegistration registration{CLSID_TestCalculator, "gone", nullptr, nullptr, nullptr, missing,
                                               nullptr, false};
    ASSERT_EQ(vell::RegisterClassObject(registration), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_DLLNOTFOUND);

    // Registered to a library that is no server.
    const vell::ClassRegistration notServer{CLSID_TestCalculator, "no server", nullptr, nullptr, nullptr,
                                            NOT_A_SERVER_PATH, nullptr, false};
    ASSERT_EQ(vell::RegisterClassObject(notServer), S_OK);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalculator, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_ERRORINDLL);
    EXPECT_EQ(object, nullptr);

    // vregsvr exits with 1 for a file it cannot register and with 2 when given no file.
    EXPECT_EQ(runRegsvr(quoted(missing.GetString())), 1);
    EXPECT_EQ(runRegsvr(quoted(NOT_A_SERVER_PATH)), 1);
    EXPECT_EQ(runRegsvr(""), 2);
}

TEST_F(ServerTest, AClassBelongsToOneFileUntilItIsReplacedOnPurpose)
{
    registerServer();
    const std::string live = std::filesystem::canonical(TEST_SERVER_PATH).string();
    // A stale copy elsewhere claims the same class.
    std::filesystem::create_directories(m_directory / "stale");
    const std::string stale = (m_directory / "stale" / "TestServer.so").string();
    std::filesystem::copy_file(TEST_SERVER_PATH, stale);

    std::string said;
    // Registering another copy of a class already held is refused with exit 1; the message names
    // the current holder and the -f option, and the registry keeps the live path.
    EXPECT_EQ(runRegsvr(quoted(stale), said), 1);
    EXPECT_NE(said.find("registered to " + live), std::string::npos) << said;
    EXPECT_NE(said.find("-f"), std::string::npos) << said;
    EXPECT_EQ(std::string(vell::InprocServerPath(CLSID_TestCalculator)), live);

    EXPECT_EQ(runRegsvr("-u " + quoted(stale), said), 1) << "the stale copy does not remove the live one's class";
    EXPECT_NE(said.find("registered to " + live), std::string::npos) << said;
    EXPECT_EQ(std::string(vell::InprocServerPath(CLSID_TestCalculator)), live);

    // -f takes the class over for the stale copy.
    EXPECT_EQ(runRegsvr("-f " + quoted(stale), said), 0) << said;
    EXPECT_EQ(std::string(vell::InprocServerPath(CLSID_TestCalculator)), stale);

    // A holder whose file is gone holds nothing.
    std::filesystem::remove(stale);
    EXPECT_EQ(runRegsvr(quoted(TEST_SERVER_PATH), said), 0) << said;
    EXPECT_EQ(std::string(vell::InprocServerPath(CLSID_TestCalculator)), live);
    EXPECT_EQ(runRegsvr("-u " + quoted(TEST_SERVER_PATH), said), 0) << said;
    // Unregistering leaves no path for the class.
    EXPECT_TRUE(vell::InprocServerPath(CLSID_TestCalculator).IsEmpty());
}

TEST_F(ServerTest, DispatchRefusesBadCalls)
{
    registerServer();
    IDispatch* calculator = createCalculator();
    ASSERT_NE(calculator, nullptr);

    VARIANT result;
    VariantInit(&result);
    struct Row {
        const char* name;
        DISPID dispid;
        WORD flags;
        std::vector<VARIANT> args;
        HRESULT expected;
    };
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // Each row copies only the VARIANT struct, not the string, so one VariantClear below frees it.
    text.bstrVal = vell::BstrFromString("not a number");
    const std::vector<Row> rows = {
        {"too few arguments", kDispidAdd, DISPATCH_METHOD, {longVariant(1)}, DISP_E_BADPARAMCOUNT},
        {"too many arguments", kDispidAdd, DISPATCH_METHOD, {longVariant(1), longVariant(2), longVariant(3)},
         DISP_E_BADPARAMCOUNT},
        {"text for a number", kDispidAdd, DISPATCH_METHOD, {longVariant(1), text}, DISP_E_TYPEMISMATCH},
        {"unknown member", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
        {"put on a read-only property", kDispidCount, DISPATCH_PROPERTYPUT, {longVariant(1)}, DISP_E_MEMBERNOTFOUND},
        {"put on a method", kDispidAdd, DISPATCH_PROPERTYPUT, {longVariant(1)}, DISP_E_MEMBERNOTFOUND},
        {"by-reference argument by value", kDispidScale, DISPATCH_METHOD, {longVariant(2), longVariant(3)},
         DISP_E_TYPEMISMATCH},
    };
    for (const Row& row : rows) {
        // A sentinel that shows whether argErr was written.
        UINT argErr = 99;
        EXPECT_EQ(invokeRaw(calculator, row.dispid, row.flags, row.args, &result, nullptr, &argErr), row.expected)
            << row.name;
        // Both refusals are of the first argument, which DISPPARAMS keeps last.
        if (row.expected == DISP_E_TYPEMISMATCH) {
            EXPECT_EQ(argErr, 1u) << row.name;
        }
        VariantClear(&result);
    }
    VariantClear(&text);

    EXCEPINFO exception{};
    // The failing method's text arrives in EXCEPINFO and is also left as the thread's error info,
    // read next.
    EXPECT_EQ(invokeRaw(calculator, kDispidFail, DISPATCH_METHOD, {}, &result, &exception), DISP_E_EXCEPTION);
    EXPECT_EQ(vell::StringFromBstr(exception.bstrDescription), "the calculator refuses");
    EXPECT_EQ(exception.scode, E_FAIL);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(vell::StringFromBstr(description), "the calculator refuses");
    SysFreeString(description);
    info->Release();
    // The first GetErrorInfo took the info, so a second call finds none.
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);

    std::u16string name = u"aDD";
    LPOLESTR names[] = {name.data()};
    DISPID dispid = 0;
    // Name lookup ignores case: "aDD" finds Add.
    EXPECT_EQ(calculator->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), S_OK);
    EXPECT_EQ(dispid, kDispidAdd);
    std::u16string unknown = u"Subtract";
    names[0] = unknown.data();
    EXPECT_EQ(calculator->GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid), DISP_E_UNKNOWNNAME);
    // An unknown name sets the DISPID to DISPID_UNKNOWN.
    EXPECT_EQ(dispid, DISPID_UNKNOWN);

    vell::DispatchDriver driver(calculator);
    // One argument where Add takes two; the driver turns the failed HRESULT into a
    // DispatchException.
    EXPECT_THROW(driver.InvokeHelper<LONG>(kDispidAdd, DISPATCH_METHOD, 1), vell::DispatchException);
}

TEST_F(ServerTest, EventsReachAdvisedSinksAndCookiesReuseFreedSlots)
{
    registerServer();
    IDispatch* calculator = createCalculator();
    ASSERT_NE(calculator, nullptr);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(calculator->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(DIID_DTestCalculatorEvents, &point), S_OK);
    IConnectionPoint* none = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &none), CONNECT_E_NOCONNECTION);

    ValueChangedSink first, second, third, fourth;
    DWORD cookies[4] = {};
    ASSERT_EQ(point->Advise(&first, &cookies[0]), S_OK);
    ASSERT_EQ(point->Advise(&second, &cookies[1]), S_OK);
    ASSERT_EQ(point->Advise(&third, &cookies[2]), S_OK);
    // Cookies are handed out from 1 upwards.
    EXPECT_EQ((std::vector<DWORD>{cookies[0], cookies[1], cookies[2]}), (std::vector<DWORD>{1, 2, 3}));
    EXPECT_EQ(point->Unadvise(cookies[1]), S_OK);
    EXPECT_EQ(second.RefCount(), 0u);
    ASSERT_EQ(point->Advise(&fourth, &cookies[3]), S_OK);
    // The slot freed by unadvising the second sink is reused, so the fourth sink gets cookie 2.
    EXPECT_EQ(cookies[3], 2u);
    EXPECT_EQ(point->Unadvise(cookies[1] + 10), CONNECT_E_NOCONNECTION);
    // 0 is never a valid cookie.
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);

    vell::DispatchDriver driver(calculator, false);
    driver.SetProperty(kDispidValue, 5.0);
    third.limit = 6.0;
    driver.SetProperty(kDispidValue, 7.0); // vetoed by the third sink through the by-reference argument
    // The veto left the property at 5.
    EXPECT_EQ(driver.GetProperty<double>(kDispidValue), 5.0);
    // Every advised sink saw 7, even though the third one vetoed it.
    EXPECT_EQ(first.seen, (std::vector<double>{5.0, 7.0}));
    EXPECT_EQ(second.seen, std::vector<double>{});
    EXPECT_EQ(fourth.seen, (std::vector<double>{5.0, 7.0}));

    EXPECT_EQ(point->Unadvise(cookies[0]), S_OK);
    EXPECT_EQ(point->Unadvise(cookies[2]), S_OK);
    EXPECT_EQ(point->Unadvise(cookies[3]), S_OK);
    point->Release();
    container->Release();
    // 0 means no reference to the calculator is left, including those held through point and
    // container.
    EXPECT_EQ(calculator->Release(), 0u);
    EXPECT_EQ(first.RefCount() + third.RefCount() + fourth.RefCount(), 0u);
}

TEST_F(ServerTest, IdleServerMayUnload)
{
    registerServer();
    IDispatch* calculator = createCalculator();
    ASSERT_NE(calculator, nullptr);
    // RTLD_NOLOAD only finds a library already loaded, so success shows creation loaded it; the
    // handle adds a load reference that dlclose gives back.
    void* loaded = dlopen(TEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(loaded, "DllCanUnloadNow"));
    // The library refuses to unload while the object lives, so CoFreeUnusedLibraries must leave it
    // in place.
    EXPECT_EQ(canUnload(), S_FALSE);
    CoFreeUnusedLibraries();
    EXPECT_EQ(calculator->Release(), 0u);
    EXPECT_EQ(canUnload(), S_OK);
    dlclose(loaded);
}

TEST_F(ServerTest, ServerStaysLoadedWhileItHandsOutAFactory)
{
    registerServer();
    const std::string path = std::filesystem::canonical(TEST_SERVER_PATH).string();
    const vell::ClassRegistration reentrant{
        CLSID_TestReentrantFactory, "Reentrant factory", nullptr, nullptr, "Apartment", path.c_str(), nullptr, false};
    ASSERT_EQ(vell::RegisterClassObject(reentrant), S_OK);
    const auto serverLoaded = [] {
        void* handle = dlopen(TEST_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    // The library must not be loaded yet, so the child's final check measures only its own loading
    // and unloading.
    ASSERT_FALSE(serverLoaded());
    // Unloading the library under the running call would crash it, hence the child process.
    EXPECT_EXIT(
        {
            IClassFactory* factory = nullptr;
            if (CoGetClassObject(CLSID_TestReentrantFactory, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                 reinterpret_cast<void**>(&factory))
                != S_OK)
                std::exit(1);
            IDispatch* calculator = nullptr;
            if (factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&calculator)) != S_OK)
                std::exit(2);
            factory->Release();
            calculator->Release();
            // The finished call no longer holds the library.
            CoFreeUnusedLibraries();
            std::exit(serverLoaded() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ComIdentifierTest, TextFormsRoundTrip)
{
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(CLSID_TestCalculator, &text), S_OK);
    // The canonical text form: braced, uppercase hex, hyphenated groups.
    EXPECT_EQ(vell::Utf8FromUtf16(text), "{5A0C1E21-7D4B-4F6A-9C1E-3B528011A401}");
    CLSID parsed{};
    EXPECT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_EQ(parsed, CLSID_TestCalculator);
    CoTaskMemFree(text);
    // The last group is two hex digits short, so the string is refused.
    EXPECT_EQ(CLSIDFromString("{5A0C1E21-7D4B-4F6A-9C1E-3B528011A4}", &parsed), CO_E_CLASSSTRING);
    OLECHAR small[10];
    // StringFromGUID2 returns 0 when the buffer is too small; 39 is the 38 characters plus the
    // terminating NUL.
    EXPECT_EQ(StringFromGUID2(CLSID_TestCalculator, small, 10), 0);
    OLECHAR enough[39];
    EXPECT_EQ(StringFromGUID2(CLSID_TestCalculator, enough, 39), 39);
}
