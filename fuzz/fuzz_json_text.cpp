// The quick content reader against the library parser: for any bytes, both
// accept and give the same value (key order included), or both refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/schema/json.hpp"
#include "runtime/schema/json_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const rt::Json expected = rt::Json::parse(text, nullptr, false);
    bool refused = false;
    rt::Json got;
    try {
        got = rt::ParseJsonText(text);
    } catch (const rt::Json::exception&) {
        refused = true;
    }
    if (expected.is_discarded() != refused) std::abort();
    // Same dump means the same kinds, numbers, strings and member order.
    if (!refused && (got != expected || got.dump() != expected.dump())) std::abort();
    return 0;
}
