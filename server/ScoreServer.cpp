#include "server/ScoreServer.h"

#include "content/BuildSettings.h"
#include "scores/ScoreCipher.h"

#include <algorithm>
#include <cstdio>

namespace scoreserver {

namespace {

Reply bad(const char* why) {
    return {400, std::string("bad request: ") + why};
}

// The database is away for now: the client may come back later.
Reply unavailable(const StoreResult& r) {
    std::fprintf(stderr, "skellow-score-server: the database is unavailable: %s\n", r.error.c_str());
    return {503, "the score table is unavailable, try again later"};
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

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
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

std::unique_ptr<ScoreServer> ScoreServer::open(const std::string& db, std::string* error, int connections) {
    if (!ScoreCipher().valid()) {
        if (error != nullptr) {
            *error = "the build's cipher alphabets are not two orders of the same characters";
        }
        return nullptr;
    }
    auto store = openScoreStore(db, connections, error);
    if (!store) {
        return nullptr;
    }
    return std::make_unique<ScoreServer>(std::move(store));
}

ScoreServer::ScoreServer(std::unique_ptr<ScoreStore> store)
    : _store(std::move(store)), _key(content::build::SCORE_CIPHER_KEY), _gameIdentifier(content::build::SCORE_GAME_ID) {}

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
    // Nine digits at most: always an int, never negative.
    if (!allDigits(digits, 9)) {
        return false;
    }
    score = std::stoi(digits);
    return true;
}

Reply ScoreServer::submit(const Fields& fields) {
    std::string dataString;
    if (!single(fields, "data_string", dataString)) {
        return bad("data_string is missing or repeated");
    }
    if (!timeBasedOk(fields)) {
        return bad("time_based is not a whole number");
    }
    int score = 0;
    std::string name;
    if (!decipher(dataString, score, name)) {
        return bad("data_string does not hold a score, this game and a name");
    }
    const StoreResult r = _store->keepBest(name, score);
    if (r.status == StoreStatus::Unavailable) {
        return unavailable(r);
    }
    if (!r.ok()) {
        return storeFailed(r);
    }
    return {200, "ok"};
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
    const StoreResult r = _store->page(minRank, ROWS_PER_PAGE, rows);
    if (r.status == StoreStatus::Unavailable) {
        return unavailable(r);
    }
    if (!r.ok()) {
        return storeFailed(r);
    }
    while (static_cast<int>(rows.size()) < ROWS_PER_PAGE) {
        rows.push_back({std::string(scorerows::EMPTY_NAME), 0, minRank + static_cast<int>(rows.size())});
    }
    return {200, scorerows::format(rows)};
}

Reply ScoreServer::handle(const std::string& method, const std::string& path, const std::string& body) {
    const bool known = path == SUBMIT_PATH || path == RETRIEVE_PATH;
    if (!known) {
        return {404, "not found"};
    }
    if (method != "POST") {
        return {405, "only POST is served here"};
    }
    const Fields fields = parseForm(body);
    return path == SUBMIT_PATH ? submit(fields) : retrieve(fields);
}

}  // namespace scoreserver
