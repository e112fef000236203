#pragma once
// One declaration per component type and per plain record: its fields (by the
// names scenes use) and, for components, the operations callable by name.
// The same declaration serves scene loading, template copies, scheduling by
// name, animation events, buttons and inspection.
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "runtime/core/cast_memo.hpp"
#include "runtime/schema/codec.hpp"

namespace rt {

class ObjectArena;

struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const Json&, ReadContext&)> read;
    std::function<Json(const void* object)> write;
    // Runs for every field of every component a copy makes: a plain function
    // given the member it works on, kept here.
    void (*copy)(const FieldInfo& field, const void* from, void* to, const CloneMap&) = nullptr;
    // The member pointer, or the getter and setter, that `copy` works on.
    alignas(std::max_align_t) unsigned char member[32] = {};
};

// Fields of one record or component type, applied to a `void*` that points at
// exactly that type.
class FieldList {
  public:
    template <class Owner, class M>
    void Add(std::string name, M Owner::*member) {
        FieldInfo info{
            std::move(name),
            [member](void* o, const Json& j, ReadContext& c) {
                return Codec<M>::Read(j, static_cast<Owner*>(o)->*member, c);
            },
            [member](const void* o) { return Codec<M>::Write(static_cast<const Owner*>(o)->*member); }};
        static_assert(sizeof(member) <= sizeof(info.member));
        std::memcpy(info.member, &member, sizeof(member));
        info.copy = [](const FieldInfo& field, const void* from, void* to, const CloneMap& map) {
            M Owner::*m;
            std::memcpy(&m, field.member, sizeof(m));
            Codec<M>::Copy(static_cast<const Owner*>(from)->*m, static_cast<Owner*>(to)->*m, map);
        };
        fields_.push_back(std::move(info));
    }
    // A field kept behind its owner's getter and setter: scenes, copies and
    // inspection go through the setter, so whatever it does on a change
    // (telling the physics world, say) happens for them too.
    template <class Owner, class Get, class Set>
    void Add(std::string name, Get get, Set set) {
        using M = std::remove_cvref_t<std::invoke_result_t<Get, const Owner&>>;
        struct Accessors {
            Get get;
            Set set;
        };
        static_assert(std::is_trivially_copyable_v<Accessors>);
        FieldInfo info{std::move(name),
                       [get, set](void* o, const Json& j, ReadContext& c) {
                           Owner& owner = *static_cast<Owner*>(o);
                           M value = std::invoke(get, owner);
                           if (!Codec<M>::Read(j, value, c)) return false;
                           std::invoke(set, owner, value);
                           return true;
                       },
                       [get](const void* o) {
                           return Codec<M>::Write(std::invoke(get, *static_cast<const Owner*>(o)));
                       }};
        const Accessors accessors{get, set};
        static_assert(sizeof(accessors) <= sizeof(info.member));
        std::memcpy(info.member, &accessors, sizeof(accessors));
        info.copy = [](const FieldInfo& field, const void* from, void* to, const CloneMap& map) {
            Accessors a;
            std::memcpy(&a, field.member, sizeof(a));
            Owner& target = *static_cast<Owner*>(to);
            M value = std::invoke(a.get, target);
            Codec<M>::Copy(std::invoke(a.get, *static_cast<const Owner*>(from)), value, map);
            std::invoke(a.set, target, value);
        };
        fields_.push_back(std::move(info));
    }
    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }
    const std::vector<FieldInfo>& all() const { return fields_; }

    // Reads the keys of `j` into `object`. Unknown keys are problems when
    // `strict`, ignored otherwise.
    bool ReadObject(void* object, const Json& j, ReadContext& c, bool strict) const;
    Json WriteObject(const void* object) const;
    void CopyObject(const void* from, void* to, const CloneMap& map) const;

  private:
    std::vector<FieldInfo> fields_;
};

// For plain records: `static void DeclareRecord(RecordDeclaration<T>& d)`.
template <class T>
class RecordDeclaration {
  public:
    explicit RecordDeclaration(FieldList& list) : list_(list) {}
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> RecordDeclaration& Field(std::string name, M Owner::*member) {
        list_.Add<T, M>(std::move(name), static_cast<M T::*>(member));
        return *this;
    }

  private:
    FieldList& list_;
};

template <class T>
concept DeclaredRecord = requires(RecordDeclaration<T>& d) {
    T::DeclareRecord(d);
};

template <class T>
const FieldList& RecordFields() {
    // Built once per type from its declaration; immutable afterwards.
    static const FieldList list = [] {
        FieldList l;
        RecordDeclaration<T> d(l);
        T::DeclareRecord(d);
        return l;
    }();
    return list;
}

template <DeclaredRecord T>
struct Codec<T> {
    // Records read leniently: keys the record does not declare are ignored,
    // absent keys keep their current values.
    static bool Read(const Json& j, T& out, ReadContext& c) {
        if (!j.is_object()) return c.Fail(std::string("expected an object, found ") + JsonKindName(j)), false;
        return RecordFields<T>().ReadObject(&out, j, c, false);
    }
    static Json Write(const T& v) { return RecordFields<T>().WriteObject(&v); }
    static void Copy(const T& from, T& to, const CloneMap& map) {
        RecordFields<T>().CopyObject(&from, &to, map);
    }
};

struct OperationInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

struct ComponentType {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
    // The same in a World's own storage (null for abstract types).
    std::shared_ptr<Component> (*createIn)(ObjectArena& arena) = nullptr;
    FieldList fields;
    std::vector<OperationInfo> operations;
    void* (*self)(Component*) = nullptr;  // Component* -> the declared type's address
    mutable CastMemo casts;               // filled by lookups by type

    const OperationInfo* FindOperation(std::string_view op) const {
        for (const auto& o : operations)
            if (o.name == op) return &o;
        return nullptr;
    }
};

// For components: `static void Declare(rt::Declaration<T>& d)`.
template <class T>
class Declaration {
  public:
    explicit Declaration(ComponentType& type) : type_(type) {}

    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> Declaration& Field(std::string name, M Owner::*member) {
        type_.fields.Add<T, M>(std::move(name), static_cast<M T::*>(member));
        return *this;
    }
    // A field read and written through a getter and a setter of the type.
    template <class Get, class Set>
    requires std::is_member_function_pointer_v<Get> && std::is_member_function_pointer_v<Set> Declaration&
    Field(std::string name, Get get, Set set) {
        type_.fields.Add<T>(std::move(name), get, set);
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, T> Declaration& Operation(std::string name, void (Owner::*op)()) {
        type_.operations.push_back(
            OperationInfo{std::move(name), false, [op](Component& c, int) { (static_cast<T&>(c).*op)(); }});
        return *this;
    }
    template <class Owner>
    requires std::is_base_of_v<Owner, T> Declaration& Operation(std::string name, void (Owner::*op)(int)) {
        type_.operations.push_back(
            OperationInfo{std::move(name), true, [op](Component& c, int v) { (static_cast<T&>(c).*op)(v); }});
        return *this;
    }

  private:
    ComponentType& type_;
};

}  // namespace rt
