#include "scores/HighScore.h"

#include "engine/Application.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "scores/ScoreServerSettings.h"

#include <algorithm>
#include <cctype>

engine::Ref<HighScore> HighScore::instance;

namespace {
// The command-line option wins over the build setting. Trailing slashes are dropped because both
// endpoint paths begin with one.
std::string serverAddress() {
    std::string host = engine::Application::option("score-server");
    if (host.empty()) {
        host = content::build::SCORE_SERVER;
    }
    while (!host.empty() && host.back() == '/') {
        host.pop_back();
    }
    return host;
}
}  // namespace

HighScore::HighScore()
    : submitUrl(serverAddress() + SUBMIT_PATH), retrieveUrl(serverAddress() + RETRIEVE_PATH),
      gameIdentifier(content::build::SCORE_GAME_ID), arKey(content::build::SCORE_CIPHER_KEY) {}

void HighScore::resetStatics() {
    instance.reset();
}

void HighScore::awake() {
    if (instance && instance.get() != this) {
        scene().destroy(gameObject());
        return;
    }
    instance.reset(this);
    if (!valid()) {
        engine::logLine("scores: the cipher's alphabets are not two orders of the same characters; "
                        "submissions will be empty");
    }
}

void HighScore::onDestroy() {
    // A duplicate destroyed by awake also comes through here, and must not clear the reference to
    // the live client.
    if (instance.get() == this) {
        instance.reset();
    }
}

void HighScore::Submit(const std::string& playerName, int score, int time_based) {
    // An equal score is not sent again, and with the default of 0 a first score must be above zero
    // to go out.
    if (engine::Preferences::active().getInt(LAST_SUBMITTED_KEY, 0) < score) {
        SubmitScore(playerName, score, time_based);
    }
}

void HighScore::Retrieve(int minRank) {
    LoadHighScores(minRank);
}

void HighScore::SubmitScore(const std::string& playerName, int score, int time_based) {
    isSubmitted = false;
    lastRefusal.clear();
    send(playerName, score, time_based, true);
}

void HighScore::send(const std::string& playerName, int score, int time_based, bool withReplay) {
    engine::HttpFields fields = {
        {"data_string", GetScoreData(playerName, score)},
        {"time_based", std::to_string(time_based)},
    };
    bool replaySent = false;
    if (withReplay && bestRuns != nullptr) {
        if (const std::string run = bestRuns->bestRunReaching(score); !run.empty()) {
            fields.emplace_back("replay", engine::ReplayFile::toBase64Url(run));
            replaySent = true;
        }
    }
    engine::Http::post(submitUrl, fields, *this, [this, playerName, score, time_based, replaySent](const engine::HttpRequest& request) {
        // A server from before replays takes a small body only: the score goes again without its run.
        if (replaySent && request.status() == 413) {
            send(playerName, score, time_based, false);
            return;
        }
        // Counted as sent only when the server took it; otherwise the next Submit tries again.
        if (request.succeeded()) {
            engine::Preferences& prefs = engine::Preferences::active();
            prefs.setInt(LAST_SUBMITTED_KEY, std::max(prefs.getInt(LAST_SUBMITTED_KEY, 0), score));
            lastSubmit = SubmitOutcome::Taken;
        } else {
            lastSubmit = request.status() != 0 ? SubmitOutcome::Refused : SubmitOutcome::Failed;
            if (lastSubmit == SubmitOutcome::Refused) {
                lastRefusal = request.text().substr(0, std::min<std::size_t>(request.text().find('\n'), 200));
            }
            engine::logLine("scores: the submission was not taken (%s)", request.error().c_str());
        }
        isSubmitted = true;
    });
}

void HighScore::LoadHighScores(int minRank) {
    isLoaded = false;
    const engine::HttpFields fields = {
        {"game_name", gameIdentifier},
        {"min_rank", std::to_string(minRank)},
        {"time_based", "0"},
    };
    loadFailed = false;
    engine::Http::post(retrieveUrl, fields, *this, [this](const engine::HttpRequest& request) {
        if (!request.succeeded()) {
            engine::logLine("score table: %s", request.error().c_str());
            loadFailed = true;
        }
        std::optional<std::vector<Score>> rows = ParseScoreData(request.text());
        if (!rows) {
            return;  // a row that is not numbers: keep showing the previous table
        }
        highScores = std::move(*rows);
        isLoaded = true;
    });
}

std::string HighScore::GetScoreData(const std::string& username, int score) {
    std::string name = username;
    // Going through unsigned char matters, since tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string plain = std::to_string(score) + "_" + gameIdentifier + "_" + name;
    return encryptString(arKey, plain);
}

std::optional<std::vector<Score>> HighScore::ParseScoreData(const std::string& data) {
    const std::string rows = scorerows::removeMarker(data);
    engine::logDetail("raw data = %s", rows.c_str());
    return scorerows::parse(rows);
}
