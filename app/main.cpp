// The program: the settings and the shared pens live around the application object, which starts
// the program inside the Qt application and runs its message loop.
#include "app/CGD_ResourceManager.h"
#include "app/CVellich_DesignApp.h"
#include "model/CDS_Properties.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiServices.h"

#include <QApplication>

#include <cstdio>

namespace {

// Exit code of a start the program cannot serve.
constexpr int kNotServed = 2;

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
    QApplication toolkit(argc, argv);
    vell::KeepNumbersInCLocale();
    vell::InstallQtUiServices();
    if (!application.InitInstance())
        return application.ExitInstance();
    return application.Run();
}
