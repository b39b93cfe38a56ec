// The program: the settings and the shared pens live around the application object, which starts
// the program inside the Qt application and runs its message loop.
#include "app/CGD_ResourceManager.h"
#include "app/CVellich_DesignApp.h"
#include "model/CDS_Properties.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/ToolkitThreads.h"
#include "platform/qt/Wnd.h"

#include <QAbstractEventDispatcher>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Exit code of a start the program cannot serve.
constexpr int kNotServed = 2;

// For runs that time start-up (bench/StartupBench.cpp sets VELL_STARTUP_PROBE): once the event
// loop first runs out of work, the main window is painted with the projects the start asked for,
// and a line with its title says so on standard output.
void ReportWhenStartedUp(CWinApp& application)
{
    if (std::getenv("VELL_STARTUP_PROBE") == nullptr)
        return;
    // Queued behind the open requests that InitInstance left for the loop.
    QMetaObject::invokeMethod(
        qApp,
        [&application] {
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                           qApp, [connection, &application] {
                                               QObject::disconnect(*connection);
                                               CString title;
                                               if (application.m_pMainWnd != nullptr)
                                                   application.m_pMainWnd->GetWindowText(title);
                                               std::printf("started up: %s\n", title.GetString());
                                               std::fflush(stdout);
                                           });
        },
        Qt::QueuedConnection);
}

} // namespace

int main(int argc, char** argv)
{
    CDS_Properties settings;
    CGD_ResourceManager resources;
    CVellich_DesignApp application;
    application.SetCommandLine(argc, argv);
    CCommandLineInfo commandLine;
    application.ParseCommandLine(commandLine);
    // Nothing in another process can reach the program's objects: started for such a client, it
    // would wait without a window for one that never comes.
    if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated) {
        std::fputs("vellichord: started for an automation client (--embedding or --automation), but this "
                   "program serves no clients in other processes; ending.\n",
                   stderr);
        return kNotServed;
    }
    int code = 0;
    {
        vell::ToolkitApplication toolkit(argc, argv);
        vell::KeepNumbersInCLocale();
        vell::InstallQtUiServices();
        if (application.InitInstance()) {
            ReportWhenStartedUp(application);
            code = application.Run();
        } else {
            code = application.ExitInstance();
        }
    }
    vell::AwaitToolkitPoolThreadsEnded();
    return code;
}
