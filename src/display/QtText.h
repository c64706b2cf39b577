#pragma once

// The program's texts on widgets come from its own catalogue (terravox::tr),
// not from Qt's translation system.

#include "base/Translate.h"

#include <QString>

namespace terravox {

inline QString Text(const char* english) {
    return QString::fromStdString(terravox::tr(english));
}

// Gives a widget the name tests and the end-to-end run find it by.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace terravox
