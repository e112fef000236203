/*
 * Checks that a renderer works on its own instance of a material read from JSON, that a missing or
 * damaged asset falls back to the default look with one warning, and that a scene file can name a
 * renderer's material and mesh. A MaterialWorld owns a temporary content folder and a world that
 * reads from it. Tests put files in the folder, create objects whose renderers ask for a material
 * by name, and compare what the renderers and the log report.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "runtime/core/world.hpp"
#include "runtime/platform/log.hpp"
#include "runtime/render/material_library.hpp"
#include "runtime/render/mesh_renderer.hpp"
#include "tests/support/test_world.hpp"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A content folder of its own, with the materials a test writes into it.
struct MaterialWorld {
    // Declared before the world, so it is destroyed after it: the folder outlives the world that
    // was given its path.
    hm_test::TempFolder content;
    std::unique_ptr<hm_test::TestWorld> tw;
    explicit MaterialWorld(std::initializer_list<std::pair<std::string, std::string>> files) {
        // Names carry their subfolder, such as materials/Hex.json, and WriteFile creates that
        // folder on the way.
        for (const auto& [name, text] : files) WriteFile(content.path() / name, text);
        tw = std::make_unique<hm_test::TestWorld>(nullptr, content.path());
    }
    // The first star reaches the TestWorld held by the pointer, the second uses TestWorld's own
    // operator to reach the rt::World.
    rt::World& world() { return **tw; }
    rt::MeshRenderer& Renderer(const std::string& name, const std::string& material) {
        auto* r = world().CreateObject(name).AddComponent<rt::MeshRenderer>();
        r->SetMaterial(material);
        return *r;
    }
};

constexpr rt::Color kRed{1, 0, 0, 1};
constexpr rt::Color kBlue{0, 0, 1, 1};
// Must stay equal to the top-level color in kHex, since tests compare against it to notice a write
// that reached the shared asset.
constexpr rt::Color kAssetMain{0.2f, 0.4f, 0.6f, 1};

// MainColor leaves out its alpha, and the tests expect it to read as Color::White().
const char* const kHex = R"({"color": [0.2, 0.4, 0.6, 1], "colors": {"MainColor": {"r": 1, "g": 1, "b": 1}},
                             "floats": {"_FogIntensity": 1}})";

TEST(Material, EachRendererChangesOnlyItsOwnInstance) {
    MaterialWorld mw{{"materials/Hex.json", kHex}};
    rt::MeshRenderer& a = mw.Renderer("a", "Hex");
    rt::MeshRenderer& b = mw.Renderer("b", "Hex");

    // Three kinds of value are changed on a: a declared colour, the material's own color and a
    // float. Any of them showing up on b would mean the two share state.
    EXPECT_TRUE(a.material().SetColor("MainColor", kRed));
    a.material().color = kBlue;
    EXPECT_TRUE(a.material().SetFloat("_FogIntensity", 0.25f));
    EXPECT_EQ(b.material().GetColor("MainColor"), rt::Color::White());
    EXPECT_EQ(b.material().color, kAssetMain);
    EXPECT_FLOAT_EQ(b.material().GetFloat("_FogIntensity"), 1.0f);

    // A copy starts with its original's look at that moment, then goes its own way.
    rt::GameObject& copy = mw.world().Instantiate(a.gameObject());
    rt::MeshRenderer& c = *copy.GetComponent<rt::MeshRenderer>();
    EXPECT_EQ(c.material().GetColor("MainColor"), kRed);
    c.material().SetColor("MainColor", kBlue);
    EXPECT_EQ(a.material().GetColor("MainColor"), kRed);

    // The asset itself never changed: a fresh instance reads the file's values.
    a.SetMaterial("Hex");
    EXPECT_EQ(a.material().GetColor("MainColor"), rt::Color::White());
    EXPECT_EQ(a.material().color, kAssetMain);

    // A saved material put back is a copy too.
    rt::Material saved = b.material();
    a.SetMaterial(saved);
    a.material().SetColor("MainColor", kBlue);
    EXPECT_EQ(b.material().GetColor("MainColor"), rt::Color::White());
    // The name travels inside the copied material, so a renderer set from a saved value still
    // reports the asset.
    EXPECT_EQ(a.materialName(), "Hex");
}

TEST(Material, PropertiesExistOnlyWhereTheAssetDeclaresThem) {
    MaterialWorld mw{{"materials/Flag.json", R"({"color": [0, 1, 0, 1]})"}};
    rt::Material& m = mw.Renderer("flag", "Flag").material();
    EXPECT_FALSE(m.HasColor("MainColor"));
    EXPECT_FALSE(m.SetColor("MainColor", kRed)) << "an undeclared property cannot be set";
    // Asked again because a refused set must not add the property as a side effect.
    EXPECT_FALSE(m.HasColor("MainColor"));
    // With no MainColor declared, the display colour comes from the top-level color, here green.
    EXPECT_EQ(m.displayColor(), (rt::Color{0, 1, 0, 1}));
    EXPECT_FALSE(m.SetFloat("_FogIntensity", 0.5f));
    EXPECT_FLOAT_EQ(m.GetFloat("_FogIntensity"), 0.0f);
}

TEST(Material, MissingOrDamagedAssetIsNamedOnceAndDrawnWithTheDefaultLook) {
    struct Case {
        const char* name;
        const char* file;  // nullptr: no file
        // A piece of the warning's text that pins down the cause, such as the path of the value
        // that did not read.
        const char* warning;
    };
    const Case cases[] = {
        {"Ghost", nullptr, "Material \"Ghost\" not found"},
        {"Broken", R"({"colors": {"MainColor": "red"}})", "colors.MainColor"},
        {"Typo", R"({"colour": [1, 0, 0, 1]})", "colour"},
        {"Garbage", "{not json", "Garbage.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and folder for each case, so warnings from an earlier case cannot add to the
        // counts.
        MaterialWorld mw{};
        // The folder was empty when the world was built; the warnings about a file's contents can
        // only appear if the asset is read when a renderer asks for it.
        if (c.file) WriteFile(mw.content.path() / "materials" / (std::string(c.name) + ".json"), c.file);
        rt::Material& first = mw.Renderer("one", c.name).material();
        rt::Material& second = mw.Renderer("two", c.name).material();
        EXPECT_EQ(mw.world().log().CountContaining(rt::LogLevel::Warning, c.warning), 1u);
        // Counting by asset name as well catches a second warning about the same asset in
        // different words.
        EXPECT_EQ(mw.world().log().CountContaining(rt::LogLevel::Warning, c.name), 1u)
            << "warned once per asset";
        EXPECT_EQ(first.color, rt::Color::White());
        // The fallback keeps the name that was asked for, so the lost asset can still be told from
        // the material.
        EXPECT_EQ(second.name, c.name);
    }
    MaterialWorld mw{};
    // An empty name asks for no asset at all, so it gets the default material and no warning.
    EXPECT_EQ(mw.Renderer("plain", "").material().name, rt::kDefaultMaterialName);
    EXPECT_EQ(mw.world().log().CountContaining(rt::LogLevel::Warning, "Material"), 0u);
}

TEST(Material, SceneFileNamesTheRenderersMaterialAndMesh) {
    MaterialWorld mw{{"materials/Fog.json", R"({"shader": "Fog", "floats": {"_FogIntensity": 0.8}})"},
                     {"scenes/Arena.json", R"({"name": "Arena", "objects": [
            {"name": "Fog", "components": [{"type": "MeshRenderer", "fields": {"mesh": "quad", "material": "Fog"}}]}]})"}};
    std::vector<rt::Problem> problems;
    ASSERT_TRUE(mw.world().LoadSceneNow("Arena", &problems)) << (problems.empty() ? "" : problems[0].Text());
    // Looked up by the base class although the scene creates a MeshRenderer; the cast below relies
    // on the type named in the scene file.
    auto* r = mw.world().FindObject("Fog")->GetComponent<rt::Renderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<rt::MeshRenderer*>(r)->mesh, "quad");
    EXPECT_EQ(r->material().shader, "Fog");
    EXPECT_FLOAT_EQ(r->material().GetFloat("_FogIntensity"), 0.8f);
}

}  // namespace
