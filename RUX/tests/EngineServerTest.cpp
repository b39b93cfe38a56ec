// Both engine servers as a client meets them: registered with vregsvr into a registry of the test's
// own, found through the engine key, created by class id.
#include "RUX/IVellDraw.h"
#include "RUX/common/EngineServer.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The class ids that the engine key names for the two servers, under OpenGL and under DirectX.
constexpr const char* kRuxGLEntry = "{B0D70421-A2CA-4DF5-BB04-76AD8EBDED1F}";
constexpr const char* kDrawletEntry = "{FC897532-A0ED-4955-854E-3722888FD1D1}";

// Wraps the text in single quotes, so the shell takes a path with spaces as one word.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs vregsvr through the shell with its output discarded. Returns its exit code, or -1 if it did
// not exit normally.
int RunRegsvr(const std::string& arguments)
{
    const std::string command = Quoted(VREGSVR_PATH) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS is valid only after a normal exit. A process killed by a signal is therefore
    // reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A string value, or nothing when the key or the value is missing.
std::optional<std::string> ValueOf(HKEY root, const std::string& key, const char* name)
{
    // A missing key gives nullopt, which tests compare against to check for absence.
    HKEY handle = nullptr;
    if (RegOpenKey(root, key.c_str(), &handle) != ERROR_SUCCESS)
        return std::nullopt;
    // Values longer than the 512-byte buffer make the query fail, giving nullopt.
    char text[512] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    // A null name reads the key's default value.
    const LONG result = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    // A value of the wrong type is recorded as a failure but still returned.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << key << " " << (name ? name : "(default)");
    return std::string(text);
}

// Opens and immediately closes the key; only success matters.
bool KeyExists(HKEY root, const std::string& key)
{
    HKEY handle = nullptr;
    if (RegOpenKey(root, key.c_str(), &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

class EngineServerTest : public ::testing::Test {
protected:
    // Each test gets a fresh registry in its own directory, with both servers registered into it
    // before the test body runs.
    void SetUp() override
    {
        ::setenv("VELLICHORD_REGISTRY", m_directory.c_str(), 1);
        // Both the environment variable and the in-process setting point at the test's directory,
        // so vregsvr, run as a child process, writes where this process reads.
        vell::SetRegistryDirectory(CString(m_directory.c_str()));
        // COM is initialized before registration and creation, and TearDown undoes it.
        CoInitialize(nullptr);
        // Registration must produce an empty result string, or the test stops here.
        ASSERT_EQ(vell::test::RegisterServers(VREGSVR_PATH, {vell::test::paths::RuxGLServer(),
                                                             vell::test::paths::DrawletServer()}),
                  "");
    }

    // Undoes SetUp in reverse order. CoFreeUnusedLibraries lets servers with no live objects
    // unload before COM is shut down.
    void TearDown() override
    {
        // Runs before CoUninitialize, while COM is still initialized.
        CoFreeUnusedLibraries();
        CoUninitialize();
        vell::SetRegistryDirectory(CString());
        ::unsetenv("VELLICHORD_REGISTRY");
    }

    // A registry of this test's own, removed after TearDown has let go of it.
    vell::test::TemporaryDirectory m_scratch{"vell-rux-test"};
    // Initialized from m_scratch, which is declared first and so exists already.
    std::filesystem::path m_directory = m_scratch.Path();
};

TEST_F(EngineServerTest, RegistersEveryClassAsTheTablesGiveThem)
{
    struct Row {
        const char* clsid;
        const char* progId;
        const char* description;
        std::optional<std::string> threadingModel;
        std::optional<std::string> typeLib;
    };
    const std::string ruxLib = "{72BB69BB-11B0-46FA-AFD5-07FAE1CED628}";
    const std::string drawletLib = "{AD507CCD-3A1C-4520-967D-7E2F3BDA73EE}";
    // One row per registered class. A class has either a threading model or a type library, never
    // both, as the expectations below require.
    const Row rows[] = {
        {kRuxGLEntry, "RuxGL.VellDraw", "GD_VellDraw Class", std::nullopt, ruxLib},
        {"{BC1149C6-65DB-48AA-A7C9-A9A03B796684}", "RuxGL.VellDraw2D", "GD_VellDraw2D Class", std::nullopt, ruxLib},
        {"{D6BBE7A1-4391-4A27-BFA1-C057C4B0B2A6}", "RuxGL.VellDraw3D", "GD_VellDraw3D Class", std::nullopt, ruxLib},
        {"{061B41AB-E389-4C44-9380-F6982C66B9F1}", "RuxGL.GD_OpenGLEngine", "GD_OpenGLEngine Class", std::nullopt,
         ruxLib},
        {"{3668C08F-139D-4695-9A6F-304C3E90DA7B}", "RuxGL.GD_OpenGLCanvas", "GD_OpenGLCanvas Class", std::nullopt,
         ruxLib},
        {"{EBF48586-FBE7-4264-BB71-894E448A5196}", "RuxGL.GD_OpenGLPalette", "GD_OpenGLPalette Class", std::nullopt,
         ruxLib},
        {"{9F2525A7-296F-461D-9C1D-A6100CCC3A31}", "RuxGL.GD_OpenGLViewport", "GD_OpenGLViewport Class", std::nullopt,
         ruxLib},
        {"{1460B4A2-9BC5-4D78-926A-2FCE2F97ECD3}", "RuxGL.GD_OpenGLSurface", "GD_OpenGLSurface Class", std::nullopt,
         ruxLib},
        {"{66F1627F-6C29-467F-A92C-28012C3375B2}", "Drawlet.CGD_DirectDraw", "CGD_DirectDraw Class", std::nullopt,
         drawletLib},
        {"{58B4D264-EF3F-4C35-BD1D-A546660C356A}", "Drawlet.GD_DirectDrawCanvas", "GD_DirectDrawCanvas Class", "both",
         std::nullopt},
        {"{B8FDCCEE-DE1F-4E02-854E-FBF26E6468CF}", "Drawlet.GD_DirectDrawSurface", "GD_DirectDrawSurface Class", "both",
         std::nullopt},
        {"{897E9568-05AD-4F7B-9069-7AB717988BE7}", "Drawlet.GD_DirectDrawPalette", "GD_DirectDrawPalette Class", "both",
         std::nullopt},
        {"{C77920FF-E612-4DF8-A0B1-AC4B353C5877}", "Drawlet.GD_DirectDrawViewport", "GD_DirectDrawViewport Class",
         "both", std::nullopt},
        {kDrawletEntry, "Drawlet.GD_VellDraw", "GD_VellDraw Class", std::nullopt, drawletLib},
        {"{99ECFA7C-B124-4DFC-A249-E9E54410E99B}", "Drawlet.GD_VellDraw2D", "GD_VellDraw2D Class", "both",
         std::nullopt},
        {"{3BB4E510-B67A-444B-9BAE-813F37CDF80B}", "Drawlet.GD_VellDraw3D", "GD_VellDraw3D Class", "both",
         std::nullopt},
    };
    for (const Row& row : rows) {
        const std::string classKey = std::string("CLSID\\") + row.clsid;
        // The versioned ProgID is the plain one with ".1" appended.
        const std::string progId = std::string(row.progId) + ".1";
        SCOPED_TRACE(row.progId);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, classKey, nullptr), row.description);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, classKey + "\\ProgID", nullptr), progId);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, classKey + "\\VersionIndependentProgID", nullptr), row.progId);
        // Classes without a threading model must have no ThreadingModel value at all, not an empty
        // one.
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel"), row.threadingModel);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, classKey + "\\TypeLib", nullptr), row.typeLib);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, progId, nullptr), row.description);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, progId + "\\CLSID", nullptr), row.clsid);
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, std::string(row.progId) + "\\CLSID", nullptr), row.clsid);
        // Classes with a type library name their current version; the others do not.
        EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, std::string(row.progId) + "\\CurVer", nullptr),
                  row.typeLib ? std::optional<std::string>(progId) : std::nullopt);
    }
    // Each type library has a 1.0 entry with its name.
    EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, "TypeLib\\" + ruxLib + "\\1.0", nullptr), "RuxGL 1.0 Type Library");
    EXPECT_EQ(ValueOf(HKEY_CLASSES_ROOT, "TypeLib\\" + drawletLib + "\\1.0", nullptr), "Drawlet 1.0 Type Library");
}

