// How the host tells the user that something failed: a message box by
// default; tests install a handler that records the message instead.
#pragma once

#include <QString>

#include <functional>

namespace Designer {

using TErrorHandler = std::function<void(const QString& Message)>;

// The handler in force; SetErrorHandler({}) restores the message box.
void SetErrorHandler(TErrorHandler Handler);
void ReportError(const QString& Message);

} // namespace Designer
