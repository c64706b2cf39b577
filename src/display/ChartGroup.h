#pragma once

// Behaviour across the charts of a sounding window: the five cone charts keep
// one depth window, the three magnetometer charts another, and both scale
// their values by Ctrl+wheel (and the magnetometer charts by keys).

#include "display/ChartScaling.h"

#include <QObject>

#include <array>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace terravox {

class TCpt;
class TDepthChart;

class TConeChartGroup : public QObject {
    Q_OBJECT
public:
    // qc, fs, U, Rf, IRes.
    TConeChartGroup(std::array<TDepthChart*, 5> charts, QObject* parent);

    void SetDepthAxes(double minimum, double maximum);
    // Moves the depth window of the five charts by `metres` (down when positive).
    void ScrollVertical(double metres);
    bool ScrollTimerActive() const;

    // Swipes on the qc chart, also reached from its gesture events.
    void SwipeLeft();
    void SwipeRight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDepthChart* ChartOf(QObject* watched) const;
    void SyncDepthFrom(TDepthChart& source);
    bool HandleGesture(QEvent* event);

    std::array<TDepthChart*, 5> FCharts;
    QTimer* ScrollTimer = nullptr;
};

class TMagChartGroup : public QObject {
    Q_OBJECT
public:
    // X, Y, Z.
    TMagChartGroup(std::array<TDepthChart*, 3> charts, QObject* parent);

    void SetDepthAxes(double minimum, double maximum);
    double mag_FS_Cnst = 5.0;
    // Follows the _dif identities when the sounding holds MagX2, else MagX/Y/Z.
    void DefaultMagnetoSignalCentering(const TCpt& sounding);
    // One 200 ms step of the window's MagChartTimer.
    void MagChartTimerTick(const TCpt& sounding);
    // Chart 1, 2 or 3 held with an arrow key (Qt::Key_Left/Right/Up/Down).
    // False when nothing changed.
    bool ChartMovingScaling(int chartNumber, int arrowKey);

    TSignalIdent MagXSignalIDentSource = TSignalIdent::MagX;
    TSignalIdent MagYSignalIDentSource = TSignalIdent::MagY;
    TSignalIdent MagZSignalIDentSource = TSignalIdent::MagZ;
    double EnterAndGetValueMovingAveMagX(double value);
    double EnterAndGetValueMovingAveMagY2(double value);
    double EnterAndGetValueMovingAveMagZ2(double value);

    bool SyncTimerActive() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int IndexOf(QObject* watched) const;
    void CentreChart(int index, double average);

    std::array<TDepthChart*, 3> FCharts;
    std::array<TMagMovingAverage, 3> FAverages;
    QTimer* FSyncTimer = nullptr;
};

} // namespace terravox
