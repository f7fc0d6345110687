#include "server/ScoreStore.h"

#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

namespace scoreserver {

std::unique_ptr<ScoreStore> openScoreStore(const std::string& where, const StoreOptions& options, std::string* error) {
    if (isPostgresAddress(where)) {
        return PostgresScoreStore::open(where, options, error);
    }
    return SqliteScoreStore::open(where, options, error);
}

}  // namespace scoreserver
