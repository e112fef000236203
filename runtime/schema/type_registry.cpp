/*
 * Finds component type descriptions by registered name or by C++ type. The constructor fills both
 * maps through RegisterRuntimeTypes, and TypeOf looks a component up by its dynamic type, making a
 * nameless-type entry when nothing is registered.
 */
#include "runtime/schema/type_registry.hpp"

#include <typeinfo>

namespace rt {

TypeRegistry::TypeRegistry() { RegisterRuntimeTypes(*this); }

void TypeRegistry::Add(std::unique_ptr<ComponentType> type) {
    // byType_ owns the description and byName_ only points at it, so the raw pointer and name must
    // be read before the move below empties `type`.
    byName_[type->name] = type.get();
    byType_[type->cppType] = std::move(type);
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

const ComponentType& TypeRegistry::TypeOf(const Component& component) const {
    std::type_index key = typeid(component);
    if (const ComponentType* found = Find(key)) return *found;
    // A first lookup leaves a null slot, filled once; later calls return the same object. Find and
    // Names do not see these entries.
    auto& slot = unnamed_[key];
    if (!slot) {
        slot = std::make_unique<ComponentType>();
        slot->name = key.name();
        slot->cppType = key;
        slot->self = [](Component* c) -> void* { return c; };
    }
    return *slot;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : byName_) out.push_back(name);
    return out;
}

}  // namespace rt
