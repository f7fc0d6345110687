#include "server/SqliteScoreStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace scoreserver {

namespace {

// The ranking index holds every column a page reads, so a page is a walk
// along the index from its first entry and never touches the table or sorts.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS scores ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  submitted INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores(score DESC, submitted ASC, name ASC);";

constexpr const char* PAGE =
    "SELECT name, score FROM scores ORDER BY score DESC, submitted ASC, name ASC LIMIT ?1 OFFSET ?2";

constexpr const char* KEEP_BEST =
    "INSERT INTO scores(name, score, submitted) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(name) DO UPDATE SET score = excluded.score, submitted = excluded.submitted "
    "WHERE excluded.score > scores.score";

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

}  // namespace

SqliteScoreStore::Connection::~Connection() {
    sqlite3_close(db);
}

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::open(const std::string& path, int connections,
                                                         std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<SqliteScoreStore> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    // Every connection to ":memory:" would be a database of its own.
    const int count = path == ":memory:" ? 1 : std::max(1, connections);
    auto store = std::make_unique<SqliteScoreStore>(path);
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<Connection>();
        // Each connection is used by one thread at a time, so SQLite's own mutex is not needed.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
            return fail("cannot open " + path + ": " + (c->db != nullptr ? sqlite3_errmsg(c->db) : "out of memory"));
        }
        sqlite3_busy_timeout(c->db, 2000);
        if (i == 0) {
            // Write-ahead logging: readers and a writer, of this process or another, do not block each other.
            sqlite3_exec(c->db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            char* message = nullptr;
            if (sqlite3_exec(c->db, SCHEMA, nullptr, nullptr, &message) != SQLITE_OK) {
                const std::string why = message != nullptr ? message : "unknown error";
                sqlite3_free(message);
                return fail("cannot prepare " + path + ": " + why);
            }
        }
        store->_pool.add(std::move(c));
    }
    return store;
}

SqliteScoreStore::~SqliteScoreStore() = default;

StoreResult SqliteScoreStore::keepBest(const std::string& name, int score) {
    auto c = _pool.borrow();
    Statement st(c->db, KEEP_BEST);
    if (!st) {
        return failure(c->db);
    }
    sqlite3_bind_text(st.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.get(), 2, score);
    sqlite3_bind_int64(st.get(), 3, nowMillis());
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
        return failure(c->db);
    }
    return {};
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
