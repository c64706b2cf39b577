/*
 * Plays an alarm tone by building a sine wave in memory with MakeTone and feeding it from a
 * QBuffer into a QAudioSink. The buffer and sink are members because playback continues after Beep
 * returns. When there is no default output, or it cannot take 22050 Hz mono 16-bit samples, the
 * platform's plain beep sounds instead.
 */
#include "app/QtBeeper.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace terravox {

namespace {
constexpr int kSampleRate = 22050;
}

QByteArray MakeTone(int frequencyHz, int durationMs, int sampleRate) {
    // Each sample takes two bytes: 22050 Hz for 200 ms gives 4410 samples, 8820 bytes. A negative
    // duration gives no samples.
    const int count = std::max(0, sampleRate * std::max(durationMs, 0) / 1000);
    // At 22050 Hz this is 22 samples, about a millisecond; the minimum of 1 keeps the division
    // below from being by zero.
    const int fade = std::max(1, sampleRate / 1000);
    QByteArray bytes(static_cast<qsizetype>(count) * 2, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        // The envelope climbs from 0 at the first sample, stays at 1 in the middle and falls back
        // to 0 at the last sample.
        const double envelope = std::min(
            {1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
        const double value = std::sin(2.0 * std::numbers::pi * frequencyHz * i / sampleRate);
        const auto sample = static_cast<qint16>(std::lround(value * envelope * 16000.0));
        const auto bits = static_cast<quint16>(sample);
        // The low byte comes first, as Int16 samples are little-endian here.
        bytes[2 * i] = static_cast<char>(bits & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(bits >> 8);
    }
    return bytes;
}

TQtBeeper::TQtBeeper() = default;

TQtBeeper::~TQtBeeper() {
    // Stopping first ends playback before the sink and its buffer are destroyed.
    if (FSink)
        FSink->stop();
}

void TQtBeeper::Beep(int frequencyHz, int durationMs) {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (device.isNull() || !device.isFormatSupported(format)) {
        QApplication::beep();
        return;
    }
    // A new beep replaces one still sounding.
    if (FSink)
        FSink->stop();
    // The old sink is stopped before its buffer is replaced, so it no longer reads from the buffer
    // being destroyed.
    FBuffer = std::make_unique<QBuffer>();
    FBuffer->setData(MakeTone(frequencyHz, durationMs, kSampleRate));
    FBuffer->open(QIODevice::ReadOnly);
    FSink = std::make_unique<QAudioSink>(device, format);
    FSink->start(FBuffer.get());
}

} // namespace terravox
