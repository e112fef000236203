// What a player sees of the shipped first level, measured through the
// desktop front end's projection at the moments that show it: the run's
// framing, the arena's, the labels' sizes, the ground rising, the flags and
// the hit and death effects. The built-in player plays; the picture is the
// drawing model the renderer draws from, so no window is needed.
#ifdef HEXMARCH_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/model/font_atlas.hpp"
#include "app/desktop/model/particle_look.hpp"
#include "app/desktop/model/scene_snapshot.hpp"
#include "app/desktop/model/text_layout.hpp"
#include "app/headless/autoplay_player.hpp"
#include "app/headless/headless_app.hpp"
#include "game/battle/battle_platform.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/game_types.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/game_object.hpp"
#include "runtime/core/world.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"
#include "tests/support/test_world.hpp"

namespace {

using namespace hm_desktop;

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The desktop's own window (a phone held upright), a small phone, and a wide window.
const glm::vec2 kUpright{506, 900}, kPhone{360, 640}, kWide{1280, 720};

std::string SizeName(glm::vec2 s) { return std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)); }

// Screen pixels (origin bottom left, as the UI's) of a world point; nullopt behind the camera.
std::optional<glm::vec2> OnScreen(const SceneSnapshot& snap, glm::vec3 world, glm::vec2 screen) {
    const glm::vec4 clip = snap.camera.projection * snap.camera.view * glm::vec4(world, 1.0f);
    if (clip.w <= 1e-4f) return std::nullopt;
    return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
}

struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Level 1 as the careful built-in player plays it from a fresh start.
class ShippedLevel {
  public:
    explicit ShippedLevel(uint64_t seed) {
        rt::WorldOptions options;
        options.contentRoot = hm_test::ContentFolder();
        options.types = MakeGameTypes();
        options.platform.dataFolder = data_.path();
        options.platform.seed = seed;
        options.platform.echoLog = false;
        world_ = std::make_unique<rt::World>(std::move(options));
        std::vector<rt::Problem> problems;
        EXPECT_TRUE(world_->LoadSceneNow("Opening", &problems));
        player_.emplace(*world_, AutoPlayer::Style::Careful, seed);
        Step(kUpright);
    }

    rt::World& world() { return *world_; }

    // One frame on a window of `screen` pixels.
    void Step(glm::vec2 screen) {
        world_->input().SetScreenSize(screen);
        world_->input().SetFrame(player_->NextFrame());
        world_->Step(kHeadlessFrameSeconds);
    }
    // Steps until `done` holds (true) or `most` frames have gone (false).
    bool Until(const std::function<bool()>& done, int most, glm::vec2 screen = kUpright) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Step(screen);
        }
        return done();
    }
    // What a window of `screen` pixels shows after one more frame at that size.
    SceneSnapshot Look(glm::vec2 screen) {
        Step(screen);
        return TakeSnapshot(*world_, screen.x / screen.y);
    }

    rt::GameObject* Find(const char* path) { return world_->FindObject(path); }
    BattlePlatform* PlayerBattlePlatform() {
        rt::GameObject* o = Find("Runner Root/Battle/Player Battle Platform");
        return o ? o->GetComponent<BattlePlatform>() : nullptr;
    }
    bool InBattle() {
        const BattlePlatform* p = PlayerBattlePlatform();
        return p != nullptr && p->gameObject().activeInHierarchy();
    }
    std::vector<BattlePlatform*> Enemies() {
        std::vector<BattlePlatform*> out;
        for (BattlePlatform* p : world_->FindObjectsOfType<BattlePlatform>())
            if (p != PlayerBattlePlatform()) out.push_back(p);
        return out;
    }

  private:
    hm_test::TempFolder data_;
    std::unique_ptr<rt::World> world_;
    std::optional<AutoPlayer> player_;
};

