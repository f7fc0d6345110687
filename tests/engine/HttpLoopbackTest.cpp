// The real transport (libcurl) against servers the test starts on 127.0.0.1:
// what goes over the wire, and what a stalling, failing, resetting, flooding
// or babbling server does to the game (nothing worse than an error, and the
// frame loop keeps running).

#include "engine/Http.h"

#include "engine/platform/Backends.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using engine::Http;
using namespace std::chrono_literals;

// A cpp-httplib server on a port the system picks, stopped when the test ends.
class LoopbackServer final {
public:
    // Routes go in before the thread starts, so no request can meet a half-filled table. Binding
    // happens here rather than on the thread, so url() already has its port when the constructor
    // returns; if binding fails, ok() is false.
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes) {
        routes(_server);
        // One request per connection, so stopping never waits out a kept-alive one.
        _server.set_keep_alive_max_count(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    // The flag goes first: a handler still waiting on release returns promptly, where the join
    // would otherwise last until its own limit ran out.
    ~LoopbackServer() {
        release = true;
        _server.stop();
        _thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return _port > 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    // Handlers that hold on to a request wait for this.
    std::atomic<bool> release{false};

private:
    httplib::Server _server;
    std::thread _thread;
    // Stays -1 or below 1 when binding failed, which is what ok() tests.
    int _port = -1;
};

// A bare socket server for what HTTP servers never do: it answers its first
// connection with `bytes` (not HTTP) and, with `reset`, aborts the connection.
class RawServer final {
public:
    // Any failing socket call returns early with _port at -1 and no thread started; ok() then
    // reports false and the destructor copes with both.
    RawServer(std::string bytes, bool reset) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port in addr is still zero, which asks the system to choose one. getsockname then
        // overwrites addr with the address actually bound, and the port is read from there.
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(_socket, 4) != 0 ||
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        _port = ntohs(addr.sin_port);
        // bytes and reset are captured by value because the thread outlives the constructor's
        // parameters.
        _thread = std::thread([this, bytes, reset] {
            const int c = ::accept(_socket, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            // The request has to be read although its content is ignored: closing a socket with
            // unread data makes TCP send a reset, which would turn the cases meant to close
            // normally into resets.
            char buffer[2048];
            (void)::recv(c, buffer, sizeof buffer, 0);
            if (!bytes.empty()) {
                (void)::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            }
            if (reset) {
                // Lingering switched on with a timeout of zero seconds is what makes close() drop
                // the connection at once.
                linger hard{1, 0};  // close with RST instead of FIN
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            }
            ::close(c);
        });
    }
    // Shutting the socket down wakes a thread still blocked in accept(), which then fails and
    // returns. Joining first would hang whenever no client had connected.
    ~RawServer() {
        if (_socket >= 0) {
            ::shutdown(_socket, SHUT_RDWR);
            ::close(_socket);
        }
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool ok() const { return _port > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

private:
    int _socket = -1;
    int _port = -1;
    std::thread _thread;
};

// Puts the real curl transport under the engine with limits tight enough to reach in a test. The
// requests advance while frames are stepped, so a test starts one, calls runUntilDone() and then
// reads the result.
class HttpLoopback : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::platform::HttpLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = 400;  // short, so a stalling server is given up quickly
        // 4 << 20 is 4,194,304 bytes: far above the 70,000-byte picture below and far under the 50
        // MB reply.
        limits.maxReplyBytes = std::size_t(4) << 20;
        Http::setTransport(engine::platform::createCurlTransport(limits));
    }
    // Undoes SetUp in reverse: the client is reset while the engine is still there.
    void TearDown() override {
        Http::reset();
        EngineFixture::TearDown();
    }

    // Steps frames (each a little apart, so the network gets on) until the
    // request is done or a generous bound is reached. Returns the frames stepped.
    int runUntilDone(const engine::HttpRequest& r, int maxFrames = 20000) {
        int frames = 0;
        // Each turn sleeps at least 1 ms, so 20000 frames are at least 20 seconds, far beyond the
        // 400 ms limit. Reaching the bound returns with the request unfinished, so callers check
        // isDone() or the outcome themselves.
        while (!r.isDone() && frames < maxFrames) {
            engine_->stepFrame(1.0f / 60.0f);
            ++frames;
            std::this_thread::sleep_for(1ms);
        }
        return frames;
    }
};

TEST_F(HttpLoopback, GetAndPostCarryWhatTheGameSends) {
    // Written by handlers on the server's threads and read here once the request is done. They are
    // declared before the server, so its destructor joins the thread while they still exist.
    std::string gotBody;
    std::string gotType;
    std::string gotQuery;
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/ads.xml", [&](const httplib::Request& req, httplib::Response& res) {
            gotQuery = req.get_param_value("t");
            res.set_content("<ads><config/></ads>", "text/xml");
        });
        s.Post("/php/submit_score.php", [&](const httplib::Request& req, httplib::Response& res) {
            gotBody = req.body;
            gotType = req.get_header_value("Content-Type");
            res.set_content("ok", "text/plain");
        });
    });
    ASSERT_TRUE(server.ok());

    auto get = Http::get(server.url("/ads.xml?t=1234"));
    runUntilDone(*get);
    EXPECT_TRUE(get->succeeded()) << get->error();
    EXPECT_EQ(get->status(), 200);
    EXPECT_EQ(get->text(), "<ads><config/></ads>");
    EXPECT_EQ(gotQuery, "1234");

    auto post = Http::post(server.url("/php/submit_score.php"),
                           {{"data_string", "a/b c:d"}, {"time_based", "0"}, {"amp", "x&y"}});
    runUntilDone(*post);
    EXPECT_TRUE(post->succeeded()) << post->error();
    EXPECT_EQ(post->text(), "ok");
    // In "a/b c:d" the slash becomes %2F, the space + and the colon %3A. The ampersand in "x&y"
    // has to become %26, or the server would see a fourth field.
    EXPECT_EQ(gotBody, "data_string=a%2Fb+c%3Ad&time_based=0&amp=x%26y");
    EXPECT_EQ(gotType, "application/x-www-form-urlencoded");
}

