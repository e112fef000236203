#pragma once
// Records to JSON text and back, keys named and ordered as each record declares them.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/schema/declaration.hpp"

struct Utils {
    Utils() = delete;

    template <rt::DeclaredRecord T>
    static std::string Serialize(const T& toSerialize) {
        return rt::Codec<T>::Write(toSerialize).dump();
    }

    // A new T read from `toDeserialize`. Text that is not a whole T (not JSON,
    // a value of the wrong kind, a declared key missing) gives a default T and,
    // in `error`, the field and what is wrong with it; `error` is emptied otherwise.
    template <rt::DeclaredRecord T>
    static T Deserialize(std::string_view toDeserialize, std::string* error = nullptr) {
        T out{};
        std::string problem = Read(toDeserialize, out);
        if (!problem.empty()) out = T{};
        if (error != nullptr) *error = std::move(problem);
        return out;
    }

  private:
    template <class T>
    static std::string Read(std::string_view text, T& out) {
        const rt::Json json = rt::Json::parse(text.begin(), text.end(), nullptr, false);
        if (json.is_discarded()) return "the text is not valid JSON";
        std::vector<rt::Problem> problems;
        rt::ReadContext c;
        c.problems = &problems;
        rt::Codec<T>::Read(json, out, c);
        if (!problems.empty()) {
            const rt::Problem& p = problems.front();
            return p.field.empty() ? p.message : p.field + ": " + p.message;
        }
        // Records read leniently; a stored record must be complete.
        return MissingKey(rt::Codec<T>::Write(out), json, "");
    }

    // The first key of `expected` (at any depth) that `actual` lacks, as a problem text.
    static std::string MissingKey(const rt::Json& expected, const rt::Json& actual, const std::string& path) {
        if (!expected.is_object() || !actual.is_object()) return {};
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string field = path.empty() ? it.key() : path + "." + it.key();
            auto found = actual.find(it.key());
            if (found == actual.end()) return field + ": missing";
            std::string inner = MissingKey(it.value(), *found, field);
            if (!inner.empty()) return inner;
        }
        return {};
    }
};
