#pragma once

#include "acquisition/alarm.h"

#include <QByteArray>

#include <memory>

class QAudioSink;
class QBuffer;

namespace terravox {

// Mono 16-bit little-endian samples of a sine tone, faded in and out over a
// millisecond so it does not click.
QByteArray MakeTone(int frequencyHz, int durationMs, int sampleRate);

// The alarm beep on the default audio output; the platform's plain beep when
// the machine has no audio output.
class TQtBeeper final : public IBeeper {
public:
    TQtBeeper();
    ~TQtBeeper() override;
    TQtBeeper(const TQtBeeper&) = delete;
    TQtBeeper& operator=(const TQtBeeper&) = delete;

    void Beep(int frequencyHz, int durationMs) override;

private:
    std::unique_ptr<QBuffer> FBuffer;
    std::unique_ptr<QAudioSink> FSink;
};

} // namespace terravox