TEST_F(HttpLoopback, BinaryRepliesArriveByteForByte) {
    std::string garbage;
    for (int i = 0; i < 70000; ++i) {
        // 7919 is odd, so each run of 256 steps passes through all byte values, starting 13, 252.
        // That includes zero bytes, which would cut the reply short wherever it was handled as a C
        // string.
        garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    }
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/picture.png", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(garbage, "image/png");
        });
    });
    ASSERT_TRUE(server.ok());
    auto r = Http::get(server.url("/picture.png"));
    runUntilDone(*r);
    EXPECT_TRUE(r->succeeded()) << r->error();
    EXPECT_EQ(r->bytes(), garbage);
}

TEST_F(HttpLoopback, AStallingServerTimesOutWhileFramesGoOn) {
    // The handler waits until the test lets it go (at the latest after a few seconds).
    LoopbackServer stalling([&stalling](httplib::Server& s) {
        // The server may be captured inside its own initialiser because the handler touches
        // release when a request arrives, by which time the constructor has finished.
        s.Get("/slow", [&stalling](const httplib::Request&, httplib::Response& res) {
            // 500 waits of 10 ms give about 5 seconds, well past the 400 ms limit, so the client
            // has to give up first.
            for (int i = 0; i < 500 && !stalling.release; ++i) {
                std::this_thread::sleep_for(10ms);
            }
            res.set_content("too late", "text/plain");
        });
    });
    ASSERT_TRUE(stalling.ok());
    auto r = Http::get(stalling.url("/slow"));
    const int frames = runUntilDone(*r);
    ASSERT_TRUE(r->isDone());
    // No complete reply arrived, so there is no HTTP status to report, just the transport's error
    // text.
    EXPECT_EQ(r->status(), 0);
    EXPECT_FALSE(r->error().empty());
    // The loop kept stepping while the request hung: many frames, not one long one.
    EXPECT_GT(frames, 20);
}

TEST_F(HttpLoopback, ServerErrorsCarryTheirStatusAndBody) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("broken", "text/plain");
        });
    });
    ASSERT_TRUE(server.ok());
    auto r = Http::get(server.url("/fail"));
    runUntilDone(*r);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->status(), 500);
    // A 500 is still a complete reply: unlike a transport error it keeps its real status and body,
    // and the error text is made from the status.
    EXPECT_EQ(r->error(), "HTTP 500");
    EXPECT_EQ(r->text(), "broken");
}

