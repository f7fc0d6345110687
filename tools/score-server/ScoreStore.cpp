/*
 * Picks the engine by the form of the address alone; the chosen store's open() supplies the
 * connections, or null and the error text.
 */
#include "tools/score-server/ScoreStore.h"

#include "tools/score-server/PostgresScoreStore.h"
#include "tools/score-server/SqliteScoreStore.h"

namespace scoreserver {

std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, int connections, std::string* error) {
    if (isPostgresAddress(where)) {
        return PostgresScoreStore::open(where, connections, error);
    }
    return SqliteScoreStore::open(where, connections, error);
}

}  // namespace scoreserver
