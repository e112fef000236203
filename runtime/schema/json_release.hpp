#pragma once
// Letting go of a parsed document. The library's destructor first gathers
// every value of a tree on one growing stack, so that no depth can exhaust
// the call stack; content files are shallow, and freeing them leaf first
// spares that stack and its copies.
#include "runtime/schema/json.hpp"

namespace rt {

// Leaves `document` null. Values nested deeper than a content file would
// nest go to the library's destructor as before.
void ReleaseJson(Json& document);

}  // namespace rt
