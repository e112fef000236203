/*
 * Draws interface items as coloured quads whose shape is worked out in the fragment shader.
 * DrawWorldLabels and DrawScreen choose depth state and projection, then DrawItems walks the
 * snapshot in order and sends each item to DrawText or DrawImage. These fill the shared scratch_
 * list, select a program with transform_, set its uniforms and draw at once, so scratch_ never
 * holds more than one draw. DrawOverlay goes its own way with a plain program and the blend
 * function left by earlier drawing.
 */
#include "app/desktop/gl/ui_renderer.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/model/sprite_look.hpp"
#include "app/desktop/model/text_layout.hpp"
#include "runtime/ui/image.hpp"
#include "runtime/ui/text.hpp"

namespace hm_desktop {

namespace {

// The numbers are the MODE values the quad fragment shader tests. Glyphs, mode 6, have no sprite
// shape; DrawText passes that number itself.
int ModeOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Rectangle: return 0;
        case SpriteShape::RoundedRectangle: return 1;
        case SpriteShape::Ellipse: return 2;
        case SpriteShape::Ring: return 3;
        case SpriteShape::SoftRectangle: return 4;
        case SpriteShape::Picture: return 5;
    }
    return 0;
}

// A rectangle of an element drawn with `matrix`; `shape` is the whole
// picture's rectangle (a fill cuts `part` out of it).
void PushRect(std::vector<DynamicVertex>& out, const glm::mat4& matrix, const rt::Rect& shape,
              const rt::Rect& part, glm::vec4 color) {
    // Position takes the element's matrix, but local stays in the element's own units, measured
    // from the centre of the shape, because the shader compares it with uHalfSize.
    auto v = [&](float x, float y) {
        DynamicVertex d;
        d.position = glm::vec3(matrix * glm::vec4(x, y, 0, 1));
        d.local = glm::vec2(x, y) - shape.center();
        // Keeps the division below finite for a rectangle with no width or height.
        const glm::vec2 size = glm::max(shape.size, glm::vec2(1e-6f));
        // Measured against shape, not part, so a half-filled picture is cut off rather than
        // squeezed. The vertical axis is flipped: the top edge gets 0, matching pictures stored
        // top row first.
        d.uv = {(x - shape.min.x) / size.x, 1.0f - (y - shape.min.y) / size.y};
        d.color = color;
        return d;
    };
    const glm::vec2 lo = part.min, hi = part.max();
    PushQuad(out, v(lo.x, lo.y), v(hi.x, lo.y), v(hi.x, hi.y), v(lo.x, hi.y));
}

// Shrinks the side that is too long and keeps the centre: a 200 x 100 rectangle with aspect 1
// becomes 100 x 100. A missing aspect or an empty rectangle comes back unchanged.
rt::Rect FitAspect(const rt::Rect& r, float aspect) {
    if (aspect <= 0 || r.size.x <= 0 || r.size.y <= 0) return r;
    glm::vec2 size = r.size;
    if (size.x / size.y > aspect)
        size.x = size.y * aspect;
    else
        size.y = size.x / aspect;
    return rt::Rect{r.center() - size * 0.5f, size};
}

// The limit of 0.49 of the short side stops the rectangle from turning inside out: with a short
// side of 10, an inset of 8 becomes 4.9 and leaves 0.2.
rt::Rect Inset(const rt::Rect& r, float by) {
    const glm::vec2 d(std::min(by, 0.49f * std::min(r.size.x, r.size.y)));
    return rt::Rect{r.min + d, r.size - 2.0f * d};
}

}  // namespace

