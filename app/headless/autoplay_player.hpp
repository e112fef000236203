#pragma once
// A built-in player for headless runs. It plays through the real input path
// only (touches on the track, the on-screen joystick in the arena, button
// presses on the menus) and decides from what a player could see: where the
// platforms and obstacles are and the numbers on their labels.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/ref.hpp"
#include "runtime/input/input.hpp"
#include "runtime/input/touch_tracker.hpp"
#include "runtime/platform/random.hpp"

namespace rt {
class Button;
class Joystick;
class Transform;
class World;
}  // namespace rt
class EndingManager;
class HelicopterSpecialAttack;
class Obstacle;
class Platform;
class PlayerMovementController;
class UIManager;

// One look down the track, as the built-in player weighs it to pick the lane
// to steer to: what it saw ahead and where the squad is.
struct TrackGlance {
    struct Thing {
        float x, ahead;
        int value;     // -1: an obstacle
        float weight;  // how much it counts for its distance
        bool safe;     // the fever still protects the squad when it gets there
        float later;   // what a threat or obstacle counts for, far enough ahead to be dodged later
    };
    std::span<const Thing> things;  // nearest first
    float hereX = 0.0f;             // the squad, in the world
    float offset = 0.0f;            // and off the track's middle
    float bounds = 0.5f;            // how far off the middle it can go
    float sideways = 1.0f;          // how far sideways it gets per frame at most
    float forward = 1.0f;           // its speed along the track
    float bias = 0.0f;              // a careless player's misjudgement of the lane
    int mine = 0;                   // the squad's value
    bool careful = true;
};

// The x of the lane with the best score, lane after lane and thing after thing.
float BestLane(const TrackGlance& glance);

// A rival in the arena as the built-in player sizes it up.
struct ArenaRival {
    glm::vec3 at;
    float distance, odds, cost;  // odds: my time to kill over theirs
    float level;                 // the number on its label
};

// With no duel worth taking, the way a careful player goes in the arena
// (zero: it stays put), the squad of level `mine` being at `here` and the
// arena's middle at `middle`; `threatened` when a rival it would lose to
// stands.
glm::vec3 WayOut(std::span<const ArenaRival> rivals, glm::vec3 here, glm::vec3 middle, bool threatened,
                 int32_t mine);

class AutoPlayer {
  public:
    // A careful player weighs everything ahead; a careless one looks less far,
    // misjudges now and then and dawdles in the arena. An idle one runs the
    // track as a careful one does and then leaves the joystick alone: the
    // floor a player's arena skill is measured against.
    enum class Style { Careful, Careless, Idle };

    // The style called `name` ("careful", "careless" or "idle"), if any.
    static std::optional<Style> StyleNamed(std::string_view name);

    AutoPlayer(rt::World& world, Style style, uint64_t seed);

    // The input for the frame about to run.
    rt::FrameInput NextFrame();

  private:
    enum class Grip { None, Track, Joystick, Button };

    // What is on the screen in this scene, found once per scene.
    struct View {
        rt::Ref<PlayerMovementController> runner;
        std::vector<rt::Ref<Platform>> platforms;
        std::vector<rt::Ref<Obstacle>> obstacles;
        std::vector<rt::Ref<rt::Joystick>> sticks;
        std::vector<rt::Ref<rt::Button>> buttons;
        rt::Ref<UIManager> hud;
        rt::Ref<EndingManager> arena;
        rt::Ref<HelicopterSpecialAttack> helicopter;
    };

    void LookAround();
    rt::Button* VisibleButton(std::string_view operation) const;

    void PlayMenus();
    bool PlayTrack();
    bool PlayArena();
    void Release();
    void Press(Grip grip, glm::vec2 at);
    void Drag(glm::vec2 to);

    rt::World& world_;
    View view_;
    Style style_;
    rt::Random random_;  // the player's own judgement, apart from the game's random source
    rt::TouchTracker tracker_;
    Grip grip_ = Grip::None;
    glm::vec2 finger_{0.0f};
    int buttonFrames_ = 0;
    int cooldown_ = 0;
    float bias_ = 0.0f;     // a careless player's misjudgement of the lane, redrawn now and then
    float misread_ = 1.0f;  // and of the numbers on the labels
    float aim_ = 0.0f;      // how far off the chosen lane the finger steers, redrawn now and then
    int aimFrames_ = 0;
    bool strike_ = false;  // press Space in this frame
    // Where each platform of the view stood last frame, if it was on the track.
    struct LastX {
        float x = 0.0f;
        bool seen = false;
    };
    std::vector<LastX> lastX_;            // by index in view_.platforms
    std::vector<rt::Transform*> places_;  // of view_.platforms, then of view_.obstacles
    // Per-frame scratch, kept so a frame allocates nothing once it has grown.
    std::vector<TrackGlance::Thing> seen_;  // room for every platform and obstacle of the view
    using Rival = ArenaRival;
    std::vector<Rival> rivals_;
};
