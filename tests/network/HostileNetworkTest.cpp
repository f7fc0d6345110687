// The game's three network clients against servers that misbehave: the advert
// configuration (AdsManager), the house advert picture (AdUnit) and the online
// score table (HighScore, retrieval and submission). Every server here is a
// bare socket on 127.0.0.1 with a port the system picks, so it can do what no
// well-behaved HTTP server does: stall, drip one byte a second, reset in the
// middle of a reply, answer 500, pour out 50 MB, or babble binary garbage.
//
// For each pair the game must keep its defaults or earlier values the way it
// does for any failed request, the frame loop must keep stepping while the
// request hangs, and memory must stay bounded by the client's reply cap.
// Frame durations are measured with a steady clock and printed (they are
// figures for the README, not pass/fail conditions: a loaded machine or a
// sanitizer build may stretch a frame without anything being wrong).

#include "engine/Http.h"
#include "engine/Preferences.h"
#include "engine/platform/Backends.h"
#include "scores/HighScore.h"
#include "services/AdUnit.h"
#include "services/AdsManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Http;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Misbehaviour { Answers, Stalls, Drips, Resets, Fails500, Floods50MB, GarbageBody, NotHttp };

const char* nameOf(Misbehaviour m) {
    switch (m) {
    case Misbehaviour::Answers: return "Answers";
    case Misbehaviour::Stalls: return "Stalls";
    case Misbehaviour::Drips: return "Drips";
    case Misbehaviour::Resets: return "Resets";
    case Misbehaviour::Fails500: return "Fails500";
    case Misbehaviour::Floods50MB: return "Floods50MB";
    case Misbehaviour::GarbageBody: return "GarbageBody";
    case Misbehaviour::NotHttp: return "NotHttp";
    }
    return "?";
}

constexpr std::size_t FIFTY_MB = std::size_t(50) << 20;

// Binary noise that is neither XML nor a picture nor score rows: no "|" and
// no "_" inside, then one row of three fields whose rank is not a number.
std::string garbage() {
    std::string out;
    unsigned x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        char c = static_cast<char>((x >> 16) & 0xFF);
        if (c == '|' || c == '_') {
            c = '\x7f';
        }
        out.push_back(c);
    }
    out += "_\x80\x81_\xfe";
    return out;
}

