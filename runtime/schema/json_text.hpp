#pragma once
// Reading JSON text into a Json value. Content files are plain (ASCII, short
// escapes, modest numbers) and are read by a quick pass of our own; anything
// else, including every malformed file, goes to the library's full parser,
// so values and error messages are exactly the library's.
#include <string_view>

#include "runtime/schema/json.hpp"

namespace rt {

// As Json::parse: throws Json::exception on text that is not valid JSON.
Json ParseJsonText(std::string_view text);

}  // namespace rt
