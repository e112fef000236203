/*
 * Builds game objects from scene or template JSON: the object itself first, then its tag, active
 * flag, transform, components, overrides and children, recursing for the children. References met
 * on the way wait in a shared list of fixups, which runs once the whole tree stands. A faulty part
 * is added to the problem list and skipped where possible, so one run can report several mistakes
 * and still return objects. The roots, the file name and the template flag live in the builder and
 * are not reset between builds, so a builder serves one file.
 */
#include "runtime/schema/scene_builder.hpp"

#include <algorithm>

#include "runtime/core/detail/world_access.hpp"
#include "runtime/core/world.hpp"
#include "runtime/schema/content_library.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/schema/json_release.hpp"
#include "runtime/schema/type_registry.hpp"

namespace rt {

namespace {

// "comment" is accepted so that authors can leave notes; nothing here reads it. Since "overrides"
// is missing from this list, it is reported as unknown on an object without a template.
const char* const kObjectKeys[] = {"name", "tag", "active", "transform", "components", "children", "comment"};
const char* const kInstanceKeys[] = {"template",  "name",       "tag",      "active", "transform",
                                     "overrides", "components", "children", "comment"};

template <size_t N>
bool Allowed(const std::string& key, const char* const (&keys)[N]) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, std::vector<Problem>& problems)
    : world_(world), problems_(problems) {}

// The resolvers capture `this`, and the problem and fixup lists are passed as pointers, so neither
// a context nor a fixup that keeps a resolver may outlive the builder.
ReadContext SceneBuilder::ContextFor(const std::string& objectPath) {
    ReadContext c;
    c.file = file_;
    c.objectPath = objectPath;
    c.problems = &problems_;
    c.fixups = &fixups_;
    c.resolveObject = [this](const std::string& path) { return Resolve(path); };
    c.resolveTemplate = [this](const std::string& name) {
        return world_.content().Template(name, problems_);
    };
    return c;
}

// In a template, paths start below its single root. In a scene the first part names a root:
// "/Level/Door/Handle" gives "Level" and then "Door/Handle" below it, and "Level" alone gives the
// root itself. The first root with a matching name decides, even if a later one with the same name
// has the child.
GameObject* SceneBuilder::Resolve(const std::string& path) const {
    if (roots_.empty()) return nullptr;
    if (buildingTemplate_) return roots_.front()->FindChild(path);
    std::string_view p = path;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    std::string_view first = p.substr(0, p.find('/'));
    // Without a slash `first` is the whole path; the size test then avoids a substr beyond the
    // end, which would throw.
    std::string_view rest = first.size() < p.size() ? p.substr(first.size() + 1) : std::string_view{};
    for (GameObject* root : roots_) {
        if (root->name() == first) return rest.empty() ? root : root->FindChild(rest);
    }
    return nullptr;
}

void SceneBuilder::RunFixups() {
    // A fixup must not add another one, since growing the vector would invalidate this loop.
    for (auto& fix : fixups_) fix();
    fixups_.clear();
}

std::vector<GameObject*> SceneBuilder::BuildScene(const std::string& sceneName) {
    ContentLibrary& content = world_.content();
    auto path = content.PathOf("scenes", sceneName, ".json");
    if (!path) {
        // There is no path to name here, so the file part of the problem stays empty.
        problems_.push_back(Problem{"", "", "", "\"" + sceneName + "\" is not a valid scene name"});
        return {};
    }
    file_ = path->string();
    if (!content.SceneExists(sceneName)) {
        problems_.push_back(Problem{file_, "", "", "no scene named \"" + sceneName + "\""});
        return {};
    }
    auto json = content.ReadJson(*path, problems_);
    if (!json) return {};
    std::vector<GameObject*> built = BuildSceneJson(file_, *json);
    // BuildSceneJson has run and cleared the fixups by now, so the builder is done with the
    // document.
    ReleaseJson(*json);
    return built;
}

// Unknown keys at the top are reported and the build goes on; only a missing or wrong "objects"
// stops it.
std::vector<GameObject*> SceneBuilder::BuildSceneJson(const std::string& file, const Json& scene) {
    file_ = file;
    const Json* json = &scene;
    ReadContext top = ContextFor("");
    if (!json->is_object()) {
        top.Fail("a scene file holds one object with \"objects\"");
        return {};
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (it.key() != "name" && it.key() != "objects" && it.key() != "comment") {
            // The scope puts the key into the field path while Fail runs, so the problem names it.
            FieldScope scope(top, it.key());
            top.Fail("unknown key");
        }
    }
    auto objects = json->find("objects");
    if (objects == json->end() || !objects->is_array()) {
        FieldScope scope(top, "objects");
        top.Fail("expected an array of objects");
        return {};
    }
    for (const Json& desc : *objects) BuildObject(desc, nullptr, "");
    // Runs after the loop because an object may refer to a root that comes later in the array.
    RunFixups();
    return roots_;
}

// The flag has to be set before BuildObject, which uses it to mark objects and to keep the root
// out of the world's list; Resolve needs it as well. Returns nullptr when the root's description
// is refused.
GameObject* SceneBuilder::BuildTemplate(const std::string& file, const Json& description) {
    file_ = file;
    buildingTemplate_ = true;
    GameObject* root = BuildObject(description, nullptr, "");
    RunFixups();
    return root;
}

// `pathPrefix` is the parent's path, so "Door" below "Level" becomes "Level/Door" in messages.
// nullptr means the description was skipped along with its children.
GameObject* SceneBuilder::BuildObject(const Json& desc, GameObject* parent, const std::string& pathPrefix) {
    ReadContext c = ContextFor(pathPrefix);
    if (!desc.is_object()) {
        c.Fail(std::string("expected an object description, found ") + JsonKindName(desc));
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto n = desc.find("name"); n != desc.end()) {
        FieldScope scope(c, "name");
        Codec<std::string>::Read(*n, name, c);
    }
    const std::string path = pathPrefix.empty() ? name : pathPrefix + "/" + name;
    c.objectPath = path;

    GameObject* object = nullptr;
    const bool isInstance = desc.contains("template");
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (!(isInstance ? Allowed(it.key(), kInstanceKeys) : Allowed(it.key(), kObjectKeys))) {
            FieldScope scope(c, it.key());
            c.Fail("unknown key");
        }
    }

