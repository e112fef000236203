#pragma once
// A material: how a surface looks. Assets are shared by name; every renderer
// draws with its own copy (see Renderer), so changing one never shows on another.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/color.hpp"
#include "runtime/schema/codec.hpp"

namespace rt {

struct MaterialColor {
    std::string name;
    Color value;
};

struct MaterialFloat {
    std::string name;
    float value = 0;
};

class Material {
  public:
    std::string name;                 // the asset it was made from
    std::string shader = "Standard";  // which look the front end draws
    Color color;                      // the main colour

    // Named properties exist only where the asset declares them, as a shader's
    // inputs would: setting an undeclared one changes nothing and returns false.
    bool HasColor(std::string_view property) const;
    Color GetColor(std::string_view property) const;  // black when undeclared
    bool SetColor(std::string_view property, const Color& value);
    bool HasFloat(std::string_view property) const;
    float GetFloat(std::string_view property) const;  // 0 when undeclared
    bool SetFloat(std::string_view property, float value);

    // Declares a property (or replaces its value); for assets built in code.
    void AddColor(std::string property, const Color& value);
    void AddFloat(std::string property, float value);

    const std::vector<MaterialColor>& colors() const { return colors_; }
    const std::vector<MaterialFloat>& floats() const { return floats_; }

    // The colour a plain shader shows: "MainColor" where declared, else the main colour.
    Color displayColor() const;

  private:
    std::vector<MaterialColor> colors_;  // few entries: a list keeps the declared order
    std::vector<MaterialFloat> floats_;
};

inline constexpr const char* kMainColorProperty = "MainColor";

// {"name": .., "shader": .., "color": .., "colors": {"MainColor": ..}, "floats": {"_FogIntensity": ..}};
// every key optional, unknown keys are problems.
template <>
struct Codec<Material> {
    static bool Read(const Json& j, Material& out, ReadContext& c);
    static Json Write(const Material& m);
    static void Copy(const Material& from, Material& to, const CloneMap&) { to = from; }
};

}  // namespace rt
