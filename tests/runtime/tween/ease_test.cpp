/*
 * Checks the easing curves as plain functions from progress to eased progress, without a world or
 * a running tween. The kAll table feeds the checks that hold across curves: exact ends, clamping
 * and no step backwards. Separate tests pin known points of some curves and the project's default.
 */
#include "runtime/tween/ease.hpp"

#include <gtest/gtest.h>

namespace {

// Kept by hand: a new curve is covered by the looping tests once it is listed here.
constexpr rt::Ease kAll[] = {rt::Ease::Linear,     rt::Ease::InQuad,  rt::Ease::OutQuad,
                             rt::Ease::InOutQuad,  rt::Ease::InCubic, rt::Ease::OutCubic,
                             rt::Ease::InOutCubic, rt::Ease::InSine,  rt::Ease::OutSine,
                             rt::Ease::InOutSine,  rt::Ease::OutBack};

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (rt::Ease e : kAll) {
        EXPECT_EQ(rt::Evaluate(e, 0.0f), 0.0f) << rt::EaseName(e);
        // Compared exactly, not nearly, because a tween has to land precisely on its target value.
        EXPECT_EQ(rt::Evaluate(e, 1.0f), 1.0f) << rt::EaseName(e);
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(rt::Evaluate(e, -3.0f), 0.0f) << rt::EaseName(e);
        EXPECT_EQ(rt::Evaluate(e, 7.0f), 1.0f) << rt::EaseName(e);
    }
}

TEST(Ease, QuadCurvesHaveTheirShape) {
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::Linear, 0.3f), 0.3f);
    // In-quad is p squared, 0.25 at half-way, and out-quad its mirror, 1 - 0.25 = 0.75.
    // In-out-quad joins the two halves: 2 * 0.25^2 = 0.125, and 1 - 0.125 = 0.875 at three
    // quarters.
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(rt::Evaluate(rt::Ease::InOutQuad, 0.75f), 0.875f);
    EXPECT_NEAR(rt::Evaluate(rt::Ease::InOutSine, 0.5f), 0.5f, 1e-6f);
}

TEST(Ease, CurvesAreMonotonicExceptTheOvershootingOne) {
    for (rt::Ease e : kAll) {
        if (e == rt::Ease::OutBack) continue;
        float previous = 0;
        for (int i = 1; i <= 100; ++i) {
            float v = rt::Evaluate(e, static_cast<float>(i) / 100.0f);
            // The small allowance absorbs rounding between neighbouring samples of a flat stretch.
            EXPECT_GE(v, previous - 1e-6f) << rt::EaseName(e) << " at " << i;
            previous = v;
        }
    }
    EXPECT_GT(rt::Evaluate(rt::Ease::OutBack, 0.8f), 1.0f) << "OutBack overshoots before settling";
}

TEST(Ease, TheProjectDefaultIsOneNamedCurve) {
    // The one place the default is set; the tween tests check tweens use it.
    EXPECT_EQ(rt::tween::kDefaultEase, rt::Ease::OutQuad);
}

}  // namespace
