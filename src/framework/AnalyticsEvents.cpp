/*
 * Keeps named events in arrival order and writes each one to the log as a single line. The
 * component registers itself with its root in Awake, and the list only grows.
 */
#include "framework/AnalyticsEvents.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(AnalyticsEvents)

namespace {
// Numbers use the stream's default six significant digits, so 1234567 is logged as 1.23457e+06
// while the stored value stays exact.
std::string Describe(const AnalyticsEvents::Event& event) {
    std::ostringstream text;
    text << "[Playframe][Analytics] " << event.name;
    for (const auto& [key, value] : event.params) {
        text << ' ' << key << '=';
        if (const auto* s = std::get_if<std::string>(&value)) text << *s;
        else text << std::get<double>(value);
    }
    return text.str();
}
}

void AnalyticsEvents::Awake() {
    if (OVManager* root = RegistrationRoot()) root->analyticsEvents = this;
}

void AnalyticsEvents::LogEvent(const std::string& name, const Params& params) {
    events_.push_back({name, params});
    engine::Log::Info(Describe(events_.back()));
}

int AnalyticsEvents::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.name == name; }));
}

}
