#pragma once
// Marks a part of the interface whose touches are its own: a touch that goes
// down on this element or anything below it reaches the interface only, and
// the game's frames never hear it, from its start to its end (a pause
// button: pressing it must not also count as a touch on the track). A front
// end moves such touches out of the game's input with CapturedTouches and
// hands them to RunInterfaceFrame.
#include <vector>

#include "runtime/core/component.hpp"
#include "runtime/input/input.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

class World;

class TouchCapture : public Component {
  public:
    static void Declare(Declaration<TouchCapture>&) {}
};

// Follows the fingers that went down on a TouchCapture element.
class CapturedTouches {
  public:
    // Moves the touches of those fingers out of `frame` and returns them.
    FrameInput Take(World& world, FrameInput& frame);

  private:
    std::vector<int> fingers_;
};

}  // namespace rt
