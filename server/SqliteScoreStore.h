#pragma once
// The score table in an SQLite file: the embedded default for a single
// server. Each request thread borrows a connection of its own; with
// write-ahead logging, readers never wait for each other or for a writer,
// and writers queue inside SQLite, not behind a lock of ours.

#include "server/ConnectionPool.h"
#include "server/ScoreStore.h"

#include <string>

struct sqlite3;

namespace scoreserver {

class SqliteScoreStore final : public ScoreStore {
public:
    static std::unique_ptr<SqliteScoreStore> open(const std::string& path, const StoreOptions& options,
                                                  std::string* error);
    ~SqliteScoreStore() override;

    StoreResult keepBest(const std::string& name, int score, bool proven) override;
    StoreResult entry(const std::string& name, bool& found, int& score, bool& proven) override;
    StoreResult page(int minRank, int count, std::vector<Score>& rows) override;
    StoreResult explainPage(int minRank, std::string& plan) override;
    std::string describe() const override { return "SQLite " + _path; }

    // One open database handle; closes itself.
    struct Connection final {
        sqlite3* db = nullptr;
        ~Connection();
    };

    // Use open(): a store straight from here has no connections.
    explicit SqliteScoreStore(std::string path) : _path(std::move(path)) {}

private:
    std::string _path;
    ConnectionPool<Connection> _pool;
};

}  // namespace scoreserver
