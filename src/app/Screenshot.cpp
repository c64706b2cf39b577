/*
 * Saves a widget's rendering as a PNG; if the folder cannot be made, nothing is rendered.
 */
#include "app/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

namespace terravox {

bool SaveWidgetScreenshot(QWidget& widget, const QString& fileName) {
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    return widget.grab().save(fileName, "PNG");
}

} // namespace terravox
