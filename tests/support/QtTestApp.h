#pragma once

#include <QApplication>

namespace terravox::testing {

// The application object of the test process, made by the tests' main() on the
// offscreen platform so the tests need no display.
inline QApplication& TestApp() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace terravox::testing
