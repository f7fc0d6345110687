#include "server/PostgresScoreStore.h"

#include "server/Schema.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace scoreserver {

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// Taken by every instance that prepares the table, for as long as it does.
constexpr const char* SCHEMA_LOCK = "5188219";
// Preparing the table may wait for another instance and build an index over
// every row: it has longer than a request.
constexpr int SCHEMA_MILLIS = 60000;
// Opening the connections at start-up may take longer than a request, too.
constexpr int START_MILLIS = 10000;

constexpr const char* PAGE =
    "SELECT name, score FROM scores ORDER BY score DESC, submitted ASC, name ASC LIMIT $1 OFFSET $2";

// The database's clock, not the instance's, orders equal scores: every instance agrees on it.
constexpr const char* KEEP_BEST =
    "INSERT INTO scores(name, score, submitted, verified) "
    "VALUES($1, $2, (extract(epoch FROM clock_timestamp()) * 1000)::bigint, $3::smallint) "
    "ON CONFLICT(name) DO UPDATE SET "
    "  verified = CASE WHEN excluded.score > scores.score THEN excluded.verified"
    "                  ELSE GREATEST(scores.verified, excluded.verified) END,"
    "  submitted = CASE WHEN excluded.score > scores.score THEN excluded.submitted ELSE scores.submitted END,"
    "  score = GREATEST(scores.score, excluded.score) "
    "WHERE excluded.score > scores.score OR (excluded.score = scores.score AND excluded.verified > scores.verified)";

constexpr const char* ENTRY = "SELECT score, verified FROM scores WHERE name = $1";

