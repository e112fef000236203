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
    e.Play();
    EXPECT_FALSE(e.isPlaying());
    e.playOnAwake = true;
    e.gameObject().SetActive(true);
    EXPECT_TRUE(e.isPlaying()) << "playOnAwake starts it whenever it comes back";
}

}  // namespace
