// One 3D control with its window, on the recording engine and with the data object registered, in a
// registry of its own under a temporary folder: what the control's fuzz targets feed their inputs to.
#pragma once

#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "testsupport/TestPaths.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"

#include <QApplication>

#include <dlfcn.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace trivista {

namespace control_fuzz {

// Registers an in-process server of this process's registry, as vregsvr would.
inline void Register(const char* library)
{
    void* loaded = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    auto* registerServer = loaded ? reinterpret_cast<HRESULT (*)()>(dlsym(loaded, "DllRegisterServer")) : nullptr;
    if (!registerServer || FAILED(registerServer()))
        std::abort();
}

class Harness {
public:
    explicit Harness(const char* name)
    {
        std::snprintf(m_name, sizeof m_name, "%s", name);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_application = new QApplication(m_argc, m_argv);
        m_folder = vell::test::RunDirectory(m_name).string();
        ::setenv("VELLICHORD_REGISTRY", m_folder.c_str(), 1);
        vell::SetRegistryDirectory(CString(m_folder.c_str()));
        // Every box takes its default button; nothing waits for a user.
        vell::SetMessageBoxService([](const vell::MessageBoxRequest&) { return IDOK; });
        CoInitialize(nullptr);
        Register(vell::test::paths::FakeEngineServer());
        Register(vell::test::paths::TrivdataServer());
        CRegistryKey key;
        key.Open(CString());
        key.SetString("Engine", vell::GuidToString(CLSID_FakeEngine));
        key.SetString("EngineName", "Fake");

        if (!m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            std::abort();
        m_control = new CUI_TrivistaCtrl;
        m_control->AddRef();
        HWND window = nullptr;
        if (FAILED(m_control->CreateControlWindow(m_frame.GetSafeHwnd(), CRect(0, 0, 600, 400), 7,
                                                  WS_CHILD | WS_VISIBLE, "Trivista", &window)))
            std::abort();
    }

    CUI_TrivistaCtrl* Control() const { return m_control; }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // The bytes as the file of that name in the harness's folder, replacing what stood there; its path.
    std::string WriteFile(const char* name, const std::uint8_t* data, std::size_t size) const
    {
        const std::string path = Path(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

private:
    int m_argc = 1;
    char m_name[32] = {};
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_application = nullptr;
    std::string m_folder;
    CWnd m_frame;
    CUI_TrivistaCtrl* m_control = nullptr;
};

// Built once and kept for the whole run, as the window system may not go and come back.
inline Harness& TheHarness(const char* name)
{
    static Harness* harness = new Harness(name);
    return *harness;
}

} // namespace control_fuzz

} // namespace trivista
