#include "platform/motion/motion.h"
#include "platform/motion/reduce_motion.h"
#include "platform/motion/xsettings.h"
#include "support/test_environment.h"
#include "support/xsettings_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kestrova::platform {
namespace {

using testing::XSettingsManager;

TEST(MotionCurve, EasesAlongTheirBezierCurves) {
    struct Sample {
        double seconds;
        double easeInOut;
        double easeOut;
    };
    const MotionCurve inOut = MotionCurve::easeInOut(0.2);
    const MotionCurve out = MotionCurve::easeOut(0.2);
    EXPECT_DOUBLE_EQ(inOut.duration(), 0.2);
    // Values of (0.42, 0) (0.58, 1) and (0, 0) (0.58, 1) at a quarter, half
    // and three quarters of the time.
    for (const Sample& sample : {Sample{-0.1, 0, 0}, Sample{0, 0, 0}, Sample{0.05, 0.1292, 0.3781},
                                 Sample{0.1, 0.5, 0.6846}, Sample{0.15, 0.8708, 0.9065}, Sample{0.2, 1, 1},
                                 Sample{0.5, 1, 1}}) {
        EXPECT_NEAR(inOut.progress(sample.seconds), sample.easeInOut, 0.002) << sample.seconds;
        EXPECT_NEAR(out.progress(sample.seconds), sample.easeOut, 0.002) << sample.seconds;
    }
}

TEST(MotionCurve, SpringsPassTheirTargetAndSettle) {
    // Response 0.22 s, damping fraction 0.86: ω = 2π / 0.22, ζ = 0.86.
    const MotionCurve spring = MotionCurve::spring(0.22, 0.86);
    EXPECT_NEAR(spring.progress(0.05), 0.4529, 0.001);
    EXPECT_NEAR(spring.progress(0.1), 0.8467, 0.001);
    double peak = 0;
    for (double t = 0; t < spring.duration(); t += 0.001) peak = std::max(peak, spring.progress(t));
    // exp(-ζπ / √(1 - ζ²)): half a percent past the target.
    EXPECT_NEAR(peak, 1.0050, 0.0005);
    EXPECT_NEAR(spring.duration(), 0.309, 0.002);
    EXPECT_DOUBLE_EQ(spring.progress(spring.duration()), 1);
    EXPECT_NEAR(spring.progress(spring.duration() - 0.001), 1, 0.001);
    // Critically damped springs never pass it.
    const MotionCurve critical = MotionCurve::spring(0.25, 1);
    for (double t = 0; t < critical.duration(); t += 0.005) EXPECT_LE(critical.progress(t), 1);
}

TEST(XSettings, FindsTheIntegerAmongTheSettingsInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        EXPECT_EQ(xsettingsInteger(XSettingsManager::contents(false, bigEndian), "Gtk/EnableAnimations"), 0);
        EXPECT_EQ(xsettingsInteger(XSettingsManager::contents(true, bigEndian), "Gtk/EnableAnimations"), 1);
        EXPECT_EQ(xsettingsInteger(XSettingsManager::contents(std::nullopt, bigEndian), "Gtk/EnableAnimations"),
                  std::nullopt);
    }
    // A string setting of that name is not the switch.
    EXPECT_EQ(xsettingsInteger(XSettingsManager::contents(true), "Net/ThemeName"), std::nullopt);
}

TEST(XSettings, DamagedContentsGiveNothing) {
    const QByteArray whole = XSettingsManager::contents(false);
    EXPECT_EQ(xsettingsInteger({}, "Gtk/EnableAnimations"), std::nullopt);
    // Cut inside the switch's value, inside its name, inside the header.
    for (const int cut : {int(whole.size()) - 2, int(whole.size()) - 10, 6}) {
        EXPECT_EQ(xsettingsInteger(whole.left(cut), "Gtk/EnableAnimations"), std::nullopt) << cut;
    }
    // A count far beyond the settings there are.
    QByteArray counted = whole;
    counted[8] = char(0xff);
    counted[9] = char(0xff);
    EXPECT_EQ(xsettingsInteger(counted, "Gtk/EnableAnimations"), 0);
    // An unknown type stops the reading.
    QByteArray unknown = whole;
    unknown[12] = char(9);
    EXPECT_EQ(xsettingsInteger(unknown, "Gtk/EnableAnimations"), std::nullopt);
}

// The values a motion reports while it travels.
std::vector<double> travel(Motion& motion, double target) {
    std::vector<double> reported;
    const auto connection = QObject::connect(&motion, &Motion::valueChanged,
                                             [&reported](double value) { reported.push_back(value); });
    motion.animateTo(target);
    testing::waitUntil([&] { return !motion.isRunning(); });
    QObject::disconnect(connection);
    return reported;
}

TEST(Motion, TravelsStepByStepAndLandsOnItsTarget) {
    if (ReduceMotion::shared().isOn()) GTEST_SKIP() << "the desktop asks for reduced motion";
    Motion motion(MotionCurve::easeInOut(0.18), 10);
    const std::vector<double> steps = travel(motion, 20);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_DOUBLE_EQ(steps.back(), 20);
    EXPECT_DOUBLE_EQ(motion.value(), 20);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i], steps[i - 1]);
        EXPECT_GT(steps[i - 1], 10);
    }

    // Turned round on the way, it starts back from where it stands.
    motion.animateTo(0);
    testing::spinEventLoop(std::chrono::milliseconds(60));
    const double turned = motion.value();
    EXPECT_GT(turned, 0);
    EXPECT_LT(turned, 20);
    const std::vector<double> back = travel(motion, 20);
    ASSERT_FALSE(back.empty());
    EXPECT_GT(back.front(), turned);
    EXPECT_DOUBLE_EQ(motion.value(), 20);

    // The target it has already: nothing moves.
    motion.animateTo(20);
    EXPECT_FALSE(motion.isRunning());
    motion.jumpTo(3);
    EXPECT_DOUBLE_EQ(motion.value(), 3);
    EXPECT_FALSE(motion.isRunning());
}

TEST(ReduceMotion, FollowsTheDesktopSettingsManager) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test session's X display";
    ReduceMotion& reduce = ReduceMotion::shared();
    const bool before = reduce.isOn();
    {
        XSettingsManager manager;
        ASSERT_TRUE(manager.isConnected());
        manager.publishAnimations(false);
        ASSERT_TRUE(testing::waitUntil([&] { return reduce.isOn(); }));

        // Motion then goes to its target at once.
        Motion motion(MotionCurve::spring(0.25, 0.85), 0);
        const std::vector<double> steps = travel(motion, 1);
        EXPECT_EQ(steps, std::vector<double>{1});

        // A change of the setting on the manager's window.
        manager.publishAnimations(true);
        ASSERT_TRUE(testing::waitUntil([&] { return !reduce.isOn(); }));
        manager.publishAnimations(false);
        ASSERT_TRUE(testing::waitUntil([&] { return reduce.isOn(); }));
    }
    // The manager gone, the switch is what it was without it.
    EXPECT_TRUE(testing::waitUntil([&] { return reduce.isOn() == before; }));
}

}  // namespace
}  // namespace kestrova::platform
