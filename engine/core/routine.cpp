#include "engine/core/routine.h"

#include <cassert>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
constexpr const char* LOG = "core";

void LogException(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        Log::ErrorFormat(LOG, "A routine ended with an exception: {0}", e.what());
    } catch (...) {
        Log::Error(LOG, "A routine ended with an unknown exception");
    }
}

void BeginWait(Routine::Handle h, WaitKind kind) {
    auto& p = h.promise();
    p.wait = kind;
    p.waitFrame = Time::FrameCount();
}

// A wait of 0, a negative or a NaN count of seconds ends at the next frame's pass.
double NonNegative(float seconds) { return seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

}  // namespace

// ---- Routine ---------------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    if (Handle parent = finished.promise().parent) return parent;
    return std::noop_coroutine();
}

void Routine::DestroyFrame() noexcept {
    if (!handle_) return;
    if (RoutineAwaiter* awaiter = handle_.promise().awaiter) awaiter->Abandon();
    std::exchange(handle_, {}).destroy();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        DestroyFrame();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() { DestroyFrame(); }

RoutineAwaiter::~RoutineAwaiter() {
    // The awaiting frame is being destroyed while it still waits (stopped): the awaited routine
    // must not hand control back to it. An owned routine is destroyed right after this.
    if (inner_ && outer_) {
        auto& p = inner_.promise();
        if (p.awaiter == this) p.awaiter = nullptr;
        if (p.parent == outer_) p.parent = {};
    }
}

void RoutineAwaiter::Abandon() noexcept {
    if (outer_) {
        auto& p = outer_.promise();
        p.child = {};
        p.wait = WaitKind::Frame;
        p.waitFrame = Time::FrameCount();
    }
    inner_ = {};
}

void RoutineAwaiter::await_suspend(Routine::Handle outer) noexcept {
    assert(!inner_.promise().parent && "a routine can be awaited by one routine at a time");
    outer_ = outer;
    outer.promise().wait = WaitKind::Routine;
    outer.promise().child = inner_;
    inner_.promise().parent = outer;
    inner_.promise().awaiter = this;
}

void RoutineAwaiter::await_resume() {
    if (outer_) {
        outer_.promise().child = {};
        outer_.promise().wait = WaitKind::None;
        if (inner_) {
            inner_.promise().parent = {};
            inner_.promise().awaiter = nullptr;
        }
        outer_ = {};
    }
    if (inner_ && inner_.promise().exception) {
        std::exception_ptr e = std::exchange(inner_.promise().exception, {});
        std::rethrow_exception(e);
    }
}

// ---- waits -----------------------------------------------------------------------------------

namespace Wait {

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, WaitKind::Seconds);
    h.promise().waitEnd = Time::GameTime() + NonNegative(seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, WaitKind::RealSeconds);
    h.promise().waitEnd = Time::RealtimeSinceStartup() + NonNegative(seconds);
}

void Frame::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::Frame); }
void EndOfFrame::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::EndOfFrame); }
void FixedStep::await_suspend(Routine::Handle h) const noexcept { BeginWait(h, WaitKind::FixedStep); }

void Until::await_suspend(Routine::Handle h) const noexcept {
    BeginWait(h, WaitKind::Until);
    h.promise().predicate = &predicate;
}

}  // namespace Wait

// ---- scheduler -------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    auto entries = std::move(entries_);
    entries_.clear();
    byOwner_.clear();
    for (auto& [id, entry] : entries) Destroy(entry.root);
}

RoutineId RoutineScheduler::Start(Routine routine, const void* owner) {
    if (!routine.Valid()) return 0;
    const RoutineId id = nextId_++;
    if (routine.Done()) {
        if (routine.handle_.promise().exception) LogException(routine.handle_.promise().exception);
        return id;  // ran to its end at once: nothing to keep
    }
    entries_.emplace(id, Entry{routine.Release(), owner, false});
    byOwner_[owner].push_back(id);
    return id;
}

void RoutineScheduler::Erase(std::map<RoutineId, Entry>::iterator it) {
    auto owned = byOwner_.find(it->second.owner);
    if (owned != byOwner_.end()) {
        std::erase(owned->second, it->first);
        if (owned->second.empty()) byOwner_.erase(owned);
    }
    entries_.erase(it);
}

void RoutineScheduler::Destroy(Routine::Handle root) {
    if (root) root.destroy();  // nested routines go with the awaiting frames that own them
}

