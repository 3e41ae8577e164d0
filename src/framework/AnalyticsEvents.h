#pragma once
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/BaseManager.h"

namespace Orvanta::Playframe {

// The analytics service of this system: records every named event with its parameters and logs it.
class AnalyticsEvents : public BaseManager {
    ENGINE_COMPONENT(AnalyticsEvents)
public:
    using Value = std::variant<std::string, double>;
    using Params = std::vector<std::pair<std::string, Value>>;
    struct Event {
        std::string name;
        Params params;
    };

    void LogEvent(const std::string& name, const Params& params = {});
    const std::vector<Event>& Events() const { return events_; }
    int Count(const std::string& name) const;

    void Awake() override;

private:
    std::vector<Event> events_;
};

}
