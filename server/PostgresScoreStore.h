#pragma once
// The score table in PostgreSQL, for several server instances that share one
// table. Every request thread borrows a connection of its own. A connection
// that the database dropped (restart, network, administrator) turns the
// request into "unavailable" and is opened again on its next use, so the
// server answers 503 while the database is away and recovers by itself.

#include "server/ConnectionPool.h"
#include "server/ScoreStore.h"

#include <string>

struct pg_conn;

namespace scoreserver {

class PostgresScoreStore final : public ScoreStore {
public:
    // `address` is a libpq connection URI, postgresql://user@host:port/dbname.
    static std::unique_ptr<PostgresScoreStore> open(const std::string& address, int connections, std::string* error);
    ~PostgresScoreStore() override;

    StoreResult keepBest(const std::string& name, int score) override;
    StoreResult page(int minRank, int count, std::vector<Score>& rows) override;
    StoreResult explainPage(int minRank, std::string& plan) override;
    std::string describe() const override;

    // One libpq connection; closes itself.
    struct Connection final {
        pg_conn* conn = nullptr;
        ~Connection();
    };

    // Use open(): a store straight from here has no connections.
    explicit PostgresScoreStore(std::string address) : _address(std::move(address)) {}

private:
    // The borrowed connection, opened again when the last one was lost; false when that fails.
    bool ready(Connection& c, std::string& why);

    std::string _address;
    ConnectionPool<Connection> _pool;
};

}  // namespace scoreserver
