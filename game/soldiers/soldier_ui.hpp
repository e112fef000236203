#pragma once
// The label over an arena soldier: name, flag (enemies), level and health bar.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {
class Image;
class Text;
}  // namespace rt

class SoldierUI : public rt::Component {
  public:
    rt::Ref<rt::Image> HealthImage;
    rt::Ref<rt::Text> nameText;
    rt::Ref<rt::Text> countryText;
    rt::Ref<rt::Text> levelText;
    rt::Ref<rt::Image> countryImage;
    std::vector<std::string> flagList;  // picture names

    void SetUI(rt::Color color, int32_t level, bool isPlayer);
    void UpdateUI(int32_t health, int32_t maxHealth);

    static void Declare(rt::Declaration<SoldierUI>& d);

  protected:
    void Update() override;
};
