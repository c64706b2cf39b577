/*
 * Shows a frameless, half-transparent warning window made of two bold red labels: a large title
 * over a smaller message, centred and word-wrapped. ShowCableProblem replaces both texts on every
 * call. It centres the window on the primary screen and shows it only when the window is hidden,
 * so repeated calls update the words without moving the window. HideCableProblem hides it, and
 * IsShowing, Title and Message read back what the window currently shows.
 */
#include "app/CableProblemWindow.h"

// QObject has a tr() of its own; the program's texts go through terravox::tr().
#include "base/Translate.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace terravox {
namespace {

// The title and message labels differ only in point size; both are bold, red, centred and wrapped.
QLabel* MakePanel(QWidget* parent, int pointSize) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

} // namespace

TCableProblemWindow::TCableProblemWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FTitleLabel(MakePanel(this, 48)), FMessageLabel(MakePanel(this, 20)) {
    setWindowTitle(QString::fromStdString(terravox::tr("Noodstop")));
    // Never modal and never takes the focus: the zero readings and the test
    // go on while the warning is up.
    setWindowModality(Qt::NonModal);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Opacity 150 of 255 leaves the window a little more than half opaque.
    setWindowOpacity(150.0 / 255.0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTitleLabel);
    layout->addWidget(FMessageLabel);
    resize(900, 320);
}

void TCableProblemWindow::ShowCableProblem(const std::string& title, const std::string& message) {
    FTitleLabel->setText(QString::fromStdString(title));
    FMessageLabel->setText(QString::fromStdString(message));
    // A window that is already up keeps its place; only the texts change.
    if (isVisible())
        return;
    // Without a primary screen, the window appears wherever it last was.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void TCableProblemWindow::HideCableProblem() {
    hide();
}

bool TCableProblemWindow::IsShowing() const {
    return isVisible();
}

QString TCableProblemWindow::Title() const {
    return FTitleLabel->text();
}

QString TCableProblemWindow::Message() const {
    return FMessageLabel->text();
}

} // namespace terravox
