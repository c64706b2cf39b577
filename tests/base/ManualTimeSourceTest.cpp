/*
 * Drives timers from a clock that moves only when Advance is called. Due timers must fire in
 * due-time order, with ElapsedMs set to each timer's due time. Repeating timers rearm and single
 * shots go inactive. Callbacks may advance the clock, start other timers or destroy their own.
 * Timers kept after the source is gone must accept calls without effect.
 */
#include "base/ManualTimeSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace terravox {
namespace {

TEST(ManualTimeSource, FiresDueTimersInTimeOrderWithTheClockAtTheirDueTime) {
    TManualTimeSource time;
    std::vector<std::string> fired;
    const auto log = [&](const std::string& name) {
        // The inner lambda copies name but reads time and fired by reference, so each entry
        // records the clock at the moment of firing.
        return [&, name] { fired.push_back(name + "@" + std::to_string(time.ElapsedMs())); };
    };
    auto tick = time.CreateTimer();
    tick->SetInterval(500);
    tick->SetCallback(log("tick"));
    auto watchdog = time.CreateTimer();
    watchdog->SetInterval(700);
    watchdog->SetSingleShot(true);
    watchdog->SetCallback(log("watchdog"));
    tick->Start();
    watchdog->Start();

    time.Advance(1600);
    // Traced: tick fires at 500, the 700 ms single shot at 700, then tick at 1000 and 1500; its
    // next due time, 2000, lies past the 1600 advanced.
    EXPECT_EQ(fired,
              (std::vector<std::string>{"tick@500", "watchdog@700", "tick@1000", "tick@1500"}));
    EXPECT_EQ(time.ElapsedMs(), 1600);
    EXPECT_TRUE(tick->IsActive());
    EXPECT_FALSE(watchdog->IsActive());
    // Now counts days, so 1600 ms adds 1600 / 86,400,000 to the source's starting value.
    EXPECT_DOUBLE_EQ(time.Now(), 45292.0 + 1600.0 / 86400000.0);
}

// A step that waits for something by advancing the clock from inside a tick
// must not see time run backwards when the outer Advance returns.
TEST(ManualTimeSource, AnAdvanceFromACallbackNeverMovesTheClockBack) {
    TManualTimeSource time;
    auto tick = time.CreateTimer();
    tick->SetInterval(100);
    tick->SetSingleShot(true);
    tick->SetCallback([&] { time.Advance(1000); });
    tick->Start();

    time.Advance(200);
    // The timer fires at 100 and advances 1000 from there, reaching 1100; the outer Advance's
    // target of 200 is already passed and must not be restored.
    EXPECT_EQ(time.ElapsedMs(), 1100);
    time.Advance(50);
    EXPECT_EQ(time.ElapsedMs(), 1150);
}

TEST(ManualTimeSource, RestartStopAndTimersStartedOrDestroyedByCallbacks) {
    TManualTimeSource time;
    std::vector<std::string> fired;
    auto watchdog = time.CreateTimer();
    watchdog->SetInterval(2000);
    watchdog->SetSingleShot(true);
    watchdog->SetCallback([&] { fired.push_back("watchdog@" + std::to_string(time.ElapsedMs())); });
    watchdog->Start();
    time.Advance(1500);
    watchdog->Start(); // re-armed before it fired: due 2000 ms from now
    time.Advance(1500);
    EXPECT_TRUE(fired.empty());
    // 1500 + 1500 = 3000 leaves the rearmed watchdog 500 short of 3500, so this further 500 fires
    // it.
    time.Advance(500);
    EXPECT_EQ(fired, std::vector<std::string>{"watchdog@3500"});

    // A callback that starts another timer due within the same Advance, and a
    // one-shot that destroys itself.
    std::unique_ptr<ITimer> follower = time.CreateTimer();
    follower->SetInterval(100);
    follower->SetSingleShot(true);
    follower->SetCallback([&] {
        fired.push_back("follower@" + std::to_string(time.ElapsedMs()));
        follower.reset();
    });
    watchdog->SetCallback([&] { follower->Start(); });
    watchdog->Start();
    time.Advance(5000);
    // The watchdog fires at 3500 + 2000 = 5500 and the follower 100 later, both inside the same
    // 5000 ms Advance, and the follower resets its own pointer while it runs.
    EXPECT_EQ(fired.back(), "follower@5600");
    EXPECT_EQ(follower, nullptr);

    auto stopped = time.CreateTimer();
    stopped->SetInterval(10);
    stopped->SetCallback([&] { fired.push_back("stopped"); });
    stopped->Start();
    stopped->Stop();
    time.Advance(100);
    EXPECT_NE(fired.back(), "stopped");
}

TEST(ManualTimeSource, TimersOutlivingTheSourceAreInert) {
    std::unique_ptr<ITimer> timer;
    {
        TManualTimeSource time;
        timer = time.CreateTimer();
        timer->SetInterval(10);
        timer->Start();
    }
    EXPECT_FALSE(timer->IsActive());
    timer->Start();
    timer->Stop();
}

} // namespace
} // namespace terravox
