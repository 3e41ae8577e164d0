#include "engine/net/WebClient.h"

#include <gtest/gtest.h>

// The TLS server below needs the feature macros of cpp-httplib's pkg-config flags.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "RecordingHttpServer.h"

using engine::WebClient;
using engine::WebResponse;
using namespace std::chrono_literals;

namespace {

// Polls like the frame loop until the slot is filled, giving up after a generous limit.
WebResponse PollUntilDone(WebClient& client, const std::optional<WebResponse>& slot) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!slot && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(slot.has_value()) << "request never completed";
    return slot.value_or(WebResponse{});
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(server_.Port(), 0);
        server_.Reply("/hello", {.body = "hello world"});
        server_.Reply("/echo", {.body = "stored"});
        server_.Reply("/fail", {.status = 500, .body = "broken"});
        server_.Reply("/slow", {.stall = true});
        server_.Reply("/big", {.body = std::string(9 * 1024 * 1024, 'b')});
        server_.Reply("/redirect", {.redirectTo = "/hello"});
        server_.Reply("/to-file", {.redirectTo = "file:///etc/hostname"});
    }

    std::string Url(const std::string& path) const { return server_.Url(path); }

    WebResponse Get(const std::string& url, long timeoutMs = 10000) {
        std::optional<WebResponse> result;
        client_.Get(url, [&](const WebResponse& response) { result = response; }, timeoutMs);
        return PollUntilDone(client_, result);
    }

    // Declared before the client so the client, and its open transfers, go first.
    RecordingHttpServer server_;
    WebClient client_;
};

TEST_F(WebClientTest, GetDeliversStatusAndBody) {
    const WebResponse response = Get(Url("/hello"));
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello world");
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(client_.Pending(), 0u);
}

TEST_F(WebClientTest, PostSendsBodyAndHeaders) {
    const std::string body = "{\"device_key\":\"k\",\"name\":\"h\xC3\xA9llo\"}";
    std::optional<WebResponse> result;
    client_.Post(Url("/echo"), body, {{"Content-Type", "application/json"}, {"X-Test", "yes"}},
                 [&](const WebResponse& response) { result = response; });
    const WebResponse response = PollUntilDone(client_, result);

    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "stored");
    const std::vector<RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("X-Test"), "yes");
}

TEST_F(WebClientTest, EscapedQueryValueArrivesIntact) {
    const std::string value = "a b&c=d/\xC3\xA9?#+%";
    const WebResponse response = Get(Url("/query?q=" + WebClient::Escape(value)));
    EXPECT_TRUE(response.ok) << response.error;
    const std::vector<RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("q"), value);
}

TEST_F(WebClientTest, ServerErrorIsNotOkAndKeepsStatus) {
    const WebResponse response = Get(Url("/fail"));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "broken");
    EXPECT_NE(response.error, "");
}

TEST_F(WebClientTest, RefusedConnectionIsNotOk) {
    const RecordingHttpServer refusing(RecordingHttpServer::Mode::Refuse);
    ASSERT_GT(refusing.Port(), 0);
    const WebResponse response = Get(refusing.Url("/hello"));
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error, "");
}

TEST_F(WebClientTest, SlowServerTimesOut) {
    const WebResponse response = Get(Url("/slow"), 100);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST_F(WebClientTest, ZeroTimeoutDoesNotMeanForever) {
    const WebResponse response = Get(Url("/slow"), 0);
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
}

TEST_F(WebClientTest, OversizedResponseIsRefused) {
    const WebResponse response = Get(Url("/big"));
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error.find("larger than"), std::string::npos) << response.error;
}

TEST_F(WebClientTest, FollowsHttpRedirects) {
    const WebResponse response = Get(Url("/redirect"));
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "hello world");
}

TEST_F(WebClientTest, APostFollowsNoRedirect) {
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        const std::string path = "/moved" + std::to_string(status);
        server_.Reply(path, {.status = status, .redirectTo = "/echo"});
        std::optional<WebResponse> result;
        client_.Post(Url(path), "{\"secret\":1}", {{"Content-Type", "application/json"}},
                     [&](const WebResponse& response) { result = response; });
        const WebResponse response = PollUntilDone(client_, result);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.status, status);
        EXPECT_NE(response.error.find("redirect refused"), std::string::npos) << response.error;
        EXPECT_NE(response.error.find("/echo"), std::string::npos) << "names where it pointed: " << response.error;
    }
    for (const RecordedRequest& request : server_.Requests()) EXPECT_NE(request.path, "/echo") << "the body went on";
}

TEST_F(WebClientTest, OnlyHttpAndHttpsAreAllowed) {
    for (const std::string& url : {std::string("file:///etc/hostname"), "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/",
                                   "dict://127.0.0.1:" + std::to_string(server_.Port()) + "/", Url("/to-file")}) {
        const WebResponse response = Get(url);
        EXPECT_FALSE(response.ok) << url;
        EXPECT_EQ(response.body, "") << url;
        EXPECT_NE(response.error.find("not supported or disabled"), std::string::npos) << url << ": " << response.error;
    }
}

