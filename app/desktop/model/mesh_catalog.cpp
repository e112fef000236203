/*
 * Maps mesh names to the functions that build them and to their render traits. One table, filled
 * on first use and constant afterwards, serves both the lookup by name and the list of names, so a
 * new mesh needs a single entry here. The table holds builders rather than meshes: geometry is
 * made anew on each successful lookup, and a caller that needs it often should keep the result.
 */
#include "app/desktop/model/mesh_catalog.hpp"

#include <functional>
#include <string>
#include <utility>

#include "app/desktop/model/mesh_recipes.hpp"

namespace hm_desktop {

namespace {

struct Entry {
    // A view, not a copy: the text must outlive the table, which string literals do.
    std::string_view name;
    std::function<MeshData()> build;
    MeshTraits traits;
};

const std::vector<Entry>& Entries() {
    using namespace recipes;
    // Built once, at the first call. The order here is also the order of KnownMeshNames.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        static constexpr std::string_view kSoldiers[] = {"soldier_0", "soldier_1", "soldier_2", "soldier_3",
                                                         "soldier_4", "soldier_5", "soldier_6"};
        static constexpr std::string_view kBullets[] = {"bullet_0", "bullet_1", "bullet_2", "bullet_3",
                                                        "bullet_4", "bullet_5", "bullet_6"};
        // The bound must match both name arrays, and the index is passed on as the soldier's kind
        // or the bullet's look.
        for (int i = 0; i < 7; ++i) {
            // Captures i by value because the builder runs long after the loop has ended.
            e.push_back({kSoldiers[i], [i] { return Soldier(i); }, {}});
            e.push_back({kBullets[i], [i] { return Bullet(i); }, MeshTraits{.emissive = true}});
        }
        e.push_back({"soldier_helmet", SoldierHelmet, {}});
        e.push_back({"soldier_backpack", SoldierBackpack, {}});
        e.push_back({"hex_prism", HexPrism, {}});
        e.push_back({"hex_frame", HexFrame, {}});
        e.push_back({"obstacle_block", ObstacleBlock, {}});
        e.push_back({"gate_frame", GateFrame, {}});
        e.push_back({"track", Track, {}});
        // A second name for the same mesh.
        e.push_back({"track_segment", Track, {}});
        e.push_back({"finish_line", FinishLine, MeshTraits{.fitFootprint = true}});
        e.push_back({"cube", UnitBox, MeshTraits{.fitToCollider = true}});
        e.push_back({"arena_floor", ArenaFloor, MeshTraits{.fitToCollider = true}});
        e.push_back({"arena_wall", ArenaWall, MeshTraits{.fitToCollider = true}});
        e.push_back({"arena_fog", ArenaFog, MeshTraits{.fog = true}});
        e.push_back({"ground_limit_ring", GroundLimitRing, {}});
        e.push_back({"barrel", Barrel, {}});
        e.push_back({"trophy", Trophy, MeshTraits{.spinDegreesPerSecond = 45}});
        e.push_back({"flag_pole", FlagPole, {}});
        e.push_back({"flag_cloth", FlagCloth, {}});
        e.push_back({"surrender_flag", SurrenderFlag, {}});
        e.push_back({"coin", Coin, MeshTraits{.spinDegreesPerSecond = 240}});
        e.push_back({"death_mark", DeathMark, {}});
        e.push_back({"helicopter_body", HelicopterBody, {}});
        e.push_back({"helicopter_main_rotor", HelicopterMainRotor, {}});
        e.push_back({"helicopter_rear_rotor", HelicopterRearRotor, {}});
        return e;
    }();
    return entries;
}

}  // namespace

std::optional<MeshRecipe> BuildNamedMesh(std::string_view name) {
    // A linear search for an exact, case-sensitive match. The first match wins, so a repeated name
    // would hide the later entry.
    for (const Entry& e : Entries())
        if (e.name == name) return MeshRecipe{e.build(), e.traits};
    return std::nullopt;
}

// The same box and traits as the "cube" entry.
MeshRecipe UnknownMeshRecipe() { return MeshRecipe{recipes::UnitBox(), MeshTraits{.fitToCollider = true}}; }

const std::vector<std::string_view>& KnownMeshNames() {
    // Filled once from the table, so the returned reference stays valid and the views keep
    // pointing at the literals.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Entry& e : Entries()) out.push_back(e.name);
        return out;
    }();
    return names;
}

}  // namespace hm_desktop
