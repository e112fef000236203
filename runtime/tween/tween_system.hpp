#pragma once
// Runs every tween and sequence of a World on scaled game time, in the frame
// loop's tween step (after the timed sequences, before animation).
//
// Timing: a tween created during a frame shows its start state in that frame's
// tween step (its first advance is by 0 s) and from the next frame on advances
// by the scaled frame time, so a tween created at game time T ends in the first
// tween step whose time is at least T + delay + duration.
//
// Records are pooled (fixed-size chunks of slots, so a record never moves, and
// a free list) and handles name a slot and its generation, so a handle kept
// after its tween ended finds nothing and does nothing.
// Advancing running tweens allocates nothing; creating one may.
//
// Stopping (Kill, KillAll, StopAll) never completes: no completion callback
// runs. A tween whose target object or linked component is destroyed stops the
// same way at its next update.
//
// Game code calls the rt::tween functions (runtime/tween/tween.hpp); this class
// is their engine.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/core/frame_system.hpp"
#include "runtime/tween/tween_record.hpp"

namespace rt {

class World;

class TweenSystem : public FrameSystem {
  public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void TweenStep(float dt) override;

    // Stops every tween and sequence at once without completing them: no
    // completion callbacks run. Called before a scene is replaced.
    void StopAll();
    // Stops, without completing, the tweens animating `target` (with that id
    // only, when one is given). Steps of a running sequence that animate the
    // target stop too; the rest of that sequence goes on. Returns how many stopped.
    size_t Kill(const void* target, std::optional<int> id = std::nullopt);
    // Whether a tween or a sequence step animating `target` is running.
    bool IsTweening(const void* target) const;

    // Running top-level tweens and sequences (steps inside sequences not counted).
    size_t runningCount() const;

    World& world() const { return world_; }

    // Internal interface of the handles and rt::tween functions ---------------
    TweenId Create(detail::TweenKind kind);
    // The record named by `id`, or nullptr when it ended (stale id).
    detail::TweenRecord* Find(TweenId id);
    const detail::TweenRecord* Find(TweenId id) const;
    TweenId IdOf(uint32_t index) const { return {index, At(index).generation}; }
    void KillRecord(TweenId id);
    // Makes `child` a step of `sequence`; false (with a warning) when it cannot be.
    bool Adopt(TweenId sequence, TweenId child, detail::Placement placement, float at);
    void AddCallback(TweenId sequence, detail::Placement placement, float at, TweenCallback fn);
    void AddInterval(TweenId sequence, float seconds);
    // Full length: delay + duration x loops (a sequence is laid out first); -1 when endless.
    float FullDuration(TweenId id);

  private:
    using Record = detail::TweenRecord;
    static constexpr uint32_t kChunkBits = 8;  // 256 records per chunk
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    Record& At(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    const Record& At(uint32_t index) const { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }

    void AdvanceTop(uint32_t index, Record& r, float dt);
    // Moves record `index` to time `t` of its current parent pass (or its own
    // clock at top level); true when it has finished all its loops.
    bool Goto(uint32_t index, double t);
    bool GotoLeaf(Record& r, double t);
    bool GotoSequence(uint32_t index, double t);
    void RunPass(uint32_t index, double position);
    void ResetPass(uint32_t index);
    void LayOut(uint32_t index);
    double ChildSpan(uint32_t index);
    bool TargetAlive(const Record& r) const;
    bool Capture(Record& r);
    bool MatchesTarget(const Record& r, const void* target, std::optional<int> id) const;
    size_t KillMatchingSteps(uint32_t sequence, const void* target, std::optional<int> id);
    bool AnyStepAnimates(uint32_t sequence, const void* target) const;
    void Release(uint32_t index);
    void Compact();

    World& world_;
    std::vector<std::unique_ptr<Record[]>> chunks_;  // records keep their address while the pool grows
    uint32_t recordCount_ = 0;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // top-level records, creation order
    bool stepping_ = false;
    bool compactDue_ = false;  // a top-level record stopped or became a step
};

}  // namespace rt
