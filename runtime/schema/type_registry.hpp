#pragma once
// The component types a World can build from files, by name.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "runtime/core/object_arena.hpp"
#include "runtime/schema/declaration.hpp"
#include "runtime/schema/named_entries.hpp"

namespace rt {

class TypeRegistry {
  public:
    TypeRegistry();  // registers the runtime's own component types
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    template <class T>
    void Register(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name = std::move(name);
        type->cppType = typeid(T);
        if constexpr (!std::is_abstract_v<T>) {
            type->create = [] { return std::make_shared<T>(); };
            if constexpr (alignof(T) <= ObjectArena::kAlignment)
                type->createIn = [](ObjectArena& arena) -> std::shared_ptr<Component> {
                    return std::allocate_shared<T>(ArenaAllocator<T>(arena));
                };
        }
        type->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        if constexpr (requires(Declaration<T> & d) { T::Declare(d); }) {
            Declaration<T> d(*type);
            T::Declare(d);
        }
        Add(std::move(type));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    // The registered type of this component, or a nameless one (no fields,
    // no operations) for ad-hoc components in tests and tools.
    const ComponentType& TypeOf(const Component& component) const;
    std::vector<std::string> Names() const;

    // The event-bus entries content may name (sound cues listen to them).
    NamedEntries& entries() { return entries_; }
    const NamedEntries& entries() const { return entries_; }

  private:
    void Add(std::unique_ptr<ComponentType> type);
    NamedEntries entries_;
    std::map<std::string, ComponentType*, std::less<>> byName_;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType_;
    mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> unnamed_;
};

// Each runtime folder that defines components registers them here.
void RegisterRuntimeTypes(TypeRegistry& registry);

}  // namespace rt
