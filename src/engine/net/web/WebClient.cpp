// Web requests in the browser, on Emscripten's fetch (the page's XMLHttpRequest). The browser runs
// the transfers; Poll hands them over in completion order, as the desktop client does. The server
// must allow the page's origin (CORS).
#include "engine/net/WebClient.h"

#include <algorithm>
#include <cstring>

#include <emscripten/fetch.h>

#include "engine/core/Log.h"
#include "engine/net/HttpText.h"

namespace engine {

namespace {

// Applied in ResponseOf once the fetch has ended; exactly 8388608 bytes still pass.
constexpr size_t kMaxResponseBytes = 8 * 1024 * 1024;


}

// Owns all that the fetch points to while it runs: the body, the header texts and their pointers.
// The fetch finds it through userData, so it must stay at one address, which the unique_ptr in
// running_ ensures.
struct WebClient::Transfer {
    Callback done;
    std::string method = "GET";
    std::string body;
    // Names and values alternate, as the fetch expects them: name, value, name, value.
    std::vector<std::string> headerTexts;
    // Points into headerTexts and is filled by Start after the last text is added, since a growing
    // vector would move the strings.
    std::vector<const char*> headerPointers;
    emscripten_fetch_t* fetch = nullptr;
    long timeoutMs = 0;
    double startedMs = 0.0;
    bool finished = false;
    unsigned long sequence = 0;  // completion order
    WebResponse response;

    // There is no fetch if Start refused the address or the browser refused the request. Closing
    // frees the received data too, so ResponseOf has copied the body by then.
    ~Transfer() {
        if (!fetch) return;
        fetch->userData = nullptr;  // an aborted transfer's late callback finds nothing
        emscripten_fetch_close(fetch);
    }

    static unsigned long NextSequence() {
        static unsigned long sequence = 0;
        return ++sequence;
    }

    static void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
    static void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

    // Called by the browser. It only records the result in the transfer and leaves the queues
    // alone, so the caller's callback runs from Poll and nowhere else.
    static void Finish(emscripten_fetch_t* fetch, bool succeeded) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        if (!transfer) return;
        transfer->finished = true;
        transfer->sequence = NextSequence();
        transfer->response = transfer->ResponseOf(*fetch, succeeded);
    }

    WebResponse ResponseOf(const emscripten_fetch_t& fetch, bool succeeded) const {
        WebResponse response;
        response.status = fetch.status;
        // Tested before the copy, so an oversized response is reported with its status but without
        // a body.
        if (fetch.numBytes > kMaxResponseBytes) {
            response.error = "response larger than " + std::to_string(kMaxResponseBytes) + " bytes";
            return response;
        }
        // An HTTP error keeps its body as well, so the callback can read what the server said.
        if (fetch.data) response.body.assign(fetch.data, static_cast<size_t>(fetch.numBytes));
        const double elapsedMs = emscripten_get_now() - startedMs;
        // Status 0 means that no response came, and only the clock tells why. With a limit of
        // 10000 ms, a failure after 10003 ms is a timeout and one after 40 ms a failed connection.
        if (response.status == 0) {
            response.error = elapsedMs >= static_cast<double>(timeoutMs)
                                 ? "timed out after " + std::to_string(timeoutMs) + " ms"
                                 : "could not connect to the server";
        } else if (!succeeded || response.status < 200 || response.status > 299) {
            response.error = "HTTP status " + std::to_string(response.status);
        } else {
            response.ok = true;
        }
        return response;
    }
};

WebClient::WebClient() = default;

WebClient::~WebClient() { AbortRunning(); }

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
            // The callback moves into the transfer only after this loop, so it is still here to be
            // handed to Fail.
            Fail(std::move(done), "invalid request header");
            return;
        }
        transfer->headerTexts.push_back(name);
        transfer->headerTexts.push_back(value);
    }
    transfer->method = "POST";
    transfer->body = body;
    transfer->done = std::move(done);
    Start(std::move(transfer), url, timeoutMs);
}

void WebClient::Start(std::unique_ptr<Transfer> transfer, const std::string& url, long timeoutMs) {
    // The browser would resolve a relative address against the page, so anything but a full web
    // address is refused first.
    if (!HttpText::IsWebAddress(url)) {
        Fail(std::move(transfer->done), "unsupported protocol in \"" + url + "\"");
        return;
    }
    for (const std::string& text : transfer->headerTexts) transfer->headerPointers.push_back(text.c_str());
    // The fetch has no header count; the null pointer ends the list, even an empty one.
    transfer->headerPointers.push_back(nullptr);
    // Zero would mean no time limit to the browser, so the shortest limit is 1 ms.
    transfer->timeoutMs = std::max(1L, timeoutMs);
    transfer->startedMs = emscripten_get_now();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call has zeroed the structure, so leaving out the last byte keeps the name
    // terminated.
    std::strncpy(attr.requestMethod, transfer->method.c_str(), sizeof(attr.requestMethod) - 1);
    // The first flag delivers the whole body in memory; the second asks for a fresh download
    // instead of a copy stored in the browser.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs = static_cast<unsigned long>(transfer->timeoutMs);
    attr.requestHeaders = transfer->headerPointers.data();
    if (transfer->method == "POST") {
        // The fetch reads the body from this address, which is why Post copied it into the
        // transfer.
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
    }
    attr.userData = transfer.get();
    attr.onsuccess = &Transfer::OnSuccess;
    attr.onerror = &Transfer::OnError;
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer->fetch) {
        // The transfer is freed on return; only its callback lives on, in finished_.
        Fail(std::move(transfer->done), "the browser refused the request");
        return;
    }
    running_.push_back(std::move(transfer));
}

void WebClient::Poll() {
    Collect();
    while (!finished_.empty()) {
        Finished finished = std::move(finished_.front());
        // Removed before the call, so a callback that starts another request finds the queue in
        // order.
        finished_.pop_front();
        if (finished.done) {
            finished.done(finished.response);
            return;
        }
    }
}

// Moves the transfers the browser has finished into the finished queue, in completion order.
void WebClient::Collect() {
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto& transfer : running_)
        if (transfer->finished) done.push_back(std::move(transfer));
    // Moving a transfer out leaves a null pointer behind, and these are dropped here so that
    // running_ holds only unfinished ones.
    std::erase(running_, nullptr);
    // running_ is in start order. If A started first but B finished first, B has the lower
    // sequence and goes ahead.
    std::sort(done.begin(), done.end(), [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
    // The local vector then destroys the transfers, which closes their fetches.
    for (auto& transfer : done) finished_.push_back({std::move(transfer->done), std::move(transfer->response)});
}

void WebClient::Fail(Callback done, std::string error) {
    finished_.push_back({std::move(done), WebResponse{false, 0, "", std::move(error)}});
}

// The browser cannot be waited on from inside a frame: what has finished is kept, the rest aborted.
void WebClient::Shutdown(long) {
    // Comes first so that transfers already finished are not counted as aborted.
    Collect();
    const size_t aborted = AbortRunning();
    finished_.clear();
    if (aborted > 0) Log::Info("WebClient: shutdown aborted " + std::to_string(aborted) + " unfinished requests");
}

size_t WebClient::AbortRunning() {
    const size_t count = running_.size();
    // Destroying each transfer closes its fetch, which stops the request in the browser.
    running_.clear();
    return count;
}

// A transfer that has finished but is not yet collected still counts, as it stays in running_
// until the next Collect.
size_t WebClient::Pending() const { return running_.size() + finished_.size(); }

std::string WebClient::Escape(const std::string& value) { return HttpText::Escape(value); }

}