    if (isInstance) {
        std::string templateName;
        {
            FieldScope scope(c, "template");
            if (!Codec<std::string>::Read(desc["template"], templateName, c)) return nullptr;
        }
        GameObject* master = world_.content().Template(templateName, problems_);
        if (master == nullptr) {
            FieldScope scope(c, "template");
            // Template has listed the cause in the same problem list; this adds the place that
            // asked for it.
            c.Fail("template \"" + templateName + "\" could not be used");
            return nullptr;
        }
        // The parent goes in with the call, so this branch does no linking of its own. What the
        // description says is laid over the copy afterwards, in ApplyCommon.
        object = &detail::WorldAccess::InstantiateAsleep(
            world_, *master, parent ? &parent->transform() : nullptr, buildingTemplate_);
        // Without a "name" key the copy keeps the name instantiation gave it, although messages
        // call it "GameObject".
        if (desc.contains("name")) object->SetName(name);
    } else {
        object = &detail::WorldAccess::NewObject(world_, name);
        object->isTemplate_ = buildingTemplate_;
        if (parent != nullptr) {
            // Both directions of the link are set by hand here and have to agree.
            object->parent_ = parent;
            parent->children_.push_back(object);
        } else {
            object->suspended_ = true;
            // A template's root stays out of the world's list, as a master copy never comes alive.
            if (!buildingTemplate_) detail::WorldAccess::Roots(world_).push_back(object);
        }
    }
    // Reached only by objects that were really made, so Resolve and the returned list never meet a
    // null root.
    if (parent == nullptr) roots_.push_back(object);
    ApplyCommon(*object, desc, c, isInstance);
    return object;
}

