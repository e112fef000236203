// The desktop front end's model: what it draws and how it turns a controller
// into touches, checked without a window.
#ifdef HEXMARCH_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <set>

#include "app/desktop/model/animator_pose.hpp"
#include "app/desktop/model/controller_pointer.hpp"
#include "app/desktop/model/font_atlas.hpp"
#include "app/desktop/model/frame_time_summary.hpp"
#include "app/desktop/model/mesh_catalog.hpp"
#include "app/desktop/model/particle_look.hpp"
#include "app/desktop/model/pause_state.hpp"
#include "app/desktop/model/rumble.hpp"
#include "app/desktop/model/run_stage.hpp"
#include "app/desktop/model/scene_snapshot.hpp"
#include "app/desktop/model/screen_targets.hpp"
#include "app/desktop/model/shown_color.hpp"
#include "app/desktop/model/sprite_look.hpp"
#include "app/desktop/model/text_layout.hpp"
#include "app/desktop/model/trail_path.hpp"
#include "game/flow/event_manager.hpp"
#include "game/game_types.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/core/world.hpp"
#include "runtime/input/input.hpp"
#include "runtime/render/camera.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "runtime/schema/json.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "tests/support/test_world.hpp"

namespace {

using namespace hm_desktop;

// Checks the desktop model by giving its functions small inputs and comparing the numbers that
// come back. Mesh, effect and sprite names are gathered from the shipped JSON and passed to the
// builders, so new content is covered without editing a list. Snapshot, screen target and battle
// text checks build a world through SceneWorld, which loads a scene and runs one frame, and then
// read what TakeSnapshot or FindScreenTargets reports. The battle text check goes one step further
// and feeds the snapshot's texts through LayoutText. The text checks read the font at the absolute
// path below, so they need it installed there.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The point gets w = 1 so that the matrix's translation applies to it. The resulting w is dropped
// without a divide, which is right for moves, turns and scales but not for a projection.
glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Compares by straight-line distance, not axis by axis. A NaN in either point makes the comparison
// false, so a broken matrix fails the check instead of slipping through.
bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// Every value of `key` anywhere in the shipped content ("mesh", "effect", "sprite").
std::set<std::string> ContentNames(const std::string& key) {
    std::set<std::string> names;
    // A lambda held in an auto variable cannot call itself by name, hence std::function. It
    // captures by reference, so names and walk itself must outlive the calls, which they do as
    // locals of this function.
    std::function<void(const rt::Json&)> walk = [&](const rt::Json& j) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                // Only string values count as names. An object or array stored under the same key
                // is not a name, but the walk below still goes into it.
                if (it.key() == key && it.value().is_string()) names.insert(it.value().get<std::string>());
                walk(it.value());
            }
        } else if (j.is_array()) {
            for (const auto& e : j) walk(e);
        }
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hm_test::ContentFolder())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, a malformed file parses to a discarded value that is neither object
        // nor array, so it adds no names and does not stop the scan.
        walk(rt::Json::parse(in, nullptr, false));
    }
    names.erase("");
    return names;
}

TEST(DesktopMeshes, EveryMeshTheContentNamesIsBuiltAndNotEmpty) {
    const std::set<std::string> used = ContentNames("mesh");
    // An empty set would let the loop below pass without checking a mesh, for instance if the key
    // were renamed in the content.
    ASSERT_FALSE(used.empty());
    for (const std::string& name : used) {
        std::optional<MeshRecipe> recipe = BuildNamedMesh(name);
        ASSERT_TRUE(recipe.has_value())
            << "the content draws \"" << name << "\", which has no procedural mesh";
        EXPECT_GT(recipe->mesh.triangleCount(), 0u) << name;
        for (const MeshVertex& v : recipe->mesh.vertices) {
            // The checks on vertices are ASSERTs, so the first bad vertex ends the test. A mesh
            // broken throughout would otherwise print a message for each of its vertices.
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                        std::isfinite(v.position.z))
                << name;
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << name;
        }
    }
    EXPECT_FALSE(BuildNamedMesh("no_such_mesh").has_value());
    EXPECT_TRUE(UnknownMeshRecipe().traits.fitToCollider);
}

TEST(DesktopLooks, EveryEffectAndPictureTheContentNamesHasItsOwnLook) {
    for (const std::string& effect : ContentNames("effect")) {
        // Declared inside the loop so that it starts false for each name. A true left over from
        // the previous effect could hide one that has no look.
        bool known = false;
        EXPECT_FALSE(EffectParticles(effect, 0.1f, 1.0f, 1, &known).empty()) << effect;
        EXPECT_TRUE(known) << "the content plays \"" << effect << "\", drawn only as a stand-in puff";
    }
    for (const std::string& sprite : ContentNames("sprite")) {
        bool known = false;
        const SpriteLook look = LookOf(sprite, &known);
        EXPECT_TRUE(known) << "the content shows \"" << sprite << "\", drawn only as a plain rectangle";
        // Pixels are required just for looks whose shape is Picture. Other shapes have no picture,
        // and BuildPicture gives them an empty buffer, as it does for "button".
        if (look.shape == SpriteShape::Picture) {
            EXPECT_FALSE(BuildPicture(sprite).rgba.empty()) << sprite;
        }
    }
}

