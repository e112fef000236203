/*
 * Builds the game's content folder in a throwaway world and gathers what is wrong with it into one
 * ContentReport. ValidateContent drives the run: the data files first, then templates, scenes and
 * animation controllers, and last a comparison of the level count with the scenes that exist. The
 * helpers append to the same problem list and go on after a bad file, so one run can report many
 * faults. Scenes counted as levels are built and inspected object by object, while other scenes
 * only get the world's own check. The list is reduced at the very end, so helpers may report the
 * same fault twice.
 */
#include "app/validate/content_validator.hpp"
#include "app/validate/sound_cue_check.hpp"

#include <algorithm>
#include <set>

#include <unistd.h>

#include "game/battle/battle_platform.hpp"
#include "game/battle/ending_manager.hpp"
#include "game/flow/data.hpp"
#include "game/flow/data_file.hpp"
#include "game/game_types.hpp"
#include "game/services/pooler.hpp"
#include "game/soldiers/bullet.hpp"
#include "game/soldiers/soldier.hpp"
#include "runtime/animation/animator.hpp"
#include "runtime/animation/animator_controller.hpp"
#include "runtime/core/world.hpp"
#include "runtime/core/world_options.hpp"
#include "runtime/schema/codec.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/schema/scene_builder.hpp"
#include "runtime/schema/type_registry.hpp"

namespace fs = std::filesystem;

namespace {

// The checker builds objects; none of them may touch the player's data folder.
class ScratchFolder {
  public:
    // Only works out the path and creates nothing on disk. The process id is part of the name, so
    // two validators running at the same time do not delete each other's folder.
    ScratchFolder()
        : path_(fs::temp_directory_path() / ("hexmarch-validate-" + std::to_string(::getpid()))) {}
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the program. A folder that was never created is not an error here.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would remove the folder in its own destructor while the first object still hands out
    // the path.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Lists the .json files directly inside the folder, without going into subfolders. A missing
// folder gives an empty list and no problem, so the caller's loop simply does not run.
std::vector<fs::path> JsonFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting makes reports come out the same from run to
    // run, and it decides which file is named when a fault shared by several files is reported
    // once.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads Data.json into a Data record, then compares it with Flags.json. If Data.json cannot be
// read or is not an object, the function returns early and Flags.json is neither opened nor
// counted.
void CheckData(rt::World& world, ContentReport& report) {
    const fs::path file = world.content().root() / "data" / "Data.json";
    auto json = world.content().ReadJson(file, report.problems);
    // Counted before the result is tested, so an unreadable file still counts as checked.
    ++report.filesChecked;
    if (!json) return;
    Data data;
    rt::ReadContext c;
    c.file = file.string();
    c.problems = &report.problems;
    if (!json->is_object()) {
        c.Fail("expected a JSON object");
        return;
    }
    // The asset is ours: unknown keys there are mistakes, not old versions.
    rt::RecordFields<Data>().ReadObject(&data, *json, c, true);
    // The tuning check runs even when ReadObject has reported bad fields, so it may be looking at
    // fields that still hold Data's defaults.
    for (const std::string& problem : data_file::CheckTuning(data)) c.Fail(problem);

    const fs::path flagsFile = world.content().root() / "data" / "Flags.json";
    ++report.filesChecked;
    if (auto flags = world.content().ReadJson(flagsFile, report.problems)) {
        rt::ReadContext fc;
        fc.file = flagsFile.string();
        fc.problems = &report.problems;
        // Stays empty when Flags.json has no "pictures" key. A non-empty CountriesList then also
        // gets the count problem below, next to the one about the key.
        std::vector<std::string> pictures;
        if (!flags->is_object() || !flags->contains("pictures")) {
            fc.Fail("expected {\"pictures\": [...]}");
        } else {
            rt::FieldScope scope(fc, "pictures");
            rt::Codec<std::vector<std::string>>::Read((*flags)["pictures"], pictures, fc);
        }
        // Spare pictures are fine; only a shortage is reported. With 12 countries, 12 or 15
        // pictures pass and 10 give a problem.
        if (data.CountriesList.size() > pictures.size()) {
            // Copied from the Data.json context rather than the flags one, so the problem names
            // the file that holds the country list.
            rt::ReadContext dc = c;
            dc.field = "CountriesList";
            dc.Fail("holds " + std::to_string(data.CountriesList.size()) + " countries but only " +
                    std::to_string(pictures.size()) + " flag pictures ship in data/Flags.json");
        }
    }
}

template <class T>
std::vector<T*> ComponentsIn(const std::vector<rt::GameObject*>& roots) {
    std::vector<T*> out;
    for (const rt::GameObject* root : roots)
        if (root != nullptr) root->GetComponentsInChildren<T>(out, true);
    return out;
}

// An animation event calls its operation on the components of the animator's
// own object; one that none of them declares never happens (the game only
// warns once at run time). Each controller state is reported once. An event
// sent up to a carrier depends on where the model rides (a soldier's model on
// a runner platform never plays its battle death), so it is only checked for
// an operation that some component type declares.
class AnimationEventCheck {
  public:
    // Walks each animator's controller down to its events and reports the operations nobody can
    // answer. Animators without a controller are skipped. The caller keeps one instance for the
    // whole run, because the memory of what was reported must span templates and level scenes.
    void Check(const std::vector<rt::GameObject*>& roots, const std::string& file,
               std::vector<rt::Problem>& problems) {
        for (rt::Animator* animator : ComponentsIn<rt::Animator>(roots)) {
            const rt::AnimatorController* controller = animator->asset();
            if (controller == nullptr) continue;
            const rt::GameObject& object = animator->gameObject();
            const rt::TypeRegistry& types = object.world().types();
            for (const rt::AnimatorLayer& layer : controller->layers)
                for (const rt::AnimatorState& state : layer.states)
                    for (const rt::AnimationEvent& event : state.events) {
                        // An event with up at 0 must be declared on the animator's own object.
                        // With up at 1 or more, a declaration on any registered component type is
                        // enough.
                        if (event.up > 0 ? AnyTypeDeclares(types, event.operation)
                                         : Declared(object, event.operation))
                            continue;
                        // Only failing events reach this insert, so an object that does declare
                        // the operation cannot hide a later one that doesn't. The key has no file
                        // or object in it: a second object with the same controller stays silent,
                        // while two missing operations in one state give two problems.
                        if (!reported_.insert(controller->name + "/" + state.name + "/" + event.operation)
                                 .second)
                            continue;
                        problems.push_back({file, object.Path(), "Animator.controller",
                                            "state \"" + state.name + "\" of \"" + controller->name +
                                                "\" calls \"" + event.operation +
                                                "\", which no component of this object declares"});
                    }
        }
    }

