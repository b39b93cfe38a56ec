// trivista_viewer [FILE.tvx]: a small window around the 3D graph control, to try the control as a
// container's user meets it. The control, the data object and the engines come from the servers
// registered in the user's registry (scripts/run-viewer registers them).
#include "trivista/viewer/CViewerFrame.h"

#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/ToolkitThreads.h"
#include "platform/qt/WinApp.h"


namespace trivista {

namespace {

class CViewerApp : public CWinApp {
public:
    CViewerApp()
        : CWinApp("Trivista Viewer")
    {
    }

    BOOL InitInstance() override
    {
        CoInitialize(nullptr);
        auto* frame = new CViewerFrame;
        if (!frame->CreateViewer()) {
            if (frame->GetSafeHwnd())
                frame->DestroyWindow();
            else
                delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        // A settings file the registry refused while the viewer started is said once.
        for (const CString& notice : vell::TakeRegistryNotices())
            AfxMessageBox(notice, MB_OK | MB_ICONWARNING);
        // The first argument that is no switch is the file to show.
        for (int i = 0; i < CommandLineArgs().GetSize(); ++i) {
            const CString& argument = CommandLineArgs()[i];
            if (!argument.IsEmpty() && argument[0] != '-') {
                frame->OpenDataFile(argument);
                break;
            }
        }
        return TRUE;
    }

    int ExitInstance() override
    {
        const int code = CWinApp::ExitInstance();
        CoFreeUnusedLibraries();
        CoUninitialize();
        return code;
    }
};

} // namespace

} // namespace trivista

using namespace trivista;

int main(int argc, char** argv)
{
    CViewerApp application;
    int code = 1;
    {
        vell::ToolkitApplication toolkit(argc, argv);
        vell::KeepNumbersInCLocale();
        vell::InstallQtUiServices();
        application.SetCommandLine(argc, argv);
        if (application.InitInstance())
            code = application.Run();
        else
            application.ExitInstance();
    }
    vell::AwaitToolkitPoolThreadsEnded();
    return code;
}
