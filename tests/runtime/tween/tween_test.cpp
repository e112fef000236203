/*
 * Checks single tweens: movement, jumps, scale, rotation, fades and plain values, together with
 * easing, delays, loops, callbacks, handles and the ways a tween can be stopped. A test creates
 * tweens on objects of a TweenWorld, runs FirstFrame to show their start values, then Advance to
 * move time on, and compares the targets with values worked out by proportion. The stopping tests
 * also watch the system's running count and completion counters, since a stopped tween must leave
 * its target alone and never report completion. Fader supplies component fields of different kinds
 * for the fades.
 */
#include "runtime/tween/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/world.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/tween/tween_system.hpp"
#include "tests/support/test_world.hpp"

namespace {

namespace tween = rt::tween;

// Exact in binary, so elapsed times add up without rounding.
constexpr float kDt = 0.125f;

// A tween created before a frame shows its start in that frame and advances by
// the frame time from the next one on; `At` runs frames until the tween has
// advanced `seconds` (a multiple of kDt).
struct TweenWorld : hm_test::TestWorld {
    void FirstFrame() { world->Step(kDt); }
    void Advance(float seconds) {
        // Nearest whole number of steps, so a quotient a hair below a whole number does not lose a
        // frame.
        int n = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < n; ++i) world->Step(kDt);
    }
};

// Difference of two angles in degrees, folded into [0, 180].
float AngleGap(float a, float b) {
    // For 350 and 10 the difference is 340, which folds to 20. Angles a full turn apart, such as
    // -180 and 180, give 0.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// Shaped like the UI model: the colour lives in a base class.
class Tinted : public rt::Component {
  public:
    rt::Color color{1, 1, 1, 1};
};

// Offers the kinds of value a FloatTarget can reach: public floats, a colour inherited from the
// base class, and a private float behind a getter and setter.
class Fader : public Tinted {
  public:
    float opacity = 1.0f;
    float fillAmount = 1.0f;
    float level() const { return level_; }
    void SetLevel(float v) { level_ = v; }

  private:
    float level_ = 0.0f;
};

TEST(Tween, MovesAlongOneAxisOnTimeWithItsEase) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    t.SetPosition({1, 2, 3});
    int completed = 0;
    // From 1 to 9 over one second is 8 units per second: 3 after 0.25 s and 7 after 0.75 s.
    tween::MoveX(t, 9.0f, 1.0f).SetEase(rt::Ease::Linear).OnComplete([&] { ++completed; });

    tw.FirstFrame();
    EXPECT_FLOAT_EQ(t.position().x, 1.0f) << "the start shows in the frame the tween was made";
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(t.position().x, 3.0f);
    EXPECT_FLOAT_EQ(t.position().y, 2.0f) << "the other axes stay free";
    EXPECT_FLOAT_EQ(t.position().z, 3.0f);
    t.SetPosition({t.position().x, 5.0f, 0.0f});  // other code moves the other axes meanwhile
    // The tween keeps writing x but must leave the new y alone.
    tw.Advance(0.5f);
    EXPECT_FLOAT_EQ(t.position().x, 7.0f);
    EXPECT_FLOAT_EQ(t.position().y, 5.0f);
    EXPECT_EQ(completed, 0);
    tw.Advance(0.25f);
    EXPECT_EQ(t.position().x, 9.0f) << "ends exactly on its target";
    EXPECT_EQ(completed, 1);
    tw.Advance(1.0f);
    EXPECT_EQ(completed, 1) << "completes once";
    // A finished tween is removed from the system and not merely idle.
    EXPECT_EQ(tw->System<rt::TweenSystem>().runningCount(), 0u);
}

TEST(Tween, UsesTheProjectDefaultEaseWhenNoneIsNamed) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    tween::MoveLocalY(t, 10.0f, 1.0f);
    tw.FirstFrame();
    tw.Advance(0.5f);
    // The start is 0, so the expected height is the target times the ease at half time. Asking
    // Evaluate keeps the test right if the default ease changes.
    EXPECT_FLOAT_EQ(t.localPosition().y, 10.0f * rt::Evaluate(tween::kDefaultEase, 0.5f));
}