TEST(DesktopMeshes, TheSevenSoldiersAndBulletsAreTellApart) {
    // Silhouettes differ in extent or in build; no two kinds may come out the same.
    for (const char* family : {"soldier_", "bullet_"}) {
        // Each kind is reduced to its triangle count and its size in whole hundredths, so a width
        // of 0.456 becomes 45. Equal entries collapse in a set, so seven entries left from seven
        // kinds means that no two match. Kinds that differ in size by less than a hundredth may
        // need a different triangle count to stay apart.
        std::set<std::tuple<size_t, int, int, int>> shapes;
        for (int kind = 0; kind < 7; ++kind) {
            const MeshData m = BuildNamedMesh(family + std::to_string(kind))->mesh;
            const glm::vec3 size = m.boundsMax() - m.boundsMin();
            shapes.insert({m.triangleCount(), static_cast<int>(size.x * 100), static_cast<int>(size.y * 100),
                           static_cast<int>(size.z * 100)});
        }
        EXPECT_EQ(shapes.size(), 7u) << family;
    }
    // Soldiers stand on their feet, about as tall as their collider (1.8).
    for (int kind = 0; kind < 7; ++kind) {
        const MeshData m = BuildNamedMesh("soldier_" + std::to_string(kind))->mesh;
        // The lowest vertex must be at the model's origin in height, so placing a soldier at
        // ground level neither sinks it nor leaves it hovering.
        EXPECT_NEAR(m.boundsMin().y, 0.0f, 0.01f) << kind;
        EXPECT_GT(m.boundsMax().y, 1.6f) << kind;
        EXPECT_LT(m.boundsMax().y, 2.6f) << kind;
    }
}

// Wraps layers for the "soldier" controller. The controller name matters as much as the state,
// since a pose for an unknown controller leaves the model where it is.
PoseInput Soldier(std::vector<PoseLayer> layers) { return PoseInput{"soldier", std::move(layers)}; }