  private:
    static bool AnyTypeDeclares(const rt::TypeRegistry& types, const std::string& operation) {
        for (const std::string& name : types.Names())
            if (const rt::ComponentType* type = types.Find(name); type && type->FindOperation(operation))
                return true;
        return false;
    }
    static bool Declared(const rt::GameObject& object, const std::string& operation) {
        return std::any_of(object.components().begin(), object.components().end(),
                           [&](const auto& c) { return c->type().FindOperation(operation) != nullptr; });
    }
    // Keys of the form controller/state/operation. Templates are checked before scenes, so a fault
    // found in both is reported against the template.
    std::set<std::string> reported_;
};

// Entry 0 of both lists is the platform's one soldier: it is the one set up
// from the level value and the one that fights and takes the barrels' damage.
void CheckBattlePlatform(const BattlePlatform& platform, const std::string& file, const std::string& path,
                         std::vector<rt::Problem>& problems) {
    // The order of this chain matters: each front() is reached only after its list is known to be
    // non-empty, and the final comparison only when both entries are set. A platform therefore
    // gets at most one problem from here, the first that applies.
    if (platform.staticSoldiers.empty() || !platform.staticSoldiers.front()) {
        problems.push_back({file, path, "BattlePlatform.staticSoldiers", "needs a soldier at entry 0"});
    } else if (platform.Soldiers.empty() || !platform.Soldiers.front()) {
        problems.push_back({file, path, "BattlePlatform.Soldiers", "needs a soldier at entry 0"});
    } else if (platform.staticSoldiers.front().get() != platform.Soldiers.front().get()) {
        problems.push_back({file, path, "BattlePlatform.staticSoldiers",
                            "entry 0 must be the same soldier as Soldiers[0] (" +
                                platform.Soldiers.front()->gameObject().Path() + ")"});
    }
}

// A level scene is built once: what any scene is checked for, then what a
// level must hold for its arena and its soldiers' bullets (the game itself
// does not test any of that).
void CheckLevelScene(rt::World& world, const std::string& scene, AnimationEventCheck& events,
                     const SoundCueCheck& sounds, ContentReport& report) {
    // A scene without a file is left to CheckLevelsExist, which reports it against the opening
    // scene.
    auto path = world.content().PathOf("scenes", scene, ".json");
    if (!path) return;
    const std::string file = path->string();
    // Kept apart from the report so that the test below sees this scene's build problems only, not
    // those of earlier files.
    std::vector<rt::Problem> buildProblems;
    rt::SceneBuilder builder(world, buildProblems);
    // Built asleep: nothing wakes, and the next load throws it all away.
    const std::vector<rt::GameObject*> roots = builder.BuildScene(scene);
    report.problems.insert(report.problems.end(), buildProblems.begin(), buildProblems.end());
    // The level rules run only on a scene that built without problems. On a half-built one they
    // would report missing parts that are merely results of the build faults already listed.
    if (buildProblems.empty()) {
        std::vector<rt::Problem>& problems = report.problems;
        events.Check(roots, file, problems);
        sounds.Check(roots, world.types().entries(), file, problems);
        const auto arenas = ComponentsIn<EndingManager>(roots);
        if (arenas.empty()) problems.push_back({file, "", "EndingManager", "a level needs an arena"});
        for (const EndingManager* arena : arenas) {
            const std::string at = arena->gameObject().Path();
            // Counts the entries that are set, not the length of the list. Five entries with two
            // of them empty give 3, which is reported.
            const auto points =
                std::count_if(arena->platformsPositions.begin(), arena->platformsPositions.end(),
                              [](const auto& t) { return static_cast<bool>(t); });
            if (points < 4)
                problems.push_back(
                    {file, at, "EndingManager.platformsPositions",
                     "holds " + std::to_string(points) + " spawn points; four enemies need four"});
            const bool escape = std::any_of(arena->escapePath.begin(), arena->escapePath.end(),
                                            [](const auto& t) { return static_cast<bool>(t); });
            if (!escape)
                problems.push_back({file, at, "EndingManager.escapePath", "needs at least one escape point"});
            if (!arena->platformTemplate) {
                problems.push_back(
                    {file, at, "EndingManager.platformTemplate", "needs a battle platform template"});
            } else {
                // The template hangs off a field of the arena, so the arena's path with a suffix
                // is passed in to show where the platform came from.
                CheckBattlePlatform(*arena->platformTemplate, file, at + " (platformTemplate)", problems);
            }
        }
        for (const BattlePlatform* platform : ComponentsIn<BattlePlatform>(roots))
            CheckBattlePlatform(*platform, file, platform->gameObject().Path(), problems);

        const auto pools = ComponentsIn<Pooler>(roots);
        // Each tag is looked up over the Poolers of the whole scene, and the first pool carrying
        // it is the one judged. Later pools with the same tag are ignored. The two tags are
        // independent, so a scene can get a problem for each.
        for (const char* tag : {"Soldier Bullets", "SpecialAttackBullets"}) {
            const ObjectPoolItem* pool = nullptr;
            const Pooler* owner = nullptr;
            for (const Pooler* pooler : pools)
                for (const ObjectPoolItem& item : pooler->m_Pools)
                    if (item.Tag == tag && pool == nullptr) {
                        pool = &item;
                        owner = pooler;
                    }
            // Tested first because the next branch takes pools.front() to have an object to name.
            // From the third branch on, pool and owner are both set, since they are assigned
            // together.
            if (pools.empty()) {
                problems.push_back(
                    {file, "", "Pooler", std::string("no Pooler holds the pool \"") + tag + "\""});
            } else if (pool == nullptr) {
                problems.push_back({file, pools.front()->gameObject().Path(), "Pooler.m_Pools",
                                    std::string("needs a pool tagged \"") + tag + "\""});
            } else if (!pool->objectToPool || pool->objectToPool->GetComponent<Bullet>() == nullptr) {
                problems.push_back({file, owner->gameObject().Path(), "Pooler.m_Pools",
                                    std::string("the pool \"") + tag + "\" must pool a bullet"});
            } else if (pool->amountToPool < 1 && !pool->Expandable) {
                // An amount of 0 passes when the pool is Expandable, because it can still grow on
                // demand.
                problems.push_back({file, owner->gameObject().Path(), "Pooler.m_Pools",
                                    std::string("the pool \"") + tag + "\" holds nothing and may not grow"});
            }
        }
    }
    std::vector<rt::Problem> ignored;  // an empty scene
    // Replaces the level just built, whether or not it had problems. The pointers in roots and the
    // lists drawn from it must not be used after this call.
    rt::LoadSceneJson(world, "validator scratch", rt::Json{{"objects", rt::Json::array()}}, &ignored);
}

// The number of levels the opening scene counts; 0 (and a problem) when it
// names fewer than two.
int LevelCount(rt::World& world, ContentReport& report) {
    // A result of 0 has two effects in ValidateContent: no scene is treated as a level, and
    // CheckLevelsExist has nothing to loop over.
    const fs::path opening = world.content().root() / "scenes" / "Opening.json";
    auto json = world.content().ReadJson(opening, report.problems);
    if (!json || !json->is_object() || !json->contains("objects")) return 0;
    int levelCount = 0;
    for (const auto& object : (*json)["objects"]) {
        if (!object.is_object() || !object.contains("components")) continue;
        for (const auto& component : object["components"]) {
            // The search does not stop at a match, so with several LevelManager components the
            // last valid count wins.
            if (component.value("type", "") != "LevelManager") continue;
            // A count written as text or as 3.0 is not an integer to the JSON library. It is
            // passed over, and the count keeps its earlier value, 0 if there was none.
            if (component.contains("fields") && component["fields"].contains("levelCount") &&
                component["fields"]["levelCount"].is_number_integer())
                levelCount = component["fields"]["levelCount"].get<int>();
        }
    }
    if (levelCount < 2) {
        report.problems.push_back(rt::Problem{opening.string(), "LevelManager", "LevelManager.levelCount",
                                              "must name at least 2 levels"});
        return 0;
    }
    return levelCount;
}

// The one place that spells a level's scene name, counted from 1. The scene loop compares it with
// the file's stem exactly, so "Level 3.json" matches and "Level 03.json" does not.
std::string LevelScene(int index) { return "Level " + std::to_string(index); }

// Gives one problem per missing level. They name the opening scene because the count is kept
// there: a count of 5 without "Level 4" gives a single problem.
void CheckLevelsExist(rt::World& world, int levelCount, ContentReport& report) {
    const fs::path opening = world.content().root() / "scenes" / "Opening.json";
    for (int i = 1; i <= levelCount; ++i) {
        const std::string scene = LevelScene(i);
        if (!world.SceneExists(scene))
            report.problems.push_back(rt::Problem{
                opening.string(), "LevelManager", "LevelManager.levelCount",
                "counts " + std::to_string(levelCount) + " levels but \"" + scene + "\" does not exist"});
    }
}

}  // namespace

ContentReport ValidateContent(const fs::path& contentRoot) {
    ContentReport report;
    // Declared before the world so that it is destroyed after it. The folder is removed only once
    // the world that was given its path is gone.
    ScratchFolder data;
    rt::WorldOptions options;
    options.contentRoot = contentRoot;
    options.types = MakeGameTypes();
    options.platform.dataFolder = data.path();
    rt::World world(std::move(options));

    CheckData(world, report);
    AnimationEventCheck events;
    const SoundCueCheck sounds(contentRoot, report.problems);
    report.filesChecked += sounds.filesRead();
    for (const fs::path& file : JsonFiles(contentRoot / "templates")) {
        ++report.filesChecked;
        const std::string name = file.stem().string();
        // Only a template that passes its check is fetched for the event and sound checks.
        if (!world.CheckTemplate(name, report.problems)) continue;
        std::vector<rt::Problem> ignored;  // reported by the check above
        if (rt::GameObject* master = world.content().Template(name, ignored)) {
            events.Check({master}, file.string(), report.problems);
            sounds.Check({master}, world.types().entries(), file.string(), report.problems);
        }
    }
    // Must come before the scene loop, which needs the count to tell levels from other scenes.
    const int levelCount = LevelCount(world, report);
    for (const fs::path& file : JsonFiles(contentRoot / "scenes")) {
        ++report.filesChecked;
        const std::string scene = file.stem().string();
        bool isLevel = false;
        // With a count of 3, "Level 1" to "Level 3" get the level checks. A leftover "Level 4" is
        // treated like any other scene.
        for (int i = 1; i <= levelCount && !isLevel; ++i) isLevel = scene == LevelScene(i);
        if (isLevel) {
            CheckLevelScene(world, scene, events, sounds, report);
        } else {
            world.CheckScene(scene, report.problems);
        }
    }
    for (const fs::path& file : JsonFiles(contentRoot / "animation")) {
        ++report.filesChecked;
        auto json = world.content().ReadJson(file, report.problems);
        if (!json) continue;
        std::vector<std::string> warnings;
        rt::ParseAnimatorController(*json, file.stem().string(), file.string(), report.problems, warnings);
        // What the parser regards as a warning is listed here as a full problem.
        for (const std::string& w : warnings)
            report.problems.push_back(rt::Problem{file.string(), "", "", w});
    }
    CheckLevelsExist(world, levelCount, report);

    // Each broken template is reported where it was first read.
    std::vector<rt::Problem> unique;
    // Keeps the first of several problems with the same text, in the order they were found. Each
    // one is compared with those already kept, so the work grows with the square of the number of
    // problems.
    for (const rt::Problem& p : report.problems) {
        bool seen = std::any_of(unique.begin(), unique.end(),
                                [&](const rt::Problem& q) { return q.Text() == p.Text(); });
        // Follow-up reports are recognised by this wording alone. If the message text changes
        // where it is produced, the phrase must change here too, or the follow-ups will show up in
        // the report.
        if (!seen && p.message.find("see the first report") == std::string::npos) unique.push_back(p);
    }
    report.problems = std::move(unique);
    return report;
}