// The order is fixed here, whatever order the file uses. Overrides come before children, so an
// override can't reach a child that the instance itself adds.
void SceneBuilder::ApplyCommon(GameObject& object, const Json& desc, ReadContext& c, bool isInstance) {
    if (auto t = desc.find("tag"); t != desc.end()) {
        FieldScope scope(c, "tag");
        std::string tag;
        if (Codec<std::string>::Read(*t, tag, c)) object.SetTag(tag);
    }
    if (auto a = desc.find("active"); a != desc.end()) {
        FieldScope scope(c, "active");
        bool active = true;
        // Writing the field directly runs no other code, at a point where the components and
        // children listed here do not exist yet.
        if (Codec<bool>::Read(*a, active, c)) object.activeSelf_ = active;
    }
    if (auto t = desc.find("transform"); t != desc.end()) {
        FieldScope scope(c, "transform");
        ReadTransform(object, *t, c);
    }
    if (auto list = desc.find("components"); list != desc.end()) {
        FieldScope scope(c, "components");
        AddComponents(object, *list, c);
    }
    if (isInstance) {
        if (auto list = desc.find("overrides"); list != desc.end()) {
            FieldScope scope(c, "overrides");
            ApplyOverrides(object, *list, c);
        }
    }
    if (auto children = desc.find("children"); children != desc.end()) {
        if (!children->is_array()) {
            FieldScope scope(c, "children");
            c.Fail("expected an array of objects");
        } else {
            // The result is ignored: a refused child is left out and its siblings are still built.
            for (const Json& child : *children) BuildObject(child, &object, c.objectPath);
        }
    }
}

// Changes only the parts that are given and read without error. An instance that lists just
// "position" keeps the rotation and scale of its template.
void SceneBuilder::ReadTransform(GameObject& object, const Json& t, ReadContext& c) {
    if (!t.is_object()) {
        c.Fail("expected an object with position, rotation and scale");
        return;
    }
    Transform& tr = object.transform();
    for (auto it = t.begin(); it != t.end(); ++it) {
        FieldScope scope(c, it.key());
        if (it.key() == "position") {
            glm::vec3 v = tr.localPosition();
            if (Codec<glm::vec3>::Read(it.value(), v, c)) tr.SetLocalPosition(v);
        } else if (it.key() == "rotation") {
            glm::quat q = tr.localRotation();
            if (Codec<glm::quat>::Read(it.value(), q, c)) tr.SetLocalRotation(q);
        } else if (it.key() == "scale") {
            glm::vec3 v = tr.localScale();
            if (Codec<glm::vec3>::Read(it.value(), v, c)) tr.SetLocalScale(v);
        } else {
            c.Fail("unknown key");
        }
    }
}

void SceneBuilder::AddComponents(GameObject& object, const Json& list, ReadContext& c) {
    if (!list.is_array()) {
        c.Fail("expected an array of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        // Scopes add up to a path, so a wrong "enabled" in the second entry is reported at
        // components[1].enabled.
        FieldScope scope(c, "[" + std::to_string(i) + "]");
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            c.Fail("expected {\"type\": name, \"fields\": {...}}");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = world_.types().Find(typeName);
        // `create` is empty for abstract types, so naming one gives the same message as a type
        // that does not exist.
        if (type == nullptr || !type->create) {
            c.Fail("unknown component type \"" + typeName + "\"");
            continue;
        }
        // The world's own storage is preferred; `create` serves types without a `createIn`.
        auto made = type->createIn ? type->createIn(detail::WorldAccess::Arena(world_)) : type->create();
        // Taken now because `made` is moved away in Attach, while the fields are read through this
        // pointer later.
        Component* component = made.get();
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            FieldScope keyScope(c, it.key());
            if (it.key() == "enabled") {
                bool enabled = true;
                if (Codec<bool>::Read(it.value(), enabled, c)) component->enabled_ = enabled;
            } else if (it.key() != "fields") {
                c.Fail("unknown key");
            }
        }
        // Attached after "enabled" is set but before the fields are read, because a field declared
        // with a setter runs that setter during the read. A component whose fields are refused
        // stays attached.
        detail::WorldAccess::Attach(world_, object, std::move(made));
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            if (!fields->is_object()) {
                FieldScope f(c, "fields");
                c.Fail("expected an object of fields");
                continue;
            }
            FieldScope typeScope(c, typeName);
            // The field readers cast the void* straight to the declared type, and `self` supplies
            // exactly that address. Reading is strict, so a misspelled field becomes a problem.
            type->fields.ReadObject(type->self(component), *fields, c, true);
        }
    }
}

