// The score server's HTTP side against what an open network sends: slow and
// idle connections, floods from one address, bodies without a length,
// pipelined requests, a second server on the same port, and the game's own
// client.

#include "scoreserver/Submissions.h"
#include "server/HttpFront.h"
#include "server/ScoreServer.h"
#include "server/SubmitLimiter.h"

#include "engine/Http.h"
#include "engine/platform/Backends.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using scoreserver::HttpFront;
using scoreserver::HttpLimits;
using scoreserver::ScoreServer;
using testsupport::dataFor;
using testsupport::GAME;
using testsupport::nameFor;

// A raw client socket on loopback, from `source` (another 127.x address stands for another client).
class RawClient final {
public:
    // Nothing is asserted in here: a failed connect only leaves connected() false, so a test that
    // depends on the connection has to check that itself.
    RawClient(int port, const char* source = "127.0.0.1") {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 from the zero initialisation, so the system picks a free one and
        // several clients can share one source address. The bind has to come before the connect,
        // because it decides which address the server sees as its peer.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(_fd, reinterpret_cast<const sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        // The kernel can complete a connect before the server has accepted it, so connected() does
        // not tell whether the server has taken the client on or is about to turn it away.
        _connected = ::connect(_fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawClient() { ::close(_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return _connected; }
    // True only when the kernel took the whole text. MSG_NOSIGNAL makes a write to a closed
    // connection return an error; without it SIGPIPE would end the test process.
    bool send(const std::string& bytes) {
        return ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything the server sends until it closes or `seconds` pass.
    std::string readAll(double seconds) { return readUntil({}, seconds); }
    // Reads until `marker` has come (never, when empty), the server closes, or `seconds` pass.
    std::string readUntil(const std::string& marker, double seconds) {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The whole text is searched again after each read, so a marker split over two reads is
        // still found.
        while ((marker.empty() || got.find(marker) == std::string::npos) && std::chrono::steady_clock::now() < until) {
            // Waiting in slices of 50 ms brings the loop back to its time check, so a silent
            // server holds the caller only slightly longer than `seconds`.
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
            // 0 is an orderly close and a negative value an error such as a reset. Both count as
            // closed, and what came before is still returned.
            if (n <= 0) {
                _closed = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // True once the server has closed its side (checked without waiting).
    bool closedByServer() {
        // Once seen, a close is remembered, whether it was found here or while reading.
        if (_closed) {
            return true;
        }
        char c = 0;
        // MSG_PEEK leaves the byte in place for a later readUntil. While unread bytes are waiting
        // the connection counts as open, even if the server has closed behind them.
        const ssize_t n = ::recv(_fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        // EAGAIN only says that nothing has come yet, which is an open connection; any other
        // error, such as a reset, is a closed one.
        _closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        return _closed;
    }

private:
    int _fd = -1;
    bool _connected = false;
    bool _closed = false;
};

// The exact Content-Length lets requests be sent back to back on one connection. extraHeaders is
// pasted in as it is, so each header in it has to bring its own line end, as in "Connection:
// close\r\n".
std::string formPost(const char* path, const std::string& body, const std::string& extraHeaders = "") {
    return std::string("POST ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The search goes on one character after the start of the last hit, so overlapping hits count too:
// "aa" is in "aaa" twice.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

class ScoreServerHttp : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        db_ = ::testing::TempDir() + "/http-" + info->name() + ".db";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(db_ + suffix);
        }
        std::string error;
        // These clients all come from 127.0.0.1 and submit as fast as they can.
        scoreserver::ServerOptions options;
        options.submitsPerMinute = 0;
        server_ = ScoreServer::open(db_, &error, options);
        ASSERT_TRUE(server_) << error;
    }
    void start(HttpLimits limits = {}) {
        front_ = std::make_unique<HttpFront>(*server_, limits);
        std::string error;
        ASSERT_TRUE(front_->start("127.0.0.1", 0, &error)) << error;
        port_ = front_->port();
    }
    void TearDown() override {
        front_.reset();
        server_.reset();
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5, 0);
        c.set_read_timeout(5, 0);
        return c;
    }
    httplib::Result retrieve(httplib::Client& c, const std::string& minRank = "1") {
        return c.Post(scoreserver::RETRIEVE_PATH, httplib::Params{{"game_name", GAME}, {"min_rank", minRank}});
    }

    std::string db_;
    std::unique_ptr<ScoreServer> server_;
    std::unique_ptr<HttpFront> front_;
    int port_ = -1;
};

TEST_F(ScoreServerHttp, SubmitThenRetrieveOverTheWire) {
    start();
    auto c = client();
    const auto sent = c.Post(scoreserver::SUBMIT_PATH,
                             httplib::Params{{"data_string", dataFor("anna", 42)}, {"time_based", "0"}});
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 200);
    const auto page = retrieve(c);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // rfind with position 0 asks whether the text starts this way. After anna's row the page is
    // filled up with entries of score 0 and name "n".
    EXPECT_EQ(page->body.rfind("result=1_42_anna|2_0_n|", 0), 0u) << page->body;
    // A known path with the wrong method is 405, while an unknown path is 404.
    EXPECT_EQ(c.Get(scoreserver::RETRIEVE_PATH)->status, 405);
    EXPECT_EQ(c.Post("/php/../etc/passwd", "", "text/plain")->status, 404);
}

TEST_F(ScoreServerHttp, OversizedAndGarbledBodiesAreRefused) {
    start();
    auto c = client();
    // Each path has its cap: a page read has room for its form, a submission for its replay too.
    const std::string huge = "data_string=" + std::string(scoreserver::bodyCap(scoreserver::RETRIEVE_PATH), 'a');
    const auto big = c.Post(scoreserver::RETRIEVE_PATH, huge, "application/x-www-form-urlencoded");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    {
        // (Declared only: a client still pouring half a megabyte in after the refusal is cut off.)
        RawClient raw(port_);
        ASSERT_TRUE(raw.connected());
        raw.send(std::string("POST ") + scoreserver::SUBMIT_PATH + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                 std::to_string(scoreserver::bodyCap(scoreserver::SUBMIT_PATH) + 1) + "\r\n\r\n");
        EXPECT_EQ(raw.readAll(5).rfind("HTTP/1.1 413", 0), 0u);
    }

    // Without a length, in chunks: the cap holds all the same and the connection goes.
    {
        RawClient raw(port_);
        ASSERT_TRUE(raw.connected());
        raw.send(std::string("POST ") + scoreserver::SUBMIT_PATH +
                 " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
        const std::string chunk = "1000\r\n" + std::string(4096, 'a') + "\r\n";
        int sent = 0;
        for (; sent < 4096 && raw.send(chunk); ++sent) {
        }
        const std::string reply = raw.readAll(5);
        EXPECT_TRUE(raw.closedByServer());
        EXPECT_TRUE(reply.empty() || reply.rfind("HTTP/1.1 413", 0) == 0) << reply.substr(0, 100);
        EXPECT_LT(sent, 4096) << "16 MB went in without the server closing the connection";
    }

    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 100; ++i) {
        std::string body(size_t(i * 13 % 700), ' ');
        for (char& ch : body) {
            ch = static_cast<char>(byte(random));
        }
        const char* path = i % 2 == 0 ? scoreserver::SUBMIT_PATH : scoreserver::RETRIEVE_PATH;
        const auto r = c.Post(path, body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->status, 400) << i;
    }
    EXPECT_TRUE(server_->page(1, 100).empty());
    const auto alive = retrieve(c);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->status, 200);
}

TEST_F(ScoreServerHttp, SlowClientsAreCutOffWhileOthersAreServed) {
    HttpLimits limits;
    limits.requestSeconds = 2;
    limits.idleSeconds = 30;  // the drip below would keep an idle timer happy for ever
    limits.perAddress = 0;
    start(limits);
    constexpr int SLOW = 40;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < SLOW; ++i) {
        slow.push_back(std::make_unique<RawClient>(port_));
        ASSERT_TRUE(slow.back()->connected());
        // The blank line that ends the headers is left out on purpose, so the request stays
        // unfinished however many header lines follow.
        slow.back()->send(std::string("POST ") + scoreserver::RETRIEVE_PATH + " HTTP/1.1\r\nHost: x\r\n");
    }
    // Every slow one holds its connection open with a header line now and then.
    auto dripUntilAllClosed = [&](double seconds) {
        // Returns how many connections were open in the last pass, 0 once the server has closed
        // them all. `open` starts at SLOW so that there is a first pass.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int open = SLOW;
        while (open > 0 && std::chrono::steady_clock::now() < until) {
            open = 0;
            for (auto& s : slow) {
                if (!s->closedByServer()) {
                    s->send("X-Drip: 1\r\n");
                    ++open;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return open;
    };
    // Half a second is well inside the deadline of 2 seconds, so the slow clients still hold their
    // connections when the retrieval below is sent.
    dripUntilAllClosed(0.5);
    auto c = client();
    const auto page = retrieve(c);
    ASSERT_TRUE(page) << "a retrieval went unanswered while slow clients held connections";
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(dripUntilAllClosed(10), 0) << "slow clients outlived the request deadline";
    EXPECT_GE(front_->timedOut(), SLOW);
    // The server is as good as new.
    const auto after = retrieve(c);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(ScoreServerHttp, AKeptAliveConnectionGetsAFreshDeadlineForEachRequest) {
    HttpLimits limits;
    // Eight requests with a pause of 0.3 s after each take at least 2.4 s, more than two
    // deadlines. A deadline counted from the connect would cut the connection midway.
    limits.requestSeconds = 1;
    start(limits);
    RawClient raw(port_);
    const std::string page = formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1");
    // Eight requests 0.3 s apart: the connection lives well past one deadline.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(raw.send(page)) << i;
        // On an empty table "|10_0_n" is the last entry of the page, so the reply has been read to
        // its end and nothing of it is left to spoil the check of the next one.
        const std::string reply = raw.readUntil("|10_0_n", 3);
        ASSERT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << i << ": " << reply;
        ASSERT_FALSE(raw.closedByServer()) << i;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(front_->timedOut(), 0);
}

TEST_F(ScoreServerHttp, OneAddressCannotTakeEveryConnection) {
    HttpLimits limits;
    limits.perAddress = 4;
    start(limits);
    std::vector<std::unique_ptr<RawClient>> hogs;
    for (int i = 0; i < 4; ++i) {
        hogs.push_back(std::make_unique<RawClient>(port_));
        // The start of a request line is enough to keep the connection occupied, since the request
        // cannot be answered yet.
        hogs.back()->send("POST ");
    }
    // A connect can succeed before the server has accepted it, so the pause gives the server time
    // to count the four before the fifth arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawClient fifth(port_);
    fifth.send(formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1"));
    EXPECT_EQ(fifth.readAll(2).find("HTTP/1.1 200"), std::string::npos);
    EXPECT_TRUE(fifth.closedByServer());

    RawClient elsewhere(port_, "127.0.0.2");
    ASSERT_TRUE(elsewhere.connected());
    // With "Connection: close" the server hangs up after its answer, and readAll returns then
    // instead of waiting out its 5 seconds.
    elsewhere.send(formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1", "Connection: close\r\n"));
    EXPECT_EQ(elsewhere.readAll(5).rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(ScoreServerHttp, ASecondServerOnATakenPortRefusesToStart) {
    start();
    HttpFront second(*server_, {});
    std::string error;
    EXPECT_FALSE(second.start("127.0.0.1", port_, &error));
    EXPECT_NE(error.find("the port is taken"), std::string::npos) << error;
    // The first one carries on alone.
    auto c = client();
    const auto page = retrieve(c);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Port 0 cannot be taken, so it is the address alone that makes this start fail.
    EXPECT_FALSE(HttpFront(*server_, {}).start("not-an-address", 0, &error));
}

TEST_F(ScoreServerHttp, PipelinedRequestsAreAnsweredInOrder) {
    start();
    // Submitted directly and not over HTTP, so bob is in the table before the first pipelined
    // request is read.
    ASSERT_EQ(server_->submit({{"data_string", dataFor("bob", 57)}}).status, 200);
    RawClient raw(port_);
    const std::string first = formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1");
    const std::string second = formPost(scoreserver::SUBMIT_PATH, "data_string=" + dataFor("ann", 99));
    const std::string third =
        formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1", "Connection: close\r\n");
    // The three requests go out in one send. Only the last asks for the connection to be closed,
    // so readAll ends after the third answer.
    ASSERT_TRUE(raw.send(first + second + third));
    const std::string replies = raw.readAll(5);
    EXPECT_EQ(count(replies, "HTTP/1.1 200"), 3) << replies;
    // The first page must show bob alone and the last one ann's 99 ahead of his 57, which proves
    // that the submission took effect between them.
    const std::size_t before = replies.find("result=1_57_bob|");
    const std::size_t ok = replies.find("\r\n\r\nok");
    const std::size_t after = replies.find("result=1_99_ann|2_57_bob|");
    EXPECT_NE(before, std::string::npos) << replies;
    // A text that was not found has the position npos, the largest value there is. A missing "ok"
    // therefore fails the second comparison, and a missing last page is caught by the check after
    // it.
    EXPECT_LT(before, ok);
    EXPECT_LT(ok, after);
    EXPECT_NE(after, std::string::npos) << replies;
}

TEST_F(ScoreServerHttp, TwoGamesSubmittingAtOnceBothLand) {
    start();
    constexpr int EACH = 40;
    auto player = [this](int first) {
        // Each thread has a client of its own, so the requests reach the server over separate
        // connections.
        auto c = client();
        for (int i = first; i < first + EACH; ++i) {
            const auto r = c.Post(scoreserver::SUBMIT_PATH,
                                  httplib::Params{{"data_string", dataFor(nameFor(i), i)}, {"time_based", "0"}});
            EXPECT_TRUE(r && r->status == 200) << i;
            const auto page = retrieve(c);
            EXPECT_TRUE(page && page->status == 200) << i;
        }
    };
    std::thread a(player, 0);
    // Starting at 0 and at 1000 keeps the names of the two players apart. A shared name would be
    // one row and make the count below smaller than 80.
    std::thread b(player, 1000);
    a.join();
    b.join();
    EXPECT_EQ(server_->page(1, 1000).size(), size_t(2 * EACH));
}

// A request whose body's length could be read two ways is answered once,
// with a 400, and the connection closes: what was smuggled behind it is never
// answered.
TEST_F(ScoreServerHttp, AmbiguousFramingIsRefusedAndNothingBehindItIsAnswered) {
    start();
    const std::string page = "game_name=" + GAME + "&min_rank=1";
    const std::string smuggled = formPost(scoreserver::RETRIEVE_PATH, page);
    const std::string head = std::string("POST ") + scoreserver::RETRIEVE_PATH + " HTTP/1.1\r\nHost: x\r\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"length then chunked", head + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled},
        {"chunked then length",
         head + "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(5 + smuggled.size()) + "\r\n\r\n0\r\n\r\n" +
             smuggled},
        {"two lengths", head + "Content-Length: 0\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" +
                            smuggled},
        {"a coding other than chunked", head + "Transfer-Encoding: gzip\r\n\r\n" + smuggled},
        {"chunked twice over", head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled},
    };
    for (const auto& [what, bytes] : cases) {
        RawClient raw(port_);
        ASSERT_TRUE(raw.send(bytes)) << what;
        const std::string replies = raw.readAll(3);
        EXPECT_EQ(count(replies, "HTTP/1.1 "), 1) << what << ": " << replies;
        EXPECT_EQ(replies.rfind("HTTP/1.1 400", 0), 0u) << what << ": " << replies;
        EXPECT_EQ(replies.find("result="), std::string::npos) << what;
        EXPECT_TRUE(raw.closedByServer()) << what;
    }
    auto c = client();
    const auto alive = retrieve(c);
    ASSERT_TRUE(alive);
    EXPECT_EQ(alive->status, 200);
}

// A length that is not a plain number is refused with one reply that can be
// read: one header block, a body as long as it says, and the connection closed.
TEST_F(ScoreServerHttp, AMalformedContentLengthGetsOne400) {
    start();
    const std::string body = "game_name=" + GAME + "&min_rank=1";
    for (const char* length : {"-1", "+36", "abc", "36, 36", "0x24"}) {
        RawClient raw(port_);
        ASSERT_TRUE(raw.send(std::string("POST ") + scoreserver::RETRIEVE_PATH + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                             length + "\r\n\r\n" + body));
        const std::string reply = raw.readAll(3);
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << length << ": " << reply;
        EXPECT_TRUE(raw.closedByServer()) << length;
        EXPECT_EQ(reply.find("result="), std::string::npos) << length;
        // One reply, whose body is as long as it says.
        EXPECT_EQ(count(reply, "HTTP/1.1 "), 1) << length << ": " << reply;
        const std::size_t headEnd = reply.find("\r\n\r\n");
        const std::size_t field = reply.find("Content-Length: ");
        ASSERT_NE(headEnd, std::string::npos) << length;
        ASSERT_LT(field, headEnd) << length;
        EXPECT_EQ(std::stoul(reply.substr(field + 16)), reply.size() - headEnd - 4) << length << ": " << reply;
    }
}

// Slow clients from a dozen addresses take every connection the server
// allows, each address within its own limit: a player's page read still gets
// in, because the connections that have waited longest make room.
TEST_F(ScoreServerHttp, SlowConnectionsFromManyAddressesCannotHoldAPageRead) {
    HttpLimits limits;
    limits.requestSeconds = 60;  // far longer than the read below waits
    limits.idleSeconds = 60;
    start(limits);
    constexpr int ADDRESSES = 12;
    constexpr int EACH = 50;  // 600 in all, over the 512 allowed, each address under its 64
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int a = 0; a < ADDRESSES; ++a) {
        std::string source = "127.0.1.";
        source += std::to_string(a + 1);
        for (int i = 0; i < EACH; ++i) {
            slow.push_back(std::make_unique<RawClient>(port_, source.c_str()));
            slow.back()->send(std::string("POST ") + scoreserver::RETRIEVE_PATH + " HTTP/1.1\r\nHost: x\r\n");
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RawClient player(port_, "127.0.2.1");
    ASSERT_TRUE(player.connected());
    player.send(formPost(scoreserver::RETRIEVE_PATH, "game_name=" + GAME + "&min_rank=1", "Connection: close\r\n"));
    const std::string reply = player.readAll(5);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << "the page read waited behind the slow connections";
    EXPECT_GE(front_->evicted(), ADDRESSES * EACH - limits.maxConnections);
    EXPECT_EQ(front_->timedOut(), 0);
}

TEST_F(ScoreServerHttp, OneAddressSubmitsOnlySoOften) {
    scoreserver::ServerOptions options;
    options.submitsPerMinute = 6;
    options.submitBurst = 3;
    server_ = ScoreServer::open(db_, nullptr, options);
    ASSERT_TRUE(server_);
    start();
    auto submitFrom = [&](const char* source, const std::string& name) {
        RawClient raw(port_, source);
        raw.send(formPost(scoreserver::SUBMIT_PATH, "data_string=" + dataFor(name, 10), "Connection: close\r\n"));
        return raw.readAll(3);
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(submitFrom("127.0.3.1", nameFor(i)).rfind("HTTP/1.1 200", 0), 0u) << i;
    }
    const std::string refused = submitFrom("127.0.3.1", nameFor(3));
    EXPECT_EQ(refused.rfind("HTTP/1.1 429", 0), 0u) << refused;
    EXPECT_NE(refused.find("Retry-After: 10"), std::string::npos) << refused;
    // Another player is not held up, and page reads are not limited.
    EXPECT_EQ(submitFrom("127.0.3.2", nameFor(4)).rfind("HTTP/1.1 200", 0), 0u);
    auto c = client();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(retrieve(c)->status, 200);
    }
    EXPECT_EQ(server_->page(1, 100).size(), 4u);
}

TEST(ScoreSubmitLimiter, ABucketPerAddressRefillsAtItsRate) {
    scoreserver::SubmitLimiter limiter(10, 10);  // ten at once, then one every six seconds
    const auto t0 = scoreserver::SubmitLimiter::Clock::now();
    int wait = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(limiter.take("a", t0, wait)) << i;
    }
    EXPECT_FALSE(limiter.take("a", t0, wait));
    EXPECT_EQ(wait, 6);
    EXPECT_TRUE(limiter.take("b", t0, wait));
    EXPECT_FALSE(limiter.take("a", t0 + std::chrono::seconds(5), wait));
    EXPECT_TRUE(limiter.take("a", t0 + std::chrono::seconds(12), wait));
    // 39,495 names in four seconds, as a script sent them: ten get in.
    int taken = 0;
    for (int i = 0; i < 39495; ++i) {
        taken += limiter.take("script", t0 + std::chrono::microseconds(i * 100), wait) ? 1 : 0;
    }
    EXPECT_EQ(taken, 10);
    // Addresses that went quiet are forgotten once there are many.
    for (int i = 0; i < 10000; ++i) {
        std::string quiet = "x";
        quiet += std::to_string(i);
        limiter.take(quiet, t0, wait);
    }
    EXPECT_TRUE(limiter.take("late", t0 + std::chrono::minutes(5), wait));
    EXPECT_LT(limiter.tracked(), 10u);
    EXPECT_TRUE(scoreserver::SubmitLimiter(0, 1).take("a", t0, wait)) << "0 is no limit";
}

// The game's own HTTP client against the server: what HighScore sends arrives and ranks.
class ScoreServerWithGameClient : public testsupport::EngineFixture {};

TEST_F(ScoreServerWithGameClient, TheGamesRequestsAreUnderstood) {
    const std::string db = ::testing::TempDir() + "/scores-game-client.db";
    std::filesystem::remove(db);
    std::string error;
    auto scores = ScoreServer::open(db, &error);
    ASSERT_TRUE(scores) << error;
    HttpFront front(*scores, {});
    ASSERT_TRUE(front.start("127.0.0.1", 0, &error)) << error;
    // Replaces the engine's transport with one that really goes over the network; the reset at the
    // end undoes it for later tests.
    engine::Http::setTransport(engine::platform::createCurlTransport());
    const std::string base = "http://127.0.0.1:" + std::to_string(front.port());

    auto run = [this](const std::shared_ptr<engine::HttpRequest>& r) {
        // The request is driven by the engine's frames, so the loop steps until it is done. The
        // 5000 rounds of at least 1 ms each put an end to the wait if no answer comes.
        for (int i = 0; i < 5000 && !r->isDone(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto sent = engine::Http::post(base + scoreserver::SUBMIT_PATH,
                                   {{"data_string", dataFor("anna", 42)}, {"time_based", "0"}});
    run(sent);
    EXPECT_TRUE(sent->succeeded()) << sent->error() << " " << sent->text();
    auto page = engine::Http::post(base + scoreserver::RETRIEVE_PATH,
                                   {{"game_name", GAME}, {"min_rank", "1"}, {"time_based", "0"}});
    run(page);
    EXPECT_TRUE(page->succeeded()) << page->error();
    const auto rows = scorerows::parse(scorerows::removeMarker(page->text()));
    ASSERT_TRUE(rows);
    // The page has ten entries, but parse leaves out the fillers, so only anna's row remains.
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].userName, "anna");
    EXPECT_EQ((*rows)[0].value, 42);
    EXPECT_EQ((*rows)[0].rank, 1);

    engine::Http::reset();
    // `front` outlives the reset of `scores` below, so it has to stop serving before the server it
    // refers to is destroyed.
    front.stop();
    scores.reset();
    std::filesystem::remove(db);
}

}  // namespace