// Where a text's glyphs land on the screen, world label or screen element.
std::optional<Box> GlyphBox(const FontAtlas& font, const SceneSnapshot& snap, const UiDraw& item,
                            glm::vec2 screen) {
    const auto* text = dynamic_cast<const rt::Text*>(item.graphic);
    if (text == nullptr || text->text.empty() || item.alpha <= 0.05f) return std::nullopt;
    Box b;
    for (const TextQuad& q :
         LayoutText(font, text->text, static_cast<float>(text->fontSize), item.rect, text->alignment))
        for (const glm::vec2 corner :
             {q.min, q.max, glm::vec2(q.min.x, q.max.y), glm::vec2(q.max.x, q.min.y)}) {
            const glm::vec3 p(item.matrix * glm::vec4(corner, 0, 1));
            if (!item.worldSpace) {
                b.Add(glm::vec2(p));
            } else if (auto s = OnScreen(snap, p, screen)) {
                b.Add(*s);
            }
        }
    return b;
}

// The HUD's texts and the given world texts must not cover each other.
void ExpectClearOfTheHud(const FontAtlas& font, const SceneSnapshot& snap, const std::vector<rt::Text*>& own,
                         glm::vec2 screen, int& seen, const std::string& when) {
    std::vector<Box> hud, mine;
    for (const UiDraw& item : snap.ui) {
        const auto* text = dynamic_cast<const rt::Text*>(item.graphic);
        const auto box = GlyphBox(font, snap, item, screen);
        if (!box) continue;
        if (!item.worldSpace) hud.push_back(*box);
        if (item.worldSpace && std::find(own.begin(), own.end(), text) != own.end()) mine.push_back(*box);
    }
    if (hud.empty() || mine.empty()) return;
    ++seen;
    for (const Box& m : mine)
        for (const Box& h : hud)
            EXPECT_FALSE(m.Overlaps(h)) << SizeName(screen) << " " << when << ": under the HUD";
}

// The pixels a world label's text of the given size stands on the screen.
float TextPixels(const SceneSnapshot& snap, const UiDraw& item, float fontSize, glm::vec2 screen) {
    const glm::vec2 c = item.rect.center();
    const auto a = OnScreen(snap, glm::vec3(item.matrix * glm::vec4(c, 0, 1)), screen);
    const auto b =
        OnScreen(snap, glm::vec3(item.matrix * glm::vec4(c + glm::vec2(0, fontSize), 0, 1)), screen);
    return a && b ? glm::distance(*a, *b) : 0.0f;
}

bool Visible(glm::vec2 p, glm::vec2 screen) {
    return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y;
}

