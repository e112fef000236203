/*
 * Binds eight UI component classes to string names in the registry the caller passes in, and keeps
 * no state of its own.
 */
#include "runtime/ui/ui_types.hpp"

#include "runtime/schema/type_registry.hpp"
#include "runtime/ui/button.hpp"
#include "runtime/ui/canvas.hpp"
#include "runtime/ui/canvas_group.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/joystick.hpp"
#include "runtime/ui/rect_transform.hpp"
#include "runtime/ui/text.hpp"
#include "runtime/ui/touch_capture.hpp"

namespace rt {

void RegisterUiTypes(TypeRegistry& registry) {
    // The string is what scene files hold, so a class may be renamed here, but a changed string no
    // longer matches existing scenes.
    registry.Register<Canvas>("Canvas");
    registry.Register<RectTransform>("RectTransform");
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Button>("Button");
    registry.Register<TouchCapture>("TouchCapture");
    registry.Register<Joystick>("Joystick");
}

}  // namespace rt
