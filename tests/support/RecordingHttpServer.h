#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;                                 // decoded, without the query
    std::string target;                               // path and query as sent, still percent-encoded
    std::multimap<std::string, std::string> params;  // the decoded query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // "" when absent; header names match in any case.
    std::string Header(const std::string& name) const;
    std::string Param(const std::string& name) const;
};

// How the server answers a path.
struct HttpReply {
    int status = 200;
    std::string body = "ok";
    std::string contentType = "text/plain";
    std::string redirectTo = {};  // answers a redirect to this location when set (302 unless status says)
    bool stall = false;      // holds the answer until the server is destroyed, so clients time out
};

// An HTTP server on a free 127.0.0.1 port that records every request it receives. Paths without a
// reply of their own are answered as the mode says; Refuse binds the port without listening, so
// every connection to it is refused.
class RecordingHttpServer {
public:
    enum class Mode { Answer, Fail500, Stall, Refuse };

    explicit RecordingHttpServer(Mode mode = Mode::Answer);
    ~RecordingHttpServer();
    RecordingHttpServer(const RecordingHttpServer&) = delete;
    RecordingHttpServer& operator=(const RecordingHttpServer&) = delete;

    void Reply(const std::string& path, HttpReply reply);

    int Port() const { return port_; }  // 0 when no port could be had
    std::string Url(const std::string& path) const;
    std::vector<RecordedRequest> Requests() const;

private:
    void Listen();
    void BindRefusing();
    void Handle(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::atomic<bool> listenEnded_ = false;
    int refusingSocket_ = -1;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    HttpReply fallback_;
    std::map<std::string, HttpReply> replies_;
    std::vector<RecordedRequest> requests_;
};