// The run: the squad low on the screen with the track ahead filling the view,
// on the desktop's upright window, a small phone and a wide window; and the
// squad's value label never under the HUD's texts on the way.
TEST(DesktopFraming, TheRunShowsTheSquadLowAndTheTrackAheadFillingTheView) {
    ShippedLevel level(3);
    const FontAtlas font(kFont);
    ASSERT_TRUE(font.hasGlyphs()) << font.problem();
    rt::GameObject* squad = level.Find("Runner Root");
    rt::GameObject* platform = level.Find("Runner Root/Player Platform");
    ASSERT_TRUE(squad && platform);
    level.Until([] { return false; }, 30);  // the caption has faded in; the run has not started

    for (const glm::vec2 screen : {kUpright, kPhone, kWide}) {
        SCOPED_TRACE(SizeName(screen));
        const SceneSnapshot snap = level.Look(screen);
        const glm::vec3 at = squad->transform().position();
        const auto squadOnScreen = OnScreen(snap, at, screen);
        ASSERT_TRUE(squadOnScreen.has_value());
        const float height = squadOnScreen->y / screen.y;  // 0 at the bottom
        EXPECT_GT(height, 0.15f) << "the squad is on the screen";
        EXPECT_LT(height, 0.35f) << "the squad rides low, not mid-screen";
        const auto ahead = OnScreen(snap, at + glm::vec3(0, 0, 40), screen);
        ASSERT_TRUE(ahead.has_value());
        EXPECT_GT(ahead->y / screen.y, 0.6f) << "the track 40 units ahead reaches into the top of the view";
    }
    // On the upright window the track (10 wide on this level) spans the width at the squad.
    {
        const SceneSnapshot snap = level.Look(kUpright);
        const glm::vec3 at = squad->transform().position();
        const auto left = OnScreen(snap, at + glm::vec3(-5, 0, 0), kUpright);
        const auto right = OnScreen(snap, at + glm::vec3(5, 0, 0), kUpright);
        ASSERT_TRUE(left && right);
        EXPECT_GT(right->x - left->x, 0.9f * kUpright.x)
            << "the track fills the width where the squad stands";
    }

    // Along the whole run the squad's value label keeps clear of the HUD's texts.
    std::vector<rt::Text*> squadTexts;
    platform->GetComponentsInChildren<rt::Text>(squadTexts, true);
    ASSERT_FALSE(squadTexts.empty());
    int looked = 0;
    for (int frame = 0; frame < 2400 && !level.InBattle(); frame += 15) {
        for (const glm::vec2 screen : {kUpright, kPhone, kWide})
            ExpectClearOfTheHud(font, level.Look(screen), squadTexts, screen, looked,
                                "frame " + std::to_string(level.world().time().frameCount));
        level.Until([] { return false; }, 12);
    }
    EXPECT_GT(looked, 30) << "the label and the HUD were both on the screen for most of the run";
}

// The arena: the camera frames the fight so the platforms fill the view, and
// the labels (names, levels, health bars) can be read on every window.
TEST(DesktopFraming, TheArenaFramesTheFightAndItsLabelsCanBeRead) {
    ShippedLevel level(3);
    ASSERT_TRUE(level.Until([&] { return level.InBattle(); }, 3000)) << "the squad reaches the arena";
    level.Until([] { return false; }, 150);  // the enemies have started; the fight is on
    BattlePlatform* player = level.PlayerBattlePlatform();
    ASSERT_TRUE(player->isAlive);

    for (const glm::vec2 screen : {kUpright, kPhone, kWide}) {
        SCOPED_TRACE(SizeName(screen));
        const SceneSnapshot snap = level.Look(screen);
        const glm::vec3 at = player->transform().position();
        const glm::vec3 right = snap.camera.rotation * glm::vec3(1, 0, 0);
        const auto centre = OnScreen(snap, at, screen);
        const auto edge = OnScreen(snap, at + 1.5f * right, screen);
        ASSERT_TRUE(centre && edge);
        EXPECT_TRUE(Visible(*centre, screen));
        const float height = centre->y / screen.y;
        EXPECT_GT(height, 0.3f) << "the player's platform is not down in the joystick's third";
        EXPECT_LT(height, 0.65f) << "the player's platform is not up in the top third";
        // The hexagon's width against the window's width when it stands
        // upright, its height when it lies wide (the lens is set by height).
        const bool upright = screen.y > screen.x;
        const float across = 2.0f * glm::distance(*centre, *edge) / (upright ? screen.x : screen.y);
        EXPECT_GT(across, upright ? 0.15f : 0.09f) << "the fighters are large enough to read";

        // Every label in view: its texts at least 17 px tall (capitals and
        // digits 12 px), its health bar at least 6 px.
        int texts = 0, bars = 0;
        for (const UiDraw& item : snap.ui) {
            if (!item.worldSpace) continue;
            const auto anchor = OnScreen(snap, glm::vec3(item.matrix[3]), screen);
            if (!anchor || !Visible(*anchor, screen)) continue;
            if (const auto* text = dynamic_cast<const rt::Text*>(item.graphic); text && !text->text.empty()) {
                ++texts;
                EXPECT_GE(TextPixels(snap, item, static_cast<float>(text->fontSize), screen), 16.9f)
                    << "\"" << text->text << "\"";
            } else if (const auto* image = dynamic_cast<const rt::Image*>(item.graphic);
                       image && image->type == rt::ImageType::Filled) {
                ++bars;
                EXPECT_GE(TextPixels(snap, item, item.rect.size.y, screen), 6.0f) << "a health bar";
            }
        }
        EXPECT_GE(texts, 4) << "names and levels of the player and at least one rival";
        EXPECT_GE(bars, 2);
    }

    // Through the fight the player's label keeps clear of the HUD's texts.
    const FontAtlas font(kFont);
    ASSERT_TRUE(font.hasGlyphs()) << font.problem();
    std::vector<rt::Text*> playerTexts;
    player->gameObject().GetComponentsInChildren<rt::Text>(playerTexts, true);
    int looked = 0;
    for (int frame = 0; frame < 1500 && player->isAlive; frame += 15) {
        for (const glm::vec2 screen : {kUpright, kPhone, kWide})
            ExpectClearOfTheHud(font, level.Look(screen), playerTexts, screen, looked,
                                "frame " + std::to_string(level.world().time().frameCount));
        level.Until([] { return false; }, 12);
    }
    EXPECT_GT(looked, 20);
}

