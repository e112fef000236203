/*
 * Formats problems and records them with the file, object and field path current at that moment, a
 * path that nested scopes lengthen and then cut back.
 */
#include "runtime/schema/read_context.hpp"

namespace rt {

std::string Problem::Text() const {
    std::string out = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) out += ": object '" + objectPath + "'";
    if (!field.empty()) out += (objectPath.empty() ? ": field '" : ", field '") + field + "'";
    out += ": " + message;
    return out;
}

void ReadContext::Fail(const std::string& message) const {
    ++failures;
    if (problems != nullptr) problems->push_back(Problem{file, objectPath, field, message});
}

FieldScope::FieldScope(ReadContext& context, const std::string& part)
    : context_(context), previousLength_(context.field.size()) {
    // An index joins without a dot: "components" and then "[3]" gives "components[3]", and "type"
    // after that gives "components[3].type".
    if (!part.empty() && part.front() == '[') {
        context_.field += part;
    } else {
        if (!context_.field.empty()) context_.field += '.';
        context_.field += part;
    }
}

FieldScope::~FieldScope() { context_.field.resize(previousLength_); }

}  // namespace rt
