#pragma once
// The score table in PostgreSQL, for several server instances that share one
// table. Every request thread borrows a connection of its own.
//
// The server keeps its own deadline on the database: a request waits at most
// `timeoutMillis` in all, for a free connection, for a new connection to open
// and for its statement to answer, however the database fails (refused,
// restarted, frozen, or a network that drops packets without a reset). A
// connection that stops answering in time is dropped and opened again on its
// next use. A pooled connection that the database closed while it was idle
// (a planned restart) is found before anything is sent on it and replaced; a
// statement whose connection broke under it is tried once more on a fresh one,
// which both statements allow: a page read changes nothing, and a submission
// is an upsert that keeps the better score.

#include "server/ConnectionPool.h"
#include "server/ScoreStore.h"

#include <chrono>
#include <functional>
#include <string>

struct pg_conn;
struct pg_result;

namespace scoreserver {

class PostgresScoreStore final : public ScoreStore {
public:
    // `address` is a libpq connection URI, postgresql://user@host:port/dbname.
    static std::unique_ptr<PostgresScoreStore> open(const std::string& address, const StoreOptions& options,
                                                    std::string* error);
    ~PostgresScoreStore() override;

    StoreResult keepBest(const std::string& name, int score, bool proven) override;
    StoreResult entry(const std::string& name, bool& found, int& score, bool& proven) override;
    StoreResult page(int minRank, int count, std::vector<Score>& rows) override;
    StoreResult explainPage(int minRank, std::string& plan) override;
    std::string describe() const override;

    // One libpq connection (none while it is being replaced); closes itself.
    struct Connection final {
        pg_conn* conn = nullptr;
        ~Connection();
        void drop();
    };

    // Use open(): a store straight from here has no connections.
    PostgresScoreStore(std::string address, int timeoutMillis)
        : _address(std::move(address)), _timeoutMillis(timeoutMillis) {}

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // One statement on a ready connection: its result, or why there is none
    // (with `timedOut` set when the database did not answer in time).
    using Statement = std::function<StoreResult(pg_conn*, Deadline, bool& timedOut)>;

    // Borrows a connection, makes it ready and runs `statement`, within the store's deadline.
    StoreResult run(const Statement& statement);
    // A connection that is open and was not closed by the database while idle; false, with why, when none opens in time.
    bool ready(Connection& c, Deadline deadline, std::string& why);
    // Applies the schema steps the database does not have yet, one instance at a time.
    bool migrate(pg_conn* conn, std::string& why);

    std::string _address;
    int _timeoutMillis;
    ConnectionPool<Connection> _pool;
};

}  // namespace scoreserver
