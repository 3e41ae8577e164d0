/*
 * Keeps delayed callbacks and named timers in one list and counts them down once per Run. The list
 * mixes both kinds: an empty name marks a routine, which DropRoutines can cancel, and a name marks
 * a timer, which pauses with its host's node. Cancelling just flags an entry; Run skips it and
 * erases flagged entries at the end, so indices stay valid while actions run.
 */
#include "engine/time/Scheduler.h"

#include "engine/scene/Component.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Absorbs rounding left by repeated subtraction, which could otherwise delay an entry by a frame.
constexpr double kDueEpsilon = 1e-6;
}

Scheduler& Scheduler::Instance() {
    static Scheduler scheduler;
    return scheduler;
}

void Scheduler::Add(Entry entry) { entries_.push_back(std::move(entry)); }

void Scheduler::Invoke(const Component* host, float delay, std::function<void()> action, bool unscaled) {
    if (!host) return;
    Add({host->Id(), delay, -1.0, std::move(action), {}, Time::frameCount(), unscaled});
}

void Scheduler::StartTimer(const Component* host, const std::string& name, float delay,
                           std::function<void()> action) {
    if (!host || name.empty()) return;
    Add({host->Id(), delay, -1.0, std::move(action), name, Time::frameCount(), false});
}

void Scheduler::StartRepeating(const Component* host, const std::string& name, float firstDelay, float period,
                               std::function<void()> action) {
    if (!host || name.empty()) return;
    // A period of zero or less becomes 0, which fires on each run once due, because a negative
    // period marks a one-shot entry.
    Add({host->Id(), firstDelay, period > 0.0f ? period : 0.0, std::move(action), name, Time::frameCount(), false});
}

void Scheduler::CancelTimer(const Component* host, const std::string& name) {
    if (!host) return;
    for (Entry& e : entries_)
        if (e.host == host->Id() && e.name == name) e.cancelled = true;
}

void Scheduler::CancelAll(const Component* host) {
    if (!host) return;
    for (Entry& e : entries_)
        if (e.host == host->Id()) e.cancelled = true;
}

bool Scheduler::IsTimerRunning(const Component* host, const std::string& name) const {
    if (!host) return false;
    for (const Entry& e : entries_)
        if (!e.cancelled && e.host == host->Id() && e.name == name) return true;
    return false;
}

void Scheduler::DropRoutines(ObjectId host) {
    for (Entry& e : entries_)
        if (e.host == host && e.name.empty()) e.cancelled = true;
}

void Scheduler::Run() {
    const long frame = Time::frameCount();
    // Actions may schedule more entries: those are appended and wait for a later frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        auto* host = static_cast<Component*>(Object::Resolve(e.host));
        if (!host) {
            e.cancelled = true;
            continue;
        }
        // Counting starts the frame after creation, so the current frame's delta is not charged to
        // a new entry.
        if (e.createdFrame == frame) continue;
        if (!e.name.empty() && !host->GetNode()->ActiveInHierarchy()) continue;
        e.remaining -= e.unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
        if (e.remaining > kDueEpsilon) continue;
        // Taken out of the entry before the call, since an action that schedules more can
        // reallocate the list and invalidate e.
        std::function<void()> action = e.period >= 0.0 ? e.action : std::move(e.action);
        // Adding the period keeps the overshoot: 0.1 left, a 0.25 frame and a 0.5 period give
        // 0.35.
        if (e.period > 0.0) e.remaining += e.period;
        else if (e.period == 0.0) e.remaining = 0.0;
        else e.cancelled = true;
        action();
    }
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

}
