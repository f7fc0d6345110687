#pragma once
// The reference score server: the other end of the game's online score
// table. It takes enciphered submissions, keeps each name's best score in a
// ScoreStore (an SQLite file or a shared PostgreSQL database), and answers
// pages of ten ranked rows. Every request is checked before anything is
// written; a bad one gets a 400 and changes nothing. A database that cannot
// be reached, or does not answer in time, gets a 503 with Retry-After, never
// a crash or a hang; while it is known to be away the server answers 503 at
// once and tries it again now and then (see Outage). One address may submit
// only so often (a 429 with Retry-After past that).
//
//   POST /php/submit_score.php    data_string=<enciphered "score_game_name">&time_based=0
//                                 [&replay=<the run's replay file, base64url>]
//   POST /php/retrieve_scores.php game_name=<game>&min_rank=<1, 11, ...>&time_based=0
//        -> result=11_57_bob|12_40_ann|...|20_0_n   (ten rows; "n" marks an empty slot)
//
// Requests are answered side by side: nothing here is locked, each request
// deciphers with a cipher of its own and borrows a database connection.
//
// A submission's replay is played back by the replay checkers (VerifyPool)
// before the score is kept. What is done with the verdict is the server's
// policy (VerifyMode): `off` keeps every score and never looks at a replay,
// `mark` keeps every score and whether its replay proved it, `require` keeps
// only proven scores. The table's ranks and pages are the same in every mode:
// a proof is recorded beside the score, it does not order the table.

#include "scores/Score.h"
#include "scores/ScoreCipher.h"
#include "server/Outage.h"
#include "server/ScoreStore.h"
#include "server/SubmitLimiter.h"
#include "server/VerifyPool.h"

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scoreserver {

// Form fields as received; a field sent twice makes a bad request.
using Fields = std::multimap<std::string, std::string>;

struct Reply {
    int status = 200;
    std::string body;
    // For a 503 or a 429: when the client may come back.
    int retryAfterSeconds = 0;
};

// What a request may be, at most: a page read, or a submission with its replay.
inline constexpr std::size_t MAX_BODY_BYTES = 4096;
inline constexpr std::size_t MAX_SUBMIT_BODY_BYTES = 512 * 1024;
inline constexpr std::size_t MAX_DATA_STRING = 64;
inline constexpr std::size_t MAX_NAME = 12;
// The best score the table takes is the best the game keeps.
inline constexpr int MAX_SCORE = scorerows::MAX_SCORE;
inline constexpr int MAX_MIN_RANK = 1000000;
inline constexpr int ROWS_PER_PAGE = 10;

inline constexpr const char* SUBMIT_PATH = "/php/submit_score.php";
inline constexpr const char* RETRIEVE_PATH = "/php/retrieve_scores.php";

// The fields of an application/x-www-form-urlencoded body ("+" is a space, %XX a byte).
Fields parseForm(const std::string& body);

// The most a request's body may hold on `path`.
std::size_t bodyCap(const std::string& path);

enum class VerifyMode { Off, Mark, Require };
// "off", "mark", "require"; false for anything else.
bool parseVerifyMode(const std::string& text, VerifyMode& mode);

// The first words of a refusal's body, for the game to tell the player why.
inline constexpr std::string_view REFUSED_NO_MATCH = scorerows::REFUSED_NO_MATCH;
inline constexpr std::string_view REFUSED_OTHER_VERSION = scorerows::REFUSED_OTHER_VERSION;

struct ServerOptions {
    StoreOptions store;
    // Submissions one address may make: `submitBurst` at once, then
    // `submitsPerMinute` a minute (0: no limit, for a server behind a proxy
    // that limits them per player itself).
    int submitsPerMinute = 10;
    int submitBurst = 10;
    OutageSettings outage;
    Outage::Log log;
    VerifyMode verify = VerifyMode::Mark;
    // Plays the replays (needed unless verify is off).
    std::shared_ptr<ReplayChecker> checker;
};

class ScoreServer final {
public:
    // Opens (or creates) the table at `db`: an SQLite file, ":memory:", or a
    // postgresql:// address. Null, with the reason in *error, when it cannot.
    static std::unique_ptr<ScoreServer> open(const std::string& db, std::string* error,
                                             const ServerOptions& options = {});
    explicit ScoreServer(std::unique_ptr<ScoreStore> store, const ServerOptions& options = {});

    // `client` is the address the request came from; empty for the server's
    // own callers, which no limit applies to.
    // Waits for the replay's check, if any (for the server's own callers and tests).
    Reply submit(const Fields& fields, const std::string& client = "");
    // Answers now (returns the reply) or later, through `later`, once the
    // replay has been checked (returns nothing; `later` is called once, on a checker's thread).
    std::optional<Reply> submitAsync(const Fields& fields, const std::string& client,
                                     std::function<void(Reply)> later);
    Reply retrieve(const Fields& fields);
    // A whole request: the method, the path without its query, the form body and the client's address.
    Reply handle(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& client = "");
    // The same, answering a submission that waits for its replay's check later (see submitAsync).
    std::optional<Reply> handleAsync(const std::string& method, const std::string& path, const std::string& body,
                                     const std::string& client, std::function<void(Reply)> later);

    // The table from rank minRank, at most `count` rows, best first (empty when the store fails).
    std::vector<Score> page(int minRank, int count);
    const std::string& gameIdentifier() const { return _gameIdentifier; }
    ScoreStore& store() { return *_store; }
    const Outage& outage() const { return _outage; }

private:
    // Runs one statement on the store unless the database is known to be away; a 503 when it is.
    template <typename Statement>
    bool reach(Statement&& statement, Reply& unavailable);

    // The plain "score_game_name" for a data_string, or false.
    bool decipher(const std::string& dataString, int& score, std::string& name) const;
    // Keeps the score as the verdict allows.
    Reply settle(const std::string& name, int score, const verifywire::Verdict* verdict);

    std::unique_ptr<ScoreStore> _store;
    Outage _outage;
    SubmitLimiter _limiter;
    std::string _key;
    std::string _gameIdentifier;
    VerifyMode _verify;
    std::shared_ptr<ReplayChecker> _checker;
};

}  // namespace scoreserver