// A result that clears itself.
class Result final {
public:
    Result() = default;
    explicit Result(PGresult* r) : _r(r) {}
    ~Result() { PQclear(_r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    void reset(PGresult* r) {
        PQclear(_r);
        _r = r;
    }
    PGresult* get() const { return _r; }
    ExecStatusType status() const { return PQresultStatus(_r); }

private:
    PGresult* _r = nullptr;
};

int millisLeft(Deadline deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// Waits until the socket is ready for `events`; false when the deadline passes first.
bool waitFor(int fd, short events, Deadline deadline) {
    for (;;) {
        const int left = millisLeft(deadline);
        if (left <= 0) {
            return false;
        }
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, left);
        if (n > 0) {
            return true;
        }
        if (n == 0) {
            return false;
        }
        if (errno != EINTR) {
            return true;  // libpq's next call finds the fault and says what it is
        }
    }
}

std::string oneLine(std::string m) {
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

std::string message(const pg_conn* conn) {
    return oneLine(conn != nullptr ? PQerrorMessage(conn) : "out of memory");
}

std::string noAnswer(int millis) {
    return "the database did not answer within " + std::to_string(millis) + " ms";
}

// Opens a connection without waiting past `deadline`. libpq's own settings
// come first and the address's own win over them; the keepalives and the TCP
// user timeout let the system notice a database host that has gone silent,
// and the statement timeout lets the database give up on a statement stuck
// behind a lock before the server gives up on it.
pg_conn* connectWithin(const std::string& address, int timeoutMillis, Deadline deadline, std::string& why) {
    const std::string seconds = std::to_string(std::max(2, (timeoutMillis + 999) / 1000));
    const std::string millis = std::to_string(timeoutMillis);
    // "Already exists, skipping" and the like are not worth a log line.
    const std::string options = "-c client_min_messages=warning -c statement_timeout=" + millis;
    const char* keys[] = {"connect_timeout", "application_name",   "options",          "keepalives",
                          "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                          "dbname",          nullptr};
    const char* values[] = {seconds.c_str(), "skellow-score-server", options.c_str(), "1", "5", "1", "3",
                            millis.c_str(),  address.c_str(),       nullptr};
    pg_conn* c = PQconnectStartParams(keys, values, 1);
    if (c == nullptr || PQstatus(c) == CONNECTION_BAD) {
        why = message(c);
        PQfinish(c);
        return nullptr;
    }
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (step != PGRES_POLLING_OK) {
        if (step == PGRES_POLLING_FAILED) {
            why = message(c);
            PQfinish(c);
            return nullptr;
        }
        if (!waitFor(PQsocket(c), step == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
            why = noAnswer(timeoutMillis) + " when connecting";
            PQfinish(c);
            return nullptr;
        }
        step = PQconnectPoll(c);
    }
    // From here every wait is the server's own, with its deadline.
    PQsetnonblocking(c, 1);
    return c;
}

// True when the database closed this idle connection (a restart, an
// administrator, a proxy): nothing should be sent on it.
bool closedWhileIdle(pg_conn* conn) {
    pollfd p{PQsocket(conn), static_cast<short>(POLLIN | POLLRDHUP), 0};
    if (::poll(&p, 1, 0) <= 0) {
        return false;
    }
    if ((p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return true;
    }
    // An idle connection has nothing to read but a farewell or a notice.
    return PQconsumeInput(conn) == 0 || PQstatus(conn) != CONNECTION_OK;
}

// Sends one statement (several, separated by ";", when there are no
// parameters) and waits for its results until `deadline`. The result kept is
// the first that failed, or else the last. `timedOut` says the database did
// not answer in time; the connection is then of no further use.
bool execWithin(pg_conn* conn, const char* sql, int count, const char* const* params, Deadline deadline,
                Result& out, bool& timedOut) {
    timedOut = false;
    out.reset(nullptr);
    const int sent = params == nullptr ? PQsendQuery(conn, sql)
                                       : PQsendQueryParams(conn, sql, count, nullptr, params, nullptr, nullptr, 0);
    if (sent == 0) {
        return false;
    }
    const int fd = PQsocket(conn);
    for (int flushed = PQflush(conn); flushed != 0; flushed = PQflush(conn)) {
        if (flushed < 0) {
            return false;
        }
        if (!waitFor(fd, POLLIN | POLLOUT, deadline)) {
            timedOut = true;
            return false;
        }
        if (PQconsumeInput(conn) == 0) {
            return false;
        }
    }
    bool failed = false;
    for (;;) {
        while (PQisBusy(conn) != 0) {
            if (!waitFor(fd, POLLIN, deadline)) {
                timedOut = true;
                return false;
            }
            if (PQconsumeInput(conn) == 0) {
                return false;
            }
        }
        PGresult* r = PQgetResult(conn);
        if (r == nullptr) {
            break;
        }
        const ExecStatusType s = PQresultStatus(r);
        const bool bad = s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK;
        if (failed) {
            PQclear(r);  // the first failure is the one worth telling
        } else {
            out.reset(r);
            failed = bad;
        }
    }
    return out.get() != nullptr && !failed;
}

// A failed statement on a connection that is gone, or one the database gave up on
// (a timeout, a shutdown, too many clients: SQLSTATE classes 08, 53 and 57), is
// the database being away for now, not a refusal.
StoreResult failure(pg_conn* conn, const PGresult* r, bool timedOut, int timeoutMillis) {
    if (timedOut) {
        return {StoreStatus::Unavailable, noAnswer(timeoutMillis)};
    }
    const char* state = r != nullptr ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const std::string cls = state != nullptr ? std::string(state).substr(0, 2) : "";
    const bool passing = r == nullptr || PQstatus(conn) != CONNECTION_OK || cls == "08" || cls == "53" || cls == "57";
    std::string why = r != nullptr && PQresultErrorMessage(r)[0] != '\0' ? oneLine(PQresultErrorMessage(r))
                                                                        : message(conn);
    return {passing ? StoreStatus::Unavailable : StoreStatus::Failed, why};
}

}  // namespace

bool isPostgresAddress(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

PostgresScoreStore::Connection::~Connection() {
    drop();
}

void PostgresScoreStore::Connection::drop() {
    PQfinish(conn);
    conn = nullptr;
}

std::unique_ptr<PostgresScoreStore> PostgresScoreStore::open(const std::string& address, const StoreOptions& options,
                                                             std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<PostgresScoreStore> {
        if (error != nullptr) {
            *error = why;
        }
        return nullptr;
    };
    auto store = std::make_unique<PostgresScoreStore>(address, std::max(1, options.timeoutMillis));
    for (int i = 0; i < std::max(1, options.connections); ++i) {
        auto c = std::make_unique<Connection>();
        std::string why;
        const Deadline deadline = Clock::now() + std::chrono::milliseconds(std::max(START_MILLIS, options.timeoutMillis));
        c->conn = connectWithin(address, store->_timeoutMillis, deadline, why);
        if (c->conn == nullptr) {
            return fail("cannot connect to " + store->describe() + ": " + why);
        }
        if (i == 0 && !store->migrate(c->conn, why)) {
            return fail("cannot prepare the table in " + store->describe() + ": " + why);
        }
        store->_pool.add(std::move(c));
    }
    return store;
}

bool PostgresScoreStore::migrate(pg_conn* conn, std::string& why) {
    const Deadline deadline = Clock::now() + std::chrono::milliseconds(SCHEMA_MILLIS);
    Result r;
    bool timedOut = false;
    auto exec = [&](const std::string& sql) {
        if (execWithin(conn, sql.c_str(), 0, nullptr, deadline, r, timedOut)) {
            return true;
        }
        why = failure(conn, r.get(), timedOut, SCHEMA_MILLIS).error;
        return false;
    };
    // The lock is the session's, taken and given back in statements of their
    // own, so it covers every step's commit: an instance that waits for it
    // finds the steps done. A connection that dies lets go of it by itself.
    if (!exec("SET statement_timeout = " + std::to_string(SCHEMA_MILLIS)) ||
        !exec(std::string("SELECT pg_advisory_lock(") + SCHEMA_LOCK + ")") ||
        !exec("CREATE TABLE IF NOT EXISTS score_schema ("
              "  version INTEGER PRIMARY KEY NOT NULL,"
              "  applied TIMESTAMPTZ NOT NULL DEFAULT now())") ||
        !exec("SELECT COALESCE(max(version), 0) FROM score_schema")) {
        return false;
    }
    const int have = std::atoi(PQgetvalue(r.get(), 0, 0));
    for (const SchemaStep& step : schemaSteps()) {
        if (step.version <= have) {
            continue;
        }
        const std::string sql = std::string("BEGIN;") + step.postgres + ";INSERT INTO score_schema(version) VALUES(" +
                                std::to_string(step.version) + ");COMMIT";
        if (!exec(sql)) {
            const std::string failed = why;
            exec("ROLLBACK");
            why = "step " + std::to_string(step.version) + " (" + step.what + "): " + failed;
            return false;
        }
        std::fprintf(stderr, "skellow-score-server: the database has %s now (schema step %d)\n", step.what,
                     step.version);
    }
    return exec(std::string("SELECT pg_advisory_unlock(") + SCHEMA_LOCK + ")") && exec("RESET statement_timeout");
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

bool PostgresScoreStore::ready(Connection& c, Deadline deadline, std::string& why) {
    if (c.conn != nullptr && PQstatus(c.conn) == CONNECTION_OK && !closedWhileIdle(c.conn)) {
        return true;
    }
    c.drop();
    c.conn = connectWithin(_address, _timeoutMillis, deadline, why);
    return c.conn != nullptr;
}

StoreResult PostgresScoreStore::run(const Statement& statement) {
    const Deadline deadline = Clock::now() + std::chrono::milliseconds(_timeoutMillis);
    auto lease = _pool.borrowUntil(deadline);
    if (!lease) {
        return {StoreStatus::Unavailable, "every database connection is still waiting on the database (" +
                                              noAnswer(_timeoutMillis) + ")"};
    }
    Connection& c = **lease;
    for (int attempt = 0;; ++attempt) {
        std::string why;
        if (!ready(c, deadline, why)) {
            return {StoreStatus::Unavailable, why};
        }
        bool timedOut = false;
        const StoreResult done = statement(c.conn, deadline, timedOut);
        if (done.ok() || done.status == StoreStatus::Failed) {
            return done;
        }
        // A connection that did not answer in time, or broke, has had its day.
        const bool broken = timedOut || PQstatus(c.conn) != CONNECTION_OK;
        if (broken) {
            c.drop();
        }
        // A connection that broke under the statement is no sign that the
        // database is away: once more on a fresh one, if there is time. One
        // that did not answer is: the deadline is spent.
        if (!broken || timedOut || attempt > 0 || millisLeft(deadline) == 0) {
            return done;
        }
    }
}

StoreResult PostgresScoreStore::keepBest(const std::string& name, int score, bool proven) {
    const std::string scoreText = std::to_string(score);
    return run([&](pg_conn* conn, Deadline deadline, bool& timedOut) -> StoreResult {
        const char* params[] = {name.c_str(), scoreText.c_str(), proven ? "1" : "0"};
        Result r;
        if (!execWithin(conn, KEEP_BEST, 3, params, deadline, r, timedOut)) {
            return failure(conn, r.get(), timedOut, _timeoutMillis);
        }
        return {};
    });
}

StoreResult PostgresScoreStore::entry(const std::string& name, bool& found, int& score, bool& proven) {
    found = false;
    return run([&](pg_conn* conn, Deadline deadline, bool& timedOut) -> StoreResult {
        const char* params[] = {name.c_str()};
        Result r;
        if (!execWithin(conn, ENTRY, 1, params, deadline, r, timedOut)) {
            return failure(conn, r.get(), timedOut, _timeoutMillis);
        }
        if (PQntuples(r.get()) > 0) {
            found = true;
            score = std::atoi(PQgetvalue(r.get(), 0, 0));
            proven = std::atoi(PQgetvalue(r.get(), 0, 1)) != 0;
        }
        return {};
    });
}

StoreResult PostgresScoreStore::page(int minRank, int count, std::vector<Score>& rows) {
    rows.clear();
    const std::string limit = std::to_string(count);
    const std::string offset = std::to_string(minRank - 1);
    return run([&](pg_conn* conn, Deadline deadline, bool& timedOut) -> StoreResult {
        const char* params[] = {limit.c_str(), offset.c_str()};
        Result r;
        if (!execWithin(conn, PAGE, 2, params, deadline, r, timedOut)) {
            return failure(conn, r.get(), timedOut, _timeoutMillis);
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
    });
}

StoreResult PostgresScoreStore::explainPage(int minRank, std::string& plan) {
    plan.clear();
    const std::string offset = std::to_string(minRank - 1);
    const std::string sql = std::string("EXPLAIN ") + PAGE;
    return run([&](pg_conn* conn, Deadline deadline, bool& timedOut) -> StoreResult {
        const char* params[] = {"10", offset.c_str()};
        Result r;
        if (!execWithin(conn, sql.c_str(), 2, params, deadline, r, timedOut)) {
            return failure(conn, r.get(), timedOut, _timeoutMillis);
        }
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            plan += PQgetvalue(r.get(), i, 0);
            plan += '\n';
        }
        return {};
    });
}

}  // namespace scoreserver
