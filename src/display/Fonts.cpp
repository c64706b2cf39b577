/*
 * Resolves the program's two font families once per process. Each function walks its preference
 * list against the installed families, ignoring case, and falls back to the platform's general
 * font. The function-local statics cache that answer, so families installed later go unnoticed.
 * CalibriFont builds a sized QFont from the first family.
 */
#include "display/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace terravox {
namespace {

QString FirstInstalled(const QStringList& families) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    // This is reached only when no listed family is installed.
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString CalibriFamily() {
    // The static is initialised once, on first call, and later calls return the cached name.
    static const QString family =
        FirstInstalled({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
    return family;
}

QString ArialFamily() {
    static const QString family =
        FirstInstalled({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                        QStringLiteral("DejaVu Sans")});
    return family;
}

QFont CalibriFont(int size, bool pixels) {
    QFont font(CalibriFamily());
    if (pixels)
        font.setPixelSize(size);
    else
        font.setPointSize(size);
    return font;
}

} // namespace terravox
