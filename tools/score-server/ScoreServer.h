#pragma once
// The reference score server: the other end of the game's online score
// table. It takes enciphered submissions, keeps each name's best score in an
// SQLite file, and answers pages of ten ranked rows. Every request is checked
// before anything is written; a bad one gets a 400 and changes nothing.
//
//   POST /php/submit_score.php    data_string=<enciphered "score_game_name">&time_based=0
//   POST /php/retrieve_scores.php game_name=<game>&min_rank=<1, 11, ...>&time_based=0
//        -> result=11_57_bob|12_40_ann|...|20_0_n   (ten rows; "n" marks an empty slot)

#include "scores/Score.h"
#include "scores/ScoreCipher.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
namespace httplib {
class Server;
}

namespace scoreserver {

// Form fields as received; a field sent twice makes a bad request.
using Fields = std::multimap<std::string, std::string>;

struct Reply {
    int status = 200;
    std::string body;
};

// What a request may be, at most.
inline constexpr std::size_t MAX_BODY_BYTES = 4096;
inline constexpr std::size_t MAX_DATA_STRING = 64;
inline constexpr std::size_t MAX_NAME = 12;
inline constexpr int MAX_MIN_RANK = 1000000;
inline constexpr int ROWS_PER_PAGE = 10;

class ScoreServer final {
public:
    // Opens (or creates) the database. Null, with the reason in *error, when it cannot.
    static std::unique_ptr<ScoreServer> open(const std::string& dbPath, std::string* error);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    Reply submit(const Fields& fields);
    Reply retrieve(const Fields& fields);
    // Routes both paths on `server` and limits request bodies.
    void mount(httplib::Server& server);

    // The table from rank minRank, at most `count` rows, best first.
    std::vector<Score> page(int minRank, int count);
    const std::string& gameIdentifier() const { return _gameIdentifier; }

private:
    explicit ScoreServer(sqlite3* db);
    // The plain "score_game_name" for a data_string, or false.
    bool decipher(const std::string& dataString, int& score, std::string& name);
    bool store(const std::string& name, int score);

    sqlite3* _db;
    std::mutex _mutex;  // one request at a time touches the cipher and the database
    ScoreCipher _cipher;
    std::string _key;
    std::string _gameIdentifier;
};

}  // namespace scoreserver