// A socket server that treats every connection the same way, until stopped.
// `goodBody` is what it sends when it Answers.
class HostileServer final {
public:
    HostileServer(Misbehaviour how, std::string goodBody, std::string goodType)
        : _how(how), _goodBody(std::move(goodBody)), _goodType(std::move(goodType)) {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(_listener, 8) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { acceptLoop(); });
    }
    ~HostileServer() {
        _stop = true;
        if (_acceptor.joinable()) {
            _acceptor.join();
        }
        for (auto& t : _connections) {
            t.join();
        }
        if (_listener >= 0) {
            ::close(_listener);
        }
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    bool ok() const { return _port > 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::size_t bytesSent() const { return _sent; }
    int requests() const { return _requests; }

private:
    // Bounded: no connection lives longer than this, whatever the client does.
    static constexpr auto MAX_CONNECTION_TIME = 10s;

    void acceptLoop() {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int c = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                _connections.emplace_back([this, c] { serve(c); });
            }
        }
    }

    // Waits for the socket to be readable, a little at a time so a stop is seen.
    bool readable(int c, Clock::time_point until) {
        while (!_stop && Clock::now() < until) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    }

    // Reads the whole request (headers and a body of Content-Length), so that
    // closing never resets the connection by accident.
    bool readRequest(int c, Clock::time_point until) {
        std::string got;
        char buffer[4096];
        std::size_t need = std::string::npos;
        while (need == std::string::npos || got.size() < need) {
            if (!readable(c, until)) {
                return false;
            }
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return false;
            }
            got.append(buffer, static_cast<std::size_t>(n));
            const std::size_t end = got.find("\r\n\r\n");
            if (need == std::string::npos && end != std::string::npos) {
                std::size_t length = 0;
                std::string lower = got.substr(0, end);
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                if (const std::size_t at = lower.find("content-length:"); at != std::string::npos) {
                    length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
                }
                need = end + 4 + length;
            }
        }
        ++_requests;
        return true;
    }

    bool send(int c, const char* data, std::size_t size) {
        while (size > 0 && !_stop) {
            pollfd p{c, POLLOUT, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = ::send(c, data, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            _sent += static_cast<std::size_t>(n);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return size == 0;
    }
    bool send(int c, const std::string& s) { return send(c, s.data(), s.size()); }

    static std::string reply(const char* status, const std::string& type, const std::string& body) {
        return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    void serve(int c) {
        const auto until = Clock::now() + MAX_CONNECTION_TIME;
        bool abort = false;
        if (readRequest(c, until)) {
            switch (_how) {
            case Misbehaviour::Answers:
                send(c, reply("200 OK", _goodType, _goodBody));
                break;
            case Misbehaviour::Stalls:
                while (!_stop && Clock::now() < until) {
                    std::this_thread::sleep_for(20ms);
                }
                break;
            case Misbehaviour::Drips: {
                const std::string whole = reply("200 OK", _goodType, _goodBody);
                for (std::size_t i = 0; i < whole.size() && !_stop && Clock::now() < until; ++i) {
                    if (!send(c, &whole[i], 1)) {
                        break;
                    }
                    for (int t = 0; t < 50 && !_stop; ++t) {
                        std::this_thread::sleep_for(20ms);  // one byte a second
                    }
                }
                break;
            }
            case Misbehaviour::Resets:
                send(c, "HTTP/1.1 200 OK\r\nContent-Type: " + _goodType + "\r\nContent-Length: " +
                            std::to_string(_goodBody.size() + 1000) + "\r\n\r\n" + _goodBody.substr(0, 3));
                std::this_thread::sleep_for(50ms);
                abort = true;
                break;
            case Misbehaviour::Fails500:
                send(c, reply("500 Internal Server Error", "text/html",
                              "<html><body>Internal Server Error</body></html>"));
                break;
            case Misbehaviour::Floods50MB: {
                // No length announced: only the client's own cap can stop it.
                if (!send(c, "HTTP/1.1 200 OK\r\nContent-Type: " + _goodType + "\r\nConnection: close\r\n\r\n")) {
                    break;
                }
                const std::string chunk(64 * 1024, '7');
                for (std::size_t done = 0; done < FIFTY_MB && !_stop && Clock::now() < until; done += chunk.size()) {
                    if (!send(c, chunk)) {
                        break;
                    }
                }
                break;
            }
            case Misbehaviour::GarbageBody:
                send(c, reply("200 OK", _goodType, garbage()));
                break;
            case Misbehaviour::NotHttp:
                send(c, garbage());
                break;
            }
        }
        if (abort) {
            linger hard{1, 0};  // close with RST instead of FIN
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(c);
    }

    Misbehaviour _how;
    std::string _goodBody;
    std::string _goodType;
    int _listener = -1;
    int _port = -1;
    std::atomic<bool> _stop{false};
    std::atomic<std::size_t> _sent{0};
    std::atomic<int> _requests{0};
    std::thread _acceptor;
    std::vector<std::thread> _connections;  // only the acceptor thread adds to it
};

// Peak and current resident size of this process, in bytes.
std::size_t statusValue(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            return std::strtoull(line.c_str() + std::string(key).size(), nullptr, 10) * 1024;
        }
    }
    return 0;
}

struct FrameFigures {
    int frames = 0;           // frames stepped until every request was over
    int framesPending = 0;    // of those, frames that began with a request still running
    double longestMs = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double wallSeconds = 0;
};

class HostileNetwork : public testsupport::EngineFixture,
                       public ::testing::WithParamInterface<Misbehaviour> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AdsManager::resetStatics();
        HighScore::resetStatics();
        engine::Preferences::setActive(&_prefs);
        // The game's own limits, with timeouts short enough for a test.
        engine::platform::HttpLimits limits;
        limits.connectTimeoutMs = 1000;
        limits.totalTimeoutMs = 1500;
        Http::setTransport(engine::platform::createCurlTransport(limits));
        _peakBefore = statusValue("VmHWM:");
    }
    void TearDown() override {
        Http::reset();
        AdsManager::launchConfigURL.clear();
        AdsManager::resetStatics();
        HighScore::resetStatics();
        EngineFixture::TearDown();
    }

    // Steps frames, a couple of milliseconds apart so the server gets on,
    // until no request is running (bounded, so a hang fails instead of waiting).
    FrameFigures runUntilQuiet(const char* what) {
        FrameFigures f;
        std::vector<double> ms;
        const auto began = Clock::now();
        while (Http::pending() > 0 && f.frames < 5000) {
            ++f.framesPending;
            const auto t0 = Clock::now();
            engine_->stepFrame(1.0f / 60.0f);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            ++f.frames;
            std::this_thread::sleep_for(2ms);
        }
        f.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        if (!ms.empty()) {
            std::sort(ms.begin(), ms.end());
            f.longestMs = ms.back();
            f.medianMs = ms[ms.size() / 2];
            f.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        }
        const double peakGrowthMb = double(statusValue("VmHWM:") - std::min(_peakBefore, statusValue("VmHWM:"))) /
                                    (1024.0 * 1024.0);
        std::printf("[ network  ] %-10s %-11s %5d frames over %.2f s, longest %.2f ms, p99 %.3f ms, median %.3f ms, "
                    "peak RSS +%.1f MB\n",
                    what, nameOf(GetParam()), f.frames, f.wallSeconds, f.longestMs, f.p99Ms, f.medianMs, peakGrowthMb);
        RecordProperty("longest_frame_ms", std::to_string(f.longestMs));
        RecordProperty("frames", f.frames);
        return f;
    }

    // What a hanging server must never do: hold a frame until the request is over.
    void expectFramesWentOn(const FrameFigures& f) {
        const Misbehaviour m = GetParam();
        if (m == Misbehaviour::Stalls || m == Misbehaviour::Drips) {
            // The server answers nothing useful before the client gives up
            // (1.5 s); a loop that waited would have stepped one frame.
            EXPECT_GT(f.framesPending, 20) << "the frame loop waited for the server";
        }
        EXPECT_EQ(Http::pending(), 0u) << "a request never ended";
    }

    void expectMemoryBounded(const HostileServer& server) {
        if (GetParam() != Misbehaviour::Floods50MB) {
            return;
        }
        // The client gave up at its cap (4 MB) instead of reading 50 MB per request.
        EXPECT_LT(server.bytesSent(), FIFTY_MB * std::size_t(server.requests()));
        const std::size_t peak = statusValue("VmHWM:");
        EXPECT_LT(peak - std::min(peak, _peakBefore), std::size_t(40) << 20) << "a flood reached memory";
    }

    engine::Preferences _prefs;
    std::size_t _peakBefore = 0;
};

