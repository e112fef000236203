#include "runtime/core/routine_scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/core/component.hpp"
#include "runtime/schema/declaration.hpp"

namespace rt {

void Routine::promise_type::WaitAwaiter::await_suspend(Handle h) const noexcept {
    RoutineTask* task = h.promise().task;
    task->leaf = h;
    task->suspendedFrame = task->time->frameCount;
    switch (kind) {
        case 1:
            task->kind = RoutineTask::WaitKind::Scaled;
            task->until = static_cast<double>(task->time->time) + seconds;
            break;
        case 2:
            task->kind = RoutineTask::WaitKind::Real;
            task->until = static_cast<double>(task->time->realtime) + seconds;
            break;
        default: task->kind = RoutineTask::WaitKind::Frame; break;
    }
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& promise = child.handle_.promise();
    promise.parent = parent;
    promise.task = parent.promise().task;
    promise.task->leaf = child.handle_;
    child.handle_.resume();
    return !child.handle_.done();
}

void Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    auto& promise = finished.promise();
    if (promise.parent) {
        promise.task->leaf = promise.parent;
        return;
    }
    promise.task->done = true;
}

namespace {

// Resumes the task's innermost routine; each routine that finishes there
// leaves its parent as the leaf, which goes on at once, as it would have
// straight from the child's end.
void ResumeLeaf(RoutineTask& task) {
    Routine::Handle routine = task.leaf;
    routine.resume();
    while (routine.done() && !task.done) {
        routine = task.leaf;
        routine.resume();
    }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& task : tasks_) {
        if (task->root) task->root.destroy();
    }
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    owner.usedRoutines_ = true;
    Routine::Handle root = routine.Release();
    if (!root) return 0;
    std::unique_ptr<RoutineTask> task;
    if (spareTasks_.empty()) {
        task = std::make_unique<RoutineTask>();
    } else {
        task = std::move(spareTasks_.back());
        spareTasks_.pop_back();
        *task = RoutineTask{};
    }
    task->id = nextId_++;
    task->owner = &owner;
    task->root = root;
    task->leaf = root;
    task->time = &time_;
    root.promise().task = task.get();
    RoutineTask* raw = task.get();
    tasks_.push_back(std::move(task));

    raw->running = true;
    ++running_;
    ResumeLeaf(*raw);
    --running_;
    raw->running = false;
    RoutineId id = raw->done ? 0 : raw->id;
    if (raw->done || raw->cancelled) {
        sweepWanted_ = true;
        Sweep();
    }
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& task : tasks_) {
        if (task->id == id) task->cancelled = true;
    }
    sweepWanted_ = true;
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& task : tasks_) {
        if (task->owner == &owner) task->cancelled = true;
    }
    sweepWanted_ = true;
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& t) { return t->id == id && !t->done && !t->cancelled; });
}

size_t RoutineScheduler::RunningCount(const Component& owner) const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return t->owner == &owner && !t->done && !t->cancelled;
    }));
}

bool RoutineScheduler::Schedule(Component& owner, std::string_view operation, float delay) {
    // Looked up once here, so firing needs no string and no allocation.
    const OperationInfo* op = owner.type().FindOperation(operation);
    if (op == nullptr) return false;
    owner.usedRoutines_ = true;
    ++owner.scheduledCalls_;
    double due = static_cast<double>(time_.time) + delay;
    // Such a call never falls due; at the end it stays out of the others' way.
    if (std::isnan(due)) due = std::numeric_limits<double>::infinity();
    if (firstCall_ == calls_.size()) {
        calls_.clear();
        firstCall_ = 0;
    } else if (calls_.size() == calls_.capacity()) {
        // While some call is always pending (a long battle) the spent ones
        // ahead of it would pile up: they leave before the list grows.
        DropCancelledCalls();
    }
    // After every call due no later: same-time calls run in the order scheduled.
    auto at = std::upper_bound(calls_.begin() + static_cast<std::ptrdiff_t>(firstCall_), calls_.end(), due,
                               [](double d, const ScheduledCall& c) { return d < c.due; });
    calls_.insert(at, ScheduledCall{&owner, op, due, time_.frameCount, nextSequence_++, false});
    // Every call may fall due in one frame: the buffer grows with the list,
    // not at each new peak of due calls.
    dueBuffer_.reserve(calls_.capacity());
    return true;
}

