#pragma once
// Where the score table lives. The server speaks to one of these and does not
// care which engine is behind it: an SQLite file on the same machine (the
// default, for one instance) or a PostgreSQL database that several instances
// share. Both keep one row per name with its best score and rank the table by
// score, then by who got there first, then by name; both keep an index in
// exactly that order so a page at any depth is read off the index.

#include "scores/Score.h"

#include <memory>
#include <string>
#include <vector>

namespace scoreserver {

enum class StoreStatus {
    Ok,
    // The database cannot be reached right now, or did not answer in time; the
    // request may be tried again later (the server answers 503).
    Unavailable,
    // The database refused the statement.
    Failed,
};

struct StoreResult {
    StoreStatus status = StoreStatus::Ok;
    std::string error;
    bool ok() const { return status == StoreStatus::Ok; }
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Keeps `score` for `name` unless the name already holds a score at least as
    // high, and whether a replay proved it. A proof of the score the name already
    // holds marks that score proven (it keeps its place among equal scores).
    virtual StoreResult keepBest(const std::string& name, int score, bool proven) = 0;
    // The name's score and whether a replay proved it; `found` false when the name has none.
    virtual StoreResult entry(const std::string& name, bool& found, int& score, bool& proven) = 0;
    // At most `count` rows from rank `minRank` (1-based), best first, with their ranks.
    virtual StoreResult page(int minRank, int count, std::vector<Score>& rows) = 0;
    // How the database means to read a page from `minRank`: its query plan as text.
    virtual StoreResult explainPage(int minRank, std::string& plan) = 0;
    // For the start-up line: the engine and where the data is.
    virtual std::string describe() const = 0;
};

struct StoreOptions {
    // Connections to the database, one per request answered at once.
    int connections = 4;
    // How long one request may wait on the database, from asking for a
    // connection to its last row (PostgreSQL; SQLite waits as long for a lock).
    int timeoutMillis = 2000;
};

// A "postgresql://" or "postgres://" address opens PostgreSQL; anything else is an
// SQLite file (":memory:" for a table that lives as long as the process). Null, with
// the reason in *error, when the database cannot be opened or prepared.
std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, const StoreOptions& options, std::string* error);

bool isPostgresAddress(const std::string& where);

}  // namespace scoreserver
