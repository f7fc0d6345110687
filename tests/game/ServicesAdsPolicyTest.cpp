// The advert policy: what it asks the maker's server for, how it reads the
// answer (blocks per platform, session tables, faults that stop the reading),
// when adverts are due by games and by time, and that a server which stalls,
// fails, resets or floods changes nothing and never holds up a frame.
//
// The server is a small HTTP/1.1 responder on 127.0.0.1 that the test starts.

#include "services/AdsManager.h"

#include "engine/Http.h"
#include "engine/Preferences.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Services.h"
#include "game/GameSettings.h"
#include "services/AdMediationBridge.h"
#include "services/GameServices.h"
#include "support/EngineFixture.h"
#include "support/ScriptedAdSdk.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A loopback server with one way of answering every connection.
class LoopbackServer final {
public:
    enum class Way { Answer, Stall, Reset, Flood };
    // The port is left at zero, so the system picks a free one, and getsockname reads it back for
    // url(). If a socket call fails, no thread starts and _port stays at -1, which ok() reports.
    // The thread is started last, in the body, when the members declared after _thread already
    // exist. The status and body matter only for Way::Answer.
    LoopbackServer(Way way, int status = 200, std::string body = {}) : _way(way), _status(status), _body(std::move(body)) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(_socket, 8) != 0 ||
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    // The order matters: _stop is raised first so that the stall and flood loops end, then
    // shutting the listening socket down wakes a blocked accept. The join comes last and is
    // required, because destroying a std::thread that is still joinable ends the process.
    ~LoopbackServer() {
        _stop = true;
        if (_socket >= 0) {
            ::shutdown(_socket, SHUT_RDWR);
            ::close(_socket);
        }
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return _port > 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    // The request line of the last request ("GET /path?t=1 HTTP/1.1").
    std::string requestLine() {
        // The server thread writes this string, so the copy is made while the lock is held.
        std::lock_guard<std::mutex> lock(_mutex);
        return _requestLine;
    }
    // Counts only the padding sent by Way::Flood, not its header, and stays at zero for the other
    // ways.
    std::size_t bytesSent() const { return _sent; }

private:
    // Runs on the server's own thread and handles one connection at a time; further ones wait in
    // the listen queue. It returns when accept fails, which is how the destructor gets it to
    // finish.
    void serve() {
        while (!_stop) {
            const int c = ::accept(_socket, nullptr, nullptr);
            if (c < 0) {
                return;
            }
            std::string request;
            char buffer[4096];
            // A header can arrive in several pieces, so the whole text gathered so far is searched
            // for the blank line that ends it. If the client closes early, the loop ends and the
            // request is used as far as it came.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                request.append(buffer, static_cast<std::size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // Without a line end find returns npos, and substr then keeps the whole text.
                _requestLine = request.substr(0, request.find("\r\n"));
            }
            switch (_way) {
            case Way::Answer: {
                // The length is taken from the body, so the client can tell where the reply ends.
                // The reason phrase is arbitrary.
                const std::string reply = "HTTP/1.1 " + std::to_string(_status) +
                                          " X\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                                          std::to_string(_body.size()) + "\r\n\r\n" + _body;
                (void)::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                break;
            }
            case Way::Stall:
                // Holds the connection for up to 3 s, well beyond the 500 ms that useCurl allows a
                // request. The short sleeps let the destructor break in within about 10 ms.
                for (int i = 0; i < 300 && !_stop; ++i) {
                    std::this_thread::sleep_for(10ms);
                }
                break;
            case Way::Reset: {
                // Lingering switched on with a time of zero makes close send a reset instead of
                // the usual orderly end.
                linger hard{1, 0};
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                break;
            }
            case Way::Flood: {
                // Announces 50 MiB, so the client sees a reply that is still incomplete when it
                // reaches its own limit.
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                         std::to_string(std::size_t(50) << 20) + "\r\n\r\n<ads>";
                (void)::send(c, head.data(), head.size(), MSG_NOSIGNAL);
                const std::string chunk(64 * 1024, ' ');
                while (!_stop && _sent < (std::size_t(50) << 20)) {
                    // MSG_NOSIGNAL turns writing to a connection the client has dropped into an
                    // error return. Without it SIGPIPE would end the whole test process.
                    const ssize_t n = ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                    if (n <= 0) {
                        break;
                    }
                    _sent += static_cast<std::size_t>(n);
                }
                break;
            }
            }
            ::close(c);
        }
    }

