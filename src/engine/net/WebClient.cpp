/*
 * Runs web requests side by side on one libcurl multi handle. Get and Post build a Transfer, and
 * Start sets up its easy handle and adds it to running_. Poll drives curl, lets Collect move
 * completed transfers to finished_ and then runs one callback. Requests that cannot start enter
 * finished_ through Fail, so no callback runs inside Get or Post.
 */
#include "engine/net/WebClient.h"

#include "engine/core/Log.h"
#include "engine/net/HttpText.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <strings.h>

namespace engine {

namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr long kMaxRedirects = 5;
// 8388608 bytes; a body of exactly this size is still accepted.
constexpr size_t kMaxResponseBytes = 8 * 1024 * 1024;

// The static makes the global set-up run once for all clients, and a failure is remembered rather
// than tried again.
bool CurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

std::string HeaderLine(const std::string& name, const std::string& value) {
    // "Name;" is curl's way to send an empty value ("Name:" would remove the header).
    return value.empty() ? name + ";" : name + ": " + value;
}

// Schemes ignore case, so "HTTPS:" must count too; otherwise Start would allow such a request to
// be redirected to http.
bool StartsWithHttps(const std::string& url) {
    return url.size() >= 6 && strncasecmp(url.c_str(), "https:", 6) == 0;
}

}

// Owns the easy handle and the header list. curl keeps raw pointers to this object and its error
// buffer, so it must stay at one address: the unique_ptr may move, the object may not.
struct WebClient::Transfer {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    Callback done;
    std::string body;
    bool followsRedirects = true;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle must have left the multi handle by now; Collect and AbortRunning see to
    // that.
    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // Returning fewer bytes than offered makes curl end the transfer with a write error, and
        // tooLarge lets Response name the real cause. With 8388600 bytes held, 8 more are taken
        // but 9 are refused.
        if (transfer->body.size() + bytes > kMaxResponseBytes) {
            transfer->tooLarge = true;
            return 0;
        }
        transfer->body.append(data, bytes);
        return bytes;
    }

    // Moves the body out, so it can be called only once per transfer, and needs the easy handle
    // still alive.
    WebResponse Response(CURLcode result) {
        WebResponse response;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(body);
        if (result != CURLE_OK) {
            // The size limit comes first because curl would report just a failed write. The
            // buffer's text is more precise than the general one but may be empty.
            response.error = tooLarge ? "response larger than " + std::to_string(kMaxResponseBytes) + " bytes"
                             : error[0] ? error
                                        : curl_easy_strerror(result);
        } else if (response.status >= 300 && response.status <= 399 && !followsRedirects) {
            // With redirects switched off curl treats a 302 as a success, so the refusal has to be
            // recognised by its status.
            response.error = "redirect refused (HTTP status " + std::to_string(response.status) + RedirectTarget() + ")";
        } else if (response.status < 200 || response.status > 299) {
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.ok = true;
        }
        return response;
    }

    // The string belongs to the easy handle, so it is copied. It is null when the response named
    // no target.
    std::string RedirectTarget() const {
        char* target = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
        return target ? std::string(" to ") + target : std::string();
    }
};

WebClient::WebClient() {
    if (CurlReady()) multi_ = curl_multi_init();
    if (!multi_) Log::Error("WebClient: libcurl could not be set up; web requests will fail");
}

