// pmldesigner: the designer host.
//
//   pmldesigner [--package LIBRARY]... [PROJECT]
//
// PROJECT is a directory of form files or a project file (*.pmlproj, one
// form file a line). Without --package the host loads the Phrasemill
// package libpmld3.so beside it, else from the installation's library
// directory.
#include "DesignerWindow.h"
#include "ErrorReport.h"
#include "Packages.h"
#include "Project.h"

#include <rtl/ToolServices.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QStringList packages;
    QString project;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--package" && i + 1 < arguments.size()) {
            packages << arguments[++i];
        } else if (arguments[i] == "--help" || arguments[i] == "-h") {
            std::printf("usage: pmldesigner [--package LIBRARY]... [PROJECT]\n");
            return 0;
        } else if (project.isEmpty()) {
            project = arguments[i];
        } else {
            std::fprintf(stderr, "pmldesigner: more than one project: %s\n", qPrintable(arguments[i]));
            return 2;
        }
    }
    // The build keeps the package beside the host, an installation in the
    // library directory next to bin/.
    if (packages.isEmpty()) {
        const QDir here(QCoreApplication::applicationDirPath());
        const QString beside = here.filePath("libpmld3.so");
        const QString installed = here.filePath("../" CMAKE_INSTALL_LIBDIR "/libpmld3.so");
        packages << (QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed);
    }

    // The packages see the environment from their first line on.
    Designer::TProjectServices services;
    rtl::ToolServices = &services;
    int status = 0;
    {
        Designer::TPackages loaded;
        for (const QString& package : packages) {
            try {
                loaded.Load(package.toStdString());
            } catch (const std::exception& error) {
                std::fprintf(stderr, "pmldesigner: %s\n", error.what());
                status = 1;
            }
        }
        Designer::TDesignerWindow window(loaded, services);
        window.show();
        if (!project.isEmpty())
            window.OpenProject(project.toStdString());
        status = application.exec() != 0 ? 1 : status;
    }
    rtl::ToolServices = nullptr;
    return status;
}
