#pragma once
// HighScore: the game's side of the online score table. It sends the player's
// best score under a typed name, enciphered so it cannot be posted as plain
// text, and fetches the table ten entries at a time. Both exchanges are form
// posts that finish in a later frame; the scores screen polls isSubmitted and
// isLoaded to learn when one is over. One lives in the game scene; a second
// copy removes itself at once.
//
// A score counts as sent ("lastScoreSubmitted") only once the server has
// answered with a success status, so a submission lost to a dead network or a
// refusing server goes out again at the next chance. The run that made the
// score goes with it as its replay file ("replay", base64url), for a server
// that plays it back to see that the score was played; a server from before
// replays, which finds the body too large (413), gets the score alone.

#include "engine/GameObject.h"
#include "scores/BestRunSource.h"
#include "scores/Score.h"
#include "scores/ScoreCipher.h"

#include <optional>
#include <string>
#include <vector>

class HighScore final : public engine::Component, public ScoreCipher {
public:
    // The one live score client (null before it exists or once it is gone).
    static engine::Ref<HighScore> instance;

    // The score server's endpoints: its address (a build setting, or
    // --score-server) and the two fixed paths.
    std::string submitUrl;
    std::string retrieveUrl;
    // The game's name on the score server.
    std::string gameIdentifier;
    // A retrieval finished and highScores holds its rows.
    bool isLoaded = false;
    // The last retrieval failed: no server, a refusal (an error status) or no
    // reply in time (raised beside isLoaded; the screen says the scores are unavailable).
    bool loadFailed = false;
    // A submission finished (whatever its outcome).
    bool isSubmitted = false;
    // How the last finished submission went: the server took it, the server
    // refused it (it answered with an error status), or it never got there.
    enum class SubmitOutcome { None, Taken, Refused, Failed };
    SubmitOutcome lastSubmit = SubmitOutcome::None;
    // Why the server refused it: the first line of its reply ("" otherwise).
    std::string lastRefusal;
    // The best run's replay goes with a submission of its score (null: no replay).
    static inline const BestRunSource* bestRuns = nullptr;
    // The rows of the last finished retrieval, in reply order.
    std::vector<Score> highScores;
    // The cipher key shared with the server; the alphabets, adj and ff are the cipher's.
    std::string arKey;

    static constexpr const char* SUBMIT_PATH = "/php/submit_score.php";
    static constexpr const char* RETRIEVE_PATH = "/php/retrieve_scores.php";
    static constexpr const char* LAST_SUBMITTED_KEY = "lastScoreSubmitted";

    HighScore();

    // Back to launch values; forgets the instance.
    static void resetStatics();

    void awake() override;
    void onDestroy() override;

    // Sends score under playerName unless a score at least as high has been
    // sent already.
    void Submit(const std::string& playerName, int score, int time_based);
    // Fetches the ten rows from rank minRank (1, 11, 21, ...).
    void Retrieve(int minRank);

    void SubmitScore(const std::string& playerName, int score, int time_based);
    // One submission, with the best run's replay when there is one for this score.
    void send(const std::string& playerName, int score, int time_based, bool withReplay);
    void LoadHighScores(int minRank);

    // "score_gameIdentifier_name" with the name in lower case, enciphered with arKey.
    std::string GetScoreData(const std::string& username, int score);
    // The rows of a retrieval reply. Nothing when a kept row's rank or score is
    // not a number: the parse stops there and the caller keeps what it had.
    std::optional<std::vector<Score>> ParseScoreData(const std::string& data);
};