void RoutineScheduler::Stop(RoutineId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (id == running_) {
        it->second.stopRequested = true;  // its frame is executing: destroyed when it suspends
        return;
    }
    Routine::Handle root = it->second.root;
    Erase(it);  // erased first: destructors of its locals may call back in here
    Destroy(root);
}

void RoutineScheduler::StopAll(const void* owner) {
    std::vector<Routine::Handle> doomed;
    if (owner != nullptr) {
        auto owned = byOwner_.find(owner);
        if (owned == byOwner_.end()) return;
        const std::vector<RoutineId> ids = owned->second;  // Erase edits the list
        for (RoutineId id : ids) {
            auto it = entries_.find(id);
            if (it == entries_.end()) continue;
            if (id == running_) {
                it->second.stopRequested = true;
            } else {
                doomed.push_back(it->second.root);
                Erase(it);
            }
        }
        for (Routine::Handle h : doomed) Destroy(h);
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (owner != nullptr && it->second.owner != owner) {
            ++it;
        } else if (it->first == running_) {
            it->second.stopRequested = true;
            ++it;
        } else {
            doomed.push_back(it->second.root);
            Erase(it++);
        }
    }
    for (Routine::Handle h : doomed) Destroy(h);
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && !it->second.stopRequested;
}

size_t RoutineScheduler::Count(const void* owner) const {
    size_t n = 0;
    for (const auto& [id, entry] : entries_)
        if (!entry.stopRequested && (owner == nullptr || entry.owner == owner)) ++n;
    return n;
}

void RoutineScheduler::ResumeFixedStep() { RunPass(Pass::FixedStep); }
void RoutineScheduler::ResumeFrame() { RunPass(Pass::Frame); }
void RoutineScheduler::ResumeEndOfFrame() { RunPass(Pass::EndOfFrame); }

bool RoutineScheduler::IsDue(Pass pass, Routine::promise_type& leaf) {
    // Waits for the frame point are due from the frame after the one they began in, so a
    // routine started during Update waits a whole frame, as one started in Start does.
    const bool laterFrame = Time::FrameCount() > leaf.waitFrame;
    switch (leaf.wait) {
        case WaitKind::FixedStep: return pass == Pass::FixedStep;
        case WaitKind::EndOfFrame: return pass == Pass::EndOfFrame;
        case WaitKind::Frame: return pass == Pass::Frame && laterFrame;
        case WaitKind::Seconds: return pass == Pass::Frame && laterFrame && Time::GameTime() >= leaf.waitEnd;
        case WaitKind::RealSeconds:
            return pass == Pass::Frame && laterFrame && Time::RealtimeSinceStartup() >= leaf.waitEnd;
        case WaitKind::Until:
            return pass == Pass::Frame && laterFrame && (!leaf.predicate || !*leaf.predicate || (*leaf.predicate)());
        case WaitKind::None:
        case WaitKind::Routine: return false;
    }
    return false;
}

void RoutineScheduler::RunPass(Pass pass) {
    // Walk the routines kept when the pass began; a pass started from inside a routine step
    // (not expected) gets its own list.
    std::vector<RoutineId> snapshot;
    snapshot.swap(snapshot_);
    snapshot.clear();
    for (const auto& [id, entry] : entries_) snapshot.push_back(id);

    const RoutineId outerRunning = running_;
    for (RoutineId id : snapshot) {
        auto it = entries_.find(id);
        if (it == entries_.end() || it->second.stopRequested || id == outerRunning) continue;
        Routine::Handle leaf = it->second.root;
        while (leaf.promise().child) leaf = leaf.promise().child;

        running_ = id;
        bool due = false;
        try {
            due = IsDue(pass, leaf.promise());  // an Until predicate is game code
        } catch (...) {
            LogException(std::current_exception());
            it->second.stopRequested = true;
        }
        if (due && !it->second.stopRequested) {
            leaf.promise().wait = WaitKind::None;
            leaf.promise().predicate = nullptr;
            leaf.resume();
        }
        running_ = outerRunning;

        // std::map nodes are stable: `it` is still this entry, whatever the step started or
        // stopped (only the running entry is never erased while it runs).
        Entry& entry = it->second;
        if (entry.root.done()) {
            if (entry.root.promise().exception) LogException(entry.root.promise().exception);
            Routine::Handle root = entry.root;
            Erase(it);
            Destroy(root);
        } else if (entry.stopRequested) {
            Routine::Handle root = entry.root;
            Erase(it);
            Destroy(root);
        }
    }
    snapshot.clear();
    snapshot_.swap(snapshot);
}

}  // namespace engine
