/*
 * Builds the dock that drives the simulated logger's cone. Checkable Push, Hold and Pull buttons
 * set its motion, a spin box sets its speed, and a label shows its depth. Each button first sets
 * the logger's motion, then ShowMotion reads the motion back and sets every check state from it,
 * so the buttons follow the logger rather than the click. A 250 ms timer keeps the depth label
 * current while the cone moves.
 */
#include "app/SimulatedRigPanel.h"
#include "display/QtText.h"

#include "SimulatedLogger.h"
#include "SimulatedLoggerPort.h"

#include "base/Translate.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace terravox {

TSimulatedRigPanel::TSimulatedRigPanel(loggersim::TSimulatedLogger& logger, QWidget* parent)
    : QDockWidget(Text("Simulated rig"), parent), FLogger(logger) {
    setObjectName(QStringLiteral("SimulatedRig"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    const auto button = [body, row](const char* caption, const char* name) {
        auto* b = new QPushButton(Text(caption), body);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        row->addWidget(b);
        return b;
    };
    FPush = button("Push", "PushButton");
    FHold = button("Hold", "HoldButton");
    FPull = button("Pull", "PullButton");
    connect(FPush, &QPushButton::clicked, this, [this] { Push(); });
    connect(FHold, &QPushButton::clicked, this, [this] { Hold(); });
    connect(FPull, &QPushButton::clicked, this, [this] { Pull(); });
    row->addWidget(new QLabel(Text("Speed:"), body));
    FSpeed = new QDoubleSpinBox(body);
    FSpeed->setObjectName(QStringLiteral("SpeedBox"));
    FSpeed->setRange(0.1, 10.0);
    FSpeed->setSingleStep(0.1);
    FSpeed->setDecimals(1);
    FSpeed->setSuffix(QStringLiteral(" cm/s"));
    FSpeed->setValue(2.0);
    connect(FSpeed, &QDoubleSpinBox::valueChanged, this, [this](double v) { FLogger.SetSpeed(v); });
    row->addWidget(FSpeed);
    FDepth = new QLabel(body);
    FDepth->setObjectName(QStringLiteral("RigDepth"));
    FDepth->setMinimumWidth(120);
    row->addWidget(FDepth);
    row->addStretch(1);
    setWidget(body);

    // The connection was made after setValue(2.0), so the logger has not been given the starting
    // speed yet; this passes it on.
    FLogger.SetSpeed(FSpeed->value());
    FRefresh = new QTimer(this);
    FRefresh->setInterval(250);
    connect(FRefresh, &QTimer::timeout, this, [this] { FDepth->setText(DepthText()); });
    FRefresh->start();
    ShowMotion();
}

TSimulatedRigPanel* TSimulatedRigPanel::ForPort(ISerialPort& port, QWidget* parent) {
    // Any other port gives nullptr and no panel; the new panel gets `parent` as its Qt parent.
    auto* simulated = dynamic_cast<loggersim::TSimulatedLoggerPort*>(&port);
    if (simulated == nullptr)
        return nullptr;
    return new TSimulatedRigPanel(simulated->Logger(), parent);
}

void TSimulatedRigPanel::UseCone(const TCpt& cone) {
    FLogger.SetCone(loggersim::TConeResponse::ForCone(cone));
}

void TSimulatedRigPanel::Push() {
    FLogger.SetMotion(loggersim::TRigMotion::rmPushing);
    ShowMotion();
}

void TSimulatedRigPanel::Hold() {
    FLogger.SetMotion(loggersim::TRigMotion::rmHolding);
    ShowMotion();
}

void TSimulatedRigPanel::Pull() {
    FLogger.SetMotion(loggersim::TRigMotion::rmPulling);
    ShowMotion();
}

// Goes through the spin box, whose valueChanged connection passes the speed on to the logger; the
// box first clamps the value to 0.1 to 10.0.
void TSimulatedRigPanel::SetSpeed(double cmPerS) {
    FSpeed->setValue(cmPerS);
}

QString TSimulatedRigPanel::DepthText() const {
    // Centimetres are shown as metres with two decimals: a DepthCm of 1234 gives "Cone at 12.34
    // m".
    return Text("Cone at") + QStringLiteral(" %1 m").arg(FLogger.DepthCm() / 100.0, 0, 'f', 2);
}

void TSimulatedRigPanel::ShowMotion() {
    const loggersim::TRigMotion motion = FLogger.Motion();
    FPush->setChecked(motion == loggersim::TRigMotion::rmPushing);
    // rmStanding, which no button here sets, also checks Hold.
    FHold->setChecked(motion == loggersim::TRigMotion::rmStanding ||
                      motion == loggersim::TRigMotion::rmHolding);
    FPull->setChecked(motion == loggersim::TRigMotion::rmPulling);
    // The depth is redrawn here too, so a motion change shows at once rather than at the next
    // timer tick.
    FDepth->setText(DepthText());
}

} // namespace terravox