TEST_F(HttpLoopback, ResetsAndNonHttpRepliesAreTransportErrors) {
    struct Case {
        const char* what;
        std::string bytes;
        bool reset;
    };
    // The second case promises 1000 bytes and sends three, and those three must not show up in
    // text(). The garbage gets an explicit length because it starts with a zero byte, which would
    // otherwise make the string empty.
    const Case cases[] = {
        {"reset before any reply", "", true},
        {"reset in the middle of a reply", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nabc", true},
        {"garbage instead of HTTP", std::string("\x00\xff\x13garbage\x7f\x80", 13), false},
        {"closed without a word", "", false},
    };
    for (const Case& c : cases) {
        // A RawServer answers a single connection, so each case needs its own.
        RawServer raw(c.bytes, c.reset);
        ASSERT_TRUE(raw.ok());
        auto r = Http::get(raw.url());
        runUntilDone(*r);
        ASSERT_TRUE(r->isDone()) << c.what;
        EXPECT_EQ(r->status(), 0) << c.what;
        EXPECT_FALSE(r->error().empty()) << c.what;
        EXPECT_TRUE(r->text().empty()) << c.what;
    }
}

TEST_F(HttpLoopback, AHugeReplyIsAbandonedAtTheCap) {
    constexpr std::size_t FIFTY_MB = std::size_t(50) << 20;
    // Counts the bytes the server managed to hand to its socket; atomic because the handler adds
    // to it on a server thread.
    std::atomic<std::size_t> sent{0};
    LoopbackServer server([&sent](httplib::Server& s) {
        // Sends one piece of at most 64 KB from the given offset, 800 pieces for the whole 50 MB.
        // Returning false when the write fails ends the transfer, which is how the server notices
        // that the client has gone.
        auto provide = [&sent](size_t offset, httplib::DataSink& sink) {
            static const std::string chunk(64 * 1024, 'x');
            // The chunked reply has no announced length to stop at, so its end has to be declared
            // here.
            if (offset >= FIFTY_MB) {
                sink.done();
                return true;
            }
            const size_t n = std::min(chunk.size(), FIFTY_MB - offset);
            if (!sink.write(chunk.data(), n)) {
                return false;
            }
            sent += n;
            return true;
        };
        // One with its length announced, one streamed in chunks with no length.
        s.Get("/sized", [provide](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(FIFTY_MB, "application/octet-stream",
                                     [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                         return provide(offset, sink);
                                     });
        });
        s.Get("/streamed", [provide](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", provide);
        });
    });
    ASSERT_TRUE(server.ok());
    for (const char* path : {"/sized", "/streamed"}) {
        sent = 0;
        auto r = Http::get(server.url(path));
        runUntilDone(*r);
        ASSERT_TRUE(r->isDone()) << path;
        // Status 0 although the server began a normal reply: going over the cap counts as a
        // transport error, and the part already received is dropped.
        EXPECT_EQ(r->status(), 0) << path;
        EXPECT_NE(r->error().find("larger than"), std::string::npos) << path << ": " << r->error();
        EXPECT_TRUE(r->bytes().empty()) << path;
        // Compared with the full size, not the 4 MB cap, because socket buffers may take in more
        // than the client ever reads.
        EXPECT_LT(sent.load(), FIFTY_MB) << path << ": the whole reply went through";
    }
}

TEST_F(HttpLoopback, FollowsAtMostThreeRedirects) {
    LoopbackServer server([](httplib::Server& s) {
        // The number in the path is the count of redirects left: /hop/3 goes through 2 and 1 to 0
        // and arrives on the third redirect, while /hop/4 would need a fourth.
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0) {
                res.set_content("arrived", "text/plain");
            } else {
                res.set_redirect("/hop/" + std::to_string(left - 1));
            }
        });
    });
    ASSERT_TRUE(server.ok());
    auto three = Http::get(server.url("/hop/3"));
    runUntilDone(*three);
    EXPECT_TRUE(three->succeeded()) << three->error();
    EXPECT_EQ(three->text(), "arrived");

    auto four = Http::get(server.url("/hop/4"));
    runUntilDone(*four);
    ASSERT_TRUE(four->isDone());
    EXPECT_FALSE(four->succeeded());
}

TEST_F(HttpLoopback, APostIsNeverSentOnWhereARedirectPoints) {
    // Another host, as far as the client can tell: another port.
    std::atomic<int> elsewhere{0};
    LoopbackServer other([&elsewhere](httplib::Server& s) {
        auto count = [&elsewhere](const httplib::Request&, httplib::Response& res) {
            ++elsewhere;
            res.set_content("ok", "text/plain");
        };
        // Both methods are counted because clients commonly turn a POST into a GET on 301, 302 and
        // 303, while 307 and 308 keep it a POST. Either way of following would be noticed.
        s.Get("/steal", count);
        s.Post("/steal", count);
    });
    ASSERT_TRUE(other.ok());
    // Captured by reference and read on the server's thread, so it is declared before that server
    // and destroyed after it.
    const std::string target = other.url("/steal");
    LoopbackServer server([&target](httplib::Server& s) {
        s.Post(R"(/submit/(\d+))", [&target](const httplib::Request& req, httplib::Response& res) {
            const int code = std::stoi(req.matches[1]);
            if (code == 200) {
                res.set_content("taken", "text/plain");
            } else {
                res.set_redirect(target, code);
            }
        });
    });
    ASSERT_TRUE(server.ok());
    for (const int code : {301, 302, 303, 307, 308}) {
        auto r = Http::post(server.url("/submit/" + std::to_string(code)), {{"data_string", "enciphered"}});
        runUntilDone(*r);
        ASSERT_TRUE(r->isDone()) << code;
        EXPECT_FALSE(r->succeeded()) << code << ": a redirect is not a submission";
        // The redirect's own code comes back as the status, so the caller can see why the
        // submission did not count.
        EXPECT_EQ(r->status(), code);
    }
    EXPECT_EQ(elsewhere.load(), 0) << "nothing reached the other host";
    // The same route without a redirect does succeed, so the failures above come from the
    // redirects and not from a broken server.
    auto taken = Http::post(server.url("/submit/200"), {{"data_string", "enciphered"}});
    runUntilDone(*taken);
    EXPECT_TRUE(taken->succeeded()) << taken->error();
}

TEST_F(HttpLoopback, OnlyHttpAndHttpsAreSpoken) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
        auto r = Http::get(url);
        runUntilDone(*r);
        ASSERT_TRUE(r->isDone()) << url;
        EXPECT_EQ(r->status(), 0) << url;
        EXPECT_FALSE(r->error().empty()) << url;
        EXPECT_TRUE(r->text().empty()) << url;
    }
}

}  // namespace