    Way _way;
    int _status;
    std::string _body;
    int _socket = -1;
    int _port = -1;
    std::thread _thread;
    // The two atomics are shared by the test thread and the server thread without a lock. The way,
    // status, body and port need no guard, since they are set before the thread starts and not
    // changed afterwards.
    std::atomic<bool> _stop{false};
    std::atomic<std::size_t> _sent{0};
    std::mutex _mutex;
    std::string _requestLine;
};

// The example of the policy's documentation: one block for every platform, and
// one for android from the sixth launch on.
const char* EXAMPLE = R"(<?xml version="1.0"?>
<ads>
  <config>
    <mode>games</mode>
    <display delay="1.5">onEndScreen</display>
    <enabled>true</enabled>
    <useAppleAds>false</useAppleAds>
    <start>2</start>
    <frequency>3</frequency>
  </config>
  <config platform="android">
    <frequency session="5">2</frequency>
  </config>
</ads>)";

// Unix time of a known moment: policy-epoch second 1000000 and a bit.
constexpr double UNIX_NOW = 28800.0 + 1000000.4;

class AdsPolicy : public testsupport::EngineFixture {
protected:
    // The statics outlive a single test, so they are reset before anything is set up. The
    // preferences, platform and clock must be in place before makePolicy runs, because a policy
    // reads them as it is made. The clock captures this fixture and reads now at each call, so a
    // test moves the policy's time by assigning to now.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Preferences::setActive(&prefs);
        AdsManager::resetStatics();
        GameServices::resetStatics();
        GameSettings::resetStatics();
        engine::Application::setOption("platform", "android");
        now = UNIX_NOW;
        AdsManager::unixClock = [this] { return now; };
        GameServices::Platform p;
        p.ads = &sdk;
        GameServices::install(p);
        // The SDK's events reach the game once per frame, as the desktop's set-up delivers them.
        engine_->addFrameHook([this] { sdk.deliverEvents(); });
        AdMediationBridge::Init("8f3b1c6d2");
        step();  // the SDK starts and loads its first advert
    }
    // The services hold a pointer to sdk, a member of this fixture, so they are uninstalled before
    // the fixture goes. The launch URL is static too, and if it were kept it could carry over into
    // a later test.
    void TearDown() override {
        GameServices::uninstall();
        engine::Http::reset();
        AdsManager::launchConfigURL.clear();
        AdsManager::resetStatics();
        GameServices::resetStatics();
        engine::Application::setOption("platform", "");
        EngineFixture::TearDown();
    }

    // A policy object made the way the intro makes it, with `session` launches before.
    AdsManager& makePolicy(int session = 0, const std::string& url = {}) {
        // The stored count and the URL must be set before the component is added, since the policy
        // takes the count at that point. A test that needs another policy destroys the old one and
        // steps first, because a second policy beside a living one removes itself.
        prefs.setInt("sessionNumber", session);
        AdsManager::launchConfigURL = url;
        AdsManager& ads = scene().createObject("AdsManager").addComponent<AdsManager>();
        return ads;
    }
    void useCurl() {
        // The total limit of 500 ms is what ends a stalled request; it runs out before the longer
        // connect limit could. The reply limit is 1 MiB, a fiftieth of what the flooding server
        // offers.
        engine::platform::HttpLimits limits;
        limits.connectTimeoutMs = 2000;
        limits.totalTimeoutMs = 500;
        limits.maxReplyBytes = std::size_t(1) << 20;
        engine::Http::setTransport(engine::platform::createCurlTransport(limits));
    }
    // Steps frames, a little apart, until nothing is pending; returns how many.
    int stepUntilAnswered(int maxFrames = 5000) {
        int frames = 0;
        do {
            step();
            ++frames;
            std::this_thread::sleep_for(1ms);
        } while (engine::Http::pending() > 0 && frames < maxFrames);
        step();
        return frames;
    }
    // Counts games: one DisplayAdsIfNeeded each, then lets the frames run the scheduled show.
    std::vector<int> shownAtGames(AdsManager& ads, int games) {
        std::vector<int> shown;
        for (int g = 1; g <= games; ++g) {
            const std::size_t before = showCalls();
            ads.DisplayAdsIfNeeded();
            step(3);
            if (showCalls() > before) {
                shown.push_back(g);
                // The open advert is closed and another one loaded, so from here on only the
                // policy's counting decides which game shows one.
                sdk.close();
                ads.LoadAd();
                sdk.loadInterstitial();  // the next advert is always there
                step();
            }
        }
        return shown;
    }
    // The total since the fixture was set up, so callers compare it before and after a step.
    std::size_t showCalls() const { return static_cast<std::size_t>(std::count(sdk.calls.begin(), sdk.calls.end(), "showInterstitial")); }

    engine::Preferences prefs;
    engine::platform::ScriptedAdSdk sdk;
    double now = UNIX_NOW;
};

