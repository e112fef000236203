#pragma once
// A ribbon left behind a moving object. The front end samples the object's
// path; the model only says how the ribbon looks and whether it grows.
#include "runtime/core/color.hpp"
#include "runtime/render/renderer.hpp"

namespace rt {

class TrailRenderer : public Renderer {
  public:
    Color startColor = Color::White();
    Color endColor = Color::White();
    float time = 1.0f;  // seconds a point of the ribbon lasts
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    bool emitting = true;

    static void Declare(Declaration<TrailRenderer>& d) {
        DeclareMaterial(d);
        d.Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("emitting", &TrailRenderer::emitting);
    }
};

}  // namespace rt
