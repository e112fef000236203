#pragma once
// An obstacle on the track: costs the player's platform level values (the
// platform handles the hit) and takes a dead look during fever.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Renderer;
}  // namespace rt

class Obstacle : public rt::Component {
  public:
    std::string ObstacleMat;                       // material asset of the normal look
    std::string DeadObstacle;                      // material asset of the fever look
    std::vector<rt::Ref<rt::Renderer>> renderers;  // found before the first frame

    void KillObstacle(int32_t duration);

    static void Declare(rt::Declaration<Obstacle>& d);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    void SetMaterials(const std::string& material);
    rt::Routine RestoreAfter(int32_t duration);
};
