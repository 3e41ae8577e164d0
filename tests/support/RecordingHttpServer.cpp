/*
 * Runs an HTTP server on the loopback address for tests, keeping a copy of each GET or POST and
 * answering with a canned reply. The constructor either starts the accept loop on its own thread
 * or, for Refuse, only binds a socket. Requests arrive on httplib's threads while the test calls
 * Reply and Requests, so the mutex guards the replies, the recorded requests and the stop flag.
 * Destruction first releases stalled handlers, then stops the server and joins the thread.
 */
#include "RecordingHttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

HttpReply FallbackFor(RecordingHttpServer::Mode mode) {
    switch (mode) {
        case RecordingHttpServer::Mode::Fail500: return {.status = 500, .body = "server error"};
        case RecordingHttpServer::Mode::Stall: return {.stall = true};
        default: return {};
    }
}

RecordedRequest Record(const httplib::Request& request) {
    RecordedRequest record{request.method, request.path, request.target, {}, {}, request.body};
    record.params.insert(request.params.begin(), request.params.end());
    record.headers.assign(request.headers.begin(), request.headers.end());
    return record;
}

}

std::string RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    return "";
}

std::string RecordedRequest::Param(const std::string& name) const {
    const auto found = params.find(name);
    return found == params.end() ? "" : found->second;
}

RecordingHttpServer::RecordingHttpServer(Mode mode)
    : http_(std::make_unique<httplib::Server>()), fallback_(FallbackFor(mode)) {
    if (mode == Mode::Refuse) BindRefusing();
    else Listen();
}

RecordingHttpServer::~RecordingHttpServer() {
    {
        // The flag changes under the mutex so that a handler about to wait cannot miss the
        // notification. Stalled handlers must be released before the join, which would otherwise
        // wait for them to time out.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    if (thread_.joinable()) {
        http_->stop();
        thread_.join();
    }
    if (refusingSocket_ >= 0) close(refusingSocket_);
}

void RecordingHttpServer::Reply(const std::string& path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::string RecordingHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> RecordingHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RecordingHttpServer::Listen() {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response);
    };
    http_->Get(".*", handler);
    http_->Post(".*", handler);
    http_->set_keep_alive_max_count(1);  // no idle connection holds up the shutdown
    const int port = http_->bind_to_any_port("127.0.0.1");
    // Without a port no thread starts and port_ stays 0; the destructor then skips the stop and
    // the join.
    if (port <= 0) return;
    port_ = port;
    thread_ = std::thread([this] {
        http_->listen_after_bind();
        // Ends the wait below if listening fails at once, when is_running() might never be seen as
        // true.
        listenEnded_ = true;
    });
    // stop() does nothing before the accept loop runs, and the join would then wait forever.
    while (!http_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void RecordingHttpServer::BindRefusing() {
    refusingSocket_ = socket(AF_INET, SOCK_STREAM, 0);
    if (refusingSocket_ < 0) return;
    // The port is left at zero, so the system picks a free one and getsockname reads it back. The
    // socket stays open until destruction, which keeps the port reserved.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(refusingSocket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(refusingSocket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

void RecordingHttpServer::Handle(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex_);
    // Recorded before any stall, so a request whose client gave up still shows in Requests().
    requests_.push_back(Record(request));
    const auto route = replies_.find(request.path);
    // A copy, because the reply is used after the lock is released and Reply may replace the
    // stored one.
    const HttpReply reply = route == replies_.end() ? fallback_ : route->second;
    // Waiting releases the mutex, so other requests and the test itself can proceed. The wait ends
    // after ten seconds at the latest.
    if (reply.stall) released_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
    lock.unlock();
    if (!reply.redirectTo.empty()) {
        // 200 is the default status and no redirect, so it becomes 302; a status set to 301 is
        // sent as 301.
        response.set_redirect(reply.redirectTo, reply.status == 200 ? 302 : reply.status);
        return;
    }
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType.c_str());
}
