#pragma once
// A post-effect volume (the fever glow, fog): the game switches its object on
// and off; the front end blends the named profile in by its weight.
#include <string>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class Volume : public Component {
  public:
    std::string profile;
    float weight = 1.0f;  // 0 no effect, 1 the full effect

    static void Declare(Declaration<Volume>& d) {
        d.Field("profile", &Volume::profile).Field("weight", &Volume::weight);
    }
};

}  // namespace rt
