// pmldesigner: the designer host.
//
//   pmldesigner [--package LIBRARY]... [PROJECT]
//
// PROJECT is a directory of form files or a project file (*.pmlproj, one
// form file a line). Without --package the host loads the Phrasemill
// package beside it (libpmld3.so).
#include "DesignerWindow.h"
#include "ErrorReport.h"
#include "Packages.h"
#include "Project.h"

#include <rtl/ToolServices.h>

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char* argv[]) {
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
    if (packages.isEmpty())
        packages << QDir(QCoreApplication::applicationDirPath()).filePath("libpmld3.so");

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