TEST(DesktopPose, StatesMoveTheModelAsTheyShould) {
    // The lambdas in the table capture this point by reference. It has to be declared before them
    // and live until the loop at the end has run them.
    const glm::vec3 head{0, 1.8f, 0};
    struct Case {
        const char* what;
        PoseInput input;
        std::function<void(const glm::mat4&)> check;
    };
    // In a layer, the number after the state name is how far through the state it is: 0.5 is
    // half-way through a jump and 1.0 its end. The last number is the layer's weight. Each check
    // sends a known point through the pose matrix, so it tests where the model ends up and not how
    // the matrix was put together.
    const std::vector<Case> cases = {
        {"an unknown controller stays put", PoseInput{"nobody", {{"Jump", 0.5f, 0.4f, 1}}},
         [&](const glm::mat4& m) { EXPECT_TRUE(Near(Apply(m, head), head)); }},
        {"a platform jump lifts it most half-way",
         PoseInput{"runner_platform", {{"Idle", 0, 0, 1}, {"Jump", 0.5f, 0.3f, 1}}},
         [&](const glm::mat4& m) { EXPECT_NEAR(Apply(m, glm::vec3(0)).y, 1.6f, 1e-4f); }},
        {"a jump lands where it started", PoseInput{"runner_platform", {{"Jump", 1.0f, 0.6f, 1}}},
         [&](const glm::mat4& m) { EXPECT_TRUE(Near(Apply(m, glm::vec3(0)), glm::vec3(0))); }},
        {"a dying soldier falls over", Soldier({{"Die", 1.0f, 1.0f, 1}}),
         [&](const glm::mat4& m) { EXPECT_LT(Apply(m, head).y, 0.5f); }},
        {"firing kicks the soldier back, then settles", Soldier({{"Fire", 0.0f, 0.0f, 1}}),
         [&](const glm::mat4& m) { EXPECT_LT(Apply(m, glm::vec3(0, 1, 0)).z, -0.05f); }},
        {"only the shown kind's layer poses (the others weigh 0)",
         Soldier({{"Die", 1.0f, 1.0f, 0}, {"Idle", 0.0f, 0.0f, 1}}),
         [&](const glm::mat4& m) { EXPECT_NEAR(Apply(m, head).y, 1.8f, 1e-3f); }},
        {"a promotion swells the soldier", Soldier({{"Promote", 0.5f, 0.2f, 1}}),
         [&](const glm::mat4& m) { EXPECT_GT(Apply(m, head).y, 2.2f); }},
        {"a furled flag is narrow and stays on its pole", PoseInput{"flag", {{"Furled", 0, 0, 1}}},
         [&](const glm::mat4& m) {
             // The pole is at x = -0.55 and the free edge at 0.55. Scaling about the pole keeps
             // the first point fixed and pulls the second below -0.3, so the furled flag covers
             // less than 0.25 of its full width of 1.1. Scaling about the centre would move the
             // pole and fail here.
             EXPECT_TRUE(Near(Apply(m, {-0.55f, 0, 0}), {-0.55f, 0, 0}));
             EXPECT_LT(Apply(m, {0.55f, 0, 0}).x, -0.3f);
         }},
        {"the parked helicopter is out of sight and flies down to its place",
         PoseInput{"helicopter", {{"Parked", 0, 0, 1}}},
         [&](const glm::mat4& m) { EXPECT_GT(Apply(m, glm::vec3(0)).y, 20.0f); }},
        {"at the end of its fly-in the helicopter is where the scene put it",
         PoseInput{"helicopter", {{"FlyIn", 1.0f, 2.0f, 1}}},
         [&](const glm::mat4& m) { EXPECT_TRUE(Near(Apply(m, glm::vec3(0)), glm::vec3(0))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(PoseMatrix(c.input));
    }
}

TEST(DesktopController, DeadZoneRescalesAndNeverExceedsOne) {
    // The stick's length here is about 0.14, inside the 0.2 zone, so the result must be exactly
    // zero and not merely small.
    EXPECT_EQ(ApplyDeadZone({0.1f, 0.1f}, 0.2f), glm::vec2(0.0f));
    // A square corner has length 1.41. The result is cut back to 1, so a diagonal push is no
    // stronger than a straight one.
    EXPECT_NEAR(glm::length(ApplyDeadZone({1.0f, 1.0f}, 0.2f)), 1.0f, 1e-5f);
    // What is left outside the zone is stretched to the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    // Without the stretch, the output would jump from 0 to 0.2 at the edge of the zone.
    EXPECT_NEAR(ApplyDeadZone({0.6f, 0.0f}, 0.2f).x, 0.5f, 1e-5f);
    EXPECT_NEAR(ApplyDeadZone({0.0f, -1.0f}, 0.2f).y, -1.0f, 1e-5f);
}

TEST(DesktopController, StickDragsTheOnScreenJoystickAndLiftsAtRest) {
    ControllerPointer pointer;
    ScreenTargets targets;
    targets.screenSize = {1080, 1920};
    targets.joystickCenter = glm::vec2(540, 320);
    targets.joystickRadius = 150;

    // The stick deflection is multiplied by the joystick's radius and added to its centre: 540 + 1
    // * 150 = 690. The first deflection has to be a Down, since no finger is on the screen yet.
    auto events = pointer.Update({{1, 0}, false}, targets, 1 / 60.0f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[0].position, glm::vec2(690, 320));

    events = pointer.Update({{0, -0.5f}, false}, targets, 1 / 60.0f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Move);
    // Screen y grows upward, so a stick pulled down lowers the finger: 320 - 0.5 * 150 = 245. The
    // half deflection is used as given, with no dead zone taken off here, so the caller has to
    // apply that first.
    EXPECT_EQ(events[0].position, glm::vec2(540, 245));

    events = pointer.Update({{0, 0}, true}, targets, 1 / 60.0f);  // stick at rest, tap pressed
    ASSERT_EQ(events.size(), 2u);
    // The stick's finger is lifted before the tap's finger lands, and the two carry different
    // pointer ids, so the game can tell which touch ended and which began.
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(events[0].pointer, ControllerPointer::kStickPointer);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(events[1].pointer, ControllerPointer::kTapPointer);
    EXPECT_EQ(events[1].position, glm::vec2(540, 960)) << "no button: the screen centre";
    EXPECT_TRUE(pointer.Update({{0, 0}, true}, targets, 1 / 60.0f).empty()) << "a held tap is one touch";
}

TEST(DesktopController, OnTheTrackOneFingerIsHeldAndDraggedSideways) {
    ControllerPointer pointer;
    ScreenTargets targets;
    targets.screenSize = {1000, 2000};
    // No joystick centre is set, and that alone selects the track's behaviour. The stick then
    // drags the tap's finger sideways instead of steering a second one.
    targets.button = glm::vec2(500, 300);

    auto events = pointer.Update({{0, 0}, true}, targets, 0.1f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position, glm::vec2(500, 300)) << "the tap presses the button";
    events = pointer.Update({{-1, 0.8f}, true}, targets, 0.1f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[0].pointer, ControllerPointer::kTapPointer) << "the runner reads only the first finger";
    // The stick works as a speed here and not as a position: a full lean for 0.1 s moves the
    // finger by a tenth of kDragSpeed. The vertical 0.8 is ignored, so y stays at 300.
    EXPECT_FLOAT_EQ(events[0].position.x, 500 - ControllerPointer::kDragSpeed * 0.1f);
    EXPECT_FLOAT_EQ(events[0].position.y, 300);
    // Letting go of the tap while the stick still leans keeps the finger down.
    EXPECT_EQ(pointer.Update({{1, 0}, false}, targets, 0.1f).front().kind, PointerEvent::Kind::Move);
    // The finger is lifted once both the stick and the tap are at rest. Either one alone keeps it
    // down.
    events = pointer.Update({{0, 0}, false}, targets, 0.1f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Up);

    // The joystick showing up mid-drag lifts the finger before anything else.
    pointer.Update({{0.5f, 0}, false}, targets, 0.1f);
    targets.joystickCenter = glm::vec2(500, 400);
    targets.joystickRadius = 100;
    events = pointer.Update({{0.5f, 0}, false}, targets, 0.1f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Down);
    // The new finger starts from the joystick and not from where the drag was: 500 + 0.5 * 100 =
    // 550.
    EXPECT_EQ(events[1].position, glm::vec2(550, 400));
    // Release lifts the one finger still held and forgets it. A second call has nothing to lift,
    // so calling it again does not send a second Up for the same touch.
    EXPECT_EQ(pointer.Release().size(), 1u);
    EXPECT_TRUE(pointer.Release().empty());
}

TEST(DesktopPause, FocusAndMinimiseGiveOnePauseAndOneResume) {
    PauseState p;
    // The setters return a value only when the combined state flips: true to pause, false to
    // resume. Nothing comes back when another reason already holds the game paused, so a caller
    // that acts on returned values pauses and resumes once.
    EXPECT_EQ(p.SetFocused(false), std::optional<bool>(true));
    EXPECT_EQ(p.SetMinimized(true), std::nullopt) << "already paused";
    EXPECT_EQ(p.SetFocused(true), std::nullopt) << "still minimised";
    // Focus came back on the line above, so this clears the last reason to be paused, and the
    // resume is reported here.
    EXPECT_EQ(p.SetMinimized(false), std::optional<bool>(false));
    EXPECT_EQ(p.SetFocused(true), std::nullopt);
    EXPECT_FALSE(p.paused());
}

TEST(DesktopPause, ThePlayersPauseAndALostFocusGiveOnePauseAndOnlyTheMenuHearsThePlayer) {
    PauseState p;
    EXPECT_EQ(p.SetPlayerPaused(true), std::optional<bool>(true));
    // This is true while the player's own pause holds and the window has focus. Losing focus turns
    // it off even though the game stays paused, and resuming turns it off as well.
    EXPECT_TRUE(p.interfaceOnly()) << "the pause menu answers";
    EXPECT_EQ(p.SetFocused(false), std::nullopt) << "already paused";
    EXPECT_FALSE(p.interfaceOnly()) << "no focus: nothing is heard";
    EXPECT_EQ(p.SetPlayerPaused(false), std::nullopt) << "resumed from the menu, but still without focus";
    EXPECT_EQ(p.SetFocused(true), std::optional<bool>(false));
    EXPECT_FALSE(p.interfaceOnly());
}

TEST(DesktopRumble, EveryPulseButTheSoftImpactRumblesAndHeavyIsStrongest) {
    for (rt::HapticKind k : {rt::HapticKind::HeavyImpact, rt::HapticKind::MediumImpact,
                             rt::HapticKind::Success, rt::HapticKind::Failure, rt::HapticKind::Vibrate}) {
        const Rumble r = RumbleFor(k);
        EXPECT_GT(r.milliseconds, 0u) << rt::HapticKindName(k);
        // The sum is tested because a pulse may use one motor alone. Asking for both would rule
        // out a purely low or purely high rumble.
        EXPECT_GT(r.lowFrequency + r.highFrequency, 0) << rt::HapticKindName(k);
    }
    // Soft impacts tick by the dozen as the leaderboard climbs: no controller rumble.
    EXPECT_EQ(RumbleFor(rt::HapticKind::SoftImpact).milliseconds, 0u);
    EXPECT_GT(RumbleFor(rt::HapticKind::HeavyImpact).lowFrequency,
              RumbleFor(rt::HapticKind::MediumImpact).lowFrequency);
}

struct Extent {
    // The bounds start inside out, so the first quad replaces both corners whatever its position.
    // With no quads they stay that way, with min above max, so an extent means something only for
    // text that draws at least one glyph.
    glm::vec2 min{1e9f}, max{-1e9f};
};
Extent ExtentOf(const std::vector<TextQuad>& quads) {
    Extent e;
    for (const TextQuad& q : quads) {
        e.min = glm::min(e.min, q.min);
        e.max = glm::max(e.max, q.max);
    }
    return e;
}

TEST(DesktopText, LabelsSitWhereTheirAlignmentSays) {
    FontAtlas font(kFont);
    ASSERT_TRUE(font.hasGlyphs()) << font.problem();
    // The rectangle is a corner and a size with y upward, so it runs from -200 to 200 across and
    // from -50 to 50 in height. The edges expected below come from these numbers.
    const rt::Rect rect{{-200, -50}, {400, 100}};
    const auto centred = LayoutText(font, "Level : 12", 40, rect, rt::TextAnchor::MiddleCenter);
    EXPECT_EQ(centred.size(), 8u) << "one quad per visible glyph, none for the spaces";
    const Extent c = ExtentOf(centred);
    EXPECT_NEAR((c.min.x + c.max.x) * 0.5f, 0.0f, 4.0f);
    EXPECT_NEAR((c.min.y + c.max.y) * 0.5f, 0.0f, 8.0f);
    EXPECT_GT(c.max.x - c.min.x, 100.0f);

    const Extent right = ExtentOf(LayoutText(font, "100", 40, rect, rt::TextAnchor::UpperRight));
    EXPECT_NEAR(right.max.x, 200.0f, 4.0f);
    EXPECT_LE(right.max.y, 50.5f);
    EXPECT_GT(right.max.y, 30.0f) << "hanging from the top edge";
    const Extent left = ExtentOf(LayoutText(font, "100", 40, rect, rt::TextAnchor::LowerLeft));
    EXPECT_NEAR(left.min.x, -200.0f, 4.0f);
    EXPECT_GT(left.min.y, -50.0f - 1.0f);

    const Extent two = ExtentOf(LayoutText(font, "A\nA", 40, rect, rt::TextAnchor::UpperLeft));
    const Extent one = ExtentOf(LayoutText(font, "A", 40, rect, rt::TextAnchor::UpperLeft));
    // From the top of the first line to the bottom of the second is one line step plus one glyph
    // height. Taking off the height of a single "A" leaves the step. The font gives its line
    // height at kPixelHeight, so it is scaled to the size of 40 used here.
    EXPECT_NEAR(one.max.y - two.min.y - (one.max.y - one.min.y),
                font.lineHeight() * 40 / FontAtlas::kPixelHeight, 1.0f);
    EXPECT_TRUE(LayoutText(font, "", 40, rect, rt::TextAnchor::UpperLeft).empty());
}

TEST(DesktopText, AMissingFontDrawsBoxesInsteadOfGlyphs) {
    FontAtlas font("/nonexistent/font.ttf");
    EXPECT_FALSE(font.hasGlyphs());
    // The message has to contain the path, so that whoever sees boxes instead of letters can tell
    // which font failed to load.
    EXPECT_NE(font.problem().find("/nonexistent/font.ttf"), std::string::npos);
    const auto quads = LayoutText(font, "ab c", 20, rt::Rect{{0, 0}, {100, 20}}, rt::TextAnchor::MiddleLeft);
    ASSERT_EQ(quads.size(), 3u);
    for (const TextQuad& q : quads) EXPECT_EQ(q.uvMin, glm::vec2(0.5f)) << "a solid box from the white atlas";
}

TEST(DesktopText, Utf8DecodesAndBrokenBytesBecomeReplacementCharacters) {
    // C3 A9 carries the bits 00011 and 101001, which join to 0xE9. The letter after the escape is
    // a z because a hex digit there would be read as part of the escape.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9z"), std::u32string(U"a\u00E9z"));
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC"), std::u32string(U"\u20AC"));
    EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string(U"\uFFFD")) << "cut short at the end";
    // A lead byte without its continuation costs one replacement character, and decoding resumes
    // at the byte that did not fit. The z survives instead of being swallowed with the broken
    // sequence.
    EXPECT_EQ(DecodeUtf8("\xC3z"), std::u32string(U"\uFFFDz"));
    EXPECT_EQ(DecodeUtf8("\xFF"), std::u32string(U"\uFFFD"));
}

TEST(DesktopSprites, FlagsAreTheirCountriesPicturesAndUnknownNamesStillShow) {
    const SpritePicture japan = BuildPicture("flag_japan");
    // The pixel positions below rely on this width: x = 30 is the middle column, while 5 and 55
    // fall near the left and right edges. A different width makes them meaningless, so the test
    // stops here.
    ASSERT_EQ(japan.width, 60);
    EXPECT_GT(japan.Pixel(30, 20).x, 0.6f);
    EXPECT_LT(japan.Pixel(30, 20).y, 0.2f) << "a red disc in the middle";
    EXPECT_GT(japan.Pixel(2, 2).y, 0.95f) << "on white";
    const SpritePicture france = BuildPicture("flag_france");
    EXPECT_GT(france.Pixel(5, 20).z, 0.5f);
    EXPECT_GT(france.Pixel(55, 20).x, 0.8f);
    EXPECT_LT(france.Pixel(55, 20).z, 0.4f);

    // Holds whole pixel buffers, so two flags that come out identical collapse into one entry and
    // the count falls short of the list. A name listed twice would fail in the same way.
    std::set<std::vector<uint8_t>> flags;
    std::ifstream in(hm_test::ContentFolder() / "data" / "Flags.json");
    const rt::Json listed = rt::Json::parse(in);
    for (const auto& name : listed["pictures"]) {
        EXPECT_EQ(LookOf(name.get<std::string>()).shape, SpriteShape::Picture) << name;
        flags.insert(BuildPicture(name.get<std::string>()).rgba);
    }
    EXPECT_EQ(flags.size(), listed["pictures"].size()) << "every shipped flag looks different";

    const SpritePicture made = BuildPicture("flag_atlantis");
    EXPECT_NE(made.Pixel(5, 20), made.Pixel(55, 20)) << "an unlisted flag gets stripes";
    // Starts true so that the false read below must have been written by LookOf.
    bool known = true;
    EXPECT_EQ(LookOf("who_knows", &known).shape, SpriteShape::Rectangle);
    EXPECT_FALSE(known);
    EXPECT_TRUE(BuildPicture("button").rgba.empty()) << "a shape, not a picture";
}

TEST(DesktopEffects, ImpactsTakeTheirLookColourAndExplosionsGrow) {
    bool known = false;
    const auto impact = EffectParticles("bullet_impact_2", 0.1f, 0.5f, 7, &known);
    EXPECT_TRUE(known);
    ASSERT_GT(impact.size(), 1u);
    // Only red, green and blue are compared. Alpha is left out, so an impact may fade without
    // failing this.
    EXPECT_EQ(glm::vec3(impact.back().color), glm::vec3(BulletLookColor(2)));

    // Distance from the effect's origin to its furthest particle centre. Particle size does not
    // count, so the comparison below is about spread and not about particles swelling in place.
    auto reach = [](const std::vector<Particle>& ps) {
        float r = 0;
        for (const Particle& p : ps) r = std::max(r, glm::length(p.offset));
        return r;
    };
    EXPECT_LT(reach(EffectParticles("barrel_explosion", 0.1f, 1, 3)),
              reach(EffectParticles("barrel_explosion", 0.8f, 1, 3)));
    // The calls differ only in their last number. It may change how the particles look or fly, but
    // not how many there are.
    EXPECT_EQ(EffectParticles("muzzle_flash", 0.05f, 0.1f, 1).size(),
              EffectParticles("muzzle_flash", 0.05f, 0.1f, 9).size());
    // known is still true from the impact above, because the calls in between do not pass it.
    // Reading false afterwards shows that this call wrote it.
    EffectParticles("sparkles", 0.2f, 1, 1, &known);
    EXPECT_FALSE(known);
    EffectParticles("bullet_impact_9", 0.2f, 1, 1, &known);
    EXPECT_FALSE(known) << "there are seven looks";
}

TEST(DesktopTrails, PointsExpireAndAStandingObjectLeavesNoRibbon) {
    TrailPath path;
    // Points are added at 0.0 to 1.0 s, with z equal to the step number. At 1.0 s with a lifetime
    // of 0.5 s, those from 0.5 s on remain, steps 5 to 10, which makes six with z = 5 at the
    // front. A point exactly as old as the lifetime is kept.
    for (int i = 0; i <= 10; ++i)
        path.Update({0, 0, static_cast<float>(i)}, 0.1f * static_cast<float>(i), 0.5f, true);
    ASSERT_EQ(path.points().size(), 6u) << "the last 0.5 s";
    EXPECT_FLOAT_EQ(path.points().front().position.z, 5.0f);
    // The object stays at z = 10 for almost another second, twice the lifetime. If each update
    // added a point, about fifty would pile up on one spot.
    for (int i = 0; i < 100; ++i) path.Update({0, 0, 10}, 1.0f + 0.01f * static_cast<float>(i), 0.5f, true);
    EXPECT_EQ(path.points().size(), 1u) << "standing still: the head alone, the rest expired";
    // The object has moved to z = 12, so this would add a point if it were emitting. Time still
    // passes for the old points, so a trail that is switched off runs out instead of freezing.
    path.Update({0, 0, 12}, 5.0f, 0.5f, false);
    EXPECT_TRUE(path.points().empty()) << "not emitting: nothing new, the old ones gone";
}

TEST(DesktopColours, TheColourTheGameWroteIsTheOneShown) {
    const rt::Color grey{0.75f, 0.78f, 0.82f, 1}, green{0.3f, 0.69f, 0.31f, 1}, red{0.9f, 0.2f, 0.2f, 1};
    rt::Material both;  // declares the property too, as the shipped hexagon and soldier materials do
    both.color = grey;
    // This declares the property with the same grey as the main colour. While neither has been
    // written the two agree, so a later difference from the asset shows which one the game
    // changed.
    both.AddColor(rt::kMainColorProperty, grey);
    rt::Material plain;
    plain.color = grey;

    struct Case {
        const char* what;
        // A reference, so the materials must outlive the table. They are declared above it for
        // that reason.
        const rt::Material& asset;
        std::function<void(rt::Material&)> write;
        // The unmodified asset to compare the instance with, or null when it is not known. In the
        // last case there is nothing to compare with, so the green main colour goes unnoticed and
        // the property's grey is shown.
        const rt::Material* given;
        rt::Color shown;
    };
    const std::vector<Case> cases = {
        {"untouched", both, [](rt::Material&) {}, &both, grey},
        {"main colour written (a hexagon)", both, [&](rt::Material& m) { m.color = green; }, &both, green},
        {"property written (a soldier)", both,
         [&](rt::Material& m) { m.SetColor(rt::kMainColorProperty, red); }, &both, red},
        {"both written: the property, as the runtime says", both,
         [&](rt::Material& m) {
             m.color = green;
             m.SetColor(rt::kMainColorProperty, red);
         },
         &both, red},
        {"no property: the main colour", plain, [&](rt::Material& m) { m.color = green; }, &plain, green},
        {"asset unknown: the runtime's display colour", both, [&](rt::Material& m) { m.color = green; },
         nullptr, grey},
    };
    for (const Case& c : cases) {
        // Works on a copy, so that the write does not reach the asset. If both changed together,
        // the comparison in ShownColor would see no difference.
        rt::Material instance = c.asset;
        c.write(instance);
        EXPECT_EQ(ShownColor(instance, c.given), c.shown) << c.what;
    }
}

// A world of the game's types on the shipped content, with one scene from JSON.
struct SceneWorld {
    hm_test::TestWorld tw{MakeGameTypes(), hm_test::ContentFolder()};
    explicit SceneWorld(const char* sceneJson) {
        // Set before the scene loads, because the pixel positions expected of anchored elements
        // follow from it: an anchor half-way across gives x = 540.
        tw->input().SetScreenSize({1080, 1920});
        std::vector<rt::Problem> problems;
        const bool loaded = rt::LoadSceneJson(*tw, "Test", rt::Json::parse(sceneJson), &problems);
        // ASSERT macros return from the function and so cannot be used in a constructor. A scene
        // that fails to load is reported here, but the test goes on with the world as it is.
        EXPECT_TRUE(loaded) << (problems.empty() ? "" : problems.front().Text());
        tw.Frames(1);
    }
};

TEST(DesktopSnapshot, MeshesAreDrawnWhereTheirTransformsSayWithTheirColourAndPose) {
    SceneWorld w(R"({"name": "Test", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10], "rotation": [45, 0, 0]},
         "components": [{"type": "Camera"}]},
        {"name": "Base", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "hex_prism"}}],
         "children": [
           {"name": "Hopper", "transform": {"position": [0, 1, 0]},
            "components": [{"type": "Animator", "fields": {"controller": "runner_platform"}},
                           {"type": "MeshRenderer", "fields": {"mesh": "barrel"}},
                           {"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [3, 2, 1]}}]},
           {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "fields": {"mesh": "coin"}}]}]},
        {"name": "Fever", "components": [{"type": "Volume", "fields": {"profile": "fever", "weight": 0.5}}]},
        {"name": "Other Glow", "components": [{"type": "Volume", "fields": {"profile": "night", "weight": 1}}]},
        {"name": "Streak", "transform": {"position": [0, 0, 5]},
         "components": [{"type": "TrailRenderer", "fields": {"startColor": [1, 0, 0, 1], "startWidth": 2}},
                        {"type": "ParticleEffect", "fields": {"effect": "speed_lines", "looping": true, "playOnAwake": true}}]},
        {"name": "Idle Effect", "components": [{"type": "ParticleEffect", "fields": {"effect": "muzzle_flash"}}]}]})");
    rt::World& world = *w.tw;
    // Writes the main colour on this renderer's own material, the way the game recolours a
    // hexagon. The snapshot must show this green and not the colour the material came with.
    world.FindObject("Base")->GetComponent<rt::MeshRenderer>()->material().color =
        rt::Color(0.3f, 0.69f, 0.31f, 1);

    SceneSnapshot snap = TakeSnapshot(world, 0.5f);
    ASSERT_TRUE(snap.camera.fromCamera);
    // Compared exactly and not within a tolerance, so the snapshot has to carry the camera's own
    // matrix instead of working out a similar one.
    EXPECT_EQ(snap.camera.view, world.FindObject("Main Camera")->GetComponent<rt::Camera>()->ViewMatrix());
    ASSERT_EQ(snap.meshes.size(), 2u) << "the inactive coin is not drawn";
    EXPECT_EQ(snap.meshes[0].mesh, "hex_prism");
    EXPECT_EQ(snap.meshes[0].model, world.FindObject("Base")->transform().localToWorld());
    EXPECT_EQ(snap.meshes[0].color, glm::vec4(0.3f, 0.69f, 0.31f, 1));
    EXPECT_FALSE(snap.meshes[0].collider.has_value());
    ASSERT_TRUE(snap.meshes[1].collider.has_value());
    EXPECT_EQ(snap.meshes[1].collider->size, glm::vec3(3, 2, 1));
    // The scene also holds a "night" volume with weight 1. Counting it would give 1 or more here
    // instead of 0.5.
    EXPECT_FLOAT_EQ(snap.feverWeight, 0.5f) << "only the fever profile glows";
    ASSERT_EQ(snap.trails.size(), 1u);
    EXPECT_EQ(snap.trails[0].position, glm::vec3(0, 0, 5));
    EXPECT_EQ(snap.trails[0].startColor, glm::vec4(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(snap.trails[0].startWidth, 2.0f);
    ASSERT_EQ(snap.effects.size(), 1u) << "the effect that was never played is not drawn";
    EXPECT_EQ(snap.effects[0].effect, "speed_lines");

    rt::GameObject& hopper = *world.FindObject("Base/Hopper");
    // Hopper sits 1 above Base, which is at height 2 with scale 2, so it rests at 2 + 2 * 1 = 4.
    // The jump check below therefore wants the barrel drawn above 4.5.
    const glm::mat4 resting = hopper.transform().localToWorld();
    hopper.GetComponent<rt::Animator>()->SetTrigger("Jump");
    // The trigger needs frames to take effect, and the snapshot must be taken while the jump is
    // still under way, because a finished jump is back at its resting height.
    w.tw.Frames(12);
    snap = TakeSnapshot(world, 0.5f);
    EXPECT_EQ(hopper.transform().localToWorld(), resting) << "posing never moves the object itself";
    // Column 3 of the model matrix is its translation. The lift belongs in the drawn matrix alone:
    // in the object's transform it would move whatever follows that transform.
    EXPECT_GT(snap.meshes[1].model[3].y, resting[3].y + 0.5f) << "the jump lifts the drawn barrel";
}

TEST(DesktopSnapshot, WorldLabelsFaceTheCameraAndScreenElementsSitInPixels) {
    SceneWorld w(R"({"name": "Test", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10], "rotation": [40, 30, 0]},
         "components": [{"type": "Camera"}]},
        {"name": "Label", "transform": {"position": [4, 3, 2], "rotation": [0, 170, 0], "scale": [0.01, 0.01, 0.01]},
         "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                        {"type": "RectTransform", "fields": {"sizeDelta": [160, 80]}}],
         "children": [{"name": "Level", "components": [
             {"type": "RectTransform", "fields": {"sizeDelta": [160, 80]}},
             {"type": "Text", "fields": {"text": "7", "fontSize": 60}}]}]},
        {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
         "children": [
           {"name": "Pad", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                   "sizeDelta": [360, 360], "anchoredPosition": [0, 320]}},
              {"type": "Image", "fields": {"sprite": "joystick_base"}},
              {"type": "Joystick", "fields": {"radius": 150}}]},
           {"name": "Go", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                                                   "sizeDelta": [400, 100], "anchoredPosition": [0, -200]}},
              {"type": "Image", "fields": {"sprite": "button"}},
              {"type": "Button"}]},
           {"name": "Off", "components": [
              {"type": "RectTransform", "fields": {"sizeDelta": [400, 100]}},
              {"type": "Image"},
              {"type": "Button", "fields": {"interactable": false}}]},
           {"name": "Own", "components": [{"type": "RectTransform"}, {"type": "TouchCapture"}],
            "children": [{"name": "Gear", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1],
                                                   "sizeDelta": [100, 100], "anchoredPosition": [-100, -100]}},
              {"type": "Image", "fields": {"sprite": "button"}},
              {"type": "Button"}]}]}]}]})");
    rt::World& world = *w.tw;
    const SceneSnapshot snap = TakeSnapshot(world, 1080.0f / 1920.0f);
    // Five graphics: the label's text and the images of Pad, Go, Off and Gear. Canvases and Own
    // have nothing to draw, while Off is drawn even though it cannot be pressed.
    ASSERT_EQ(snap.ui.size(), 5u);
    const UiDraw& label = snap.ui[0];
    ASSERT_TRUE(label.worldSpace);
    const glm::vec3 cameraRight = snap.camera.rotation * glm::vec3(1, 0, 0);
    // Column 0 is the label's own x axis in the world, stretched by the canvas scale of 0.01. It
    // is normalised before the comparison, and its length is checked separately below.
    const glm::vec3 labelRight = glm::normalize(glm::vec3(label.matrix[0]));
    EXPECT_NEAR(glm::dot(labelRight, cameraRight), 1.0f, 1e-4f) << "turned to the camera, not as its object";
    EXPECT_TRUE(Near(glm::vec3(label.matrix[3]), {4, 3, 2}));
    EXPECT_NEAR(glm::length(glm::vec3(label.matrix[0])), 0.01f, 1e-5f) << "at its canvas's scale";

    const UiDraw& pad = snap.ui[1];
    EXPECT_FALSE(pad.worldSpace);
    // Pad is anchored to the middle of the bottom edge and raised by 320, so on a screen 1080 wide
    // its centre is at (540, 320).
    EXPECT_TRUE(Near(Apply(pad.matrix, glm::vec3(pad.rect.center(), 0)), {540, 320, 0}, 0.01f));

    const ScreenTargets targets = FindScreenTargets(world);
    ASSERT_TRUE(targets.joystickCenter.has_value());
    EXPECT_NEAR(glm::distance(*targets.joystickCenter, glm::vec2(540, 320)), 0.0f, 0.01f);
    EXPECT_NEAR(targets.joystickRadius, 150.0f, 0.01f);
    ASSERT_TRUE(targets.button.has_value()) << "the interactable button; the other one cannot be pressed";
    // Go hangs 200 below the middle of the top edge: 1920 - 200 = 1720.
    EXPECT_NEAR(glm::distance(*targets.button, glm::vec2(540, 1720)), 0.0f, 0.01f)
        << "a menu's button before the interface's own, drawn above it";
    world.FindObject("HUD/Go")->SetActive(false);
    const std::optional<glm::vec2> own = FindScreenTargets(world).button;
    ASSERT_TRUE(own.has_value()) << "with no menu button, the interface's own";
    const auto* gear = world.FindObject("HUD/Own/Gear")->GetComponent<rt::RectTransform>();
    // Gear is anchored to Own, whose rectangle is left at its defaults, so the expected centre is
    // taken from Gear's transform and not worked out from the screen size.
    const glm::vec2 gearCentre(gear->transform().TransformPoint(glm::vec3(gear->rect().center(), 0.0f)));
    EXPECT_NEAR(glm::distance(*own, gearCentre), 0.0f, 0.01f);

    world.FindObject("HUD/Pad")->SetActive(false);
    EXPECT_FALSE(FindScreenTargets(world).joystickCenter.has_value());
}