TEST_F(AdsPolicy, CountsTheLaunchAndAsksWithTheSecondsSinceItsEpoch) {
    LoopbackServer server(LoopbackServer::Way::Answer, 200, EXAMPLE);
    ASSERT_TRUE(server.ok());
    useCurl();
    AdsManager& ads = makePolicy(7, server.url("/dev/edjjikhffgvh/ads_config.xml"));
    EXPECT_EQ(ads.currentSession, 7);
    EXPECT_EQ(prefs.getInt("sessionNumber"), 8);
    // The clock reads 1028800.4 and the policy counts from 28800 seconds later than Unix time,
    // which leaves 1000000.4. The request below carries only the whole seconds.
    EXPECT_DOUBLE_EQ(ads.startTime, 1000000.4);
    step();
    EXPECT_FALSE(prefs.isDirty()) << "the new count is saved with the first frame";
    stepUntilAnswered();
    EXPECT_EQ(server.requestLine(), "GET /dev/edjjikhffgvh/ads_config.xml?t=1000000 HTTP/1.1");
    // The policy was made with 7 launches before it, and 7 is not below the block's session 5, so
    // 2 replaces the general 3.
    EXPECT_EQ(ads.frequency, 2) << "the android block's session-5 frequency applies at launch 8";
}

TEST_F(AdsPolicy, TheExampleDocumentGivesItsStatedResult) {
    LoopbackServer server(LoopbackServer::Way::Answer, 200, EXAMPLE);
    ASSERT_TRUE(server.ok());
    useCurl();
    AdsManager& early = makePolicy(0, server.url("/dev/edjjikhffgvh/ads_config.xml"));
    stepUntilAnswered();
    EXPECT_EQ(early.mode, AdsMode::GameBased);
    EXPECT_EQ(early.displayMode, AdsDisplayMode::OnEndScreen);
    EXPECT_FLOAT_EQ(early.delayBeforeDisplayingAd, 1.5f);
    EXPECT_TRUE(early.isEnabled);
    EXPECT_EQ(early.startThreshold, 2);
    EXPECT_EQ(early.frequency, 3);
    // From the third counted game on, every third; the show comes 1.5 s after the game over.
    early.delayBeforeDisplayingAd = 0;
    // With start 2 the first two games pass and the third is due, then every third one: 3, 6, 9.
    EXPECT_EQ(shownAtGames(early, 9), (std::vector<int>{3, 6, 9}));

    // The first policy has to be gone before the next is made, and the step lets the removal take
    // effect.
    scene().destroy(early.gameObject());
    step();
    AdsManager& late = makePolicy(5);
    // The document is handed over directly, so no request is needed. At session 5 the frequency is
    // 2 while start stays 2, which gives games 3, 5 and 7.
    late.SetAdsParameters(EXAMPLE);
    EXPECT_EQ(late.frequency, 2);
    late.delayBeforeDisplayingAd = 0;
    EXPECT_EQ(shownAtGames(late, 8), (std::vector<int>{3, 5, 7}));
}

