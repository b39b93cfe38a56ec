// Feeds arbitrary bytes to the 3D control as a graph file: one control with its window, on the
// recording engine and with the data object registered, loads every input. A load goes through whole
// or is refused with the control exactly as it was; what loaded stores again, and that file loads.
#include "trivista/CRegistryKey.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/tests/FakeEngineLog.h"
#include "testsupport/TestPaths.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/com/Com.h"

#include <QApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Registers an in-process server of this process's registry, as vregsvr would.
void Register(const char* library)
{
    void* loaded = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    auto* registerServer = loaded ? reinterpret_cast<HRESULT (*)()>(dlsym(loaded, "DllRegisterServer")) : nullptr;
    if (!registerServer || FAILED(registerServer()))
        std::abort();
}

class Harness {
public:
    Harness()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_application = new QApplication(m_argc, m_argv);
        char folder[] = "/tmp/control_archive_fuzz.XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        m_folder = folder;
        ::setenv("VELLICHORD_REGISTRY", folder, 1);
        vell::SetRegistryDirectory(CString(folder));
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

private:
    int m_argc = 1;
    char m_name[32] = "control_archive_fuzz";
    char* m_argv[2] = {m_name, nullptr};
    QApplication* m_application = nullptr;
    std::string m_folder;
    CWnd m_frame;
    CUI_TrivistaCtrl* m_control = nullptr;
};

Harness& TheHarness()
{
    // Built once and kept for the whole run, as the window system may not go and come back.
    static Harness* harness = new Harness;
    return *harness;
}

Bytes Stored(CUI_TrivistaCtrl* control)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CPropExchange exchange(ar);
        control->DoPropExchange(&exchange);
        control->Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    Harness& harness = TheHarness();
    CUI_TrivistaCtrl* control = harness.Control();
    const std::string input = harness.Path("input.3do");
    WriteFile(input, data, size);
    const Bytes before = Stored(control);
    if (!control->LoadSerialize(input.c_str())) {
        if (Stored(control) != before)
            std::abort();
        return 0;
    }
    const std::string again = harness.Path("again.3do");
    if (!control->SaveSerialize(again.c_str()) || !control->LoadSerialize(again.c_str()))
        std::abort();
    return 0;
}
