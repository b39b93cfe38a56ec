// Tests of in-process controls: a registry of the test's own that vregsvr child processes share
// through the environment, registering a library with vregsvr, reading what it wrote, and a sink
// advised on a control's events for a scope.
#pragma once

#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/qt/OleControl.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vell::test {

inline std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

inline std::string GuidText(const GUID& guid)
{
    return std::string(vell::GuidToString(guid).GetString());
}

// A value under HKEY_CLASSES_ROOT: nullopt when the key is missing, empty when the key exists without
// the value.
inline std::optional<std::string> ClassesRootValue(const std::string& keyPath, const char* name = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char buffer[1024] = {};
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    const LONG read = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return std::string();
    return std::string(buffer);
}

// One value a registration writes; `expected` as ClassesRootValue answers it.
struct RegistryRow {
    const char* what;
    std::string key;
    const char* name;
    std::string expected;
};

inline void ExpectRegistryRows(const std::vector<RegistryRow>& rows)
{
    for (const RegistryRow& row : rows)
        EXPECT_EQ(ClassesRootValue(row.key, row.name), std::optional<std::string>(row.expected)) << row.what;
}

inline void ExpectRegistryRowsGone(const std::vector<RegistryRow>& rows)
{
    for (const RegistryRow& row : rows)
        EXPECT_EQ(ClassesRootValue(row.key, row.name), std::nullopt) << row.what;
}

// Calls the server entry point `entry` (DllRegisterServer, DllUnregisterServer) of the library in this
// process; E_UNEXPECTED when the library or the entry cannot be found.
inline HRESULT CallServerEntry(const char* library, const char* entry)
{
    void* loaded = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!loaded)
        return E_UNEXPECTED;
    using Entry = HRESULT (*)();
    const auto function = reinterpret_cast<Entry>(dlsym(loaded, entry));
    const HRESULT result = function ? function() : E_UNEXPECTED;
    dlclose(loaded);
    return result;
}

// The object of `clsid`, created as a container creates it.
inline vell::ComPtr<IDispatch> CreateByClassId(REFCLSID clsid)
{
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch)),
              S_OK);
    return vell::ComPtr<IDispatch>::Adopt(dispatch);
}

inline vell::ComPtr<IVellControl> ControlOf(IDispatch* dispatch)
{
    IVellControl* control = nullptr;
    EXPECT_EQ(dispatch->QueryInterface(IID_IVellControl, reinterpret_cast<void**>(&control)), S_OK);
    return vell::ComPtr<IVellControl>::Adopt(control);
}

// Registers (or, with `unregister`, removes) `library` with the tool `vregsvr`; the tool's exit code,
// -1 when it did not exit.
inline int RunRegsvr(const char* vregsvr, const char* library, bool unregister = false)
{
    const std::string command
        = Quoted(vregsvr) + (unregister ? " -u " : " ") + Quoted(library) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// For the life of the object: a fresh registry directory for the running test, named after `prefix`,
// and COM initialised; servers loaded meanwhile are freed at the end.
class ScratchRegistry {
public:
    explicit ScratchRegistry(const std::string& prefix)
        : m_scratch(prefix)
        , m_directory(m_scratch.Path())
    {
        ::setenv("VELLICHORD_REGISTRY", m_directory.c_str(), 1);
        vell::SetRegistryDirectory(CString(m_directory.c_str()));
        CoInitialize(nullptr);
    }
    ~ScratchRegistry()
    {
        CoFreeUnusedLibraries();
        CoUninitialize();
        vell::SetRegistryDirectory(CString());
        ::unsetenv("VELLICHORD_REGISTRY");
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    const std::filesystem::path& Directory() const { return m_directory; }

    // Points this process's registry below a file, where nothing can be written.
    void Block() const
    {
        const std::filesystem::path blocked = m_directory / "blocked";
        if (std::FILE* file = std::fopen(blocked.c_str(), "w"))
            std::fclose(file);
        vell::SetRegistryDirectory(CString((blocked / "registry").c_str()));
    }

private:
    // Removed after the registry has let go of it.
    vell::test::TemporaryDirectory m_scratch;
    std::filesystem::path m_directory;
};

// Advises `sink` on the control's event interface `events` for the life of the object.
class EventConnection {
public:
    EventConnection(IDispatch* control, IDispatch* sink, REFIID events)
    {
        IConnectionPointContainer* container = nullptr;
        EXPECT_EQ(control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
        EXPECT_EQ(container->FindConnectionPoint(events, &m_point), S_OK);
        container->Release();
        EXPECT_EQ(m_point->Advise(sink, &m_cookie), S_OK);
    }
    ~EventConnection()
    {
        m_point->Unadvise(m_cookie);
        m_point->Release();
    }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

private:
    IConnectionPoint* m_point = nullptr;
    DWORD m_cookie = 0;
};

} // namespace vell::test
