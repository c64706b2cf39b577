#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace terravox {

// The inclination target: rings of 5, 10 and 15 degrees and a dot at the
// cone's X and Y inclination, lime up to 10 degrees resultant, red beyond.
// Always square: its height follows its width.
class TCompassChart : public QWidget {
    Q_OBJECT

public:
    explicit TCompassChart(QWidget* parent = nullptr);

    QColor LineColor() const { return FLineColor; }
    void SetLineColor(const QColor& color);
    // The fill.
    QColor EdgeColor() const { return FEdgeColor; }
    void SetEdgeColor(const QColor& color);
    // The resultant as text in the bottom-left corner.
    bool ViewValue() const { return FViewValue; }
    void SetViewValue(bool on);

    // Kept for the settings of the chart; the drawing does not use them.
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int value) { FLeftMargin = value; }
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int value) { FRightMargin = value; }
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int value) { FTopMargin = value; }
    int BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(int value) { FBottomMargin = value; }
    int PenWidthCurve() const { return FPenWidthCurve; }
    void SetPenWidthCurve(int value) { FPenWidthCurve = value; }
    QColor ChartBackgroundColor() const { return FChartBackgroundColor; }
    void SetChartBackgroundColor(const QColor& color) { FChartBackgroundColor = color; }

    // Without an inclination sensor the target is greyed, says "no sensor"
    // and shows no dot.
    bool HasSensor() const { return FHasSensor; }
    void SetHasSensor(bool on);

    // The inclination in degrees: x moves the dot along the axis labelled X
    // (to the right), y along the one labelled Y (up).
    void SetPosition(double x, double y);
    double Xpos() const { return FXpos; }
    double YPos() const { return FYPos; }

    QPoint DotCentre() const;
    QColor DotColor() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FLineColor;
    QColor FEdgeColor;
    bool FViewValue = true;
    bool FHasSensor = true;
    int FLeftMargin = 40;
    int FRightMargin = 40;
    int FTopMargin = 50;
    int FBottomMargin = 50;
    int FPenWidthCurve = 2;
    QColor FChartBackgroundColor;
    double FXpos = 0.0;
    double FYPos = 0.0;
};

// The sounding window's inclination target.
TCompassChart* MakeInclinationCompass(QWidget* parent);

} // namespace terravox
