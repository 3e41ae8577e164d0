#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class Component;

// Delayed callbacks and named timers, each hosted by a component and gone with it.
// A delayed callback is a routine: deactivating the host's node drops it.
// A named timer is held while the host's node is inactive and resumes when it is active again.
class Scheduler {
public:
    static Scheduler& Instance();

    void Invoke(const Component* host, float delay, std::function<void()> action, bool unscaled = false);
    void StartTimer(const Component* host, const std::string& name, float delay, std::function<void()> action);
    void StartRepeating(const Component* host, const std::string& name, float firstDelay, float period,
                        std::function<void()> action);
    void CancelTimer(const Component* host, const std::string& name);
    void CancelAll(const Component* host);
    bool IsTimerRunning(const Component* host, const std::string& name) const;

    void DropRoutines(ObjectId host);
    void Run();
    size_t Pending() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        ObjectId host;
        double remaining;
        double period;  // below zero: runs once
        std::function<void()> action;
        std::string name;  // empty for routines
        long createdFrame;
        bool unscaled;
        bool cancelled = false;
    };
    void Add(Entry entry);
    std::vector<Entry> entries_;
};

}