WebClient::~WebClient() {
    // Running transfers must leave the multi handle before it is cleaned up. Their callbacks are
    // dropped.
    AbortRunning();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

void WebClient::Get(const std::string& url, Callback done, long timeoutMs) {
    auto transfer = std::make_unique<Transfer>();
    transfer->done = std::move(done);
    Start(std::move(transfer), url, timeoutMs);
}

void WebClient::Post(const std::string& url, const std::string& body, const Headers& headers, Callback done,
                     long timeoutMs) {
    auto transfer = std::make_unique<Transfer>();
    for (const auto& [name, value] : headers) {
        if (!HttpText::IsSafeHeader(name, value)) {
            // One bad header fails the whole request. The callback still belongs to this method
            // here, and the headers added so far are freed with the transfer.
            Fail(std::move(done), "invalid request header");
            return;
        }
        transfer->headers = curl_slist_append(transfer->headers, HeaderLine(name, value).c_str());
    }
    transfer->done = std::move(done);
    // A redirected POST would carry the body to an address the caller never chose.
    transfer->followsRedirects = false;
    if (transfer->easy) {
        // The size must be set before the body, because curl copies that many bytes in the next
        // call. Without it the copy would stop at the first zero byte.
        curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(transfer->easy, CURLOPT_COPYPOSTFIELDS, body.data());
        // curl does not copy this list, so the Transfer keeps it until the request is over.
        curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    }
    Start(std::move(transfer), url, timeoutMs);
}

void WebClient::Start(std::unique_ptr<Transfer> transfer, const std::string& url, long timeoutMs) {
    CURL* easy = transfer->easy;
    if (!multi_ || !easy) {
        Fail(std::move(transfer->done), "web requests are unavailable");
        return;
    }
    // A zero timeout would mean "wait forever" to curl.
    const long totalMs = std::max(1L, timeoutMs);
    // A request begun on https may not drop to plain http on a redirect, while one begun on http
    // may move up.
    const char* redirectProtocols = StartsWithHttps(url) ? "https" : "http,https";
    CURLcode rc = curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols);
    // If the address or a protocol limit cannot be set, the request fails instead of running
    // without the limit.
    if (rc != CURLE_OK) {
        Fail(std::move(transfer->done), curl_easy_strerror(rc));
        return;
    }
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, transfer->followsRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
    // Connecting gets no more than the total: 2000 ms allows 2000 for it, 10000 ms allows 5000.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(totalMs, kConnectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "CrowdQuiz/" CROWDQUIZ_VERSION);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);

    const CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
    if (added != CURLM_OK) {
        Fail(std::move(transfer->done), curl_multi_strerror(added));
        return;
    }
    running_.push_back(std::move(transfer));
}

void WebClient::Poll() {
    if (multi_ && !running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(Multi(multi_), &stillRunning);
        Collect();
    }
    while (!finished_.empty()) {
        // The entry leaves the queue before its callback runs, so the callback can start new
        // requests. Entries without a callback are skipped and do not use up the frame's turn.
        Finished finished = std::move(finished_.front());
        finished_.pop_front();
        if (finished.done) {
            finished.done(finished.response);
            return;
        }
    }
}

// Moves every transfer curl reports as done into the finished queue, in completion order.
void WebClient::Collect() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        // Copied now because removing the handle below makes the message invalid.
        const CURLcode result = message->data.result;
        const auto found = std::find_if(running_.begin(), running_.end(),
                                        [easy](const auto& transfer) { return transfer->easy == easy; });
        if (found == running_.end()) continue;
        Transfer& transfer = **found;
        finished_.push_back({std::move(transfer.done), transfer.Response(result)});
        // Must come before the erase, which destroys the transfer and its easy handle.
        curl_multi_remove_handle(Multi(multi_), easy);
        running_.erase(found);
    }
}

void WebClient::Fail(Callback done, std::string error) {
    finished_.push_back({std::move(done), WebResponse{false, 0, "", std::move(error)}});
}

// Alternates between driving curl and waiting for activity. Even a zero or negative wait gets one
// round, so transfers that are already complete are not counted as aborted.
void WebClient::Shutdown(long maxWaitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0L, maxWaitMs));
    while (multi_ && !running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(Multi(multi_), &stillRunning);
        Collect();
        const auto leftMs = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (running_.empty() || leftMs <= 0) break;
        // Sleeps until a transfer has activity, at most 100 ms at a time: with 250 ms left it
        // waits up to 100, with 40 left up to 40.
        curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(std::min<long long>(leftMs, 100)), nullptr);
    }
    const size_t aborted = AbortRunning();
    finished_.clear();
    if (aborted > 0) Log::Info("WebClient: shutdown aborted " + std::to_string(aborted) + " unfinished requests");
}

// Without a multi handle Start adds nothing to running_, so the loop never passes a null one.
size_t WebClient::AbortRunning() {
    const size_t count = running_.size();
    for (const auto& transfer : running_) curl_multi_remove_handle(Multi(multi_), transfer->easy);
    running_.clear();
    return count;
}

size_t WebClient::Pending() const { return running_.size() + finished_.size(); }

std::string WebClient::Escape(const std::string& value) { return HttpText::Escape(value); }

}
