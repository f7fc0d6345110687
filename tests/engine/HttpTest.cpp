// The HTTP client as game code sees it, over the fake transport: when
// callbacks run, who they run for, what is traced and how failures read.

#include "engine/Http.h"

#include "engine/Trace.h"
#include "engine/platform/FakeHttp.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using engine::Http;
using engine::platform::FakeHttpTransport;

// Http takes ownership of the fake transport, and fake_ is a plain pointer kept for scripting
// answers and reading what was sent. It is usable until TearDown resets Http.
class HttpClient : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto fake = std::make_unique<FakeHttpTransport>();
        // Taken before the move, which leaves the unique_ptr empty.
        fake_ = fake.get();
        Http::setTransport(std::move(fake));
    }
    void TearDown() override {
        Http::reset();
        EngineFixture::TearDown();
    }
    FakeHttpTransport* fake_ = nullptr;
};

// Has to be a Component, because it is passed to Http::get as the owner whose lifetime decides
// whether the callback runs.
class Listener final : public engine::Component {
public:
    int calls = 0;
    std::string lastText;
};

TEST(HttpEncoding, FormFieldsKeepTheirOrderAndAreEscaped) {
    struct Case {
        engine::HttpFields fields;
        std::string body;
    };
    // The z-before-a case shows that fields are not sorted. A space becomes +, so a real plus must
    // become %2B to stay distinct, and the two UTF-8 bytes of one letter are escaped separately.
    const Case cases[] = {
        {{{"data_string", "abc"}, {"time_based", "0"}}, "data_string=abc&time_based=0"},
        {{{"z", "1"}, {"a", "2"}}, "z=1&a=2"},
        {{{"name", "bob smith"}}, "name=bob+smith"},
        {{{"q", "a&b=c/d?e%f+g"}}, "q=a%26b%3Dc%2Fd%3Fe%25f%2Bg"},
        {{{"keep", "Az09-._~"}}, "keep=Az09-._~"},
        {{{"utf8", "\xc3\xa9"}}, "utf8=%C3%A9"},
        {{{"empty", ""}}, "empty="},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Http::formEncode(c.fields), c.body);
    }
}

TEST_F(HttpClient, PostSendsTheEncodedFormAsOneRequest) {
    fake_->answer("POST", "http://scores.test/post", {200, "ok"});
    auto r = Http::post("http://scores.test/post", {{"game_name", "edj"}, {"min_rank", "11"}, {"time_based", "0"}});
    // The request is with the transport as soon as post() returns, before any frame; the reply is
    // taken in at the next step.
    ASSERT_EQ(fake_->requests().size(), 1u);
    const auto& sent = fake_->requests()[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, "http://scores.test/post");
    EXPECT_EQ(sent.body, "game_name=edj&min_rank=11&time_based=0");
    EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
    EXPECT_FALSE(r->isDone());
    step();
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->text(), "ok");
}

TEST_F(HttpClient, RequestFinishesAfterItsDelayInFrames) {
    // A delay of 3 means three frames with nothing and completion on the fourth. The answer is
    // registered without a query, yet serves the request for ?t=123.
    fake_->answer("GET", "http://cfg.test/ads.xml", {200, "<ads/>", 3});
    int calls = 0;
    auto r = Http::get("http://cfg.test/ads.xml?t=123", [&calls](const engine::HttpRequest&) { ++calls; });
    for (int frame = 0; frame < 3; ++frame) {
        step();
        EXPECT_FALSE(r->isDone()) << "frame " << frame;
    }
    step();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "<ads/>");
    EXPECT_EQ(calls, 1);
    // Further frames must not run the callback again.
    step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Http::pending(), 0u);
}

TEST_F(HttpClient, FailuresReadAsErrorsWithTheirStatus) {
    struct Case {
        FakeHttpTransport::Reply reply;
        int status;
        std::string error;
        std::string body;
    };
    // An empty error is the mark of success, for 204 without a body as well. HTTP failures keep
    // status and body, while a transport failure has status 0 and its own text.
    const Case cases[] = {
        {{200, "fine"}, 200, "", "fine"},
        {{204, ""}, 204, "", ""},
        {{500, "oops"}, 500, "HTTP 500", "oops"},
        {{404, ""}, 404, "HTTP 404", ""},
        {FakeHttpTransport::Reply::failure("Timeout was reached"), 0, "Timeout was reached", ""},
    };
    for (const Case& c : cases) {
        // The URL is the same in each round, so a new answer has to replace the one before it.
        fake_->answer("GET", "http://x.test/", c.reply);
        auto r = Http::get("http://x.test/");
        step();
        ASSERT_TRUE(r->isDone());
        EXPECT_EQ(r->status(), c.status);
        EXPECT_EQ(r->error(), c.error);
        EXPECT_EQ(r->text(), c.body);
        EXPECT_EQ(r->succeeded(), c.error.empty());
    }
}

TEST_F(HttpClient, NoServerIsAnErrorNotACrash) {
    // No answer was registered for this address, which the fake treats as an unreachable server.
    auto r = Http::get("http://nowhere.test/");
    step();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->status(), 0);
    EXPECT_FALSE(r->error().empty());
}

