#pragma once
// Frame routines: C++20 coroutines that wait across frames.
//
//   engine::Routine Countdown::Run() {
//       co_await engine::Wait::Seconds(0.5f);   // scaled game seconds
//       ShowExpandingMessage("3");
//       co_await OtherRoutine();                // resumes right after it finishes
//   }
//   // in Start():  StartRoutine(Run());
//
// A routine starts at once: calling Run() executes the body up to its first wait (or to its end)
// before the call returns. The scheduler then resumes it at the frame points of its waits:
//   ResumeFixedStep()   after each physics step            Wait::FixedStep
//   ResumeFrame()       after Update, from the next frame  Wait::Frame, Seconds, RealSeconds, Until
//   ResumeEndOfFrame()  after the GUI pass                 Wait::EndOfFrame
// Each pass walks the routines that were waiting when it began, in start order: a routine that
// waits again for the same point, or one started during the pass, is resumed at the next one.
//
// A Routine object owns its coroutine frame (move-only). Start() hands it to the scheduler; a
// routine awaited by another is owned by the awaiting one and destroyed with it. Stopping a
// routine destroys its frame, running the destructors of its locals.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

namespace engine {

class Routine;
class RoutineAwaiter;

// Identifies a routine started on a scheduler; never reused. 0 is "no routine".
using RoutineId = uint64_t;

enum class WaitKind : uint8_t {
    None,         // running, finished, or not yet started
    Seconds,      // scaled seconds (GameTime)
    RealSeconds,  // real seconds (RealtimeSinceStartup)
    Frame,
    EndOfFrame,
    FixedStep,
    Until,
    Routine,      // waiting for a nested routine; its own wait is the one that counts
};

namespace detail {
struct RoutineAwaitableTag {};
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        // Hands control straight back to the routine that awaited this one, in the same pass.
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double waitEnd = 0.0;        // seconds: GameTime (Seconds) or RealtimeSinceStartup
        int64_t waitFrame = 0;       // Time::FrameCount() when the wait began
        const std::function<bool()>* predicate = nullptr;  // Until; lives in the awaiting frame
        Handle child;                // the nested routine this one waits for
        Handle parent;               // the routine waiting for this one
        RoutineAwaiter* awaiter = nullptr;  // the wait of parent on this one
        std::exception_ptr exception;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        // Only the waits below and other routines can be awaited: any other awaitable would
        // suspend the routine with no frame point to resume it.
        template <class A>
        A&& await_transform(A&& awaitable) noexcept {
            static_assert(std::is_base_of_v<detail::RoutineAwaitableTag, std::remove_cvref_t<A>> ||
                              std::is_same_v<std::remove_cvref_t<A>, Routine>,
                          "a routine can only co_await engine::Wait::* or another engine::Routine");
            return std::forward<A>(awaitable);
        }
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False for a default-constructed or moved-from Routine.
    bool Valid() const noexcept { return static_cast<bool>(handle_); }
    // True when the body has run to its end (an invalid Routine counts as done).
    bool Done() const noexcept { return !handle_ || handle_.done(); }

    // Awaiting a routine: the awaiting routine waits until this one ends, then continues in the
    // same pass. An exception that ended this one is rethrown in the awaiting one. Awaiting a
    // temporary (co_await Foo()) keeps it alive in the awaiting frame until it ends.
    RoutineAwaiter operator co_await() & noexcept;
    RoutineAwaiter operator co_await() && noexcept;

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) noexcept : handle_(handle) {}
    Handle Release() noexcept { return std::exchange(handle_, {}); }
    void DestroyFrame() noexcept;

    Handle handle_;
};

class RoutineAwaiter : public detail::RoutineAwaitableTag {
public:
    RoutineAwaiter(Routine::Handle inner, Routine owned) noexcept
        : inner_(inner), owned_(std::move(owned)) {}
    RoutineAwaiter(const RoutineAwaiter&) = delete;
    RoutineAwaiter& operator=(const RoutineAwaiter&) = delete;
    ~RoutineAwaiter();
    bool await_ready() const noexcept { return !inner_ || inner_.done(); }
    void await_suspend(Routine::Handle outer) noexcept;
    void await_resume();

private:
    friend class Routine;
    // The awaited routine is destroyed by its owner while the wait runs: the wait ends as if it
    // had finished, and the awaiting routine goes on at the next frame.
    void Abandon() noexcept;

    Routine::Handle inner_;
    Routine::Handle outer_;
    Routine owned_;  // set when a temporary is awaited
};

inline RoutineAwaiter Routine::operator co_await() & noexcept { return RoutineAwaiter(handle_, Routine()); }
inline RoutineAwaiter Routine::operator co_await() && noexcept {
    Handle h = handle_;
    return RoutineAwaiter(h, std::move(*this));
}

namespace Wait {

// Waits this many seconds of scaled game time. 0 or less still waits for the next frame's pass;
// while the time scale is 0 it does not end. The end time is taken at each co_await, so one
// Seconds object can be awaited again and again.
struct Seconds : detail::RoutineAwaitableTag {
    float seconds = 0.0f;
    explicit Seconds(float s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
struct RealSeconds : detail::RoutineAwaitableTag {
    float seconds = 0.0f;
    explicit RealSeconds(float s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until after Update of the next frame.
struct Frame : detail::RoutineAwaitableTag {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until after the GUI pass of this frame (of the next one when awaited in that pass).
struct EndOfFrame : detail::RoutineAwaitableTag {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until after the next physics step.
struct FixedStep : detail::RoutineAwaitableTag {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the predicate is true, tested once per frame after Update from the next frame on.
struct Until : detail::RoutineAwaitableTag {
    std::function<bool()> predicate;
    explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Wait

// Runs the started routines of one runtime. Main thread only.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();  // destroys every routine still kept

    // Keeps a routine that has run to its first wait; owner is the component that started it.
    // A routine that has already ended is not kept (IsRunning is false for its id). An invalid
    // Routine gives 0.
    RoutineId Start(Routine routine, const void* owner);

    // Stops the routine: its frame (and those of the routines it awaits) is destroyed. Called from
    // inside that same routine, it ends at its next wait instead. Unknown ids are ignored.
    void Stop(RoutineId id);
    // Stops every routine of owner, the same way; nullptr stops every routine of the scheduler.
    void StopAll(const void* owner);

    bool IsRunning(RoutineId id) const;
    // Routines kept for owner, or all of them for nullptr.
    size_t Count(const void* owner = nullptr) const;

    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

private:
    struct Entry {
        Routine::Handle root;
        const void* owner = nullptr;
        bool stopRequested = false;
    };
    enum class Pass { FixedStep, Frame, EndOfFrame };

    void RunPass(Pass pass);
    bool IsDue(Pass pass, Routine::promise_type& leaf);
    void Destroy(Routine::Handle root);
    // Takes an entry off both lists.
    void Erase(std::map<RoutineId, Entry>::iterator it);

    std::map<RoutineId, Entry> entries_;  // ordered by id, so in start order
    // The ids of each owner's entries, in start order: stopping one owner's routines (every
    // component of a scene being switched away) looks at that owner's routines only.
    std::unordered_map<const void*, std::vector<RoutineId>> byOwner_;
    RoutineId nextId_ = 1;
    RoutineId running_ = 0;               // the routine being resumed, 0 between steps
    std::vector<RoutineId> snapshot_;     // reused between passes
};

}  // namespace engine
