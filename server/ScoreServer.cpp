#include "server/ScoreServer.h"

#include "content/BuildSettings.h"
#include "scores/ScoreCipher.h"
#include "server/RequestReader.h"

#include <algorithm>
#include <cstdio>
#include <future>

namespace scoreserver {

namespace {

Reply bad(const char* why) {
    return {400, std::string("bad request: ") + why};
}

// The database is away for now: the client may come back later. The outage
// is logged by the server's Outage, once, not by every request it turns away.
Reply unavailable(int retryAfterSeconds) {
    return {503, "the score table is unavailable, try again later", retryAfterSeconds};
}

// The replay's text may be as long as base64url makes a file of this size.
constexpr std::size_t MAX_REPLAY_BYTES = 256 * 1024;
constexpr std::size_t MAX_REPLAY_TEXT = (MAX_REPLAY_BYTES * 4 + 2) / 3;

Reply refusedNoMatch(const std::string& why) {
    return {403, std::string(REFUSED_NO_MATCH) + ": " + why};
}

Reply storeFailed(const StoreResult& r) {
    std::fprintf(stderr, "skellow-score-server: the database refused a statement: %s\n", r.error.c_str());
    return {500, "the score table could not be read or written"};
}

// The single value of a field; false when it is missing or sent twice.
bool single(const Fields& fields, const std::string& name, std::string& out) {
    if (fields.count(name) != 1) {
        return false;
    }
    out = fields.find(name)->second;
    return true;
}

bool allDigits(const std::string& s, std::size_t maxLength) {
    if (s.empty() || s.size() > maxLength) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "time_based" is optional; when sent it is a small whole number.
bool timeBasedOk(const Fields& fields) {
    if (fields.count("time_based") == 0) {
        return true;
    }
    std::string v;
    return single(fields, "time_based", v) && allDigits(v, 9);
}

std::string formDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(c);  // a stray "%" stays as it is
        }
    }
    return out;
}

}  // namespace