TEST_F(AdsPolicy, TheDelayedShowComesAfterTheDelay) {
    AdsManager& ads = makePolicy();
    ads.SetAdsParameters("<ads><config><display delay=\"1.5\">x</display></config></ads>");
    ads.DisplayAdsIfNeeded();
    EXPECT_TRUE(ads.adsDelayedFlag);
    step(60);  // one second
    EXPECT_EQ(showCalls(), 0u);
    // The delay of 1.5 s is 90 frames. With the 60 above this makes 91, one to spare for rounding
    // in the summed frame times.
    step(31);
    EXPECT_EQ(showCalls(), 1u);
    EXPECT_TRUE(GameServices::InterstitialAdIsDisplayed);
}

TEST_F(AdsPolicy, SessionTablesPickTheLargestSessionNotAboveTheLaunch) {
    // The entry for session 5 stands before the one without a session, which shows that the order
    // in the document does not decide. An entry without a session counts as session 0. The start
    // table has nothing below session 2, so sessions 0 and 1 keep the default of 0.
    const char* doc = "<ads><config><frequency session=\"5\">2</frequency><frequency>3</frequency>"
                      "<start session=\"2\">4</start></config></ads>";
    const struct {
        int session, frequency, start;
    } cases[] = {{0, 3, 0}, {1, 3, 0}, {2, 3, 4}, {4, 3, 4}, {5, 2, 4}, {6, 2, 4}, {100, 2, 4}};
    for (const auto& c : cases) {
        AdsManager& ads = makePolicy(c.session);
        ads.SetAdsParameters(doc);
        EXPECT_EQ(ads.frequency, c.frequency) << "session " << c.session;
        EXPECT_EQ(ads.startThreshold, c.start) << "session " << c.session;
        scene().destroy(ads.gameObject());
        step();
    }
}

TEST_F(AdsPolicy, OnlyTheExactTextTrueKeepsAdvertsOn) {
    // Adverts are on by default, so each of these texts has to be read as a clear no. Letter case,
    // a leading space and an empty element all count as different from "true".
    for (const char* text : {"false", "True", "TRUE", " true", "", "1"}) {
        AdsManager& ads = makePolicy();
        ads.SetAdsParameters(std::string("<ads><config><enabled>") + text + "</enabled></config></ads>");
        EXPECT_FALSE(ads.isEnabled) << text;
        EXPECT_FALSE(ads.ShouldLoadAd()) << text;
        // The length of the whole call log is compared, so a call of any kind to the SDK would be
        // noticed, not just a load.
        const int loads = static_cast<int>(sdk.calls.size());
        ads.LoadAd();
        EXPECT_EQ(static_cast<int>(sdk.calls.size()), loads) << "nothing is loaded";
        EXPECT_TRUE(shownAtGames(ads, 4).empty()) << text;
        EXPECT_EQ(ads.endOfGameCount, 0) << "nothing is counted";
        scene().destroy(ads.gameObject());
        step();
    }
    AdsManager& on = makePolicy();
    on.SetAdsParameters("<ads><config><enabled>true</enabled></config></ads>");
    EXPECT_TRUE(on.isEnabled);
}

