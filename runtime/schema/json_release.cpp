#include "runtime/schema/json_release.hpp"

namespace rt {

namespace {

constexpr int kMaxDepth = 64;

// Empties every container below `value`, deepest first: each one then goes
// with nothing left inside it to gather.
void EmptyContainers(Json& value, int depth) {
    if (depth > kMaxDepth) return;
    if (auto* items = value.get_ptr<Json::array_t*>()) {
        for (Json& item : *items) EmptyContainers(item, depth + 1);
        items->clear();
    } else if (auto* members = value.get_ptr<Json::object_t*>()) {
        for (auto& member : *members) EmptyContainers(member.second, depth + 1);
        members->clear();
    }
}

}  // namespace

void ReleaseJson(Json& document) {
    EmptyContainers(document, 0);
    document = nullptr;
}

}  // namespace rt
