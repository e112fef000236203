#pragma once
// The floating label of a runner platform: its level value on an ally or
// enemy background, following an anchor and facing the camera.
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Camera;
class CameraSystem;
class Image;
class Text;
}  // namespace rt

class PlatformUI : public rt::Component {
public:
    int interval = 3;  // follows its anchor every interval-th frame
    rt::Ref<rt::Text> levelText;
    rt::Ref<rt::Image> backgroundImage;
    std::string allyColor;   // background picture of a weaker or equal platform
    std::string enemyColor;  // background picture of a stronger platform
    rt::Ref<rt::Transform> UIPosition;

    void SetUI(int32_t levelValue, const rt::Ref<rt::Transform>& anchor, bool isEnemy);

    static void Declare(rt::Declaration<PlatformUI>& d);

protected:
    void Update() override;

private:
    // Out of line: most frames only ask whether it is time, and that should
    // not pay for the rest.
    [[gnu::noinline]] void Follow();
    rt::Camera* MainCamera();

    // Where the label hangs: a chain of parents with the same members (no
    // hierarchy edit in the world) and the same version sum has not moved.
    struct Mount {
        const rt::Transform* parent = nullptr;
        uint64_t version = 0;
        uint64_t hierarchyEdits = 0;
        bool operator==(const Mount&) const = default;
    };
    Mount CurrentMount() const;

    // A world position as last read, kept while the transform's placement
    // stamp holds.
    struct SeenPosition {
        const rt::Transform* transform = nullptr;
        uint64_t stamp = 0;
        glm::vec3 position{0.0f};
    };
    static glm::vec3 Seen(const rt::Transform& t, SeenPosition& seen);
    SeenPosition cameraSeen_;
    SeenPosition anchorSeen_;

    rt::CameraSystem* cameras_ = nullptr;  // the world's, once it has one
    // What the last turn to the camera and the last move to the anchor were
    // made from: the same inputs would write the same values again.
    bool faced_ = false;
    Mount facedMount_;
    glm::vec3 facedTarget_{0.0f};
    glm::vec3 facedFrom_{0.0f};  // our local position then
    glm::quat facedRotation_{1, 0, 0, 0};
    bool placed_ = false;
    Mount placedMount_;
    glm::vec3 placedAt_{0.0f};
    glm::vec3 placedLocal_{0.0f};
};
