/*
 * Sends GET and POST requests to the analytics server and hands each result to an optional
 * callback. The address comes from the override or the configuration. With an address, the request
 * goes to the web client, which Update polls, and its response ends in Complete. Without one,
 * Unsent queues the callback and Update later calls it with nothing, one per frame and only in
 * frames where no response was completed.
 */
#include "framework/RequestManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/WebClient.h"
#include "framework/ABTestingManager.h"
#include "framework/DeviceInfo.h"
#include "framework/OVDataManager.h"
#include "framework/OVManager.h"

namespace Orvanta::Playframe {

ENGINE_REGISTER_COMPONENT(RequestManager)

namespace {
// The upper bound, in milliseconds, given to the client's shutdown.
constexpr long kShutdownWaitMs = 2000;

// The optional separates two cases: no value means the configuration is used, while an empty
// string is an override that stops sending.
std::optional<std::string>& BaseUrlOverride() {
    static std::optional<std::string> url;
    return url;
}
}

void RequestManager::SetBaseUrlOverride(const std::string& url) { BaseUrlOverride() = url; }

void RequestManager::ClearBaseUrlOverride() { BaseUrlOverride().reset(); }

RequestManager::RequestManager() : _client(std::make_unique<engine::WebClient>()) {}

// Defined here, where WebClient is a complete type; the unique_ptr cannot delete the type that the
// header only forward-declares.
RequestManager::~RequestManager() = default;

void RequestManager::Awake() {
    if (OVManager* root = RegistrationRoot()) root->requestManager = this;
}

void RequestManager::Start() {
    const std::string id = DeviceInfo::AdvertisingId();
    const OVManager* root = ovManager();
    // The id is stored only when tracking is allowed and the id is not empty. GetUrl later reads
    // it back through GetAdvertisingId.
    if (DeviceInfo::IsTrackingAllowed() && !id.empty() && root && root->dataManager)
        root->dataManager->SetAdvertisingId(id);
}

void RequestManager::Update() {
    // Cleared before Poll because Complete sets it when a response is handled during the poll.
    _completedThisFrame = false;
    _client->Poll();
    if (!_completedThisFrame && !_unsent.empty()) {
        Callback callback = std::move(_unsent.front());
        // The entry leaves the queue before its callback runs, as the callback may send another
        // request and so add to the same queue.
        _unsent.pop_front();
        callback(std::nullopt);
    }
}

void RequestManager::OnDestroy() {
    // Lets a session posted at quit reach the server, within a bound.
    _client->Shutdown(kShutdownWaitMs);
    BaseManager::OnDestroy();
}

std::string RequestManager::BaseUrl() const {
    // The override comes before the root lookup, so it works even with no root running.
    if (BaseUrlOverride()) return *BaseUrlOverride();
    const OVManager* root = ovManager();
    if (!root) return "";
    return DEV_MODE ? root->ovConfig.analyticsDevUrl : root->ovConfig.analyticsUrl;
}

std::string RequestManager::GetUrlEmpty(const std::string& path) const {
    const std::string base = BaseUrl();
    if (base.empty()) return "";
    return base + std::to_string(VERSION) + "/" + path;
}

std::string RequestManager::GetUrl(const std::string& path, const std::string& gets) const {
    const std::string url = GetUrlEmpty(path);
    if (url.empty()) return "";
    using engine::WebClient;
    // Each pair brings its own leading "&", so gets must start with "&" as well.
    return url + "?" + "&game_key=" + WebClient::Escape(GetGameKey()) +
           "&game_version=" + WebClient::Escape(GetGameVersion()) +
           "&game_ab_testing=" + WebClient::Escape(GetGameAbTesting()) +
           "&device_platform=" + std::to_string(GetDevicePlatform()) +
           "&device_key=" + WebClient::Escape(GetDeviceKey()) +
           "&device_advertising_id=" + WebClient::Escape(GetAdvertisingId()) + gets;
}

// Returns true when there is no address and the request is finished with here. The callback is
// moved from only in that case, so on false the caller can still use it.
bool RequestManager::Unsent(const std::string& uri, Callback& callback) {
    if (!uri.empty()) return false;
    if (!_noAddressLogged) {
        engine::Log::Info("[Playframe - Request] no analytics server address is configured: nothing is sent");
        _noAddressLogged = true;
    }
    // Queued instead of called at once, so a callback does not run inside the caller's own SendGet
    // or SendPost.
    if (callback) _unsent.push_back(std::move(callback));
    return true;
}

void RequestManager::SendGet(const std::string& uri, Callback callback) {
    if (Unsent(uri, callback)) return;
    DebugLog("[GET] " + uri);
    _client->Get(
        uri,
        [this, uri, callback = std::move(callback)](const engine::WebResponse& r) {
            // The lambda is not mutable, so its captured callback is const and is copied into
            // Finished.
            Complete({"GET", uri, r.ok, r.body, r.error, callback});
        },
        TimeoutMs());
}

void RequestManager::SendPost(const std::string& uri, const std::string& data, Callback callback) {
    if (Unsent(uri, callback)) return;
    DebugLog("[POST] " + uri + " = " + data);
    _client->Post(
        uri, data, {{"Content-Type", "application/json"}},
        [this, uri, callback = std::move(callback)](const engine::WebResponse& r) {
            Complete({"POST", uri, r.ok, r.body, r.error, callback});
        },
        TimeoutMs());
}

void RequestManager::Complete(Finished finished) {
    _completedThisFrame = true;
    // Logged before the callback test, so a failed request that nobody waits for is still
    // reported.
    if (!finished.ok) LogFailure(finished);
    if (!finished.callback) return;
    // A successful but empty body arrives as an empty string, which differs from the nullopt of a
    // failure.
    if (finished.ok) finished.callback(finished.body);
    else finished.callback(std::nullopt);
}

// Counts both the client's requests and the queued callbacks. A request with neither address nor
// callback is not queued and so not counted.
size_t RequestManager::Pending() const { return _client->Pending() + _unsent.size(); }

// A failed request is always reported; its query (identifiers) only when request logging is on.
void RequestManager::LogFailure(const Finished& finished) const {
    const OVManager* root = ovManager();
    const bool verbose = root && (root->ovConfig.activeLogs & OVConfig::LOG_REQUESTS);
    // An address without "?" stays whole, since find then returns npos.
    const std::string url = verbose ? finished.url : finished.url.substr(0, finished.url.find('?'));
    engine::Log::Error("[Playframe - Request] [" + finished.type + "][ERROR] " + url + " " + finished.error);
}

void RequestManager::DebugLog(const std::string& message) const {
    const OVManager* root = ovManager();
    if (root && (root->ovConfig.activeLogs & OVConfig::LOG_REQUESTS))
        engine::Log::Info("[Playframe - Request] " + message);
}

long RequestManager::TimeoutMs() const {
    const OVManager* root = ovManager();
    const float seconds = root ? root->ovConfig.requestTimeout : 10.0f;
    // The floor of 0.1 s keeps a zero or negative setting from giving a zero or negative timeout:
    // 0 becomes 100 ms and 2.5 becomes 2500 ms. Without a root the value is 10000 ms.
    return std::lround(std::max(seconds, 0.1f) * 1000.0f);
}

std::string RequestManager::GetAdvertisingId() const {
    const OVManager* root = ovManager();
    return root && root->dataManager ? root->dataManager->GetAdvertisingId() : "";
}

std::string RequestManager::GetGameKey() const {
    const OVManager* root = ovManager();
    return root ? root->ovConfig.gameOvId : "";
}

std::string RequestManager::GetGameVersion() const { return DeviceInfo::AppVersion(); }

std::string RequestManager::GetGameAbTesting() const {
    const OVManager* root = ovManager();
    return root && root->abTestingManager ? root->abTestingManager->GetPlayerSample() : "";
}

std::string RequestManager::GetDeviceKey() const { return OVConfig::deviceKey(); }

}