// The battle's HUD with the widest numbers a long game reaches: no two texts
// may cover each other, and none may leave the screen, on a landscape
// monitor, a large one and a phone held upright.
TEST(DesktopHud, TheBattleTextsNeverOverlapAtCommonWindowSizes) {
    const FontAtlas font(kFont);
    ASSERT_TRUE(font.hasGlyphs()) << font.problem();
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(720, 1280)}) {
        // A fresh world for each size, so texts, fades and layout from one window do not carry
        // over to the next.
        SceneWorld w(R"({"name": "Test", "objects": [{"template": "hud", "name": "HUD"}]})");
        rt::World& world = *w.tw;
        // Replaces the size SceneWorld set. It comes before the events and frames, so that the HUD
        // is laid out for the window being checked.
        world.input().SetScreenSize(screen);
        // The events belong to EventManager and not to a world, so the HUD must already be loaded
        // and listening when they are raised.
        EventManager::startEnding.Raise();
        EventManager::SetPlayersCount.Raise(10, 10);
        w.tw.Frames(70);  // the caption has faded in
        // Written after the long run and followed by one more frame, so that the snapshot is taken
        // with the widest numbers in place.
        world.FindObject("HUD/LevelText")->GetComponent<rt::Text>()->text = "Level : 1000";
        world.FindObject("HUD/FightUI/Kills/Count")->GetComponent<rt::Text>()->text = "999";
        world.FindObject("HUD/FightUI/Money/Count")->GetComponent<rt::Text>()->text = "99900";
        w.tw.Frames(1);

        struct Box {
            std::string text;
            glm::vec2 min, max;
        };
        std::vector<Box> boxes;
        for (const UiDraw& item : TakeSnapshot(world, screen.x / screen.y).ui) {
            // Gives null for images and other graphics, which the next line skips. Texts may lie
            // on top of images, so only texts are compared with one another.
            const auto* text = dynamic_cast<const rt::Text*>(item.graphic);
            if (item.worldSpace || text == nullptr || item.alpha <= 0.003f || text->text.empty()) continue;
            Box box{text->text, glm::vec2(1e9f), glm::vec2(-1e9f)};
            for (const TextQuad& q : LayoutText(font, text->text, static_cast<float>(text->fontSize),
                                                item.rect, text->alignment)) {
                for (const glm::vec2 corner : {q.min, q.max}) {
                    // Glyph corners are in the element's own space, and the matrix takes them to
                    // screen pixels, where different elements can be compared. Two opposite
                    // corners bound a quad as long as the matrix does not rotate it.
                    const glm::vec2 p(item.matrix * glm::vec4(corner, 0, 1));
                    box.min = glm::min(box.min, p);
                    box.max = glm::max(box.max, p);
                }
            }
            boxes.push_back(box);
        }
        const std::string size = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        // The filter above drops hidden and empty texts, so a caption that had not faded in would
        // shrink the list and let the overlap check pass with less to compare.
        ASSERT_EQ(boxes.size(), 4u) << size << ": caption, counter, kills and money";
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            EXPECT_TRUE(a.min.x >= 0 && a.min.y >= 0 && a.max.x <= screen.x && a.max.y <= screen.y)
                << size << ": \"" << a.text << "\" leaves the screen";
            // Starting after i visits each pair once and keeps a box from being compared with
            // itself: four boxes make six pairs.
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                // Two boxes are apart if a vertical or a horizontal line fits between them, so one
                // of the four conditions is enough. Edges that just touch count as apart.
                const bool apart =
                    a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << size << ": \"" << a.text << "\" covers \"" << b.text << "\"";
            }
        }
    }
}

