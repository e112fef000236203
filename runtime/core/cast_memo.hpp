#pragma once
// For one concrete component type: which other types it is also, as far as
// lookups by type have asked, so that each pair is cast only once.
#include <typeinfo>
#include <vector>

namespace rt {

class Component;

class CastMemo {
  public:
    // `test` answers for `target` the first time it is asked.
    bool Is(const Component* c, const std::type_info& target, bool (*test)(const Component*)) {
        for (const Answer& a : answers_)
            if (a.target == &target) return a.is;
        const bool is = test(c);
        answers_.push_back({&target, is});
        return is;
    }

  private:
    struct Answer {
        const std::type_info* target;
        bool is;
    };
    std::vector<Answer> answers_;
};

}  // namespace rt
