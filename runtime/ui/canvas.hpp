#pragma once
// The root of a user-interface tree. A screen-space canvas covers the screen:
// its units are screen pixels divided by its scale factor, and the world
// position of anything on it is its screen position in pixels (origin
// bottom-left). A world-space canvas sits in the scene like any object
// (labels over platforms and soldiers).
#include <glm/vec2.hpp>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/ui/rect.hpp"

namespace rt {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

inline constexpr const char* kCanvasRenderModeNames[] = {"ScreenSpace", "WorldSpace"};
template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr const char* const* names = kCanvasRenderModeNames;
    static constexpr int count = 2;
};

class Canvas : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;  // higher is drawn later, on top
    // Screen-space layouts are made for this size and scaled to the screen,
    // following its width (0), its height (1) or a mix. (0, 0): one unit per pixel.
    glm::vec2 referenceResolution{0.0f};
    float matchWidthOrHeight = 0.0f;

    // A canvas inside another canvas's tree lays out as a plain element of it.
    bool isRootCanvas() const;
    bool isScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's own rectangle in its local units, its centre at the origin.
    // Screen space: the whole screen. World space: the size of its RectTransform.
    Rect rect() const;
    // A root screen-space canvas's rect() for this screen and scale factor.
    static Rect ScreenRect(glm::vec2 screen, float scale);

    static void Declare(Declaration<Canvas>& d) {
        d.Field("renderMode", &Canvas::renderMode)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What the last scale factor was worked out from, compared bit for bit.
    struct ScaleInputs {
        glm::vec2 screen;
        glm::vec2 reference;
        float match;
    };
    mutable ScaleInputs scaleFrom_{};
    mutable float scale_ = 1.0f;
    mutable bool scaleKnown_ = false;
};

}  // namespace rt
