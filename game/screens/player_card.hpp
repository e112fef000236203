#pragma once
// A selectable card on a menu screen.
#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {
class Image;
}

class PlayerCard : public rt::Component {
  public:
    rt::Color inactiveColor;
    rt::Color activeColor;
    rt::Ref<rt::Image> BGImage;
    rt::Ref<rt::Image> BorderImage;

    // Highlights the card.
    void ActivatePlayer();

    static void Declare(rt::Declaration<PlayerCard>& d);
};
