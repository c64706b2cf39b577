#pragma once

#include <QString>

class QWidget;

namespace terravox {

// Renders a widget into a PNG file, creating its folder; false when the file
// could not be written.
bool SaveWidgetScreenshot(QWidget& widget, const QString& fileName);

} // namespace terravox
