/*
 * Builds the "Information" dialog in a fixed-size vertical layout. It holds a picture painted at
 * run time by DrawPicture, the version text passed in, read-only contact text and a "&Close"
 * button. The dialog installs itself as the event filter of its own picture label, so a mouse
 * release on the picture accepts the dialog, as "&Close" does.
 */
#include "app/InformationBox.h"

#include "display/Fonts.h"

#include "base/Translate.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace terravox {

namespace {

// A cone above a sounding curve: the picture of the box, drawn so the
// program ships no image file for it.
QPixmap DrawPicture() {
    // The picture is 360 by 140 pixels, and the gradient fill covers every pixel before anything
    // is drawn on it.
    QPixmap picture(360, 140);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0, QColor(166, 202, 240));
    sky.setColorAt(1, Qt::white);
    painter.fillRect(picture.rect(), sky);
    // Antialiasing is turned on after the fill, so it applies only to the curve, the cone and the
    // text.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::blue, 2));
    // Each array has five points, which matches the count passed to drawPolyline and drawPolygon.
    const QPointF curve[] = {{20, 20}, {40, 45}, {30, 70}, {60, 95}, {45, 120}};
    painter.drawPolyline(curve, 5);
    painter.setBrush(Qt::darkGray);
    painter.setPen(Qt::NoPen);
    const QPointF cone[] = {{90, 40}, {102, 40}, {102, 100}, {96, 118}, {90, 100}};
    painter.drawPolygon(cone, 5);
    painter.setPen(Qt::darkBlue);
    painter.setFont(CalibriFont(30, true));
    // Both texts sit right of the cone, at x 120 and 230 pixels wide, one above the other.
    painter.drawText(QRect(120, 30, 230, 50), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Terravox"));
    painter.setFont(CalibriFont(14, true));
    painter.drawText(QRect(120, 80, 230, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(terravox::tr("Cone penetration testing")));
    return picture;
}

} // namespace

TInformationBox::TInformationBox(const QString& versionText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Terravox"));
    setObjectName(QStringLiteral("InformationBox"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(DrawPicture());
    // The dialog filters its picture's events; eventFilter below turns a click on the picture into
    // accept().
    picture->installEventFilter(this);
    FPicture = picture;
    layout->addWidget(picture);
    auto* version = new QLabel(versionText, this);
    version->setObjectName(QStringLiteral("Version"));
    layout->addWidget(version);
    auto* contact = new QPlainTextEdit(this);
    contact->setReadOnly(true);
    contact->setPlainText(QString::fromStdString(terravox::tr(
        "Terravox field acquisition software\n"
        "Support: ask the office that issued your instruments and calibration files.")));
    contact->setFixedHeight(70);
    layout->addWidget(contact);
    auto* close = new QPushButton(QString::fromStdString(terravox::tr("&Close")), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // SetFixedSize sizes the dialog to its contents and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TInformationBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FPicture && event->type() == QEvent::MouseButtonRelease) {
        accept();
        // Returning true consumes the release, so the label itself never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace terravox