TEST_F(AdsPolicy, FrequencyZeroShowsOnceAndMinusOneEveryGame) {
    // With start 2 the third game is due, and a frequency of 0 allows no further show in the games
    // that follow.
    AdsManager& once = makePolicy();
    once.SetAdsParameters("<ads><config><start>2</start><frequency>0</frequency></config></ads>");
    EXPECT_EQ(shownAtGames(once, 8), (std::vector<int>{3}));

    scene().destroy(once.gameObject());
    step();
    AdsManager& every = makePolicy();
    every.SetAdsParameters("<ads><config><start>0</start><frequency>-1</frequency></config></ads>");
    EXPECT_EQ(shownAtGames(every, 5), (std::vector<int>{1, 2, 3, 4, 5}));

    scene().destroy(every.gameObject());
    step();
    AdsManager& negative = makePolicy();
    // No start is given, so the default of 0 makes the first game due, and the size of the number
    // sets the gap: 1, 3, 5.
    negative.SetAdsParameters("<ads><config><frequency>-2</frequency></config></ads>");
    EXPECT_EQ(shownAtGames(negative, 5), (std::vector<int>{1, 3, 5})) << "-2 behaves as 2";
}

TEST_F(AdsPolicy, ADueAdvertThatIsNotLoadedWaitsForTheNextGame) {
    AdsManager& ads = makePolicy();
    ads.SetAdsParameters("<ads><config><start>2</start><frequency>0</frequency></config></ads>");
    sdk.close();
    sdk.fillLoads = false;
    // A second SDK that never received an advert takes the place of the fixture's, which loaded
    // one during set-up. Its loads are told to fail before it is installed, so it has nothing to
    // show.
    engine::platform::ScriptedAdSdk empty;
    empty.fillLoads = false;
    GameServices::Platform p;
    p.ads = &empty;
    GameServices::install(p);
    // The first two calls count up to the start of 2. The third game is due but has no advert, so
    // it and the next two leave the count where it is.
    for (int g = 0; g < 5; ++g) {
        ads.DisplayAdsIfNeeded();
    }
    EXPECT_EQ(ads.endOfGameCount, 2) << "counting stops at the due game until an advert is there";
    empty.fillLoads = true;
    empty.loadInterstitial();
    ads.DisplayAdsIfNeeded();
    step(2);
    EXPECT_EQ(std::count(empty.calls.begin(), empty.calls.end(), "showInterstitial"), 1);
    // The show finally counts the game that had been held back, taking 2 to 3.
    EXPECT_EQ(ads.endOfGameCount, 3);
}

TEST_F(AdsPolicy, TimeBasedWaitsItsThresholdThenKeepsItsFrequency) {
    AdsManager& ads = makePolicy();
    ads.SetAdsParameters("<ads><config><mode>time</mode><start>60</start><frequency>120</frequency></config></ads>");
    ASSERT_EQ(ads.mode, AdsMode::TimeBased);
    std::vector<int> shownAt;
    // The policy is asked every 10 s, so a show falls on the first multiple of 10 past its
    // threshold. After the one at 70, second 190 is exactly 120 later and does not count, so the
    // next comes at 200.
    for (int s = 0; s <= 400; s += 10) {
        now = UNIX_NOW + s;
        const std::size_t before = showCalls();
        ads.DisplayAdsIfNeeded();
        step();
        if (showCalls() > before) {
            shownAt.push_back(s);
            sdk.close();
            sdk.loadInterstitial();
            step();
        }
    }
    // Start-up at x.4 s, so whole second +60 is still inside the first minute; then strictly
    // more than 120 s apart (exactly 120 s after one is not yet).
    EXPECT_EQ(shownAt, (std::vector<int>{70, 200, 330}));
    EXPECT_EQ(ads.endOfGameCount, 0) << "nothing is counted by time";
}

TEST_F(AdsPolicy, AnIosBlockIsIgnoredOnAndroidAndABlockWithoutPlatformAppliesEverywhere) {
    // The ads element sits below another root and is still found. The ios block would give 9 and
    // switch adverts off, and the element named other would give 7, so a result of 4 with adverts
    // on shows that both were passed over.
    const char* doc = "<root><ads><config><frequency>4</frequency></config>"
                      "<config platform=\"ios\"><frequency>9</frequency><enabled>false</enabled></config>"
                      "<other><frequency>7</frequency></other></ads></root>";
    AdsManager& ads = makePolicy();
    EXPECT_EQ(ads.platformFilter, "android");
    ads.SetAdsParameters(doc);
    EXPECT_EQ(ads.frequency, 4);
    EXPECT_TRUE(ads.isEnabled);
}