TEST_F(HttpClient, CallbackSkipsAnOwnerDestroyedMeanwhile) {
    // The delay of 2 keeps both requests in flight over the first step, so the owner is destroyed
    // between the sending and the reply.
    fake_->answer("GET", "http://x.test/", {200, "late", 2});
    engine::GameObject& kept = scene().createObject("kept");
    engine::GameObject& gone = scene().createObject("gone");
    Listener& keptListener = kept.addComponent<Listener>();
    Listener& goneListener = gone.addComponent<Listener>();
    // Counted outside the listener, which no longer exists when the count is checked.
    int goneCalls = 0;
    Http::get("http://x.test/", keptListener, [&keptListener](const engine::HttpRequest& r) {
        ++keptListener.calls;
        keptListener.lastText = r.text();
    });
    Http::get("http://x.test/", goneListener, [&goneCalls](const engine::HttpRequest&) { ++goneCalls; });
    step();
    scene().destroy(gone);
    step(3);
    EXPECT_EQ(keptListener.calls, 1);
    EXPECT_EQ(keptListener.lastText, "late");
    EXPECT_EQ(goneCalls, 0);
}

TEST_F(HttpClient, CancelledRequestNeverCallsBack) {
    fake_->answer("GET", "http://x.test/", {200, "x", 1});
    int calls = 0;
    auto r = Http::get("http://x.test/", [&calls](const engine::HttpRequest&) { ++calls; });
    Http::cancel(r);
    step(3);
    EXPECT_EQ(calls, 0);
    // Cancelling does not mark the request as done, so code that waits for isDone() alone would
    // wait for ever on a cancelled one.
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(fake_->inFlight(), 0u);
}

TEST_F(HttpClient, CallbackMayStartTheNextRequest) {
    fake_->answer("GET", "http://x.test/a", {200, "a"});
    fake_->answer("GET", "http://x.test/b", {200, "b"});
    std::string got;
    Http::get("http://x.test/a", [&got](const engine::HttpRequest& r) {
        got += r.text();
        // Starts a request while the client is still delivering the first, so its list of requests
        // must bear being added to at that moment. Three steps leave room for both replies.
        Http::get("http://x.test/b", [&got](const engine::HttpRequest& next) { got += next.text(); });
    });
    step(3);
    EXPECT_EQ(got, "ab");
}

TEST_F(HttpClient, EveryFinishedRequestIsTracedWithoutItsBody) {
    const std::string path = ::testing::TempDir() + "/http-trace.jsonl";
    ASSERT_TRUE(engine::Trace::open(path));
    fake_->answer("GET", "http://cfg.test/ads.xml", {200, "<ads/>"});
    fake_->answer("POST", "http://scores.test/php/submit_score.php", {500, ""});
    Http::get("http://cfg.test/ads.xml?t=7");
    Http::post("http://scores.test/php/submit_score.php", {{"data_string", "secretcipher"}});
    // Has no registered answer, so it gives the failed entry with status 0.
    Http::get("http://down.test/");
    step();
    // Closed before reading, so that all the lines are in the file.
    engine::Trace::close();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::remove(path.c_str());
    // The brace right after the status is part of the search: it shows that the entry ends there
    // and no body follows.
    EXPECT_NE(text.find(R"("event":"http","method":"GET","url":"http://cfg.test/ads.xml?t=7","status":200})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("event":"http","method":"POST","url":"http://scores.test/php/submit_score.php","status":500})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("event":"http","method":"GET","url":"http://down.test/","status":0})"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("secretcipher"), std::string::npos);
}

}  // namespace

TEST_F(HttpClient, HeldRequestsStartInOrderWhenLetGoAndCancelledOnesNever) {
    fake_->answer("GET", "http://cfg.test/a", {200, "a"});
    fake_->answer("GET", "http://cfg.test/c", {200, "c"});
    Http::hold(true);
    auto a = Http::get("http://cfg.test/a");
    auto b = Http::get("http://cfg.test/b");
    auto c = Http::get("http://cfg.test/c");
    // Cancelled while still held, so b is dropped from the queue and the transport must not hear
    // of it. The two left are what pending() counts.
    Http::cancel(b);
    EXPECT_TRUE(fake_->requests().empty()) << "nothing reaches the transport while held";
    EXPECT_EQ(Http::pending(), 2u);
    step(3);
    EXPECT_FALSE(a->isDone());
    // Letting go sends the waiting requests at once, in the order they were made; no frame is
    // needed before the transport has them.
    Http::hold(false);
    ASSERT_EQ(fake_->requests().size(), 2u);
    EXPECT_EQ(fake_->requests()[0].url, "http://cfg.test/a");
    EXPECT_EQ(fake_->requests()[1].url, "http://cfg.test/c");
    step();
    EXPECT_EQ(a->text(), "a");
    EXPECT_EQ(c->text(), "c");
    EXPECT_FALSE(b->isDone());
    EXPECT_EQ(Http::pending(), 0u);
}

TEST_F(HttpClient, HeldRequestsAreDroppedWhenLetGoWithoutStarting) {
    Http::hold(true);
    auto a = Http::get("http://cfg.test/a");
    // The second argument false throws the held requests away instead of starting them.
    Http::hold(false, false);
    EXPECT_TRUE(fake_->requests().empty());
    EXPECT_EQ(Http::pending(), 0u);
    // And later requests go straight out again.
    fake_->answer("GET", "http://cfg.test/a", {200, "a"});
    auto again = Http::get("http://cfg.test/a");
    // The transport had received nothing before, so a count of one shows that the new request went
    // out without a step and the dropped one did not come along.
    EXPECT_EQ(fake_->requests().size(), 1u);
}