TEST_P(HostileNetwork, AdvertConfigurationKeepsItsDefaults) {
    const std::string doc = "<ads><config><mode>time</mode><display delay=\"2.5\">onRestart</display>"
                            "<enabled>false</enabled><start>7</start><frequency>5</frequency></config></ads>";
    HostileServer server(GetParam(), doc, "text/xml");
    ASSERT_TRUE(server.ok());
    AdsManager::launchConfigURL = server.url("/ads.xml");
    AdsManager& ads = scene().createObject("AdsManager").addComponent<AdsManager>();
    ASSERT_EQ(Http::pending(), 1u);

    const FrameFigures f = runUntilQuiet("ads-config");
    expectFramesWentOn(f);
    expectMemoryBounded(server);

    if (GetParam() == Misbehaviour::Answers) {
        // The server path works: a good document changes the policy.
        EXPECT_EQ(ads.mode, AdsMode::TimeBased);
        EXPECT_EQ(ads.displayMode, AdsDisplayMode::OnRestart);
        EXPECT_FALSE(ads.isEnabled);
        EXPECT_EQ(ads.startThreshold, 7);
        EXPECT_EQ(ads.frequency, 5);
        EXPECT_FLOAT_EQ(ads.delayBeforeDisplayingAd, 2.5f);
        return;
    }
    EXPECT_EQ(ads.mode, AdsMode::GameBased);
    EXPECT_EQ(ads.displayMode, AdsDisplayMode::OnEndScreen);
    EXPECT_TRUE(ads.isEnabled);
    EXPECT_EQ(ads.startThreshold, 0);
    EXPECT_EQ(ads.frequency, 3);
    EXPECT_FLOAT_EQ(ads.delayBeforeDisplayingAd, 0.0f);
    // And it still plays its part: the first game over is due.
    EXPECT_TRUE(ads.ShouldLoadAd());
}

