/*
 * Keeps one process-wide error handler in a function-local static and passes each reported message
 * to it, or shows a warning box when none is set.
 */
#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

namespace Designer {

namespace {

TErrorHandler& Handler()
{
    static TErrorHandler handler;
    return handler;
}

} // namespace

void SetErrorHandler(TErrorHandler NewHandler)
{
    Handler() = std::move(NewHandler);
}

void ReportError(const QString& Message)
{
    if (Handler())
        Handler()(Message);
    else
        QMessageBox::warning(QApplication::activeWindow(), "Phrasemill Designer", Message);
}

} // namespace Designer
