#pragma once
// Runs the timed sequences and the operations scheduled by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/routine.hpp"
#include "runtime/core/time.hpp"

namespace rt {

class Component;
class GameObject;
struct OperationInfo;

using RoutineId = uint64_t;

struct RoutineTask {
    enum class WaitKind { None, Scaled, Real, Frame };
    RoutineId id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle leaf;  // the frame to resume next
    WaitKind kind = WaitKind::None;
    double until = 0;
    int64_t suspendedFrame = 0;
    bool done = false;
    bool cancelled = false;
    bool running = false;
    const Time* time = nullptr;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts the routine at once; it runs until its first wait. Returns 0 when
    // it finished without waiting.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    size_t RunningCount(const Component& owner) const;

    // Schedules a declared operation of the owner's type; false (nothing
    // scheduled) when the type declares none of that name.
    bool Schedule(Component& owner, std::string_view operation, float delay);
    void Cancel(const Component& owner, std::string_view operation);
    void CancelAll(const Component& owner);
    bool IsScheduled(const Component& owner, std::string_view operation) const;

    // Ends everything belonging to the component (its object went inactive or away).
    void EndAllOf(const Component& owner);

    // Resumes the routines and runs the operations that are due this frame.
    void RunDue();

  private:
    struct ScheduledCall {
        Component* owner;
        const OperationInfo* operation;  // lives in the type registry for the World's lifetime
        double due;
        int64_t scheduledFrame;
        uint64_t sequence;
        bool cancelled;
    };
    void Sweep();
    bool Due(const RoutineTask& task) const;
    void DropCancelledCalls();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<std::unique_ptr<RoutineTask>> spareTasks_;  // finished, ready for reuse
    // Kept in running order, earliest due first and, at the same time, in the
    // order they were scheduled; the ones before `firstCall_` are spent. A
    // frame then looks only at the calls that are due.
    std::vector<ScheduledCall> calls_;
    size_t firstCall_ = 0;
    size_t cancelledCalls_ = 0;  // marked since the last clean-up, at least
    std::vector<ScheduledCall> dueBuffer_;
    RoutineId nextId_ = 1;
    uint64_t nextSequence_ = 1;
    int running_ = 0;
    bool sweepWanted_ = false;  // a task may have finished or been stopped
};

}  // namespace rt