TEST(Tween, DelayPostponesTheStartAndTheReadingOfTheStartValue) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    // Waits 0.5 s, then moves for 0.5 s, so it ends one second after the first frame.
    tween::MoveLocal(t, {4, 0, 0}, 0.5f).SetEase(rt::Ease::Linear).SetDelay(0.5f);
    tw.FirstFrame();
    tw.Advance(0.25f);
    t.SetLocalPosition({2, 0, 0});  // moved by someone else before the tween starts
    // The delay is over at this point and the start is read as 2. From there to 4 the middle is 3,
    // reached 0.25 s later.
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 2.0f) << "starts from where the object stands after the delay";
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 3.0f);
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 4.0f);
}

TEST(Tween, WorldMoveAndJumpFollowTheirPath) {
    TweenWorld tw;
    rt::GameObject& parent = tw->CreateObject("parent");
    // An offset parent shows that the jump works in world space: the coin starts at world x 10 and
    // should land at 14, not at 24.
    parent.transform().SetPosition({10, 0, 0});
    rt::Transform& t = tw->CreateObject("coin", &parent.transform()).transform();
    t.SetLocalPosition({0, 0, 0});
    tween::Jump(t, {14, 0, 4}, 10.0f, 1, 1.0f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.5f);
    EXPECT_NEAR(t.position().x, 12.0f, 1e-4f);
    EXPECT_NEAR(t.position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(t.position().y, 10.0f, 1e-4f) << "one jump peaks at its power half-way";
    tw.Advance(0.25f);
    // Height follows a parabola: 4 * 10 * 0.75 * 0.25 = 7.5 at three quarters of the way.
    EXPECT_NEAR(t.position().y, 7.5f, 1e-4f);
    tw.Advance(0.25f);
    EXPECT_NEAR(t.position().x, 14.0f, 1e-4f);
    EXPECT_NEAR(t.position().y, 0.0f, 1e-4f) << "lands on the end point";

    rt::Transform& hopper = tw->CreateObject("hopper").transform();
    // The end equals the start, so only the hops move the object. Two hops in one second take half
    // a second each and peak at 0.25 and 0.75.
    tween::Jump(hopper, {0, 0, 0}, 2.0f, 2, 1.0f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_NEAR(hopper.position().y, 2.0f, 1e-4f) << "first of two hops peaks at a quarter";
    tw.Advance(0.25f);
    EXPECT_NEAR(hopper.position().y, 0.0f, 1e-4f) << "touches down between hops";
    tw.Advance(0.25f);
    EXPECT_NEAR(hopper.position().y, 2.0f, 1e-4f);

    rt::Transform& mover = tw->CreateObject("mover").transform();
    tween::Move(mover, {-4, 8, 2}, 0.5f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_NEAR(glm::distance(mover.position(), glm::vec3(-2, 4, 1)), 0.0f, 1e-5f);
}

TEST(Tween, ScalesUniformlyAndAlongOneAxis) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    tween::Scale(t, 0.5f, 0.5f).SetEase(rt::Ease::Linear);
    rt::Transform& ground = tw->CreateObject("ground").transform();
    ground.SetLocalScale({2, 1, 3});
    tween::ScaleX(ground, 6.0f, 0.5f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    // Half-way from 1 to 0.5, the same on the axes checked, as one number scales them all.
    EXPECT_NEAR(t.localScale().x, 0.75f, 1e-6f);
    EXPECT_NEAR(t.localScale().z, 0.75f, 1e-6f);
    EXPECT_NEAR(ground.localScale().x, 4.0f, 1e-6f);
    // ScaleX leaves the other axes at the values they had.
    EXPECT_EQ(ground.localScale().z, 3.0f);
    tw.Advance(0.25f);
    EXPECT_EQ(t.localScale(), glm::vec3(0.5f));
    EXPECT_EQ(ground.localScale(), glm::vec3(6, 1, 3));
}

TEST(Tween, RotatesLocallyTheShortestWay) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    t.SetLocalEulerAngles({0, 350, 0});
    tween::RotateLocal(t, {0, 10, 0}, 1.0f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.5f);
    // Compared as a gap between angles, because the same direction may read back as 0 or as nearly
    // 360.
    EXPECT_LT(AngleGap(t.localEulerAngles().y, 0.0f), 1e-2f) << "350 -> 10 passes through 0, not 180";
    tw.Advance(0.5f);
    EXPECT_LT(AngleGap(t.localEulerAngles().y, 10.0f), 1e-3f);

    rt::Transform& s = tw->CreateObject("soldier").transform();
    s.SetLocalEulerAngles({0, 90, 0});
    // A turn of -180 faces the same way as 180, so the short way from 90 goes up through 135.
    // Following the plain numbers would pass through -45 instead.
    tween::RotateLocal(s, {0, -180, 0}, 1.0f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.5f);
    EXPECT_LT(AngleGap(s.localEulerAngles().y, 135.0f), 1e-2f) << "90 -> 180 turns 90 degrees, not 270";
}

TEST(Tween, ValueTweenReportsEveryUpdate) {
    TweenWorld tw;
    std::vector<float> seen;
    tween::Value(*tw, 1.0f, 0.0f, 0.5f, [&](float v) { seen.push_back(v); }).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    // Eight steps run, but the tween needs only four. The extra ones show that nothing is reported
    // after the end.
    tw.Advance(1.0f);
    // The start value from the first frame, then one value per step, the last exactly on the
    // target.
    EXPECT_EQ(seen, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f}));
}

