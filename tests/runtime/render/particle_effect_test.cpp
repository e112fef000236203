/*
 * Checks when particle effects start, advance, loop and stop, and how this depends on active state
 * and on the order in which a frame updates components. The Effect helper creates an object with a
 * duration and a looping flag, optionally below a parent. Tests call Play or Stop, run frames and
 * read isPlaying, elapsed and playCount. Trigger calls Play from inside a frame, which shows
 * whether the effect still advances in that same frame.
 */
#include "runtime/render/particle_effect.hpp"

#include <gtest/gtest.h>

#include "runtime/core/world.hpp"
#include "tests/support/test_world.hpp"

namespace {

rt::ParticleEffect& Effect(rt::World& w, const char* name, float duration, bool looping,
                           rt::Transform* parent = nullptr) {
    auto* e = w.CreateObject(name, parent).AddComponent<rt::ParticleEffect>();
    e->duration = duration;
    e->looping = looping;
    return *e;
}

TEST(ParticleEffect, StopsAfterItsDurationUnlessLooping) {
    hm_test::TestWorld tw;
    rt::ParticleEffect& once = Effect(*tw, "impact", 0.5f, false);
    rt::ParticleEffect& loop = Effect(*tw, "smoke", 0.5f, true);
    rt::ParticleEffect& child = Effect(*tw, "sparks", 0.5f, false, &once.transform());
    once.Play();
    loop.Play();
    EXPECT_TRUE(child.isPlaying()) << "playing an effect plays the effects below it";
    tw.Frames(20);  // a third of a second
    EXPECT_TRUE(once.isPlaying());
    // Forty frames come to about 0.67 s, past the 0.5 s duration: the one-shot effects have ended,
    // while the loop is about 0.17 s into its second cycle.
    tw.Frames(20);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_LT(loop.elapsed(), 0.5f) << "a loop starts its cycle over";

    const uint32_t starts = loop.playCount();
    loop.Play();
    EXPECT_EQ(loop.playCount(), starts + 1) << "a restart is visible to the front end";
    loop.Stop();
    EXPECT_FALSE(loop.isPlaying());
}

TEST(ParticleEffect, AnInactiveEffectNeitherStartsNorKeepsPlaying) {
    hm_test::TestWorld tw;
    rt::ParticleEffect& e = Effect(*tw, "explosion", 1.0f, true);
    e.Play();
    e.gameObject().SetActive(false);
    EXPECT_FALSE(e.isPlaying());
    // Play on an inactive object is dropped and not remembered: the start below comes from
    // playOnAwake.
    e.Play();
    EXPECT_FALSE(e.isPlaying());
    e.playOnAwake = true;
    e.gameObject().SetActive(true);
    EXPECT_TRUE(e.isPlaying()) << "playOnAwake starts it whenever it comes back";
}

// Plays an effect from its own Update, once.
class Trigger : public rt::Component {
  public:
    rt::ParticleEffect* target = nullptr;

  protected:
    void Update() override {
        if (target != nullptr) target->Play();
        // Cleared after one call, so a single assignment gives a single Play however many frames
        // follow.
        target = nullptr;
    }
};

TEST(ParticleEffect, AnEffectThatPlaysAgainIsUpdatedAgain) {
    hm_test::TestWorld tw;
    rt::ParticleEffect& e = Effect(*tw, "impact", 0.1f, false);
    e.Play();
    // Ten frames are about 0.17 s, enough to end an effect of 0.1 s.
    tw.Frames(10);
    ASSERT_FALSE(e.isPlaying());
    tw.Frames(5);  // idle frames between plays
    e.Play();
    tw.Frames(3);
    // Three frames are 0.05 s, so the bound of 0.04 is passed only if all three advanced the
    // effect.
    EXPECT_GT(e.elapsed(), 0.04f) << "a replayed effect advances";
    EXPECT_TRUE(e.isPlaying());
    tw.Frames(5);
    EXPECT_FALSE(e.isPlaying()) << "and ends after its duration";

    e.playOnAwake = true;
    e.gameObject().SetActive(false);
    tw.Frames(2);
    e.gameObject().SetActive(true);
    tw.Frames(3);
    EXPECT_GT(e.elapsed(), 0.04f) << "played on coming back, it advances too";
}

TEST(ParticleEffect, PlayedFromAnUpdateItAdvancesInThatFrameOnlyIfItComesLater) {
    hm_test::TestWorld tw;
    rt::ParticleEffect& before = Effect(*tw, "before", 1.0f, false);
    // Created between the two effects, because creation order decides the order of updates:
    // before, trigger, after.
    auto* trigger = tw->CreateObject("trigger").AddComponent<Trigger>();
    rt::ParticleEffect& after = Effect(*tw, "after", 1.0f, false);
    tw.Frames(3);  // both idle
    for (rt::ParticleEffect* e : {&before, &after}) {
        SCOPED_TRACE(e == &after ? "after" : "before");
        trigger->target = e;
        // One frame of 0.02 s. The walk has already passed "before", which stays at 0, and has yet
        // to reach "after", which gets the full 0.02.
        tw->Step(0.02f);
        ASSERT_TRUE(e->isPlaying());
        EXPECT_FLOAT_EQ(e->elapsed(), e == &after ? 0.02f : 0.0f)
            << "the frame's walk reaches an effect it has not passed yet";
    }
}

}  // namespace
