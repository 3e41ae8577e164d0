#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/BaseManager.h"

namespace engine {
class WebClient;
}

namespace Orvanta::Playframe {

// The framework's web client for the analytics server: builds addresses, sends requests, and
// completes at most one callback per frame.
class RequestManager : public BaseManager {
    ENGINE_COMPONENT(RequestManager)
public:
    // The response text, or nothing when the request failed.
    using Callback = std::function<void(const std::optional<std::string>&)>;

    static constexpr int VERSION = 6;
    static inline bool DEV_MODE = false;

    // Replaces the configured base address (the same form: ".../v"); an empty one sends nothing.
    static void SetBaseUrlOverride(const std::string& url);
    static void ClearBaseUrlOverride();

    RequestManager();
    ~RequestManager() override;

    std::string BaseUrl() const;
    // Base + VERSION + "/" + path; empty when no server address is configured.
    std::string GetUrlEmpty(const std::string& path) const;
    // GetUrlEmpty(path) with the identity query; every value is percent-encoded. gets is appended as given.
    std::string GetUrl(const std::string& path, const std::string& gets = "") const;
    void SendGet(const std::string& uri, Callback callback = nullptr);
    void SendPost(const std::string& uri, const std::string& data, Callback callback = nullptr);
    size_t Pending() const;

    std::string GetAdvertisingId() const;
    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    std::string GetDeviceKey() const;
    int GetDevicePlatform() const { return 2; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Finished {
        std::string type, url;
        bool ok;
        std::string body, error;
        Callback callback;
    };

    bool Unsent(const std::string& uri, Callback& callback);
    void Complete(Finished finished);
    void DebugLog(const std::string& message) const;
    void LogFailure(const Finished& finished) const;
    long TimeoutMs() const;

    std::unique_ptr<engine::WebClient> _client;
    std::deque<Callback> _unsent;  // requests that had no address: completed with nothing, one per frame
    bool _completedThisFrame = false;
    bool _noAddressLogged = false;
};

}
