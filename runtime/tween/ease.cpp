/*
 * Gives each curve a string literal, so the returned pointer stays valid for the whole run and
 * nobody frees it.
 */
#include "runtime/tween/ease.hpp"

namespace rt {

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::OutBack: return "OutBack";
    }
    // Reached only by a value that is none of the enumerators, such as a bad cast.
    return "?";
}

}  // namespace rt