void SceneBuilder::ApplyOverrides(GameObject& instance, const Json& list, ReadContext& c) {
    if (!list.is_array()) {
        c.Fail("expected an array of overrides");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        FieldScope scope(c, "[" + std::to_string(i) + "]");
        if (!entry.is_object()) {
            c.Fail("expected an override object");
            continue;
        }
        // An entry without "object" applies to the instance itself, written as ".".
        std::string targetPath = ".";
        if (auto o = entry.find("object"); o != entry.end()) {
            FieldScope s(c, "object");
            if (!Codec<std::string>::Read(*o, targetPath, c)) continue;
        }
        GameObject* target = instance.FindChild(targetPath);
        if (target == nullptr) {
            FieldScope s(c, "object");
            c.Fail("the template has no object \"" + targetPath + "\"");
            continue;
        }
        // Messages should name the target, not the instance: for "Handle" below "Level/Door" the
        // path becomes "Level/Door/Handle". The copy still points to the same problem and fixup
        // lists.
        ReadContext oc = c;
        oc.objectPath = c.objectPath + (targetPath == "." ? "" : "/" + targetPath);
        oc.field.clear();
        std::string componentName;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "object" || key == "fields" || key == "index") continue;
            FieldScope s(oc, key);
            // The name is only noted here and used after the loop, so "component" may stand
            // anywhere in the entry.
            if (key == "component") {
                Codec<std::string>::Read(it.value(), componentName, oc);
            } else if (key == "active") {
                bool active = true;
                if (Codec<bool>::Read(it.value(), active, oc)) target->activeSelf_ = active;
            } else if (key == "tag") {
                std::string tag;
                if (Codec<std::string>::Read(it.value(), tag, oc)) target->SetTag(tag);
            } else if (key == "name") {
                std::string name;
                if (Codec<std::string>::Read(it.value(), name, oc)) target->SetName(name);
            } else if (key == "transform") {
                ReadTransform(*target, it.value(), oc);
            } else if (key == "enabled") {
                // handled with the component below
            } else {
                oc.Fail("unknown key");
            }
        }
        auto fields = entry.find("fields");
        auto enabled = entry.find("enabled");
        // Entries that change only the object itself end here and need no component.
        if (fields == entry.end() && enabled == entry.end()) continue;
        if (componentName.empty()) {
            oc.Fail("an override with fields names its \"component\"");
            continue;
        }
        const ComponentType* type = world_.types().Find(componentName);
        int index = 0;
        if (auto ix = entry.find("index"); ix != entry.end()) {
            FieldScope s(oc, "index");
            Codec<int>::Read(*ix, index, oc);
        }
        Component* component = nullptr;
        int seen = 0;
        for (const auto& comp : target->components()) {
            // `seen` grows only when the name matches, so the index counts components of that type
            // alone. With Light, Door, Door and index 1, Light is passed over, the first Door
            // compares 0 and the second is taken.
            if (type != nullptr && comp->type().name == componentName && seen++ == index) {
                component = comp.get();
                break;
            }
        }
        // An unknown type, an index past the last match and a negative index all end here.
        if (component == nullptr) {
            FieldScope s(oc, "component");
            oc.Fail("no component \"" + componentName + "\" on this object");
            continue;
        }
        if (enabled != entry.end()) {
            FieldScope s(oc, "enabled");
            bool on = true;
            if (Codec<bool>::Read(*enabled, on, oc)) component->enabled_ = on;
        }
        if (fields != entry.end()) {
            ReadContext fc = oc;
            // Built from `c`, because the field path in `oc` was cleared; a problem in the third
            // entry then starts with overrides[2] and the component's name.
            fc.field = c.field + "." + componentName;
            if (!fields->is_object()) {
                fc.Fail("expected an object of fields");
                continue;
            }
            // `type` can't be null here, since the search above finds nothing without it.
            type->fields.ReadObject(type->self(component), *fields, fc, true);
        }
    }
}

// Builds from JSON already in memory, so the scene name takes the place of a file name in
// messages. During a frame it returns false and adds no problem.
bool LoadSceneJson(World& world, const std::string& sceneName, const Json& scene,
                   std::vector<Problem>* problems) {
    if (detail::WorldAccess::InFrame(world)) return false;
    // The lambda holds `sceneName` and `scene` by reference, so it must run before this function
    // returns.
    return detail::WorldAccess::ReplaceScene(
        world, sceneName, [&](SceneBuilder& b) { return b.BuildSceneJson(sceneName, scene); }, problems);
}

}  // namespace rt