TEST_F(AdsPolicy, FaultsStopTheReadingWhereTheyAre) {
    // The expected values show two kinds of setting. The enabled flag and the delay take effect as
    // they are read, so they survive a later fault. Frequency and start are gathered by session
    // and applied only once the reading has ended without a fault. In the third case false is
    // therefore kept, but the start of 1 is lost along with the bad frequency, and the delay
    // behind the fault is not reached.
    const struct {
        const char* what;
        const char* doc;
        bool enabled;
        int frequency;
        int start;
        float delay;
    } cases[] = {
        {"not XML", "<ads><config><enabled>false</enabled>", true, 3, 0, 0},
        {"no ads element", "<adverts><config><enabled>false</enabled></config></adverts>", true, 3, 0, 0},
        {"a frequency that is not a number",
         "<ads><config><enabled>false</enabled><start>1</start><frequency>x</frequency><display delay=\"2\">y</display>"
         "</config></ads>",
         false, 3, 0, 0},
        {"a session that is not a number",
         "<ads><config><display delay=\"2\">y</display><frequency session=\"a\">1</frequency></config></ads>", true, 3,
         0, 2},
        {"a delay that is not a number", "<ads><config><display delay=\"soon\">y</display><enabled>false</enabled>"
                                         "</config></ads>",
         true, 3, 0, 0},
        {"a repeated session",
         "<ads><config><frequency>5</frequency><start>1</start></config>"
         "<config platform=\"android\"><frequency session=\"0\">6</frequency><enabled>false</enabled></config></ads>",
         true, 3, 0, 0},
        {"a repeated session in an ignored block",
         "<ads><config><frequency>5</frequency></config>"
         "<config platform=\"ios\"><frequency>6</frequency></config></ads>",
         true, 5, 0, 0},
    };
    // In the repeated-session case the entry without a session already stands for 0, so
    // session="0" is a duplicate and both the 5 and the start of 1 are dropped. Text that does not
    // parse as a whole changes nothing, not even the enabled flag that comes before the break.
    for (const auto& c : cases) {
        AdsManager& ads = makePolicy();
        ads.SetAdsParameters(c.doc);
        EXPECT_EQ(ads.isEnabled, c.enabled) << c.what;
        EXPECT_EQ(ads.frequency, c.frequency) << c.what;
        EXPECT_EQ(ads.startThreshold, c.start) << c.what;
        EXPECT_FLOAT_EQ(ads.delayBeforeDisplayingAd, c.delay) << c.what;
        scene().destroy(ads.gameObject());
        step();
    }
}

TEST_F(AdsPolicy, ABadServerLeavesTheDefaultsAndNeverHoldsUpAFrame) {
    const struct {
        const char* what;
        LoopbackServer::Way way;
        int status;
    } cases[] = {
        {"never answers", LoopbackServer::Way::Stall, 0},
        {"answers 500", LoopbackServer::Way::Answer, 500},
        {"resets", LoopbackServer::Way::Reset, 0},
        {"sends 50 MB", LoopbackServer::Way::Flood, 0},
    };
    useCurl();
    for (const auto& c : cases) {
        // The body asks for a frequency of 1, so if the text of the 500 reply were taken in, the
        // check for 3 below would notice. The server lives for one round only, and its destructor
        // ends a stall that is still running.
        LoopbackServer server(c.way, c.status, "<ads><config><frequency>1</frequency></config></ads>");
        ASSERT_TRUE(server.ok());
        AdsManager& ads = makePolicy(0, server.url("/dev/edjjikhffgvh/ads_config.xml"));
        const int frames = stepUntilAnswered();
        EXPECT_EQ(engine::Http::pending(), 0u) << c.what;
        // A request that blocked inside a step would be finished after a single frame.
        EXPECT_GT(frames, 1) << c.what << ": the frames went on while the request was out";
        EXPECT_EQ(ads.frequency, 3) << c.what;
        EXPECT_EQ(ads.startThreshold, 0) << c.what;
        EXPECT_TRUE(ads.isEnabled) << c.what;
        EXPECT_EQ(ads.mode, AdsMode::GameBased) << c.what;
        if (c.way == LoopbackServer::Way::Flood) {
            // Bytes count as sent once the system has buffered them, so the figure can pass the
            // client's 1 MiB limit. The check therefore asks only that the full 50 MiB were not
            // sent.
            EXPECT_LT(server.bytesSent(), std::size_t(50) << 20) << "the reply was abandoned at the cap";
        }
        scene().destroy(ads.gameObject());
        step();
    }
}