UiRenderer::UiRenderer(const std::filesystem::path& fontFile, std::function<void(const std::string&)> warn)
    : warn_(std::move(warn)), font_(fontFile), fontTexture_(MakeTexture()) {
    // The member is used here because the parameter has already been moved from.
    if (!font_.hasGlyphs() && warn_) warn_("Text is drawn as boxes: " + font_.problem());
    glBindTexture(GL_TEXTURE_2D, fontTexture_.get());
    // The atlas has one byte per pixel, so rows need not be a multiple of 4 bytes long.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.pixels().data());
    // The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Builds a sprite's texture on first request and keeps it in pictures_, which owns it; the caller
// gets a borrowed name. Only a newly built texture is left bound, so callers must bind the result
// themselves.
GLuint UiRenderer::PictureTexture(const std::string& sprite) {
    auto it = pictures_.find(sprite);
    if (it != pictures_.end()) return it->second.get();
    const SpritePicture picture = BuildPicture(sprite);
    GlTexture texture = MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A sprite without pixels becomes one white texel, which leaves the vertex colour as it is,
    // and is cached like the rest.
    const uint8_t white[4] = {255, 255, 255, 255};
    const bool empty = picture.rgba.empty();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, empty ? 1 : picture.width, empty ? 1 : picture.height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, empty ? white : picture.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Read before the move below, which empties the handle.
    const GLuint name = texture.get();
    pictures_.emplace(sprite, std::move(texture));
    return name;
}

void UiRenderer::DrawWorldLabels(const SceneSnapshot& snapshot) {
    glEnable(GL_DEPTH_TEST);
    // Labels are hidden by nearer geometry but write no depth, so their transparent parts cannot
    // block what is drawn later.
    glDepthMask(GL_FALSE);
    DrawItems(snapshot, true, snapshot.camera.projection * snapshot.camera.view);
    glDepthMask(GL_TRUE);
}

void UiRenderer::DrawScreen(const SceneSnapshot& snapshot) {
    glDisable(GL_DEPTH_TEST);
    // At least one unit each way, since glm::ortho divides by the extent.
    const glm::vec2 s = glm::max(snapshot.screenSize, glm::vec2(1.0f));
    // The origin is the bottom left corner with y upwards; the wide depth range keeps elements
    // with a large z from being clipped.
    DrawItems(snapshot, false, glm::ortho(0.0f, s.x, 0.0f, s.y, -100000.0f, 100000.0f));
}

void UiRenderer::DrawOverlay(const SceneSnapshot& snapshot, glm::vec4 color) {
    // The shader discards alpha up to this same value, so nothing would show.
    if (color.w <= 0.003f) return;
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    const glm::vec2 s = glm::max(snapshot.screenSize, glm::vec2(1.0f));
    programs_.Use(0, false, glm::ortho(0.0f, s.x, 0.0f, s.y, -1.0f, 1.0f));
    // A glow along the edges, fading out towards the middle.
    scratch_.clear();
    // A 1920 x 1080 screen gets a band of 194.4 units.
    const float band = 0.18f * std::min(s.x, s.y);
    // Corners a and b lie on the screen edge with full colour, c and d on the inner side with
    // alpha scaled by inner; interpolation between them makes the fade.
    auto strip = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, float inner) {
        DynamicVertex va{glm::vec3(a, 0), {}, {}, color}, vb{glm::vec3(b, 0), {}, {}, color};
        DynamicVertex vc{glm::vec3(c, 0), {}, {}, color * glm::vec4(1, 1, 1, inner)};
        DynamicVertex vd{glm::vec3(d, 0), {}, {}, color * glm::vec4(1, 1, 1, inner)};
        PushQuad(scratch_, va, vb, vc, vd);
    };
    // The strips meet along slanted corners instead of overlapping, so no corner is blended twice.
    strip({0, 0}, {s.x, 0}, {s.x - band, band}, {band, band}, 0.0f);
    strip({s.x, s.y}, {0, s.y}, {band, s.y - band}, {s.x - band, s.y - band}, 0.0f);
    strip({0, s.y}, {0, 0}, {band, band}, {band, s.y - band}, 0.0f);
    strip({s.x, 0}, {s.x, s.y}, {s.x - band, s.y - band}, {s.x - band, band}, 0.0f);
    quads_.Draw(scratch_);
}

void UiRenderer::DrawItems(const SceneSnapshot& snapshot, bool worldSpace, const glm::mat4& transform) {
    glEnable(GL_BLEND);
    // Colour mixes by source alpha, while alpha itself accumulates: 0.5 over 0.5 gives 0.75, not
    // the 0.5 that a plain source-alpha blend would leave.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    transform_ = transform;
    // The samplers read unit 0, so the texture binds made while drawing items must land there.
    glActiveTexture(GL_TEXTURE0);
    for (const UiDraw& item : snapshot.ui) {
        // The list holds both kinds of item, so each pass skips the other's.
        if (item.worldSpace != worldSpace || item.alpha <= 0.003f || item.graphic == nullptr) continue;
        if (const auto* text = dynamic_cast<const rt::Text*>(item.graphic))
            DrawText(*text, item);
        else if (const auto* image = dynamic_cast<const rt::Image*>(item.graphic))
            DrawImage(*image, item);
    }
}