TEST_P(HostileNetwork, HouseAdvertKeepsItsEarlierPicture) {
    std::ifstream file(std::string(SB_ASSETS_DIR) + "/Sprites/Obstacles/tree1_around.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 8u);

    AdUnit& unit = scene().createObject("AdUnit").addComponent<AdUnit>();
    {
        HostileServer good(Misbehaviour::Answers, png, "image/png");
        ASSERT_TRUE(good.ok());
        unit.Init("https://example.invalid/", good.url("/house.png"));
        unit.Load();
        for (int i = 0; i < 5000 && Http::pending() > 0; ++i) {
            step();
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(unit.image) << "the first, good download did not arrive";
    const std::shared_ptr<engine::Sprite> earlier = unit.image;

    HostileServer server(GetParam(), png, "image/png");
    ASSERT_TRUE(server.ok());
    unit.Init("https://example.invalid/", server.url("/house.png"));
    unit.Load();
    const FrameFigures f = runUntilQuiet("ad-picture");
    expectFramesWentOn(f);
    expectMemoryBounded(server);

    ASSERT_TRUE(unit.image);
    if (GetParam() == Misbehaviour::Answers) {
        EXPECT_NE(unit.image, earlier);  // a second good download replaces the picture
        EXPECT_EQ(unit.image->width, earlier->width);
    } else {
        EXPECT_EQ(unit.image, earlier);
    }
}

TEST_P(HostileNetwork, ScoreTableFollowsItsFailureRules) {
    const std::string rows = "result=1_120_bob|2_99_ann|3_50_n|";
    HostileServer server(GetParam(), rows, "text/plain");
    ASSERT_TRUE(server.ok());
    HighScore& hs = scene().createObject("HighScore").addComponent<HighScore>();
    hs.submitUrl = server.url(HighScore::SUBMIT_PATH);
    hs.retrieveUrl = server.url(HighScore::RETRIEVE_PATH);
    // An earlier table on the screen, and a score sent in an earlier session.
    hs.highScores = {Score{"earlier", 77, 1}};
    hs.isLoaded = false;
    _prefs.setInt(HighScore::LAST_SUBMITTED_KEY, 40);

    hs.Submit("bob", 120, 0);
    hs.Retrieve(1);
    ASSERT_EQ(Http::pending(), 2u);
    const FrameFigures f = runUntilQuiet("scores");
    expectFramesWentOn(f);
    expectMemoryBounded(server);

    // A submission always ends; it counts as sent only when the server said 2xx.
    EXPECT_TRUE(hs.isSubmitted);
    const bool answered2xx = GetParam() == Misbehaviour::Answers || GetParam() == Misbehaviour::GarbageBody;
    EXPECT_EQ(_prefs.getInt(HighScore::LAST_SUBMITTED_KEY, 0), answered2xx ? 120 : 40);

    switch (GetParam()) {
    case Misbehaviour::Answers:
        EXPECT_TRUE(hs.isLoaded);
        ASSERT_EQ(hs.highScores.size(), 2u);
        EXPECT_EQ(hs.highScores[0].userName, "bob");
        EXPECT_EQ(hs.highScores[1].value, 99);
        break;
    case Misbehaviour::GarbageBody:
        // A row whose rank is not a number: the screen keeps what it showed.
        EXPECT_FALSE(hs.isLoaded);
        ASSERT_EQ(hs.highScores.size(), 1u);
        EXPECT_EQ(hs.highScores[0].userName, "earlier");
        break;
    default:
        // The request's outcome is not examined: whatever body arrived (none
        // after a transport failure, an error page after a 500) holds no rows.
        EXPECT_TRUE(hs.isLoaded);
        EXPECT_TRUE(hs.highScores.empty());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileNetwork,
                         ::testing::Values(Misbehaviour::Answers, Misbehaviour::Stalls, Misbehaviour::Drips,
                                           Misbehaviour::Resets, Misbehaviour::Fails500, Misbehaviour::Floods50MB,
                                           Misbehaviour::GarbageBody, Misbehaviour::NotHttp),
                         [](const ::testing::TestParamInfo<Misbehaviour>& p) { return nameOf(p.param); });

}  // namespace
