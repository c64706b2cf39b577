#include "app/KeyringSecretStore.h"
#include "app/QtBeeper.h"

#include "QtTestApp.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace terravox {
namespace {

qint16 SampleAt(const QByteArray& bytes, int i) {
    const auto low = static_cast<quint8>(bytes[2 * i]);
    const auto high = static_cast<quint8>(bytes[2 * i + 1]);
    return static_cast<qint16>(static_cast<quint16>(low | (high << 8)));
}

TEST(QtBeeper, ToneHasTheRequestedLengthAndPitch) {
    const QByteArray tone = MakeTone(1000, 100, 22050);
    ASSERT_EQ(tone.size(), 2 * 2205);
    const int samples = static_cast<int>(tone.size() / 2);
    // Rising zero crossings: one per period, 100 in 100 ms at 1000 Hz.
    int crossings = 0;
    for (int i = 1; i < samples; ++i)
        if (SampleAt(tone, i - 1) < 0 && SampleAt(tone, i) >= 0)
            ++crossings;
    EXPECT_NEAR(crossings, 100, 1);
    // Faded in and out, so the speaker does not click.
    EXPECT_EQ(SampleAt(tone, 0), 0);
    EXPECT_LE(std::abs(SampleAt(tone, samples - 1)), 1);
    EXPECT_TRUE(MakeTone(1000, 0, 22050).isEmpty());

    // Whatever audio the machine has, beeping must not fail.
    testing::TestApp();
    TQtBeeper beeper;
    beeper.Beep(1000, 20);
    beeper.Beep(1500, 20);
}

// A machine without a desktop session has no keyring; then nothing is stored
// anywhere. With one, a secret goes in and comes back.
TEST(KeyringSecretStore, StoresSecretsOnlyInAWorkingKeyring) {
    testing::TestApp();
    TKeyringSecretStore store(QStringLiteral("Terravox tests"));
    QElapsedTimer timer;
    timer.start();
    const bool available = store.Available();
    EXPECT_LT(timer.elapsed(), TKeyringSecretStore::TimeoutMs + 2000);
    if (!available) {
        EXPECT_FALSE(store.Save("EMail_PassWord", "secret"));
        EXPECT_FALSE(store.Load("EMail_PassWord").has_value());
        return;
    }
    ASSERT_TRUE(store.Save("EMail_PassWord", "s3cret é"));
    EXPECT_EQ(store.Load("EMail_PassWord"), "s3cret é");
}

} // namespace
} // namespace terravox
