// The hourglass over a long loop: Qt's override cursor for the scope's
// lifetime, restored on every path out of it.
#pragma once

#include <QGuiApplication>

namespace PmlEdit {

class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace PmlEdit