TEST_F(WebClientTest, HeadersThatWouldInjectLinesAreRefused) {
    const WebClient::Headers bad[] = {
        {{"X-Test", "yes\r\nX-Injected: 1"}},
        {{"X-Test\r\nX-Injected", "1"}},
        {{"X Test", "1"}},
        {{"", "1"}},
    };
    for (const auto& headers : bad) {
        std::optional<WebResponse> result;
        client_.Post(Url("/echo"), "{}", headers, [&](const WebResponse& response) { result = response; });
        const WebResponse response = PollUntilDone(client_, result);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.error, "invalid request header");
    }
    EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(WebClientTest, UrlWithLineBreakIsRefused) {
    const WebResponse response = Get(Url("/hello\r\nX-Injected: 1"));
    EXPECT_FALSE(response.ok);
    EXPECT_NE(response.error, "");
}

TEST_F(WebClientTest, EachPollDeliversAtMostOneCompletion) {
    int delivered = 0;
    for (int i = 0; i < 3; ++i) client_.Get(Url("/hello"), [&](const WebResponse&) { ++delivered; });
    EXPECT_EQ(client_.Pending(), 3u);

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (delivered == 0 && std::chrono::steady_clock::now() < deadline) {
        client_.Poll();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(delivered, 1);
    // Give the other two time to finish on the wire; they still come out one per Poll.
    std::this_thread::sleep_for(300ms);
    client_.Poll();
    EXPECT_EQ(delivered, 2);
    client_.Poll();
    EXPECT_EQ(delivered, 3);
    EXPECT_EQ(client_.Pending(), 0u);
}

TEST_F(WebClientTest, CallbackCanStartTheNextRequest) {
    std::optional<WebResponse> second;
    client_.Get(Url("/hello"), [&](const WebResponse&) {
        client_.Get(Url("/fail"), [&](const WebResponse& response) { second = response; });
    });
    EXPECT_EQ(PollUntilDone(client_, second).status, 500);
}

TEST_F(WebClientTest, RequestWithoutCallbackDoesNotUseAPoll) {
    client_.Post(Url("/echo"), "{}", {}, nullptr);
    std::optional<WebResponse> result;
    client_.Get(Url("/hello"), [&](const WebResponse& response) { result = response; });
    EXPECT_TRUE(PollUntilDone(client_, result).ok);
}

TEST_F(WebClientTest, ShutdownLetsAQuickPostFinish) {
    client_.Post(Url("/echo"), "{\"session\":1}", {{"Content-Type", "application/json"}}, nullptr);
    client_.Shutdown(5000);
    EXPECT_EQ(client_.Pending(), 0u);
    const std::vector<RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "{\"session\":1}");
}

TEST_F(WebClientTest, ShutdownAbortsWhatOutlastsTheWait) {
    bool called = false;
    client_.Get(Url("/slow"), [&](const WebResponse&) { called = true; });
    const auto start = std::chrono::steady_clock::now();
    client_.Shutdown(50);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(client_.Pending(), 0u);
    client_.Poll();
    EXPECT_FALSE(called);
}

// Throwaway self-signed certificate for 127.0.0.1, only here to check that unverifiable servers are refused.
constexpr const char* kSelfSignedCert = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUezpg9nbdqX4ef2H+lKd9NT/TnxIwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyMjE4NDg1NFoYDzIxMjYxMTI4
MTg0ODU0WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAARX/DPlvABKSpc8we5W3zgHttpn+8WG6lrcy9IxjDSexMNPTZQLom5s
oBhu7RTFpNGzi9flTTfRNmdF/pkr2ABVo2QwYjAdBgNVHQ4EFgQUiXH4t7Kdn/a1
b3hcelgb84GUDWcwHwYDVR0jBBgwFoAUiXH4t7Kdn/a1b3hcelgb84GUDWcwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQC/miJZzeJ9HO7rYkZYjMpL5/EtvHTkTAMxaA05iAZB2gIhAKTP2DvJ5lUnxGuP
0RTomYC/9pQE+f/U/QS1HEoUrcP4
-----END CERTIFICATE-----
)";
constexpr const char* kSelfSignedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgBxZHw/bOhY9CkuLd
sATQcPj21eXbjJw6BTaRunv4nBGhRANCAARX/DPlvABKSpc8we5W3zgHttpn+8WG
6lrcy9IxjDSexMNPTZQLom5soBhu7RTFpNGzi9flTTfRNmdF/pkr2ABV
-----END PRIVATE KEY-----
)";

TEST(WebClientTlsTest, ServerWithUnverifiableCertificateIsRefused) {
    std::string pattern = (std::filesystem::temp_directory_path() / "webclient-tls-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "cert.pem") << kSelfSignedCert;
    std::ofstream(dir / "key.pem") << kSelfSignedKey;

    std::atomic<int> served = 0;
    httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    {
        WebClient client;
        std::optional<WebResponse> result;
        client.Get("https://127.0.0.1:" + std::to_string(port) + "/hello",
                   [&](const WebResponse& response) { result = response; });
        const WebResponse response = PollUntilDone(client, result);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.body, "");
        EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
    }
    server.stop();
    thread.join();
    EXPECT_EQ(served, 0);
    std::filesystem::remove_all(dir);
}

TEST(WebClientEscapeTest, KeepsOnlyUnreservedCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b&c=d/\xC3\xA9", "a%20b%26c%3Dd%2F%C3%A9"},
        {"?#[]@!$'()*+,;%", "%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B%25"},
        {std::string("\0\r\n", 3), "%00%0D%0A"},
        {"\xFF", "%FF"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(WebClient::Escape(input), expected) << input;
}

}