TEST(Tween, FadesAComponentFieldThroughAFloatTarget) {
    TweenWorld tw;
    rt::GameObject& o = tw->CreateObject("panel");
    auto* panel = o.AddComponent<Fader>();
    panel->opacity = 0.0f;
    panel->color.a = 1.0f;
    tween::Fade(rt::FloatTarget::Field(*panel, &Fader::opacity), 1.0f, 0.5f).SetEase(rt::Ease::Linear);
    // Only the alpha is driven; the red channel checked below must keep its value. Both fades
    // belong to the same component, which is why the kill further down counts two.
    tween::Fade(rt::FloatTarget::Alpha(*panel, &Fader::color), 0.0f, 0.5f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(panel->opacity, 0.5f);
    EXPECT_FLOAT_EQ(panel->color.a, 0.5f);
    EXPECT_FLOAT_EQ(panel->color.r, 1.0f);
    EXPECT_TRUE(tween::IsTweening(*tw, panel));
    EXPECT_EQ(tween::Kill(*panel), 2u) << "a component's fades are found by the component";
    tw.Advance(0.25f);
    // Still at the half-way value, since the killed fade writes no more.
    EXPECT_FLOAT_EQ(panel->opacity, 0.5f);

    tween::Fill(rt::FloatTarget::Field(*panel, &Fader::fillAmount), 0.0f, 0.5f).SetEase(rt::Ease::Linear);
    // Reads the start through the getter and writes through the setter, which is the only way to
    // the private field.
    tween::Float(rt::FloatTarget::Property(*panel, &Fader::level, &Fader::SetLevel), 2.0f, 0.5f)
        .SetEase(rt::Ease::Linear);
    int seen = 0;
    float lastSeen = -1;
    // A custom target has no component, so the address of seen serves as its key for Kill. The
    // getter gives 10 as the start, and half-way to 20 is 15.
    tween::Float(rt::FloatTarget::Custom(
                     *tw, &seen, [] { return 10.0f; },
                     [&](float v) {
                         ++seen;
                         lastSeen = v;
                     }),
                 20.0f, 0.5f)
        .SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(panel->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(panel->level(), 1.0f);
    EXPECT_FLOAT_EQ(lastSeen, 15.0f);
    EXPECT_EQ(tween::Kill(*tw, &seen), 1u) << "a custom target is found by its key";
    tw.Advance(0.25f);
    // One call in the first frame and two in the quarter second; the kill keeps it from rising
    // further.
    EXPECT_EQ(seen, 3);

    // Zero duration: applied at once, in the frame it was made.
    tween::Fade(rt::FloatTarget::Field(*panel, &Fader::opacity), 0.0f, 0.0f);
    // One frame is enough, as a tween without length goes straight to its target.
    tw.FirstFrame();
    EXPECT_EQ(panel->opacity, 0.0f);
}

TEST(Tween, FadesARenderersMainColourAloneUntilKilledOrDestroyed) {
    TweenWorld tw;
    auto* renderer = tw->CreateObject("gate").AddComponent<rt::MeshRenderer>();
    rt::Material tinted;
    tinted.color = rt::Color(0.2f, 0.4f, 0.6f, 1.0f);
    // Gives the renderer a colour with four different channels, so a fade that touched more than
    // the alpha would show.
    renderer->SetMaterial(tinted);
    tween::FadeMainColour(*renderer, 0.0f, 0.5f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_EQ(renderer->material().color, rt::Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(tween::Kill(*renderer), 1u);
    tw.Advance(0.25f);
    // The kill by renderer leaves the alpha where the fade had brought it.
    EXPECT_FLOAT_EQ(renderer->material().color.a, 0.5f);

    tween::FadeMainColour(*renderer, 1.0f, 0.5f);
    tw.FirstFrame();
    // Destroys only the component while a new fade on it is running; the object itself stays.
    tw->Destroy(*renderer);
    tw.Advance(1.0f);  // the address sanitizer build checks the fade never writes to it again
    EXPECT_EQ(tw->System<rt::TweenSystem>().runningCount(), 0u);
}

TEST(Tween, LoopsRestartFromTheStartValue) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    int completed = 0;
    // Three passes of 0.5 s end at 1.5 s. The checks fall at 0.25, 0.75, 1.25 and 1.5, and the
    // first two read the same x because a pass begins again from 0.
    tween::MoveLocalX(t, 1.0f, 0.5f).SetEase(rt::Ease::Linear).SetLoops(3).OnComplete([&] { ++completed; });
    tw.FirstFrame();
    tw.Advance(0.25f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
    tw.Advance(0.5f);
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f) << "second pass, half-way";
    tw.Advance(0.5f);
    // The time is 1.25 s, in the middle of the last pass: two finished passes have not counted as
    // a completion.
    EXPECT_EQ(completed, 0);
    tw.Advance(0.25f);
    EXPECT_EQ(t.localPosition().x, 1.0f);
    EXPECT_EQ(completed, 1) << "one completion, after the last pass";
}

TEST(Tween, StoppingNeverCompletes) {
    TweenWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    rt::Transform& t = o.transform();
    int completed = 0;
    auto count = [&] { ++completed; };
    rt::TweenHandle a = tween::MoveX(t, 5.0f, 1.0f).OnComplete(count);
    tween::Scale(t, 2.0f, 1.0f).OnComplete(count);
    rt::Transform& other = tw->CreateObject("other").transform();
    rt::TweenHandle b = tween::MoveX(other, 5.0f, 1.0f).OnComplete(count);
    tw.FirstFrame();
    tw.Advance(0.5f);
    // The move uses the default ease, so the position is remembered here instead of worked out.
    const float stoppedAt = t.position().x;

    EXPECT_EQ(tween::Kill(t), 2u) << "both tweens of that transform";
    // The handle learns of a stop made through the target.
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(b.IsActive()) << "another object's tween goes on";
    EXPECT_FALSE(tween::IsTweening(t));
    tw.Advance(1.0f);
    EXPECT_EQ(t.position().x, stoppedAt) << "stays where it was stopped";
    // The tween of the other object had half a second left and finished during the second just
    // run.
    EXPECT_EQ(completed, 1) << "only the untouched tween completed";

    tween::MoveX(t, 5.0f, 1.0f).OnComplete(count);
    // A sequence is started along with the tween, so that StopAll has both kinds to stop.
    tween::Sequence(*tw).AppendInterval(1.0f).OnComplete(count);
    tw.FirstFrame();
    tw->System<rt::TweenSystem>().StopAll();
    EXPECT_EQ(tw->System<rt::TweenSystem>().runningCount(), 0u);
    tw.Advance(2.0f);
    EXPECT_EQ(completed, 1) << "StopAll completes nothing";

    tween::MoveX(t, 5.0f, 1.0f).SetId(7).OnComplete(count);
    tween::MoveZ(t, 5.0f, 1.0f).SetId(8).OnComplete(count);
    // Both tweens share a target, so the id decides. The one with id 8 survives and brings the
    // count to 2.
    EXPECT_EQ(tween::Kill(*tw, &t, 7), 1u) << "an id narrows the target";
    tw.Advance(2.0f);
    EXPECT_EQ(completed, 2);
}

TEST(Tween, HandlesStaySafeAfterTheTweenEnded) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    rt::TweenHandle old = tween::MoveX(t, 1.0f, 0.125f);
    tw.FirstFrame();
    tw.Advance(0.125f);
    EXPECT_FALSE(old.IsActive());
    // The next tween takes the freed slot; the old handle must not reach it.
    rt::TweenHandle fresh = tween::MoveX(t, 2.0f, 1.0f);
    old.Kill();
    // Calls on an old handle do nothing but can still be chained. The loop count and ease would
    // otherwise change the fresh tween's run, and its completion would trip the FAIL.
    old.SetEase(rt::Ease::InQuad).SetLoops(5).OnComplete([] {
        FAIL() << "stale handle reached a new tween";
    });
    EXPECT_TRUE(fresh.IsActive());
    // A handle whose tween is gone reports no length, while the fresh one reports its own.
    EXPECT_EQ(old.Duration(), 0.0f);
    EXPECT_EQ(fresh.Duration(), 1.0f);
    // A handle that never had a tween must behave like one whose tween has ended.
    rt::TweenHandle empty;
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
    tw.Advance(2.0f);
    EXPECT_EQ(t.position().x, 2.0f);
}

TEST(Tween, AnUpdateCallbackSetOrClearedWhileRunningTakesEffectAtTheNextUpdate) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    int leaf = 0;
    int sequence = 0;
    rt::TweenHandle move = tween::MoveX(t, 5.0f, 1.0f);
    rt::SequenceHandle seq = tween::Sequence(*tw).AppendInterval(1.0f);
    tw.FirstFrame();
    tw.Advance(0.25f);
    // Set after the tween has been running, so it counts only the two steps that follow.
    move.OnUpdate([&] { ++leaf; });
    seq.OnUpdate([&] { ++sequence; });
    tw.Advance(0.25f);
    EXPECT_EQ(leaf, 2);
    EXPECT_EQ(sequence, 2);
    // An empty function removes the callback, and the counters must then stand still until the
    // end.
    move.OnUpdate(nullptr);
    seq.OnUpdate(nullptr);
    // Total time reaches 1.25 s, past the one second both last, so both slots are freed.
    tw.Advance(0.75f);  // both end meanwhile; their slots serve the next tweens
    EXPECT_EQ(leaf, 2);
    EXPECT_EQ(sequence, 2);

    tween::MoveX(t, 1.0f, 0.5f);
    tween::Sequence(*tw).AppendInterval(0.5f);
    tw.Advance(1.0f);  // would call an empty callback if a slot kept the old one's mark
    EXPECT_EQ(t.position().x, 1.0f);
}

TEST(Tween, ADestroyedTargetStopsItsTweenSafely) {
    TweenWorld tw;
    rt::GameObject& o = tw->CreateObject("o");
    int completed = 0;
    int updates = 0;
    tween::MoveX(o.transform(), 5.0f, 1.0f).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
    rt::GameObject& panelObject = tw->CreateObject("panel");
    auto* panel = panelObject.AddComponent<Fader>();
    tween::Fade(rt::FloatTarget::Field(*panel, &Fader::opacity), 0.0f, 1.0f).OnComplete([&] { ++completed; });
    rt::GameObject& linked = tw->CreateObject("linked");
    // A value tween has no object of its own to follow. SetLink ties it to one, so that destroying
    // the object stops it.
    tween::Value(*tw, 0, 1, 1.0f, [&](float) { ++updates; }).SetLink(linked).OnComplete([&] { ++completed; });
    tw.FirstFrame();
    tw.Advance(0.25f);
    // Taken just before the destroy calls, so the difference below counts only what still runs
    // after them.
    const int updatesBefore = updates;

    tw->Destroy(o);
    tw->Destroy(*panel);  // the component only
    tw->Destroy(linked);
    tw.Advance(2.0f);  // the address sanitizer build checks no freed memory is touched
    EXPECT_EQ(completed, 0);
    // The two are the move's update callback and the value tween's setter; the fade has no
    // counter.
    EXPECT_EQ(updates, updatesBefore + 2) << "both still update in the frame of the destroy call, not after";
    EXPECT_EQ(tw->System<rt::TweenSystem>().runningCount(), 0u);
}

TEST(Tween, CallbacksMayStartAndStopTweens) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    std::vector<std::string> journal;
    // Ends at 0.25 s and starts the next move from inside its own completion, while the system is
    // still in its step.
    tween::MoveX(t, 1.0f, 0.25f).SetEase(rt::Ease::Linear).OnComplete([&] {
        journal.push_back("first done");
        // Started from a completion: it shows its start in this same step.
        tween::MoveX(t, 3.0f, 0.25f).SetEase(rt::Ease::Linear).OnComplete([&] {
            journal.push_back("second done");
        });
    });
    rt::TweenHandle victim =
        tween::MoveZ(t, 9.0f, 1.0f).OnComplete([&] { journal.push_back("victim done"); });
    // Has no function to report to and serves as a timer: at 0.125 s its completion kills the
    // victim, which would otherwise run for a second.
    tween::Value(*tw, 0, 1, 0.125f, nullptr).OnComplete([&] {
        journal.push_back("killer done");
        victim.Kill();
    });
    tw.FirstFrame();
    tw.Advance(0.25f);
    // The new move has begun but shows only its start, the 1 on which the first one ended.
    EXPECT_EQ(t.position().x, 1.0f);
    tw.Advance(0.125f);
    // Half of the second move's 0.25 s has passed, so x is half-way from 1 to 3.
    EXPECT_FLOAT_EQ(t.position().x, 2.0f);
    tw.Advance(1.0f);
    // The victim is missing although far more than its second has gone by: being killed is not a
    // completion.
    EXPECT_EQ(journal, (std::vector<std::string>{"killer done", "first done", "second done"}));
}

TEST(Tween, RunsOnScaledGameTimeInTheFrameLoop) {
    TweenWorld tw;
    rt::Transform& t = tw->CreateObject("o").transform();
    tween::MoveX(t, 1.0f, 1.0f).SetEase(rt::Ease::Linear);
    tw.FirstFrame();
    // Changed after the first frame, so the tween is already running when time slows down.
    tw->mutableTime().timeScale = 0.5f;
    tw.Advance(1.0f);
    EXPECT_FLOAT_EQ(t.position().x, 0.5f) << "one real second at half speed is half the tween";
    tw->mutableTime().timeScale = 0.0f;
    // At a scale of 0 the frames still run, but no game time passes and the tween stays where it
    // is.
    tw.Advance(1.0f);
    EXPECT_FLOAT_EQ(t.position().x, 0.5f) << "paused game time holds tweens";
}

}  // namespace
