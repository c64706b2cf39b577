#pragma once

// Finding the page's widgets by the object names the window and tests use.

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace terravox::testing {

template <typename W> W* Find(QWidget& page, const char* name) {
    W* widget = page.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace terravox::testing
