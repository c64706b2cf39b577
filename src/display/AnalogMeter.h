#pragma once

#include "display/GaugeGeometry.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace terravox {

enum class TCaptionPosition { cpTop, cpBottom };

// A dial with a coloured zone band, ticks, a needle with a knob in the colour
// of the value's zone, a caption and the value as text. It draws into a
// picture of its own: the outer face (zones) on resize and on property
// changes, the inner face (needle, knob, value) on every value change, and
// painting only copies the picture.
class TAnalogMeter : public QWidget {
    Q_OBJECT

public:
    explicit TAnalogMeter(QWidget* parent = nullptr);

    double Min() const { return FMin; }
    void SetMin(double value);
    double Max() const { return FMax; }
    void SetMax(double value);
    double Value() const { return FValue; }
    void SetValue(double value);

    int AngularRange() const { return FAngularRange; }
    void SetAngularRange(int degrees); // 10 to 360
    int TickCount() const { return FTickCount; }
    void SetTickCount(int count); // at most 100

    double LowZoneValue() const { return FLowZoneValue; }
    void SetLowZoneValue(double value);
    double HighZoneValue() const { return FHighZoneValue; }
    void SetHighZoneValue(double value);
    // The zone limits as a percentage of the range.
    int LowZone() const;
    void SetLowZone(int percent);
    int HighZone() const;
    void SetHighZone(int percent);

    QColor LowZoneColor() const { return FLowZoneColor; }
    void SetLowZoneColor(const QColor& color);
    QColor OKZoneColor() const { return FOKZoneColor; }
    void SetOKZoneColor(const QColor& color);
    QColor HighZoneColor() const { return FHighZoneColor; }
    void SetHighZoneColor(const QColor& color);
    bool TransparentZones() const { return FTransparentZones; }
    void SetTransparentZones(bool on);

    int KnobSize() const { return FKnobSize; }
    void SetKnobSize(int size);
    int NeedleWidth() const { return FNeedleWidth; }
    void SetNeedleWidth(int pixels);
    QColor TickColor() const { return FTickColor; }
    void SetTickColor(const QColor& color);
    // The background.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption); // trimmed
    // Top: centred between the hub and the scale. Bottom: after the value
    // text, under the hub.
    TCaptionPosition CaptionPosition() const { return FCaptionPosition; }
    void SetCaptionPosition(TCaptionPosition position);
    int CaptionVertAdj() const { return FCaptionVertAdj; }
    void SetCaptionVertAdj(int pixels);
    int ValueVertAdj() const { return FValueVertAdj; }
    void SetValueVertAdj(int pixels);
    int ValueDigits() const { return FValueDigits; }
    void SetValueDigits(int digits);
    int ValuePrecision() const { return FValuePrecision; }
    void SetValuePrecision(int precision);

    bool ShowZones() const { return FShowZones; }
    void SetShowZones(bool on);
    bool ShowTicks() const { return FShowTicks; }
    void SetShowTicks(bool on);
    bool ShowValue() const { return FShowValue; }
    void SetShowValue(bool on);
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool on);
    bool ShowTicksScale() const { return FShowTicksScale; }
    void SetShowTicksScale(bool on);

    // What the picture shows now.
    QColor KnobColor() const;
    QString ValueText() const;
    double NeedleAngle() const;
    const gauge::TDialGeometry& Geometry() const { return FGeometry; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString ValueTextOf(double value) const;
    bool SizeChanged() const;
    // Stores a drawing property and redraws the whole face when it changed.
    template <typename T> void Change(T& field, const T& value);
    QColor OutlineColor() const;
    void RememberZonePercents();
    void ApplyZonePercents();
    void RedrawAll();
    void DrawOuterFace();
    void DrawInnerFace();

    double FMin = 0.0;
    double FMax = 100.0;
    double FValue = 0.0;
    double FOldValue = 0.0;
    int FAngularRange = 270;
    int FTickCount = 11;
    double FLowZoneValue = 10.0;
    double FHighZoneValue = 90.0;
    // Kept exact so a change of the range does not let the limits drift.
    double FLowZonePercent = 10.0;
    double FHighZonePercent = 90.0;
    QColor FLowZoneColor;
    QColor FOKZoneColor;
    QColor FHighZoneColor;
    bool FTransparentZones = false;
    int FKnobSize = 10;
    int FNeedleWidth = 2;
    QColor FTickColor;
    QColor FColor;
    QString FCaption;
    int FCaptionVertAdj = 0;
    TCaptionPosition FCaptionPosition = TCaptionPosition::cpTop;
    int FValueVertAdj = 0;
    int FValueDigits = 1;
    int FValuePrecision = 7;
    bool FShowZones = true;
    bool FShowTicks = true;
    bool FShowValue = true;
    bool FShowFrame = true;
    bool FShowTicksScale = false;
    int FTextHeight = gauge::DefaultTextHeight;
    gauge::TDialGeometry FGeometry;
    QPixmap FPicture;
};

// The penetration speed dial of the sounding window: 0 to 4 cm/s, red below
// 1.5 and above 2.5, green between.
TAnalogMeter* MakeSpeedDial(QWidget* parent);

} // namespace terravox