void RoutineScheduler::Cancel(const Component& owner, std::string_view operation) {
    // From the newest: a call cancelled early was mostly scheduled lately, and
    // the walk ends once the owner's calls are all seen.
    for (uint32_t left = owner.scheduledCalls_, i = static_cast<uint32_t>(calls_.size());
         left > 0 && i > firstCall_;) {
        ScheduledCall& call = calls_[--i];
        if (call.cancelled || call.owner != &owner) continue;
        --left;
        if (call.operation->name != operation) continue;
        call.cancelled = true;
        --call.owner->scheduledCalls_;
        ++cancelledCalls_;
    }
    for (auto& call : dueBuffer_) {
        if (call.owner == &owner && call.operation->name == operation) call.cancelled = true;
    }
}

void RoutineScheduler::CancelAll(const Component& owner) {
    for (size_t i = calls_.size(); owner.scheduledCalls_ > 0 && i > firstCall_;) {
        ScheduledCall& call = calls_[--i];
        if (call.cancelled || call.owner != &owner) continue;
        call.cancelled = true;
        --call.owner->scheduledCalls_;
        ++cancelledCalls_;
    }
    for (auto& call : dueBuffer_) {
        if (call.owner == &owner) call.cancelled = true;
    }
}

bool RoutineScheduler::IsScheduled(const Component& owner, std::string_view operation) const {
    if (owner.scheduledCalls_ == 0) return false;
    return std::any_of(calls_.begin() + static_cast<std::ptrdiff_t>(firstCall_), calls_.end(),
                       [&](const ScheduledCall& c) {
                           return c.owner == &owner && !c.cancelled && c.operation->name == operation;
                       });
}

void RoutineScheduler::DropCancelledCalls() {
    calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(firstCall_));
    firstCall_ = 0;
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.cancelled; });
    cancelledCalls_ = 0;
}

void RoutineScheduler::EndAllOf(const Component& owner) {
    StopAll(owner);
    CancelAll(owner);
    if (running_ == 0) DropCancelledCalls();
}

bool RoutineScheduler::Due(const RoutineTask& task) const {
    if (task.done || task.cancelled || task.running) return false;
    if (task.suspendedFrame >= time_.frameCount) return false;  // never twice in one frame
    switch (task.kind) {
        case RoutineTask::WaitKind::Scaled: return static_cast<double>(time_.time) >= task.until;
        case RoutineTask::WaitKind::Real: return static_cast<double>(time_.realtime) >= task.until;
        case RoutineTask::WaitKind::Frame: return true;
        case RoutineTask::WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::RunDue() {
    ++running_;
    // Tasks started while this runs are appended; they wait for a later frame.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* task = tasks_[i].get();
        if (!Due(*task)) continue;
        task->kind = RoutineTask::WaitKind::None;
        task->running = true;
        ResumeLeaf(*task);
        task->running = false;
        if (task->done || task->cancelled) sweepWanted_ = true;
    }

    // Scheduled operations, earliest first, then in the order they were
    // scheduled: the list's own order. One scheduled this frame waits for the next.
    dueBuffer_.clear();
    const double now = static_cast<double>(time_.time);
    size_t end = firstCall_;
    while (end < calls_.size() && now >= calls_[end].due) ++end;
    for (size_t i = firstCall_; i < end; ++i) {
        ScheduledCall& call = calls_[i];
        if (!call.cancelled && call.scheduledFrame < time_.frameCount) {
            dueBuffer_.push_back(call);
            call.cancelled = true;
            --call.owner->scheduledCalls_;
        }
    }
    // Spent and cancelled calls of the due stretch leave it; those made this
    // frame close up towards the rest, in their order.
    size_t write = end;
    for (size_t i = end; i > firstCall_; --i) {
        if (!calls_[i - 1].cancelled) calls_[--write] = calls_[i - 1];
    }
    firstCall_ = write;
    for (size_t i = 0; i < dueBuffer_.size(); ++i) {
        if (dueBuffer_[i].cancelled) continue;
        dueBuffer_[i].operation->call(*dueBuffer_[i].owner, 0);
    }
    dueBuffer_.clear();
    --running_;
    // Calls cancelled ahead of their time wait in the list; they are cleared
    // out before they could make up most of it.
    if (cancelledCalls_ * 2 > calls_.size() - firstCall_) DropCancelledCalls();
    Sweep();
}

void RoutineScheduler::Sweep() {
    if (running_ > 0 || !sweepWanted_) return;
    sweepWanted_ = false;
    // Finished tasks are kept for the next Start to reuse.
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        std::unique_ptr<RoutineTask>& task = tasks_[i];
        if (task->running || !(task->done || task->cancelled)) {
            if (kept != i) tasks_[kept] = std::move(task);
            ++kept;
            continue;
        }
        task->root.destroy();
        task->root = {};
        spareTasks_.push_back(std::move(task));
    }
    tasks_.resize(kept);
}

}  // namespace rt