TEST_F(AdsPolicy, ALocalDocumentIsReadLikeAReply) {
    const std::string path = ::testing::TempDir() + "/ads_policy_local.xml";
    {
        // The file is closed before the policy is made, so the buffered text has been written out
        // when it is read.
        std::FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("<ads><config><frequency>-1</frequency><display>onRestart</display></config></ads>", f);
        std::fclose(f);
    }
    AdsManager& ads = makePolicy(0, "file://" + path);
    // No frame has run since the policy was made, so the default still stands.
    EXPECT_EQ(ads.frequency, 3) << "taken in at the next frame, like a reply";
    step();
    EXPECT_EQ(ads.frequency, -1);
    EXPECT_EQ(ads.displayMode, AdsDisplayMode::OnRestart);
}

TEST_F(AdsPolicy, TheLaunchCountIsReadClampedAndNeverWraps) {
    // A negative count is read as 0 and saved as 1. At INT_MAX the count is saved unchanged, since
    // adding 1 would overflow a signed int, which is undefined.
    const struct {
        int stored;
        int session;
        int saved;
    } cases[] = {
        {0, 0, 1}, {41, 41, 42}, {INT_MAX - 1, INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX}, {-5, 0, 1},
        {INT_MIN, 0, 1},
    };
    for (const auto& c : cases) {
        AdsManager& ads = makePolicy(c.stored);
        EXPECT_EQ(ads.currentSession, c.session) << c.stored;
        EXPECT_EQ(prefs.getInt("sessionNumber"), c.saved) << c.stored;
        // Counting games past the top of the range stops there too.
        ads.endOfGameCount = INT_MAX;
        ads.frequency = 2;
        ads.DisplayAdsIfNeeded();
        EXPECT_EQ(ads.endOfGameCount, INT_MAX);
        scene().destroy(ads.gameObject());
        step();
    }
}

TEST_F(AdsPolicy, ALocalDocumentThatIsNoFileIsRefusedWithoutWaiting) {
    const std::string dir = ::testing::TempDir() + "/ads_policy_odd";
    // Clears what an interrupted run may have left behind, because mkfifo fails if the name
    // already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    for (const std::string name : {"fifo", "folder", "missing"}) {
        // A FIFO without a writer would hang here if it were opened the plain way.
        AdsManager& ads = makePolicy(0, "file://" + dir + "/" + name);
        // One frame is enough here, as a refused document leaves no request to wait for and the
        // default of 3 stays.
        step();
        EXPECT_EQ(ads.frequency, 3) << name;
        scene().destroy(ads.gameObject());
        step();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(AdsPolicy, ASecondPolicyRemovesItselfAndTheFirstStaysAcrossScenes) {
    AdsManager& first = makePolicy();
    EXPECT_EQ(AdsManager::instance.get(), &first);
    // Added while the first policy is alive. The step that follows gives it a frame in which to
    // remove itself.
    scene().createObject("AdsManager").addComponent<AdsManager>();
    step();
    EXPECT_EQ(AdsManager::instance.get(), &first);
    // The count began at 0, so a second policy that also counted the launch would have left 2
    // here.
    EXPECT_EQ(prefs.getInt("sessionNumber"), 1) << "only the first counts the launch";
}

}  // namespace
