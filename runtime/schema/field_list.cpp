/*
 * Drives the read, write and copy functions that each declared field carries, so that one list of
 * fields serves to load, save and clone an object.
 */
#include "runtime/schema/declaration.hpp"

namespace rt {

bool FieldList::ReadObject(void* object, const Json& j, ReadContext& c, bool strict) const {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldScope scope(c, it.key());
        const FieldInfo* field = Find(it.key());
        if (field == nullptr) {
            if (strict) {
                c.Fail("unknown field");
                ok = false;
            }
            continue;
        }
        // The read stands left of && so that it runs even after an earlier failure, and one pass
        // reports the problems of every field.
        ok = field->read(object, it.value(), c) && ok;
    }
    return ok;
}

Json FieldList::WriteObject(const void* object) const {
    Json out = Json::object();
    for (const auto& f : fields_) out[f.name] = f.write(object);
    return out;
}

void FieldList::CopyObject(const void* from, void* to, const CloneMap& map) const {
    for (const auto& f : fields_) f.copy(f, from, to, map);
}

}  // namespace rt
