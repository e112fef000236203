#pragma once
// Event-bus entries by the names content uses, so a content component can
// listen to one it only knows by name (a sound cue on "startMovement").
//
//   entries.Add("FeverUsed", EventManager::FeverUsed);      // at type registration
//   entries.Listen("FeverUsed", cue, true);                 // the cue hears every raise
//
// A listener hears that the entry was raised, not its arguments.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/event_entry.hpp"

namespace rt {

class EntryListener {
  public:
    virtual ~EntryListener() = default;
    virtual void Heard() = 0;

    template <class... Args>
    void HeardWith(Args...) {
        Heard();
    }
};

class NamedEntries {
  public:
    template <class... Args>
    void Add(std::string name, Action<Args...>& entry) {
        entries_[std::move(name)] = Entry{&entry, &ListenTo<Args...>};
    }

    // Registers `listener` on the named entry (on) or removes it (off); false
    // when no entry has that name.
    bool Listen(std::string_view name, EntryListener& listener, bool on) const {
        const auto found = entries_.find(name);
        if (found == entries_.end()) return false;
        found->second.listen(found->second.entry, listener, on);
        return true;
    }
    bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, entry] : entries_) names.push_back(name);
        return names;
    }

  private:
    template <class... Args>
    static void ListenTo(void* entry, EntryListener& listener, bool on) {
        auto& action = *static_cast<Action<Args...>*>(entry);
        if (on) {
            action.template Register<&EntryListener::template HeardWith<Args...>>(&listener);
        } else {
            action.template Unregister<&EntryListener::template HeardWith<Args...>>(&listener);
        }
    }
    struct Entry {
        void* entry = nullptr;
        void (*listen)(void* entry, EntryListener& listener, bool on) = nullptr;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace rt