TEST(DesktopFrameTimes, MedianAndNearestRank99thPercentile) {
    struct Case {
        std::vector<double> times;
        double median, p99, worst;
    };
    std::vector<double> hundred, twoHundredWithSpikes;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    for (int i = 0; i < 200; ++i) twoHundredWithSpikes.push_back(i < 2 ? 50.0 : 5.0);
    // An even count takes the mean of the two middle times: 1, 2, 3, 4 gives 2.5. The 99th
    // percentile is a time that was really measured, at rank 0.99 * n rounded up: the 3rd of
    // three, the 99th of a hundred, the 198th of two hundred. No frames at all gives zeros.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{3, 1, 2}, 2, 3, 3},
        {{4, 1, 3, 2}, 2.5, 4, 4},
        {hundred, 50.5, 99, 100},
        // Two spikes in two hundred frames are the worst 1%: the 99th percentile does not see them.
        {twoHundredWithSpikes, 5, 5, 50},
    };
    for (const Case& c : cases) {
        const FrameTimeSummary s = Summarize(c.times);
        EXPECT_EQ(s.frames, c.times.size());
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.times.size() << " frames";
        EXPECT_DOUBLE_EQ(s.p99, c.p99) << c.times.size() << " frames";
        EXPECT_DOUBLE_EQ(s.worst, c.worst) << c.times.size() << " frames";
    }
}

TEST(DesktopFrameTimes, TheBattleLastsFromTheFinishLineToTheNextScene) {
    SceneWorld w(R"({"name": "Test", "objects": []})");
    // Declared after the world, so it is destroyed before the world it was given.
    RunStageWatcher watcher(*w.tw);
    EXPECT_EQ(watcher.stage(), RunStage::Runner);
    EventManager::startEnding.Raise();
    EXPECT_EQ(watcher.stage(), RunStage::Battle);
    std::vector<rt::Problem> problems;
    // Loads a second scene into the same world without telling the watcher. The stage must go back
    // by itself, or the next run's track frames would be counted as battle.
    ASSERT_TRUE(
        rt::LoadSceneJson(*w.tw, "Again", rt::Json::parse(R"({"name": "Again", "objects": []})"), &problems));
    EXPECT_EQ(watcher.stage(), RunStage::Runner) << "a retry or the next level starts on the track";
}

}  // namespace
#endif