// The arena's ground rises out of the depths while the navigation rebuild
// runs, a beaten platform raises its white flag, and a win unfurls the
// arena's flag in the winner's colour.
TEST(DesktopFraming, TheGroundRisesBeatenPlatformsSurrenderAndAWinRaisesTheFlag) {
    ShippedLevel level(7);  // won at the first attempt
    rt::GameObject* ground = level.Find("Arena/Ground");
    rt::Animator* arena = level.Find("Arena")->GetComponent<rt::Animator>();
    ASSERT_TRUE(ground && arena);
    const float risen = level.Find("Arena")->transform().position().y;
    // Where the floor is drawn.
    auto floorHeight = [&] {
        const SceneSnapshot snap = level.Look(kUpright);
        const auto floor = std::find_if(snap.meshes.begin(), snap.meshes.end(),
                                        [](const MeshDraw& m) { return m.mesh == "arena_floor"; });
        return floor == snap.meshes.end() ? std::numeric_limits<float>::quiet_NaN() : floor->model[3].y;
    };
    // The floor itself stays where it stands once risen; only its drawing moves.
    const float floorRisen = level.Find("Arena/Ground/Floor")->transform().position().y;
    EXPECT_LT(floorHeight(), floorRisen - 1.0f) << "shown sunk until the ending starts";

    ASSERT_TRUE(level.Until([&] { return arena->IsInState(0, "GroundRise"); }, 3000));
    std::vector<float> heights;
    int movedWhileRebuilding = 0;
    float last = floorHeight();
    while (arena->IsInState(0, "GroundRise") && heights.size() < 200) {
        const float now = floorHeight();
        ASSERT_FALSE(std::isnan(now));
        heights.push_back(now);
        if (now > last + 1e-4f && level.world().FindObjectOfType<EndingManager>()->UpdateNavMesh)
            ++movedWhileRebuilding;
        last = now;
    }
    ASSERT_GT(heights.size(), 60u) << "the rise plays for its 1.5 s";
    EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end())) << "it only rises";
    EXPECT_GT(heights.back() - heights.front(), 1.0f) << "visibly";
    EXPECT_GT(movedWhileRebuilding, 50) << "the ground is shown rising while the navigation mesh is rebuilt";
    level.Until([] { return false; }, 60);
    EXPECT_NEAR(floorHeight(), floorRisen, 1e-3f) << "level with the arena once risen";
    EXPECT_NEAR(ground->transform().position().y, risen, 1e-4f) << "the ground itself never left its place";

    // The first platform to fall shows the fall's burst, then its white flag.
    BattlePlatform* fallen = nullptr;
    ASSERT_TRUE(level.Until(
        [&] {
            for (BattlePlatform* e : level.Enemies())
                if (!e->isAlive && e->gameObject().activeInHierarchy()) fallen = e;
            return fallen != nullptr;
        },
        3000));
    bool burst = false, flagDrawn = false;
    for (int i = 0; i < 70 && fallen->gameObject().activeInHierarchy(); ++i) {
        const SceneSnapshot snap = level.Look(kUpright);
        const glm::vec3 at = fallen->transform().position();
        for (const EffectDraw& e : snap.effects)
            burst |= e.effect == kSoldierDeathEffect && glm::distance(e.position, at) < 3.0f;
        for (const MeshDraw& m : snap.meshes)
            flagDrawn |= m.mesh == "surrender_flag" && glm::distance(glm::vec3(m.model[3]), at) < 3.0f;
    }
    EXPECT_TRUE(burst) << "a short death effect where the soldier fell";
    EXPECT_TRUE(flagDrawn) << "the beaten platform's white flag";

    // The win: the closing camera shows the arena's flag unfurled in the player's colour.
    rt::GameObject* flag = level.Find("Arena/Trophy/Arena Flag/Cloth");
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(level.Until([&] { return flag->activeInHierarchy(); }, 3000))
        << "the trophy shows after the win";
    level.Until([] { return false; }, 90);
    for (const glm::vec2 screen : {kUpright, kWide}) {
        SCOPED_TRACE(SizeName(screen));
        const SceneSnapshot snap = level.Look(screen);
        const auto cloth = std::find_if(snap.meshes.begin(), snap.meshes.end(), [&](const MeshDraw& m) {
            return m.mesh == "flag_cloth" &&
                   glm::distance(glm::vec3(m.model[3]), flag->transform().position()) < 2.0f;
        });
        ASSERT_NE(cloth, snap.meshes.end());
        EXPECT_GT(glm::length(glm::vec3(cloth->model[0])), 0.9f * flag->transform().lossyScale().x)
            << "unfurled to its full width";
        const auto p = OnScreen(snap, glm::vec3(cloth->model[3]), screen);
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(Visible(*p, screen)) << "in the closing camera's view";
        EXPECT_GT(cloth->color.z, cloth->color.x) << "the player's (blue) colour";
    }
}

