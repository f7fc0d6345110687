#pragma once
// The reference score server: the other end of the game's online score
// table. It takes enciphered submissions, keeps each name's best score in a
// ScoreStore (an SQLite file or a shared PostgreSQL database), and answers
// pages of ten ranked rows. Every request is checked before anything is
// written; a bad one gets a 400 and changes nothing. A database that cannot
// be reached gets a 503, never a crash.
//
//   POST /php/submit_score.php    data_string=<enciphered "score_game_name">&time_based=0
//   POST /php/retrieve_scores.php game_name=<game>&min_rank=<1, 11, ...>&time_based=0
//        -> result=11_57_bob|12_40_ann|...|20_0_n   (ten rows; "n" marks an empty slot)
//
// Requests are answered side by side: nothing here is locked, each request
// deciphers with a cipher of its own and borrows a database connection.

#include "scores/Score.h"
#include "server/ScoreStore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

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

inline constexpr const char* SUBMIT_PATH = "/php/submit_score.php";
inline constexpr const char* RETRIEVE_PATH = "/php/retrieve_scores.php";

// The fields of an application/x-www-form-urlencoded body ("+" is a space, %XX a byte).
Fields parseForm(const std::string& body);

class ScoreServer final {
public:
    // Opens (or creates) the table at `db`: an SQLite file, ":memory:", or a
    // postgresql:// address. Null, with the reason in *error, when it cannot.
    static std::unique_ptr<ScoreServer> open(const std::string& db, std::string* error, int connections = 4);
    explicit ScoreServer(std::unique_ptr<ScoreStore> store);

    Reply submit(const Fields& fields);
    Reply retrieve(const Fields& fields);
    // A whole request: the method, the path without its query, and the form body.
    Reply handle(const std::string& method, const std::string& path, const std::string& body);

    // The table from rank minRank, at most `count` rows, best first (empty when the store fails).
    std::vector<Score> page(int minRank, int count);
    const std::string& gameIdentifier() const { return _gameIdentifier; }
    ScoreStore& store() { return *_store; }

private:
    // The plain "score_game_name" for a data_string, or false.
    bool decipher(const std::string& dataString, int& score, std::string& name) const;

    std::unique_ptr<ScoreStore> _store;
    std::string _key;
    std::string _gameIdentifier;
};

}  // namespace scoreserver
