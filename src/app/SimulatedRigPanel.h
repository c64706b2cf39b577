#pragma once

#include <QDockWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTimer;

namespace terravox {

class ISerialPort;
class TCpt;

namespace loggersim {
class TSimulatedLogger;
}

// "Simulated rig": moves the cone of the simulated logger, so a sounding can
// be recorded without a rig. Shown only when the logger is the simulated one.
class TSimulatedRigPanel : public QDockWidget {
    Q_OBJECT

public:
    TSimulatedRigPanel(loggersim::TSimulatedLogger& logger, QWidget* parent = nullptr);
    // The panel for `port` when it is the simulated logger, else nullptr.
    static TSimulatedRigPanel* ForPort(ISerialPort& port, QWidget* parent);

    void Push();
    void Hold();
    void Pull();
    void SetSpeed(double cmPerS);
    // The simulated cone reads the soil through `cone`'s calibrations.
    void UseCone(const TCpt& cone);
    QString DepthText() const;

private:
    void ShowMotion();

    loggersim::TSimulatedLogger& FLogger;
    QPushButton* FPush;
    QPushButton* FHold;
    QPushButton* FPull;
    QDoubleSpinBox* FSpeed;
    QLabel* FDepth;
    QTimer* FRefresh;
};

} // namespace terravox
