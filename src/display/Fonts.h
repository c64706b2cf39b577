#pragma once

#include <QFont>
#include <QString>

namespace terravox {

// The program's fonts are named "Calibri" and "Arial"; on machines without
// them a metric-compatible family keeps texts the width the layout expects,
// else the platform's sans font.
QString CalibriFamily();
QString ArialFamily();

// "Calibri" at a point size, or at a pixel height when `pixels` is set.
QFont CalibriFont(int size, bool pixels = false);

} // namespace terravox
