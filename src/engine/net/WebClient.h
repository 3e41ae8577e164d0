#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebResponse {
    bool ok = false;  // the transfer completed with a status from 200 to 299
    long status = 0;  // last HTTP status, 0 when no response arrived
    std::string body;
    std::string error;  // why ok is false
};

// Web requests on libcurl's multi interface. Nothing blocks: Poll, called once per frame, advances all
// transfers and hands at most one finished request to its callback. Only http and https are allowed,
// TLS certificates are always verified. A GET follows redirects; a POST follows none (it fails with
// the redirect's status). Main thread only.
class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;
    using Headers = std::vector<std::pair<std::string, std::string>>;

    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // A request that cannot be started still completes, with ok false, through Poll.
    void Get(const std::string& url, Callback done, long timeoutMs = 10000);
    void Post(const std::string& url, const std::string& body, const Headers& headers, Callback done,
              long timeoutMs = 10000);

    void Poll();
    // At quit: lets running transfers go on for at most maxWaitMs, then aborts the rest.
    // No callback runs during or after it.
    void Shutdown(long maxWaitMs);
    size_t Pending() const;  // requests whose callback has not run yet

    static std::string Escape(const std::string& value);  // percent-encodes all but RFC 3986 unreserved

private:
    struct Transfer;
    struct Finished {
        Callback done;
        WebResponse response;
    };

    void Start(std::unique_ptr<Transfer> transfer, const std::string& url, long timeoutMs);
    void Collect();
    void Fail(Callback done, std::string error);
    size_t AbortRunning();

    void* multi_ = nullptr;  // CURLM*, opaque here to keep curl out of the header
    std::vector<std::unique_ptr<Transfer>> running_;
    std::deque<Finished> finished_;
};

}
