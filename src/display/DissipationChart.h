#pragma once

// The dissipation test's chart: pore pressure (and qc) against time on a
// logarithmic axis.

#include <QString>
#include <QtCharts/QChartView>

QT_BEGIN_NAMESPACE
class QLineSeries;
class QLogValueAxis;
class QValueAxis;
QT_END_NAMESPACE

namespace terravox {

class TDissipationChart : public QChartView {
    Q_OBJECT
public:
    explicit TDissipationChart(QWidget* parent = nullptr);

    int Tag() const { return 1; }

    void AddPPPoint(double Sec, double UValue);
    // `depthValue` is the sounding's depth value; the first point of a test
    // shows it divided by 100 as U0.
    void AddPP_qcPoint(double Sec, double UValue, double qc, double depthValue);
    void ScaleLeftAxis(double Value);
    void Viewqc_ppd(bool Enable);
    void ClearPPDChart();

    double MaxValueU = 0.0;
    double MinValueU = 0.0;
    double UbeginValue = 0.0;
    bool FirtsUValue = true;

    // Points on the curves; those at 0 s or before are not drawn.
    int PorePressurePointCount() const;
    int qcPointCount() const;
    double LeftAxisMin() const;
    double LeftAxisMax() const;
    void SetLeftAxisRange(double minimum, double maximum);
    bool qcAxisVisible() const;

signals:
    // Status-bar panels: 3 "U0: ...", 4 "Umax: ...", 5 "Umin: ...".
    void panelText(int panel, const QString& text);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QLineSeries* FPorePressure = nullptr;
    QLineSeries* Fqc = nullptr;
    QLogValueAxis* FTimeAxis = nullptr;
    QValueAxis* FLeftAxis = nullptr;
    QValueAxis* FRightAxis = nullptr;
};

} // namespace terravox
