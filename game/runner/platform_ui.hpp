#pragma once
// The floating label of a runner platform: its level value on an ally or
// enemy background, following an anchor and facing the camera.
#include <cstdint>
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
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
    void Follow();
};
