#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/BaseManager.h"
#include "framework/HostedEvent.h"

namespace Orvanta::Playframe {

// The attribution manager: started once the advertising service is ready, then takes events by name.
// This system's attribution service keeps the events it was sent and logs each.
class MmpManager : public BaseManager {
    ENGINE_COMPONENT(MmpManager)
public:
    static constexpr const char* SERVICE_NAME = "Playframe Attribution";

    HostedEvent OnMmpsInit;

    struct Attribution {
        std::string installCampaign;
        std::string network = "organic";
        std::string referrer;
        bool isFirstSession = false;
    };

    void Init();
    bool IsInitialised() const { return _initialised; }
    // Runs the handler now when already started, else once the service reports ready.
    void WhenInitialised(const engine::Component* host, std::function<void()> handler);
    void SendEvent(const std::string& name);
    const std::vector<std::string>& SentEvents() const { return _sent; }
    Attribution GetAttribution() const;
    bool IsEnabled() const;

    void Visit(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    bool _initialised = false;
    std::vector<std::string> _sent;
};

}
