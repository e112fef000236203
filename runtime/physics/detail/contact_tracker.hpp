#pragma once
// Turns the touching collider pairs of each step into begin / persist / end
// events, ordered by the colliders' serials so a run repeats exactly.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace rt::detail {

// One collider of a pair: its record slot, the record's generation (a slot
// reused by another collider has another generation) and its serial.
struct ContactEnd {
    int slot = -1;
    uint32_t generation = 0;
    uint64_t serial = 0;
};

struct Contact {
    ContactEnd lo, hi;  // lo.serial < hi.serial once added
    bool trigger = false;
    float distance = 0;  // negative when penetrating; the deepest point's
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};            // from hi towards lo
    glm::vec3 relativeVelocity{0.0f};  // hi's velocity minus lo's
};

enum class ContactPhase : uint8_t { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase;
    Contact contact;
};

class ContactTracker {
  public:
    void BeginStep() { current_.clear(); }
    // Room for `contacts` pairs in this step and the last.
    void Reserve(size_t contacts) {
        previous_.reserve(contacts);
        current_.reserve(contacts);
    }
    // `normal` points from b towards a; `relativeVelocity` is b's minus a's.
    void Add(const ContactEnd& a, const ContactEnd& b, bool trigger, float distance, const glm::vec3& point,
             const glm::vec3& normal, const glm::vec3& relativeVelocity);

    // Compares this step's pairs with the last step's and appends the events.
    // An ended pair gets an exit only when `stillValid(contact)` says both
    // colliders are still there and still allowed to meet.
    template <class Valid>
    void EndStep(Valid&& stillValid, std::vector<ContactEvent>& events);

    size_t touchingCount() const { return previous_.size(); }

  private:
    void SortCurrent();
    std::vector<Contact> previous_;
    std::vector<Contact> current_;
};

template <class Valid>
void ContactTracker::EndStep(Valid&& stillValid, std::vector<ContactEvent>& events) {
    SortCurrent();
    auto ended = [&](const Contact& c) {
        if (stillValid(c)) events.push_back({ContactPhase::Exit, c});
    };
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size()) {
            ended(previous_[i++]);
            continue;
        }
        if (i == previous_.size()) {
            events.push_back({ContactPhase::Enter, current_[j++]});
            continue;
        }
        const Contact& p = previous_[i];
        const Contact& c = current_[j];
        if (p.lo.serial != c.lo.serial || p.hi.serial != c.hi.serial) {
            const bool prevFirst =
                p.lo.serial < c.lo.serial || (p.lo.serial == c.lo.serial && p.hi.serial < c.hi.serial);
            if (prevFirst) {
                ended(p);
                ++i;
            } else {
                events.push_back({ContactPhase::Enter, c});
                ++j;
            }
            continue;
        }
        const bool same = p.lo.generation == c.lo.generation && p.hi.generation == c.hi.generation &&
                          p.lo.slot == c.lo.slot && p.hi.slot == c.hi.slot && p.trigger == c.trigger;
        if (same) {
            events.push_back({ContactPhase::Stay, c});
        } else {
            // A collider that left and came back, or turned trigger: a new contact.
            ended(p);
            events.push_back({ContactPhase::Enter, c});
        }
        ++i;
        ++j;
    }
    previous_.swap(current_);
}

}  // namespace rt::detail
