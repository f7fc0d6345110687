// The server's request reader against heads a proxy might read otherwise, and
// bodies sent whole, in pieces, chunked and pipelined.

#include "server/RequestReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using scoreserver::RequestReader;
using Step = RequestReader::Step;

constexpr std::size_t CAP = 64;

// Feeds `bytes` one piece of `piece` bytes at a time; the steps that are not NeedMore, in order.
std::vector<Step> readAll(RequestReader& reader, const std::string& bytes, std::size_t piece) {
    std::vector<Step> steps;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece));
        for (Step step = reader.next(); step != Step::NeedMore; step = reader.next()) {
            steps.push_back(step);
            if (step == Step::Refused) {
                return steps;
            }
        }
    }
    return steps;
}

struct Refused {
    const char* what;
    std::string head;
    int status;
};

TEST(RequestReader, RefusesWhatCannotBeReadForSure) {
    const std::string line = "POST /scores HTTP/1.1\r\nHost: x\r\n";
    const std::vector<Refused> cases = {
        {"a negative length", line + "Content-Length: -1\r\n\r\n", 400},
        {"a signed length", line + "Content-Length: +36\r\n\r\n", 400},
        {"a length in words", line + "Content-Length: abc\r\n\r\n", 400},
        {"a length in hexadecimal", line + "Content-Length: 0x24\r\n\r\n", 400},
        {"two lengths in one field", line + "Content-Length: 36, 36\r\n\r\n", 400},
        {"two length fields", line + "Content-Length: 3\r\nContent-Length: 3\r\n\r\n", 400},
        {"a length and a coding", line + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"a coding other than chunked", line + "Transfer-Encoding: gzip, chunked\r\n\r\n", 400},
        {"a chunked body in HTTP/1.0", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"a length over the cap", line + "Content-Length: 65\r\n\r\n", 413},
        {"a length with twenty digits", line + "Content-Length: 12345678901234567890\r\n\r\n", 413},
        {"a folded field", line + "X-A: 1\r\n  2\r\n\r\n", 400},
        {"a space before the colon", line + "Content-Length : 3\r\n\r\n", 400},
        {"a bare carriage return", line + "X-A: 1\r2\r\n\r\n", 400},
        {"a control byte in a value", line + "X-A: 1\x01\r\n\r\n", 400},
        {"a request line with two spaces", "POST  /scores HTTP/1.1\r\n\r\n", 400},
        {"a target that is no path", "POST scores HTTP/1.1\r\n\r\n", 400},
        {"a broken escape in the path", "POST /sc%zzores HTTP/1.1\r\n\r\n", 400},
        {"another HTTP version", "POST /scores HTTP/2.0\r\n\r\n", 505},
        {"no HTTP at all", "POST /scores SMTP\r\n\r\n", 400},
        {"a head over its cap", line + "X-A: " + std::string(RequestReader::MAX_HEAD_BYTES, 'a') + "\r\n\r\n", 431},
        {"a chunk over the cap", line + "Transfer-Encoding: chunked\r\n\r\n41\r\n", 413},
        {"a chunk size that is no number", line + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"a chunk longer than its size", line + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", 400},
    };
    for (const Refused& c : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.head.size()}) {
            RequestReader reader(CAP);
            const std::vector<Step> steps = readAll(reader, c.head + "abc", piece);
            ASSERT_EQ(steps, std::vector<Step>{Step::Refused}) << c.what << ", in pieces of " << piece;
            EXPECT_EQ(reader.refusal().status, c.status) << c.what;
            // Nothing behind a refusal is ever read as a request.
            reader.feed("GET / HTTP/1.1\r\n\r\n");
            EXPECT_EQ(reader.next(), Step::Refused) << c.what;
        }
    }
}

TEST(RequestReader, ReadsBodiesWholeInPiecesChunkedAndPipelined) {
    const std::string withLength = "POST /scores?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello";
    const std::string chunked =
        "POST /sc%6Fres HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n3;ext=1\r\nhel\r\n2\nlo\r\n0\r\nX-T: 1\r\n\r\n";
    const std::string closing = "\r\nGET /table HTTP/1.0\r\n\r\n";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{1000}}) {
        RequestReader reader(CAP);
        std::vector<scoreserver::HttpRequest> got;
        const std::string all = withLength + chunked + closing;
        for (std::size_t at = 0; at < all.size(); at += piece) {
            reader.feed(std::string_view(all).substr(at, piece));
            for (Step step = reader.next(); step != Step::NeedMore; step = reader.next()) {
                ASSERT_EQ(step, Step::Request) << reader.refusal().reason;
                got.push_back(reader.request());
            }
        }
        ASSERT_EQ(got.size(), 3u) << "in pieces of " << piece;
        EXPECT_EQ(got[0].path, "/scores");
        EXPECT_EQ(got[0].body, "hello");
        EXPECT_TRUE(got[0].keepAlive);
        EXPECT_EQ(got[1].path, "/scores");
        EXPECT_EQ(got[1].body, "hello");
        EXPECT_EQ(got[2].method, "GET");
        EXPECT_TRUE(got[2].body.empty());
        EXPECT_FALSE(got[2].keepAlive) << "HTTP/1.0 closes unless it asks otherwise";
    }
}

TEST(RequestReader, SaysContinueOnlyWhileTheClientWaitsForIt) {
    RequestReader reader(CAP);
    reader.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    EXPECT_EQ(reader.next(), Step::NeedMore);
    EXPECT_TRUE(reader.wantsContinue());
    reader.continueAnswered();
    EXPECT_FALSE(reader.wantsContinue());
    reader.feed("ok");
    EXPECT_EQ(reader.next(), Step::Request);
    EXPECT_EQ(reader.request().body, "ok");
}

}  // namespace
