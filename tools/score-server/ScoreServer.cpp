#include "tools/score-server/ScoreServer.h"

#include "content/BuildSettings.h"

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace scoreserver {

namespace {

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  submitted INTEGER NOT NULL)";

Reply bad(const char* why) {
    return {400, std::string("bad request: ") + why};
}

// The single value of a field; false when it is missing or sent twice.
bool single(const Fields& fields, const std::string& name, std::string& out) {
    // The multimap keeps repeats, so "min_rank=1&min_rank=11" counts 2 and is refused instead of
    // one value being picked silently.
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
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// "time_based" is optional; when sent it is a small whole number.
bool timeBasedOk(const Fields& fields) {
    if (fields.count("time_based") == 0) {
        return true;
    }
    std::string v;
    return single(fields, "time_based", v) && allDigits(v, 9);
}

long long nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A prepared statement that finalises itself.
class Statement final {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            _stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return _stmt; }
    explicit operator bool() const { return _stmt != nullptr; }

private:
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

std::unique_ptr<ScoreServer> ScoreServer::open(const std::string& dbPath, std::string* error) {
    auto fail = [&](const std::string& why, sqlite3* db) -> std::unique_ptr<ScoreServer> {
        if (error != nullptr) {
            *error = why;
        }
        sqlite3_close(db);
        return nullptr;
    };
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(dbPath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        return fail("cannot open " + dbPath + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"), db);
    }
    sqlite3_busy_timeout(db, 2000);
    // Write-ahead logging: readers and a writer of other processes do not block each other.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    char* message = nullptr;
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message != nullptr ? message : "unknown error";
        sqlite3_free(message);
        return fail("cannot prepare " + dbPath + ": " + why, db);
    }
    std::unique_ptr<ScoreServer> server(new ScoreServer(db));
    if (!server->_cipher.valid()) {
        if (error != nullptr) {
            *error = "the build's cipher alphabets are not two orders of the same characters";
        }
        return nullptr;
    }
    return server;
}

ScoreServer::ScoreServer(sqlite3* db)
    : _db(db), _key(content::build::SCORE_CIPHER_KEY), _gameIdentifier(content::build::SCORE_GAME_ID) {}

ScoreServer::~ScoreServer() {
    sqlite3_close(_db);
}

bool ScoreServer::decipher(const std::string& dataString, int& score, std::string& name) {
    if (dataString.empty() || dataString.size() > MAX_DATA_STRING) {
        return false;
    }
    // Only characters of the enciphered alphabet can come from the game.
    for (const char c : dataString) {
        if (std::find(_cipher.ar_2.begin(), _cipher.ar_2.end(), c) == _cipher.ar_2.end()) {
            return false;
        }
    }
    const std::string plain = _cipher.decryptString(_key, dataString);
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
    for (const char c : name) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    // Nine digits at most: always an int, never negative.
    if (!allDigits(digits, 9)) {
        return false;
    }
    score = std::stoi(digits);
    return true;
}

bool ScoreServer::store(const std::string& name, int score) {
    Statement st(_db,
                 "INSERT INTO scores(name, score, submitted) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(name) DO UPDATE SET score = excluded.score, submitted = excluded.submitted "
                 "WHERE excluded.score > scores.score");
    if (!st) {
        return false;
    }
    sqlite3_bind_text(st.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.get(), 2, score);
    sqlite3_bind_int64(st.get(), 3, nowMillis());
    return sqlite3_step(st.get()) == SQLITE_DONE;
}

Reply ScoreServer::submit(const Fields& fields) {
    std::string dataString;
    if (!single(fields, "data_string", dataString)) {
        return bad("data_string is missing or repeated");
    }
    if (!timeBasedOk(fields)) {
        return bad("time_based is not a whole number");
    }
    std::lock_guard<std::mutex> lock(_mutex);
    int score = 0;
    std::string name;
    if (!decipher(dataString, score, name)) {
        return bad("data_string does not hold a score, this game and a name");
    }
    if (!store(name, score)) {
        return {500, std::string("could not store: ") + sqlite3_errmsg(_db)};
    }
    return {200, "ok"};
}

std::vector<Score> ScoreServer::page(int minRank, int count) {
    std::vector<Score> rows;
    Statement st(_db, "SELECT name, score FROM scores ORDER BY score DESC, submitted ASC, name ASC "
                      "LIMIT ?1 OFFSET ?2");
    if (!st) {
        return rows;
    }
    sqlite3_bind_int(st.get(), 1, count);
    sqlite3_bind_int(st.get(), 2, minRank - 1);
    int rank = minRank;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        Score s;
        const unsigned char* text = sqlite3_column_text(st.get(), 0);
        s.userName = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        s.value = sqlite3_column_int(st.get(), 1);
        s.rank = rank++;
        rows.push_back(std::move(s));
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
    {
        std::lock_guard<std::mutex> lock(_mutex);
        rows = page(minRank, ROWS_PER_PAGE);
    }
    while (static_cast<int>(rows.size()) < ROWS_PER_PAGE) {
        rows.push_back({std::string(scorerows::EMPTY_NAME), 0, minRank + static_cast<int>(rows.size())});
    }
    return {200, scorerows::format(rows)};
}

void ScoreServer::mount(httplib::Server& server) {
    server.set_payload_max_length(MAX_BODY_BYTES);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    auto answer = [](httplib::Response& res, const Reply& reply) {
        res.status = reply.status;
        res.set_content(reply.body, "text/plain");
    };
    server.Post("/php/submit_score.php", [this, answer](const httplib::Request& req, httplib::Response& res) {
        answer(res, submit(req.params));
    });
    server.Post("/php/retrieve_scores.php", [this, answer](const httplib::Request& req, httplib::Response& res) {
        answer(res, retrieve(req.params));
    });
}

}  // namespace scoreserver
