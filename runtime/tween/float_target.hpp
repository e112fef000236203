#pragma once
// What a float tween animates, without knowing its type: a getter, a setter,
// the key that Kill(key) finds it by, and optionally a component whose
// destruction stops the tween. This is how fades (panel opacity, image colour
// alpha, material main-colour alpha) and fill amounts are tweened without the
// tween system knowing the UI or render models:
//
//   // in runtime/ui or runtime/render, or in game code:
//   rt::tween::Fade(rt::FloatTarget::Field(group, &CanvasGroup::alpha), 1.0f, 0.5f);
//   rt::tween::Fade(rt::FloatTarget::Alpha(image, &Image::color), 0.0f, 0.2f);   // color of a base class
//   rt::tween::Fill(rt::FloatTarget::Field(image, &Image::fillAmount), 0.0f, 4.0f);
//   rt::tween::Fade(rt::FloatTarget::Custom(world, &renderer,
//                       [&r = renderer] { return r.material().color.a; },
//                       [&r = renderer](float a) { r.material().color.a = a; })
//                       .LinkedTo(renderer), 0.0f, 0.15f);
//
// The getter is read once, when the tween starts (after its delay); the setter
// runs on every update. Builders from a component use that component as the
// key and the link, so Kill(component) stops its fades and destroying it stops
// them safely.
#include <functional>
#include <type_traits>

#include "runtime/core/color.hpp"
#include "runtime/core/component.hpp"
#include "runtime/core/ref.hpp"

namespace rt {

class World;

struct FloatTarget {
    World* world = nullptr;
    const void* key = nullptr;
    Ref<Component> link;
    std::function<float()> get;
    std::function<void(float)> set;

    static FloatTarget Custom(World& world, const void* key, std::function<float()> get,
                              std::function<void(float)> set) {
        FloatTarget t;
        t.world = &world;
        t.key = key;
        t.get = std::move(get);
        t.set = std::move(set);
        return t;
    }

    // A float field of a component (an opacity, a fill amount).
    template <class C, class Owner>
    requires std::is_base_of_v<Component, C> && std::is_base_of_v<Owner, C>
    static FloatTarget Field(C& component, float Owner::*member) {
        Owner* c = &component;
        FloatTarget t = FromComponent(component);
        t.get = [c, member] { return c->*member; };
        t.set = [c, member](float v) { c->*member = v; };
        return t;
    }

    // The alpha of a colour field of a component (an image's colour).
    template <class C, class Owner>
    requires std::is_base_of_v<Component, C> && std::is_base_of_v<Owner, C>
    static FloatTarget Alpha(C& component, Color Owner::*member) {
        Owner* c = &component;
        FloatTarget t = FromComponent(component);
        t.get = [c, member] { return (c->*member).a; };
        t.set = [c, member](float v) { (c->*member).a = v; };
        return t;
    }

    // A getter/setter pair of a component.
    template <class C, class Owner>
    requires std::is_base_of_v<Component, C> && std::is_base_of_v<Owner, C>
    static FloatTarget Property(C& component, float (Owner::*getter)() const, void (Owner::*setter)(float)) {
        Owner* c = &component;
        FloatTarget t = FromComponent(component);
        t.get = [c, getter] { return (c->*getter)(); };
        t.set = [c, setter](float v) { (c->*setter)(v); };
        return t;
    }

    // Stops the tween when `component` is destroyed.
    FloatTarget& LinkedTo(Component& component) {
        link = component.ref();
        return *this;
    }

  private:
    static FloatTarget FromComponent(Component& component);
};

}  // namespace rt
