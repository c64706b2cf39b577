#pragma once

// The program's texts on widgets come from its own catalogue (terravox::tr),
// not from Qt's translation system; its colours are stored red-first.

#include "base/Color.h"
#include "base/Translate.h"

#include <QColor>
#include <QString>

namespace terravox {

inline QString Text(const char* english) {
    return QString::fromStdString(terravox::tr(english));
}

inline QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Gives a widget the name tests and the end-to-end run find it by.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace terravox
