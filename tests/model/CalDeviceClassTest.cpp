#include "model/CalDeviceClass.h"

#include "SignalTestSupport.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

using namespace terravox::testing;

TEST(CalDevice, NewDevice) {
    TCalDevice device;
    EXPECT_EQ(device.Device, TDevice::dUnknown);
    EXPECT_TRUE(device.SignalList().empty());
    EXPECT_FALSE(device.BasicFormatFile);
}

// The reader puts each signal in the device's list and the sounding's; the
// sounding takes its own out before the device is read again, so every signal
// is freed exactly once whichever goes first.
TEST(CalDevice, SignalsHeldByASoundingAreNeverFreedByTheDevice) {
    TProcessContext ctx;
    TSignalList sounding;
    TCalDevice device;
    TSignal& qc = AddSignal(ctx, sounding, TSignalIdent::qc, TCalcMethod::calcm101);
    TSignal& fs = AddSignal(ctx, sounding, TSignalIdent::fs, TCalcMethod::calcm101);
    device.AddSignal(qc);
    device.AddSignal(fs);
    auto spare = std::make_unique<TSignal>(ctx);
    spare->SignalIdent = TSignalIdent::u2;
    TSignal& adopted = device.AdoptSignal(std::move(spare));
    ASSERT_EQ(device.SignalList().size(), 3u);
    EXPECT_EQ(device.SignalList()[2], &adopted);

    // Taking the sounding's signals out.
    for (const auto& s : sounding)
        EXPECT_EQ(device.RemoveSignal(s.get()), nullptr);
    EXPECT_FALSE(device.Contains(&qc));
    EXPECT_EQ(device.SignalList().size(), 1u);
    EXPECT_EQ(device.RemoveSignal(&qc), nullptr);
    device.ClearSignalList();
    EXPECT_TRUE(device.SignalList().empty());
    EXPECT_EQ(sounding.Count(), 2u);
    EXPECT_EQ(qc.SignalIdent, TSignalIdent::qc);

    // Even without that step the device only drops its pointers.
    device.AddSignal(qc);
    device.ClearSignalList();
    EXPECT_EQ(fs.SignalIdent, TSignalIdent::fs);
    sounding.Clear();

    // An adopted signal handed out is the caller's.
    TSignal& again = device.AdoptSignal(std::make_unique<TSignal>(ctx));
    std::unique_ptr<TSignal> back = device.RemoveSignal(&again);
    EXPECT_EQ(back.get(), &again);
    EXPECT_TRUE(device.SignalList().empty());
    EXPECT_THROW(device.AdoptSignal(nullptr), std::invalid_argument);
}

TEST(CalDevice, DestroyingTheDeviceLeavesTheSoundingsSignals) {
    TProcessContext ctx;
    TSignalList sounding;
    TSignal& qc = AddSignal(ctx, sounding, TSignalIdent::qc, TCalcMethod::calcm101);
    {
        TCalDevice device;
        device.AddSignal(qc);
        device.AdoptSignal(std::make_unique<TSignal>(ctx));
    }
    EXPECT_EQ(sounding.Count(), 1u);
    EXPECT_EQ(qc.SignalIdent, TSignalIdent::qc);
}

} // namespace
} // namespace terravox