// Hits read at a glance: a soldier that is hit shows white for a moment, and
// muzzle flashes stand out at arena distance on a small phone.
TEST(DesktopFraming, HitsFlashWhiteAndShotsFlashLargeEnoughToSee) {
    ShippedLevel level(3);
    ASSERT_TRUE(level.Until([&] { return level.InBattle(); }, 3000));
    bool whiteSoldier = false;
    float widestFlash = 0;
    for (int i = 0; i < 900 && level.PlayerBattlePlatform()->isAlive && !(whiteSoldier && widestFlash > 14);
         ++i) {
        const SceneSnapshot snap = level.Look(kPhone);
        for (const MeshDraw& m : snap.meshes)
            if (m.mesh.rfind("soldier_", 0) == 0 && m.mesh.size() == 9)
                whiteSoldier |= m.color.x > 0.95f && m.color.y > 0.95f && m.color.z > 0.95f;
        for (const EffectDraw& e : snap.effects) {
            if (e.effect != "muzzle_flash") continue;
            float size = 0;
            for (const Particle& p : EffectParticles(e.effect, e.elapsed, e.duration, e.seed))
                size = std::max(size, p.size);
            const glm::vec3 right = snap.camera.rotation * glm::vec3(1, 0, 0);
            const auto a = OnScreen(snap, e.position, kPhone),
                       b = OnScreen(snap, e.position + size * right, kPhone);
            if (a && b && Visible(*a, kPhone)) widestFlash = std::max(widestFlash, glm::distance(*a, *b));
        }
    }
    EXPECT_TRUE(whiteSoldier) << "a hit soldier flashes white, whatever its side's colour";
    EXPECT_GT(widestFlash, 14.0f) << "pixels across a muzzle flash on a 360x640 phone";
}

}  // namespace
#endif
