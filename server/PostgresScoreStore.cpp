#include "server/PostgresScoreStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace scoreserver {

namespace {

// Names compare byte by byte (the "C" collation), as in the SQLite table, and
// the ranking index is in the page's order and holds every column it reads,
// so a page is an index-only range. Several instances may start at once: the
// advisory lock lets one of them create the table while the others wait.
constexpr const char* SCHEMA =
    "SELECT pg_advisory_lock(5188219);"
    "CREATE TABLE IF NOT EXISTS scores ("
    "  name TEXT COLLATE \"C\" PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  submitted BIGINT NOT NULL)"
    "  WITH (autovacuum_vacuum_insert_scale_factor = 0.02, autovacuum_vacuum_scale_factor = 0.02);"
    "CREATE INDEX IF NOT EXISTS scores_rank ON scores (score DESC, submitted ASC, name ASC);"
    "SELECT pg_advisory_unlock(5188219);";

constexpr const char* PAGE =
    "SELECT name, score FROM scores ORDER BY score DESC, submitted ASC, name ASC LIMIT $1 OFFSET $2";

// The database's clock, not the instance's, orders equal scores: every instance agrees on it.
constexpr const char* KEEP_BEST =
    "INSERT INTO scores(name, score, submitted) "
    "VALUES($1, $2, (extract(epoch FROM clock_timestamp()) * 1000)::bigint) "
    "ON CONFLICT(name) DO UPDATE SET score = excluded.score, submitted = excluded.submitted "
    "WHERE excluded.score > scores.score";

// A result that clears itself.
class Result final {
public:
    explicit Result(PGresult* r) : _r(r) {}
    ~Result() { PQclear(_r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    PGresult* get() const { return _r; }

private:
    PGresult* _r = nullptr;
};

pg_conn* connect(const std::string& address) {
    // The address's own settings win over these, which come first.
    // "Already exists, skipping" and the like are not worth a log line.
    const char* keys[] = {"connect_timeout", "application_name", "options", "dbname", nullptr};
    // A statement stuck behind a lock gives its thread back after a few seconds.
    const char* values[] = {"3", "skellow-score-server", "-c client_min_messages=warning -c statement_timeout=5000",
                            address.c_str(), nullptr};
    return PQconnectdbParams(keys, values, 1);
}

std::string message(pg_conn* conn) {
    std::string m = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    // One log line per failure: libpq's messages run over several.
    for (char& c : m) {
        if (c == '\n' || c == '\t') {
            c = ' ';
        }
    }
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) {
        m.pop_back();
    }
    return m;
}

// A failed statement on a connection that is gone, or one the database gave up on
// (a timeout, a shutdown, too many clients: SQLSTATE classes 08, 53 and 57), is
// the database being away for now, not a refusal.
StoreResult failure(pg_conn* conn, const PGresult* r) {
    const char* state = r != nullptr ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string cls = state != nullptr ? std::string(state).substr(0, 2) : "";
    const bool passing = PQstatus(conn) != CONNECTION_OK || cls == "08" || cls == "53" || cls == "57";
    return {passing ? StoreStatus::Unavailable : StoreStatus::Failed, message(conn)};
}

}  // namespace

bool isPostgresAddress(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

PostgresScoreStore::Connection::~Connection() {
    PQfinish(conn);
}

std::unique_ptr<PostgresScoreStore> PostgresScoreStore::open(const std::string& address, int connections,
                                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<PostgresScoreStore> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    auto store = std::make_unique<PostgresScoreStore>(address);
    for (int i = 0; i < std::max(1, connections); ++i) {
        auto c = std::make_unique<Connection>();
        c->conn = connect(address);
        if (PQstatus(c->conn) != CONNECTION_OK) {
            return fail("cannot connect to " + store->describe() + ": " + message(c->conn));
        }
        if (i == 0) {
            Result r(PQexec(c->conn, SCHEMA));
            if (PQresultStatus(r.get()) != PGRES_TUPLES_OK && PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
                return fail("cannot prepare the table in " + store->describe() + ": " + message(c->conn));
            }
        }
        store->_pool.add(std::move(c));
    }
    return store;
}

PostgresScoreStore::~PostgresScoreStore() = default;

std::string PostgresScoreStore::describe() const {
    // The address may carry a password; the start-up line shows where, not who.
    std::string shown = _address;
    const std::size_t scheme = shown.find("://");
    const std::size_t at = shown.find('@', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme != std::string::npos && at != std::string::npos) {
        shown = shown.substr(0, scheme + 3) + shown.substr(at + 1);
    }
    return "PostgreSQL " + shown;
}

bool PostgresScoreStore::ready(Connection& c, std::string& why) {
    if (PQstatus(c.conn) == CONNECTION_OK) {
        return true;
    }
    PQreset(c.conn);
    if (PQstatus(c.conn) == CONNECTION_OK) {
        return true;
    }
    why = message(c.conn);
    return false;
}

StoreResult PostgresScoreStore::keepBest(const std::string& name, int score) {
    auto c = _pool.borrow();
    std::string why;
    if (!ready(*c, why)) {
        return {StoreStatus::Unavailable, why};
    }
    const std::string scoreText = std::to_string(score);
    const char* params[] = {name.c_str(), scoreText.c_str()};
    Result r(PQexecParams(c->conn, KEEP_BEST, 2, nullptr, params, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
        return failure(c->conn, r.get());
    }
    return {};
}

StoreResult PostgresScoreStore::page(int minRank, int count, std::vector<Score>& rows) {
    rows.clear();
    auto c = _pool.borrow();
    std::string why;
    if (!ready(*c, why)) {
        return {StoreStatus::Unavailable, why};
    }
    const std::string limit = std::to_string(count);
    const std::string offset = std::to_string(minRank - 1);
    const char* params[] = {limit.c_str(), offset.c_str()};
    Result r(PQexecParams(c->conn, PAGE, 2, nullptr, params, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        return failure(c->conn, r.get());
    }
    const int n = PQntuples(r.get());
    for (int i = 0; i < n; ++i) {
        Score s;
        s.userName = PQgetvalue(r.get(), i, 0);
        s.value = std::atoi(PQgetvalue(r.get(), i, 1));
        s.rank = minRank + i;
        rows.push_back(std::move(s));
    }
    return {};
}

StoreResult PostgresScoreStore::explainPage(int minRank, std::string& plan) {
    plan.clear();
    auto c = _pool.borrow();
    std::string why;
    if (!ready(*c, why)) {
        return {StoreStatus::Unavailable, why};
    }
    const std::string offset = std::to_string(minRank - 1);
    const char* params[] = {"10", offset.c_str()};
    Result r(PQexecParams(c->conn, (std::string("EXPLAIN ") + PAGE).c_str(), 2, nullptr, params, nullptr, nullptr, 0));
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        return failure(c->conn, r.get());
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        plan += PQgetvalue(r.get(), i, 0);
        plan += '\n';
    }
    return {};
}

}  // namespace scoreserver
