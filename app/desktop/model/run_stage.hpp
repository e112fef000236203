#pragma once
// Which stage of a level the screen shows: the runner (its start menu
// included) until the squad reaches the arena, then the battle (its end menu
// included) until the next scene loads.
#include <memory>

namespace rt {
class World;
}

namespace hm_desktop {

enum class RunStage { Runner, Battle };

const char* NameOf(RunStage stage);

class RunStageWatcher {
  public:
    explicit RunStageWatcher(rt::World& world);
    ~RunStageWatcher();
    RunStageWatcher(const RunStageWatcher&) = delete;
    RunStageWatcher& operator=(const RunStageWatcher&) = delete;

    RunStage stage() const;

  private:
    void OnStartEnding() { *stage_ = RunStage::Battle; }

    // Shared with the world's scene-load observer, which cannot be taken back
    // and may outlive the watcher.
    std::shared_ptr<RunStage> stage_ = std::make_shared<RunStage>(RunStage::Runner);
};

}  // namespace hm_desktop
