#pragma once
// Builds objects from scene and template files.
//
// An object description:
//   { "name": "Player", "tag": "Untagged", "active": true,
//     "transform": { "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1] },
//     "components": [ { "type": "Platform", "enabled": true, "fields": { "levelValue": 3 } } ],
//     "children": [ ... ] }
// A template instance names a template and changes what it needs:
//   { "template": "runner_platform", "name": "Platform 2", "transform": {...},
//     "overrides": [ { "object": "Canvas", "component": "PlatformUI", "fields": {...} },
//                    { "object": "Soldier", "active": false } ],
//     "components": [...], "children": [...] }
// Object references inside a file are paths: in a scene from its top-level
// objects ("Player/Platform"), in a template from its root ("." is the root).
#include <functional>
#include <string>
#include <vector>

#include "runtime/schema/json.hpp"
#include "runtime/schema/read_context.hpp"

namespace rt {

class World;
class GameObject;

class SceneBuilder {
  public:
    SceneBuilder(World& world, std::vector<Problem>& problems);

    // The scene's top-level objects, asleep until the World wakes them.
    std::vector<GameObject*> BuildScene(const std::string& sceneName);
    // The same from a description already in memory; `file` names it in messages.
    std::vector<GameObject*> BuildSceneJson(const std::string& file, const Json& scene);
    // A template's master copy (never live); nullptr on failure.
    GameObject* BuildTemplate(const std::string& file, const Json& description);

  private:
    GameObject* BuildObject(const Json& desc, GameObject* parent, const std::string& pathPrefix);
    void ApplyCommon(GameObject& object, const Json& desc, ReadContext& c, bool isInstance);
    void AddComponents(GameObject& object, const Json& list, ReadContext& c);
    void ApplyOverrides(GameObject& instance, const Json& list, ReadContext& c);
    void ReadTransform(GameObject& object, const Json& t, ReadContext& c);
    ReadContext ContextFor(const std::string& objectPath);
    GameObject* Resolve(const std::string& path) const;
    void RunFixups();

    World& world_;
    std::vector<Problem>& problems_;
    std::string file_;
    bool buildingTemplate_ = false;
    std::vector<GameObject*> roots_;
    std::vector<std::function<void()>> fixups_;
};

// Replaces the world's scene with one described in memory (tools, tests and
// fuzzing), as World::LoadSceneNow does with a file; false inside a frame.
bool LoadSceneJson(World& world, const std::string& sceneName, const Json& scene,
                   std::vector<Problem>* problems = nullptr);

}  // namespace rt