Fields parseForm(const std::string& body) {
    Fields fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos) {
                fields.emplace(formDecode(pair), "");
            } else {
                fields.emplace(formDecode(pair.substr(0, eq)), formDecode(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return fields;
}

std::size_t bodyCap(const std::string& path) {
    return path == SUBMIT_PATH ? MAX_SUBMIT_BODY_BYTES : MAX_BODY_BYTES;
}

bool parseVerifyMode(const std::string& text, VerifyMode& mode) {
    if (text == "off") {
        mode = VerifyMode::Off;
    } else if (text == "mark") {
        mode = VerifyMode::Mark;
    } else if (text == "require") {
        mode = VerifyMode::Require;
    } else {
        return false;
    }
    return true;
}

std::unique_ptr<ScoreServer> ScoreServer::open(const std::string& db, std::string* error, const ServerOptions& options) {
    if (!ScoreCipher().valid()) {
        if (error != nullptr) {
            *error = "the build's cipher alphabets are not two orders of the same characters";
        }
        return nullptr;
    }
    auto store = openScoreStore(db, options.store, error);
    if (!store) {
        return nullptr;
    }
    return std::make_unique<ScoreServer>(std::move(store), options);
}

ScoreServer::ScoreServer(std::unique_ptr<ScoreStore> store, const ServerOptions& options)
    : _store(std::move(store)),
      _outage(options.outage, options.log),
      _limiter(options.submitsPerMinute, options.submitBurst),
      _key(content::build::SCORE_CIPHER_KEY),
      _gameIdentifier(content::build::SCORE_GAME_ID),
      _verify(options.verify),
      _checker(options.checker) {}

template <typename Statement>
bool ScoreServer::reach(Statement&& statement, Reply& reply) {
    const Outage::Admission admission = _outage.admit();
    if (!admission.go) {
        reply = unavailable(admission.retryAfterSeconds);
        return false;
    }
    const StoreResult r = statement();
    if (r.status == StoreStatus::Unavailable) {
        reply = unavailable(_outage.failed(admission, r.error));
        return false;
    }
    // The database answered, even when it refused the statement: it is there.
    _outage.succeeded();
    if (!r.ok()) {
        reply = storeFailed(r);
        return false;
    }
    return true;
}

bool ScoreServer::decipher(const std::string& dataString, int& score, std::string& name) const {
    if (dataString.empty() || dataString.size() > MAX_DATA_STRING) {
        return false;
    }
    // The cipher keeps running state, so every request has one of its own.
    ScoreCipher cipher;
    // Only characters of the enciphered alphabet can come from the game.
    for (const char c : dataString) {
        if (std::find(cipher.ar_2.begin(), cipher.ar_2.end(), c) == cipher.ar_2.end()) {
            return false;
        }
    }
    const std::string plain = cipher.decryptString(_key, dataString);
    const std::size_t bar = plain.find('_');
    if (bar == std::string::npos) {
        return false;
    }
    const std::string digits = plain.substr(0, bar);
    const std::string rest = plain.substr(bar + 1);
    const std::string prefix = _gameIdentifier + "_";
    if (rest.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    name = rest.substr(prefix.size());
    if (name.empty() || name.size() > MAX_NAME) {
        return false;
    }
    if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return false;
    }
    // Whole and never negative, up to the best score the game can reach.
    if (!allDigits(digits, 10) || std::stoll(digits) > MAX_SCORE) {
        return false;
    }
    score = static_cast<int>(std::stoll(digits));
    return true;
}

Reply ScoreServer::submit(const Fields& fields, const std::string& client) {
    auto promise = std::make_shared<std::promise<Reply>>();
    std::future<Reply> later = promise->get_future();
    if (std::optional<Reply> now = submitAsync(fields, client, [promise](Reply r) { promise->set_value(std::move(r)); })) {
        return *now;
    }
    return later.get();
}

std::optional<Reply> ScoreServer::submitAsync(const Fields& fields, const std::string& client,
                                              std::function<void(Reply)> later) {
    std::string dataString;
    if (!single(fields, "data_string", dataString)) {
        return bad("data_string is missing or repeated");
    }
    if (!timeBasedOk(fields)) {
        return bad("time_based is not a whole number");
    }
    if (fields.count("replay") > 1) {
        return bad("replay is repeated");
    }
    int score = 0;
    std::string name;
    if (!decipher(dataString, score, name)) {
        return bad("data_string does not hold a score, this game and a name");
    }
    // The table marks its empty rows with this name, and the game skips such rows.
    if (name == scorerows::EMPTY_NAME) {
        return bad("the name \"n\" marks an empty row of the table");
    }
    int wait = 0;
    if (!client.empty() && !_limiter.take(client, wait)) {
        return Reply{429, "too many submissions from this address, try again later", wait};
    }
    // An old game sends no replay; a server that does not check ignores one.
    const auto replay = fields.find("replay");
    if (_verify == VerifyMode::Off || replay == fields.end()) {
        return settle(name, score, nullptr);
    }
    if (replay->second.size() > MAX_REPLAY_TEXT) {
        verifywire::Verdict v;
        v.kind = verifywire::Kind::DoesNotMatch;
        v.why = "the replay is larger than " + std::to_string(MAX_REPLAY_BYTES / 1024) + " KB";
        return settle(name, score, &v);
    }
    if (!_checker) {
        verifywire::Verdict v;
        v.why = "this server has no replay checkers";
        return settle(name, score, &v);
    }
    const bool queued = _checker->check(replay->second, [this, name, score, later](const verifywire::Verdict& v) {
        later(settle(name, score, &v));
    });
    if (!queued) {
        return Reply{503, "every replay checker is busy, try again later", 5};
    }
    return std::nullopt;
}

Reply ScoreServer::settle(const std::string& name, int score, const verifywire::Verdict* verdict) {
    using verifywire::Kind;
    const bool proven = verdict != nullptr && verdict->kind == Kind::Proven && verdict->score >= score;
    if (_verify == VerifyMode::Require && !proven) {
        if (verdict == nullptr) {
            return refusedNoMatch("no replay came with the score");
        }
        switch (verdict->kind) {
        case Kind::Proven:
            return refusedNoMatch("the replay reaches " + std::to_string(verdict->score) + ", not " +
                                  std::to_string(score));
        case Kind::OtherVersion: return {403, std::string(REFUSED_OTHER_VERSION) + ": " + verdict->why};
        case Kind::DoesNotMatch: return refusedNoMatch(verdict->why);
        case Kind::Unchecked: break;
        }
        return {503, "the replay could not be checked now (" + verdict->why + "), try again later", 5};
    }
    Reply reply{200, "ok"};
    reach([&] { return _store->keepBest(name, score, proven); }, reply);
    return reply;
}


std::vector<Score> ScoreServer::page(int minRank, int count) {
    std::vector<Score> rows;
    if (!_store->page(minRank, count, rows).ok()) {
        rows.clear();
    }
    return rows;
}

Reply ScoreServer::retrieve(const Fields& fields) {
    std::string game;
    std::string minRankText;
    if (!single(fields, "game_name", game) || game != _gameIdentifier) {
        return bad("game_name is not this game");
    }
    if (!single(fields, "min_rank", minRankText) || !allDigits(minRankText, 7)) {
        return bad("min_rank is not a rank");
    }
    const int minRank = std::stoi(minRankText);
    if (minRank < 1 || minRank > MAX_MIN_RANK) {
        return bad("min_rank is out of range");
    }
    if (!timeBasedOk(fields)) {
        return bad("time_based is not a whole number");
    }
    std::vector<Score> rows;
    Reply reply;
    if (!reach([&] { return _store->page(minRank, ROWS_PER_PAGE, rows); }, reply)) {
        return reply;
    }
    while (static_cast<int>(rows.size()) < ROWS_PER_PAGE) {
        rows.push_back({std::string(scorerows::EMPTY_NAME), 0, minRank + static_cast<int>(rows.size())});
    }
    return {200, scorerows::format(rows)};
}

Reply ScoreServer::handle(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& client) {
    const bool known = path == SUBMIT_PATH || path == RETRIEVE_PATH;
    if (!known) {
        return {404, "not found"};
    }
    if (method != "POST") {
        return {405, "only POST is served here"};
    }
    const Fields fields = parseForm(body);
    return path == SUBMIT_PATH ? submit(fields, client) : retrieve(fields);
}

std::optional<Reply> ScoreServer::handleAsync(const std::string& method, const std::string& path,
                                              const std::string& body, const std::string& client,
                                              std::function<void(Reply)> later) {
    if (method == "POST" && path == SUBMIT_PATH) {
        return submitAsync(parseForm(body), client, std::move(later));
    }
    return handle(method, path, body, client);
}

}  // namespace scoreserver