// Draws up to two quads, an optional underlay and then the picture, possibly cut by a fill. A
// picture whose own alpha is negligible returns early and takes its underlay with it.
void UiRenderer::DrawImage(const rt::Image& image, const UiDraw& item) {
    bool known = true;
    const SpriteLook look = LookOf(image.sprite, &known);
    // The insert succeeds only the first time, so each unknown sprite is reported once and not
    // every frame.
    if (!known && warnedSprites_.insert(image.sprite).second && warn_)
        warn_("No picture named \"" + image.sprite + "\"; it is drawn as a plain rectangle");
    glm::vec4 color = look.color * image.color.vec();
    color.w *= item.alpha;
    if (color.w <= 0.003f) return;

    rt::Rect shape = item.rect;
    if (image.preserveAspect && image.hasSprite()) shape = FitAspect(shape, look.aspect);
    const float shortSide = std::min(shape.size.x, shape.size.y);

    if (look.hasUnderlay) {
        glm::vec4 under = look.underlayColor * image.color.vec();
        under.w *= item.alpha;
        // Inset and corner are fractions of the short side, so they scale with the element.
        const rt::Rect inner = Inset(shape, look.underlayInset * shortSide);
        scratch_.clear();
        PushRect(scratch_, item.matrix, inner, inner, under);
        ShaderProgram& underProgram = programs_.Use(ModeOf(look.underlayShape), false, transform_);
        underProgram.Set("uHalfSize", inner.size * 0.5f);
        underProgram.Set("uCorner", 0.0f);
        quads_.Draw(scratch_);
    }

    rt::Rect part = shape;
    int radial = 0;
    if (image.type == rt::ImageType::Filled) {
        const float fill = image.shownFill();
        // An empty fill skips the picture, but the underlay is already drawn, so an empty bar
        // still shows its background.
        if (fill <= 0) return;
        switch (image.fillMethod) {
            case rt::FillMethod::Horizontal:
                // At fill 0.25 a width of 200 becomes 50; origin 1 moves that piece to the far
                // edge, so it grows from there.
                part.size.x *= fill;
                if (image.fillOrigin == 1) part.min.x = shape.max().x - part.size.x;
                break;
            case rt::FillMethod::Vertical:
                part.size.y *= fill;
                if (image.fillOrigin == 1) part.min.y = shape.max().y - part.size.y;
                break;
            // The sweep in quarter turns. Geometry stays whole and the shader discards pixels
            // beyond the angle: 2 at fill 0.5 keeps 90 degrees.
            case rt::FillMethod::Radial90: radial = 1; break;
            case rt::FillMethod::Radial180: radial = 2; break;
            case rt::FillMethod::Radial360: radial = 4; break;
        }
    }
    scratch_.clear();
    PushRect(scratch_, item.matrix, shape, part, color);
    ShaderProgram& program = programs_.Use(ModeOf(look.shape), radial != 0, transform_);
    // Taken from shape, not part, so a linear fill cuts the outline without reshaping it.
    program.Set("uHalfSize", shape.size * 0.5f);
    program.Set("uCorner", look.corner * shortSide);
    if (radial != 0) {
        program.Set("uRadial", radial);
        program.Set("uFillAmount", image.shownFill());
        program.Set("uFillOrigin", image.fillOrigin);
        program.Set("uClockwise", image.fillClockwise ? 1 : 0);
    }
    if (look.shape == SpriteShape::Picture) glBindTexture(GL_TEXTURE_2D, PictureTexture(image.sprite));
    quads_.Draw(scratch_);
}

// Gathers all glyphs of the label into one list, so a label costs a single draw however long it
// is.
void UiRenderer::DrawText(const rt::Text& text, const UiDraw& item) {
    glm::vec4 color = text.color.vec();
    color.w *= item.alpha;
    if (color.w <= 0.003f || text.text.empty()) return;
    scratch_.clear();
    for (const TextQuad& q :
         LayoutText(font_, text.text, static_cast<float>(text.fontSize), item.rect, text.alignment)) {
        auto v = [&](float x, float y, float u, float w) {
            DynamicVertex d;
            d.position = glm::vec3(item.matrix * glm::vec4(x, y, 0, 1));
            d.uv = {u, w};
            d.color = color;
            return d;
        };
        // Lower corners take uvMax.y and upper ones uvMin.y, because the atlas runs downwards
        // while the element's y runs up.
        PushQuad(scratch_, v(q.min.x, q.min.y, q.uvMin.x, q.uvMax.y),
                 v(q.max.x, q.min.y, q.uvMax.x, q.uvMax.y), v(q.max.x, q.max.y, q.uvMax.x, q.uvMin.y),
                 v(q.min.x, q.max.y, q.uvMin.x, q.uvMin.y));
    }
    programs_.Use(6, false, transform_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_.get());
    // A text that yields no quads leaves the list empty, and Draw then does nothing.
    quads_.Draw(scratch_);
}

}  // namespace hm_desktop
