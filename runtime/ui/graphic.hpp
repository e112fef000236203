#pragma once
// Base of what a canvas draws (images and text labels): a colour and whether
// touches stop on it.
#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    template <class T>
    static void DeclareGraphic(Declaration<T>& d) {
        d.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace rt
