#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

namespace scoreserver {

std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, int connections, std::string* error) {
    if (isPostgresAddress(where)) {
        return PostgresScoreStore::open(where, connections, error);
    }
    return SqliteScoreStore::open(where, connections, error);
}

}  // namespace scoreserver