TEST_F(EngineServerTest, EachServerOwnsItsValueInTheEngineKey)
{
    // Each server writes only its own value into the engine key.
    EXPECT_EQ(ValueOf(HKEY_CURRENT_USER, rux::kEngineKey, "OpenGL"), kRuxGLEntry);
    EXPECT_EQ(ValueOf(HKEY_CURRENT_USER, rux::kEngineKey, "DirectX"), kDrawletEntry);

    // Unregistering one server removes its engine value and its class key. The key itself and the
    // other server's value stay.
    ASSERT_EQ(RunRegsvr("-u " + Quoted(vell::test::paths::RuxGLServer())), 0);
    EXPECT_EQ(ValueOf(HKEY_CURRENT_USER, rux::kEngineKey, "OpenGL"), std::nullopt);
    // The key survives because the other server's value is still in it.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, rux::kEngineKey));
    EXPECT_EQ(ValueOf(HKEY_CURRENT_USER, rux::kEngineKey, "DirectX"), kDrawletEntry);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kRuxGLEntry));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kDrawletEntry));
}

using CanUnloadNow = HRESULT (*)();

TEST_F(EngineServerTest, EntryObjectIsCreatedByTheClassIdInTheEngineKey)
{
    // The object each engine key value names is created, used and released, and its library must
    // then be free to unload.
    for (const char* engine : {"OpenGL", "DirectX"}) {
        SCOPED_TRACE(engine);
        const std::optional<std::string> clsidText = ValueOf(HKEY_CURRENT_USER, rux::kEngineKey, engine);
        ASSERT_TRUE(clsidText);
        CLSID clsid{};
        // The value's text must parse as a class id.
        ASSERT_EQ(CLSIDFromString(clsidText->c_str(), &clsid), S_OK);

        vell::ComPtr<IVellDraw> entry;
        ASSERT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVellDraw, entry.ReleaseAndGetVoidAddressOf()),
            S_OK);
        const std::string path =
            engine == std::string("OpenGL") ? vell::test::paths::RuxGLServer() : vell::test::paths::DrawletServer();
        // RTLD_NOLOAD succeeds only when the library is already loaded, which shows
        // CoCreateInstance loaded it in-process. The handle this returns is balanced by dlclose
        // below.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        const auto canUnloadNow = reinterpret_cast<CanUnloadNow>(::dlsym(library, "DllCanUnloadNow"));
        ASSERT_NE(canUnloadNow, nullptr);
        // While the entry object lives, the library must refuse to unload.
        EXPECT_EQ(canUnloadNow(), S_FALSE);

        ASSERT_EQ(entry->Initialize(), S_OK);
        vell::ComPtr<IVellDraw2D> draw2D;
        vell::ComPtr<IVellDraw3D> draw3D;
        EXPECT_EQ(entry->GetVellDraw2D(draw2D.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(entry->GetVellDraw3D(draw3D.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(draw2D && draw3D);
        void* refused = nullptr;
        // The 2D interface is handed out only through GetVellDraw2D, never through QueryInterface.
        EXPECT_EQ(entry->QueryInterface(IID_IVellDraw2D, &refused), E_NOINTERFACE);
        ULONG sixteen[16] = {};
        EXPECT_EQ(entry->SetPalette(sixteen, 16), S_OK);
        EXPECT_EQ(entry->Shutdown(), S_OK);

        // Every reference is released before asking again, so the count of live objects reaches
        // zero.
        draw2D.Reset();
        draw3D.Reset();
        entry.Reset();
        // With no objects left, the library may unload.
        EXPECT_EQ(canUnloadNow(), S_OK);
        ::dlclose(library);

        // An outer object is refused before it is ever called.
        IUnknown* outer = reinterpret_cast<IUnknown*>(&clsid);
        // Must stay null when creation is refused.
        IUnknown* aggregated = nullptr;
        EXPECT_EQ(
            CoCreateInstance(clsid, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&aggregated)),
            CLASS_E_NOAGGREGATION);
        EXPECT_EQ(aggregated, nullptr);
    }
}

} // namespace
