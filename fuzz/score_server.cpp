// The reference score server's request handling, fed what any client may
// post: the first byte picks the page (submission, table, or a submission
// whose data_string enciphers the rest, so the fuzzer gets past the cipher),
// the rest is the form body as it comes off the wire. Every answer is a
// success or a refusal, and every table page has exactly ten rows.

#include "content/BuildSettings.h"
#include "scores/ScoreCipher.h"
#include "server/ScoreServer.h"

#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
std::unique_ptr<scoreserver::ScoreServer> g_server;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    // In memory: the table grows with the names the fuzzer finds, and a
    // restart starts it empty again.
    g_server = scoreserver::ScoreServer::open(":memory:", &error);
    if (!g_server) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > scoreserver::MAX_BODY_BYTES) {
        return 0;  // the HTTP layer turns away larger bodies before they get here
    }
    const int page = data[0] % 3;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    scoreserver::Fields fields;
    scoreserver::Reply reply;
    if (page == 2) {
        ScoreCipher cipher;
        fields.emplace("data_string", cipher.encryptString(content::build::SCORE_CIPHER_KEY, body));
        fields.emplace("time_based", "0");
        reply = g_server->submit(fields);
    } else {
        httplib::detail::parse_query_text(body, fields);
        reply = page == 0 ? g_server->submit(fields) : g_server->retrieve(fields);
    }
    if (reply.status != 200 && reply.status != 400) {
        std::abort();
    }
    if (page == 1 && reply.status == 200) {
        const auto rows = scorerows::parse(scorerows::removeMarker(reply.body));
        if (!rows || rows->size() > static_cast<std::size_t>(scoreserver::ROWS_PER_PAGE)) {
            std::abort();
        }
    }
    return 0;
}
