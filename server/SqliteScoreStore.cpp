#include "server/SqliteScoreStore.h"

#include "server/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace scoreserver {

namespace {

constexpr const char* PAGE =
    "SELECT name, score FROM scores ORDER BY score DESC, submitted ASC, name ASC LIMIT ?1 OFFSET ?2";

constexpr const char* KEEP_BEST =
    "INSERT INTO scores(name, score, submitted, verified) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(name) DO UPDATE SET "
    "  verified = CASE WHEN excluded.score > scores.score THEN excluded.verified"
    "                  ELSE max(scores.verified, excluded.verified) END,"
    "  submitted = CASE WHEN excluded.score > scores.score THEN excluded.submitted ELSE scores.submitted END,"
    "  score = max(scores.score, excluded.score) "
    "WHERE excluded.score > scores.score OR (excluded.score = scores.score AND excluded.verified > scores.verified)";

constexpr const char* ENTRY = "SELECT score, verified FROM scores WHERE name = ?1";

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

StoreResult failure(sqlite3* db) {
    const int code = sqlite3_errcode(db);
    // A database locked for longer than the busy timeout is a passing condition.
    const StoreStatus status = code == SQLITE_BUSY || code == SQLITE_LOCKED ? StoreStatus::Unavailable : StoreStatus::Failed;
    return {status, sqlite3_errmsg(db)};
}

// Applies the schema steps the file does not have yet. The write lock is taken
// first, so a second server opening the same file waits, then finds them done.
bool migrate(sqlite3* db, std::string& why) {
    auto exec = [&](const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
            return true;
        }
        why = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    };
    if (!exec("BEGIN IMMEDIATE")) {
        return false;
    }
    int have = 0;
    {
        Statement version(db, "PRAGMA user_version");
        if (version && sqlite3_step(version.get()) == SQLITE_ROW) {
            have = sqlite3_column_int(version.get(), 0);
        }
    }
    for (const SchemaStep& step : schemaSteps()) {
        if (step.version <= have) {
            continue;
        }
        if (!exec(step.sqlite) || !exec("PRAGMA user_version = " + std::to_string(step.version))) {
            why = "step " + std::to_string(step.version) + " (" + step.what + "): " + why;
            exec("ROLLBACK");
            return false;
        }
        std::fprintf(stderr, "skellow-score-server: the database has %s now (schema step %d)\n", step.what,
                     step.version);
    }
    return exec("COMMIT");
}

}  // namespace

SqliteScoreStore::Connection::~Connection() {
    sqlite3_close(db);
}

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::open(const std::string& path, const StoreOptions& options,
                                                         std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SqliteScoreStore> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    // Every connection to ":memory:" would be a database of its own.
    const int count = path == ":memory:" ? 1 : std::max(1, options.connections);
    auto store = std::make_unique<SqliteScoreStore>(path);
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<Connection>();
        // Each connection is used by one thread at a time, so SQLite's own mutex is not needed.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
            return fail("cannot open " + path + ": " + (c->db != nullptr ? sqlite3_errmsg(c->db) : "out of memory"));
        }
        sqlite3_busy_timeout(c->db, std::max(1, options.timeoutMillis));
        if (i == 0) {
            // Write-ahead logging: readers and a writer, of this process or another, do not block each other.
            sqlite3_exec(c->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            std::string why;
            if (!migrate(c->db, why)) {
                return fail("cannot prepare " + path + ": " + why);
            }
        }
        store->_pool.add(std::move(c));
    }
    return store;
}

SqliteScoreStore::~SqliteScoreStore() = default;

StoreResult SqliteScoreStore::keepBest(const std::string& name, int score, bool proven) {
    auto c = _pool.borrow();
    Statement st(c->db, KEEP_BEST);
    if (!st) {
        return failure(c->db);
    }
    sqlite3_bind_text(st.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.get(), 2, score);
    sqlite3_bind_int64(st.get(), 3, nowMillis());
    sqlite3_bind_int(st.get(), 4, proven ? 1 : 0);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        return failure(c->db);
    }
    return {};
}

StoreResult SqliteScoreStore::entry(const std::string& name, bool& found, int& score, bool& proven) {
    found = false;
    auto c = _pool.borrow();
    Statement st(c->db, ENTRY);
    if (!st) {
        return failure(c->db);
    }
    sqlite3_bind_text(st.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int step = sqlite3_step(st.get());
    if (step == SQLITE_ROW) {
        found = true;
        score = sqlite3_column_int(st.get(), 0);
        proven = sqlite3_column_int(st.get(), 1) != 0;
        return {};
    }
    return step == SQLITE_DONE ? StoreResult{} : failure(c->db);
}

StoreResult SqliteScoreStore::page(int minRank, int count, std::vector<Score>& rows) {
    rows.clear();
    auto c = _pool.borrow();
    Statement st(c->db, PAGE);
    if (!st) {
        return failure(c->db);
    }
    sqlite3_bind_int(st.get(), 1, count);
    sqlite3_bind_int(st.get(), 2, minRank - 1);
    int rank = minRank;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st.get())) == SQLITE_ROW) {
        Score s;
        const unsigned char* text = sqlite3_column_text(st.get(), 0);
        s.userName = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        s.value = sqlite3_column_int(st.get(), 1);
        s.rank = rank++;
        rows.push_back(std::move(s));
    }
    if (step != SQLITE_DONE) {
        rows.clear();
        return failure(c->db);
    }
    return {};
}

StoreResult SqliteScoreStore::explainPage(int minRank, std::string& plan) {
    plan.clear();
    auto c = _pool.borrow();
    Statement st(c->db, (std::string("EXPLAIN QUERY PLAN ") + PAGE).c_str());
    if (!st) {
        return failure(c->db);
    }
    sqlite3_bind_int(st.get(), 1, 10);
    sqlite3_bind_int(st.get(), 2, minRank - 1);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const unsigned char* detail = sqlite3_column_text(st.get(), 3);
        plan += detail != nullptr ? reinterpret_cast<const char*>(detail) : "";
        plan += '\n';
    }
    return {};
}

}  // namespace scoreserver
