// The program: the settings and the shared pens live around the application object, which starts
// the program inside the Qt application and runs its message loop.
#include "app/CGD_ResourceManager.h"
#include "app/CVellich_DesignApp.h"
#include "model/CDS_Properties.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiServices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    CDS_Properties settings;
    CGD_ResourceManager resources;
    CVellich_DesignApp application;
    QApplication toolkit(argc, argv);
    vell::KeepNumbersInCLocale();
    vell::InstallQtUiServices();
    application.SetCommandLine(argc, argv);
    if (!application.InitInstance())
        return application.ExitInstance();
    return application.Run();
}
