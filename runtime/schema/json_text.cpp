/*
 * Reads JSON text in a single recursive pass and falls back to Json::parse for the whole text when
 * that pass gives up. Value looks at the first character and picks the method for it; the methods
 * move one shared cursor forward and leave it just behind what they took. Objects and arrays
 * collect their children on two stacks used by all nesting levels, and a container remembers the
 * height at which its own part starts. A pass that gives up leaves the cursor and the stacks where
 * they stood, so a reader is good for one text.
 */
#include "runtime/schema/json_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace rt {

namespace {

// A strict reader of the plain subset. Every method returns false as soon as
// it meets something outside that subset; the caller then starts over with
// the full parser, so a false here never needs to say why.
class QuickReader {
  public:
    // Only pointers into the text are kept, so the text has to outlive the reader.
    explicit QuickReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        // Anything left behind the value, as in "{} x", fails the pass, and the library then
        // reports the error.
        return p_ == end_;
    }

  private:
    // Deeper files are left to the full parser, which does not recurse.
    static constexpr int kMaxDepth = 200;

    // Whitespace the plain subset allows.
    static constexpr std::array<bool, 256> kSpace = [] {
        std::array<bool, 256> space{};
        // The cast matters because char may be signed: a byte above 0x7F would otherwise become a
        // negative index.
        for (char c : {' ', '\n', '\r', '\t'}) space[static_cast<unsigned char>(c)] = true;
        return space;
    }();

    void SkipSpace() {
        while (p_ != end_ && kSpace[static_cast<unsigned char>(*p_)]) ++p_;
    }

    bool Literal(std::string_view word) {
        // The length is compared first so that a text ending in "tr" is not read past its end.
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // Expects the cursor on the first character of a value, with spaces already skipped. `depth`
    // counts the containers around the value: the outermost one gets 1, so 200 nested containers
    // pass and the 201st fails.
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!Literal("true")) return false;
                out = true;
                return true;
            case 'f':
                if (!Literal("false")) return false;
                out = false;
                return true;
            case 'n':
                if (!Literal("null")) return false;
                out = nullptr;
                return true;
            // Any other character lands here too; Number refuses whatever does not start with a
            // minus or a digit.
            default: return Number(out);
        }
    }

    // Members and items wait on shared stacks until their container closes,
    // which then takes them all at once.
    bool Object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // '{'
        // Members below `base` belong to objects still open further out. In {"a":1,"b":{"c":2}}
        // the inner object starts with base 1, puts "c" at index 1, moves it out and shrinks the
        // stack to 1 again before "b" is pushed there.
        const size_t base = members_.size();
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = Json::object();
            return true;
        }
        std::string key;
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            // String appends, and the key may still hold the last name or be in a moved-from
            // state, so it is emptied first.
            key.clear();
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            Json value;
            if (!Value(value, depth)) return false;
            // A repeated key keeps its first place and takes the last value,
            // as the library's parser does.
            bool repeated = false;
            // The search starts at `base`, so an equal key in an enclosing object does not count
            // as repeated.
            for (size_t i = base; i < members_.size(); ++i) {
                if (members_[i].first == key) {
                    members_[i].second = std::move(value);
                    repeated = true;
                    break;
                }
            }
            if (!repeated) members_.emplace_back(std::move(key), std::move(value));
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            // The loop now demands a quote, so a comma before the closing brace fails.
            SkipSpace();
        }
        out = Json::object();
        auto& members = *out.get_ptr<Json::object_t*>();
        members.reserve(members_.size() - base);
        for (size_t i = base; i < members_.size(); ++i)
            members.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
        // Drops the moved-from members but keeps the capacity for the next object.
        members_.resize(base);
        return true;
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;  // '['
        // Works as in Object: nested arrays push above this mark and shrink back to it before they
        // return.
        const size_t base = items_.size();
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = Json::array();
            return true;
        }
        for (;;) {
            Json value;
            if (!Value(value, depth)) return false;
            items_.push_back(std::move(value));
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            // After a comma another value must follow; in "[1,]" the bracket reaches Number and
            // fails.
            SkipSpace();
        }
        out = Json::array();
        auto& items = *out.get_ptr<Json::array_t*>();
        items.reserve(items_.size() - base);
        for (size_t i = base; i < items_.size(); ++i) items.push_back(std::move(items_[i]));
        items_.resize(base);
        return true;
    }

    // Printable ASCII other than the quote and the backslash.
    static constexpr std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> plain{};
        // The range takes in 0x7F, which JSON allows unescaped; control characters below 0x20 stay
        // out.
        for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = c != '"' && c != '\\';
        return plain;
    }();

    // ASCII only, short escapes only: the library checks UTF-8 and decodes \u.
    bool String(std::string& out) {
        ++p_;  // '"'
        // `run` marks the start of text not yet copied, so plain stretches are appended in one go.
        // For a\nb the "a" is appended, then a newline, and `run` moves on to "b".
        const char* run = p_;
        for (;;) {
            while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c != '\\') return false;  // a control character or beyond ASCII
            out.append(run, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;
            }
            run = ++p_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(Json& out) {
        // Value has checked that a character is there, so the first look at *p_ needs no end test.
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        const char* digits = p_;
        // A leading zero stands alone: "012" stops after the 0, and the caller fails on the 1.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        const char* digitsEnd = p_;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (integer) {
            // Up to 18 digits cannot overflow; longer ones the library turns
            // into floating-point numbers when they do.
            if (digitsEnd - digits > 18) return false;
            uint64_t v = 0;
            for (const char* d = digits; d != digitsEnd; ++d) v = v * 10 + static_cast<uint64_t>(*d - '0');
            // The digits were summed without the sign; 18 of them stay below 2^63, so the cast and
            // the negation fit. Negative numbers are stored as signed and the others as unsigned,
            // like the library does.
            if (negative) {
                out = -static_cast<int64_t>(v);
            } else {
                out = v;
            }
            return true;
        }
        double v = 0;
        // from_chars ignores the locale, so the decimal point is always a dot. A value out of
        // range, such as 1e999, sets `ec` and is left to the library.
        const auto result = std::from_chars(start, p_, v);
        if (result.ec != std::errc() || result.ptr != p_ || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    const char* p_;
    const char* end_;
    // Shared by all open containers; in each stack the innermost one owns the top part.
    std::vector<std::pair<std::string, Json>> members_;
    std::vector<Json> items_;
};

}  // namespace

Json ParseJsonText(std::string_view text) {
    Json out;
    // Whatever a failed pass left in `out` is dropped, and the library starts again at the first
    // character.
    if (QuickReader(text).Document(out)) return out;
    return Json::parse(text.begin(), text.end());
}

}  // namespace rt
