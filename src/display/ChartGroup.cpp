/*
 * Ties a sounding window's charts together through Qt event filters. Each group watches its charts
 * and their viewports and works out which chart an event belongs to. Ctrl+wheel rescales that
 * chart's value axis. Mouse moves and other wheel turns copy its depth range to the other charts
 * in the group, at most once per 250 ms through a single-shot timer. The cone group also turns
 * swipes on its first chart into value rescaling and depth scrolling. The magnetometer group
 * re-centres its three charts on moving averages at each timer tick and rescales them by arrow
 * keys.
 */
#include "display/ChartGroup.h"

#include "display/DepthChart.h"
#include "model/CPTclass.h"
#include "model/SignalSetBuilder.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QSwipeGesture>
#include <QTimer>
#include <QWheelEvent>

namespace terravox {

namespace {

constexpr int SyncThrottleMs = 250;

// The timer is parented to the group, so it is deleted with it. It starts only when a sync
// happens.
QTimer* NewThrottle(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(SyncThrottleMs);
    return timer;
}

// Mouse and wheel events reach the chart's viewport, so both are watched.
void Watch(TDepthChart& chart, QObject* filter) {
    chart.installEventFilter(filter);
    chart.viewport()->installEventFilter(filter);
}

// A chart counts as a match through itself or its viewport, since Watch filters both. Any other
// object gives -1.
template <std::size_t N>
int ChartIndex(const std::array<TDepthChart*, N>& charts, QObject* watched) {
    for (std::size_t i = 0; i < N; ++i)
        if (charts[i] == watched || charts[i]->viewport() == watched)
            return static_cast<int>(i);
    return -1;
}

// The source chart is skipped, so only the others take its range.
template <std::size_t N>
void CopyDepthRange(const std::array<TDepthChart*, N>& charts, const TDepthChart& source) {
    for (TDepthChart* chart : charts)
        if (chart != &source)
            chart->SetDepthRange(source.DepthMin(), source.DepthMax());
}

template <std::size_t N>
void SetAllDepthRanges(const std::array<TDepthChart*, N>& charts, double minimum, double maximum) {
    for (TDepthChart* chart : charts)
        chart->SetDepthRange(minimum, maximum);
}

// A mouse move or a plain wheel turn copies the depth range of the chart under
// the mouse to the others, at most once per throttle period.
template <std::size_t N>
void ThrottledSync(const std::array<TDepthChart*, N>& charts, QTimer& throttle,
                   const TDepthChart& source) {
    // While the timer runs, further events are dropped. With events at 0, 100 and 300 ms, the ones
    // at 0 and 300 copy the range and the one at 100 does not, so a range reached during the pause
    // is copied only at the next event.
    if (throttle.isActive())
        return;
    CopyDepthRange(charts, source);
    throttle.start();
}

// A Ctrl+wheel turn rescales the chart's values rather than syncing depths.
bool IsCtrlWheel(QEvent* event) {
    return event->type() == QEvent::Wheel &&
           (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier);
}

// Only the vertical component counts, so a purely horizontal wheel turn gives 0.
int WheelDelta(QEvent* event) {
    return static_cast<QWheelEvent*>(event)->angleDelta().y();
}

bool IsSyncEvent(QEvent* event) {
    return event->type() == QEvent::MouseMove || event->type() == QEvent::Wheel;
}

} // namespace

// ---------------------------------------------------------------- cone charts

TConeChartGroup::TConeChartGroup(std::array<TDepthChart*, 5> charts, QObject* parent)
    : QObject(parent), FCharts(charts), ScrollTimer(NewThrottle(this)) {
    // All five charts are watched, but only the first chart and its viewport receive swipe
    // gestures.
    for (TDepthChart* chart : FCharts)
        Watch(*chart, this);
    FCharts[0]->grabGesture(Qt::SwipeGesture);
    FCharts[0]->viewport()->grabGesture(Qt::SwipeGesture);
}

void TConeChartGroup::SetDepthAxes(double minimum, double maximum) {
    SetAllDepthRanges(FCharts, minimum, maximum);
}

// Both ends move by the same amount, so the window keeps its size: 0 to 25 with metres 1 becomes 1
// to 26.
void TConeChartGroup::ScrollVertical(double metres) {
    for (TDepthChart* chart : FCharts)
        chart->SetDepthRange(chart->DepthMin() + metres, chart->DepthMax() + metres);
}

bool TConeChartGroup::ScrollTimerActive() const {
    return ScrollTimer->isActive();
}

// Only the qc chart changes; the other four keep their value ranges.
void TConeChartGroup::SwipeLeft() {
    TDepthChart& qc = *FCharts[0];
    const TValueRange next = SwipeLeftRange(qc.ValueRange());
    qc.SetValueRange(next.Min, next.Max);
}

// The minimum stays and only the maximum moves.
void TConeChartGroup::SwipeRight() {
    TDepthChart& qc = *FCharts[0];
    qc.SetValueRange(qc.ValueMin(), SwipeRightMaximum(qc.ValueMax()));
}

TDepthChart* TConeChartGroup::ChartOf(QObject* watched) const {
    const int index = ChartIndex(FCharts, watched);
    return index < 0 ? nullptr : FCharts[static_cast<std::size_t>(index)];
}

void TConeChartGroup::SyncDepthFrom(TDepthChart& source) {
    ThrottledSync(FCharts, *ScrollTimer, source);
}

// Returns false when the event carries no swipe, so the event is passed on. A finished swipe
// handles its horizontal and vertical directions separately, so a diagonal swipe both rescales and
// scrolls by one metre. The swipe is accepted in every state, not only when finished.
bool TConeChartGroup::HandleGesture(QEvent* event) {
    auto* gestureEvent = static_cast<QGestureEvent*>(event);
    auto* swipe = static_cast<QSwipeGesture*>(gestureEvent->gesture(Qt::SwipeGesture));
    if (!swipe)
        return false;
    if (swipe->state() == Qt::GestureFinished) {
        if (swipe->horizontalDirection() == QSwipeGesture::Left)
            SwipeLeft();
        else if (swipe->horizontalDirection() == QSwipeGesture::Right)
            SwipeRight();
        if (swipe->verticalDirection() == QSwipeGesture::Up)
            ScrollVertical(1);
        else if (swipe->verticalDirection() == QSwipeGesture::Down)
            ScrollVertical(-1);
    }
    gestureEvent->accept(swipe);
    return true;
}

bool TConeChartGroup::eventFilter(QObject* watched, QEvent* event) {
    TDepthChart* chart = ChartOf(watched);
    if (!chart)
        return QObject::eventFilter(watched, event);
    // Gestures are handled only for the first chart. Gesture events on the other charts fall
    // through to the later checks.
    if (event->type() == QEvent::Gesture && chart == FCharts[0])
        return HandleGesture(event);
    // Only the maximum changes. The event is consumed so the chart does not also act on the wheel
    // turn.
    if (IsCtrlWheel(event)) {
        const double maximum =
            ConeWheelMaximum(chart->ValueMax(), WheelDelta(event), ChartRoundsScale(chart->Id()));
        chart->SetValueRange(chart->ValueMin(), maximum);
        event->accept();
        return true;
    }
    // A sync does not consume the event, so the chart still gets its own mouse and wheel handling.
    if (IsSyncEvent(event))
        SyncDepthFrom(*chart);
    return QObject::eventFilter(watched, event);
}

// -------------------------------------------------------- magnetometer charts

TMagChartGroup::TMagChartGroup(std::array<TDepthChart*, 3> charts, QObject* parent)
    : QObject(parent), FCharts(charts), FSyncTimer(NewThrottle(this)) {
    // Unlike the cone group, no gesture is grabbed here.
    for (TDepthChart* chart : FCharts)
        Watch(*chart, this);
}

void TMagChartGroup::SetDepthAxes(double minimum, double maximum) {
    SetAllDepthRanges(FCharts, minimum, maximum);
}

// A MagX2 signal switches all three sources to the difference identities at once.
void TMagChartGroup::DefaultMagnetoSignalCentering(const TCpt& sounding) {
    const bool differences = GetASignal(&sounding, TSignalIdent::MagX2) != nullptr;
    MagXSignalIDentSource = differences ? TSignalIdent::MagX_dif : TSignalIdent::MagX;
    MagYSignalIDentSource = differences ? TSignalIdent::MagY_dif : TSignalIdent::MagY;
    MagZSignalIDentSource = differences ? TSignalIdent::MagZ_Dif : TSignalIdent::MagZ;
}

// FAverages[0], [1] and [2] serve the X, Y and Z charts, each with its own history.
double TMagChartGroup::EnterAndGetValueMovingAveMagX(double value) {
    return FAverages[0].EnterAndGetValue(value);
}
double TMagChartGroup::EnterAndGetValueMovingAveMagY2(double value) {
    return FAverages[1].EnterAndGetValue(value);
}
double TMagChartGroup::EnterAndGetValueMovingAveMagZ2(double value) {
    return FAverages[2].EnterAndGetValue(value);
}

// Each matching signal feeds its latest value into that axis's average once per tick and
// re-centres the chart. If two signals share an identity, both values enter the same average.
void TMagChartGroup::MagChartTimerTick(const TCpt& sounding) {
    for (const auto& signal : sounding.SignalList()) {
        const TSignalIdent identity = signal->SignalIdent;
        if (identity == MagXSignalIDentSource)
            CentreChart(0, EnterAndGetValueMovingAveMagX(signal->LatestValue));
        else if (identity == MagYSignalIDentSource)
            CentreChart(1, EnterAndGetValueMovingAveMagY2(signal->LatestValue));
        else if (identity == MagZSignalIDentSource)
            CentreChart(2, EnterAndGetValueMovingAveMagZ2(signal->LatestValue));
    }
}

// The width comes from mag_FS_Cnst, which defaults to 5.0, around the given average.
void TMagChartGroup::CentreChart(int index, double average) {
    TDepthChart& chart = *FCharts[static_cast<std::size_t>(index)];
    const TValueRange next = CenteredMagRange(average, mag_FS_Cnst);
    chart.SetValueRange(next.Min, next.Max);
}

// chartNumber counts from 1. Keys other than the four arrows return false, and so does an empty
// range from KeyboardScaledRange.
bool TMagChartGroup::ChartMovingScaling(int chartNumber, int arrowKey) {
    if (chartNumber < 1 || chartNumber > 3)
        return false;
    TArrowKey key;
    switch (arrowKey) {
    case Qt::Key_Left:
        key = TArrowKey::Left;
        break;
    case Qt::Key_Right:
        key = TArrowKey::Right;
        break;
    case Qt::Key_Up:
        key = TArrowKey::Up;
        break;
    case Qt::Key_Down:
        key = TArrowKey::Down;
        break;
    default:
        return false;
    }
    TDepthChart& chart = *FCharts[static_cast<std::size_t>(chartNumber - 1)];
    const auto next = KeyboardScaledRange(chart.ValueRange(), key, ChartRoundsScale(chart.Id()));
    if (!next)
        return false;
    chart.SetValueRange(next->Min, next->Max);
    return true;
}

bool TMagChartGroup::SyncTimerActive() const {
    return FSyncTimer->isActive();
}

int TMagChartGroup::IndexOf(QObject* watched) const {
    return ChartIndex(FCharts, watched);
}

bool TMagChartGroup::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0)
        return QObject::eventFilter(watched, event);
    TDepthChart& chart = *FCharts[static_cast<std::size_t>(index)];
    // The event is consumed even when MagWheelRange gives no range and the chart is left
    // unchanged.
    if (IsCtrlWheel(event)) {
        const auto next =
            MagWheelRange(chart.ValueRange(), WheelDelta(event), ChartRoundsScale(chart.Id()));
        if (next)
            chart.SetValueRange(next->Min, next->Max);
        event->accept();
        return true;
    }
    // Depth syncing uses the same throttle rules as the cone group.
    if (IsSyncEvent(event))
        ThrottledSync(FCharts, *FSyncTimer, chart);
    return QObject::eventFilter(watched, event);
}

} // namespace terravox
