#pragma once
// The desktop's stand-ins for what a phone offers a game from outside: the
// platform's game service (a leaderboard per identifier and achievements),
// the system clipboard that takes the share text, the system's URL opener, an
// interstitial advert SDK, and the overlay layer the platform draws over the
// game (its own views, the exit question, the advert itself).
//
// Each is an interface with a desktop implementation (DesktopServices.h and
// the SDL ones below); the headless run's clipboard and opener are in
// RecordingServices.h, the tests' advert SDK in the tests' support folder.
// None names a library.

#include "engine/platform/Platform.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

// ---------------------------------------------------------------------------
// Game service: what the platform keeps for the signed-in player.

struct LeaderboardEntry {
    int score = 0;
    std::string date;  // "YYYY-MM-DD", local date of the submission
};

class GameServiceStore {
public:
    // A leaderboard keeps this many best entries.
    static constexpr std::size_t BEST_KEPT = 10;

    virtual ~GameServiceStore() = default;
    // Adds a score; the leaderboard keeps its best ten (an equal score ranks
    // below the earlier one). False when it could not be kept (logged).
    virtual bool submitScore(const std::string& leaderboardId, int score, const std::string& date) = 0;
    // Best first.
    virtual std::vector<LeaderboardEntry> leaderboard(const std::string& leaderboardId) const = 0;
    // Progress in per cent (0 .. 100); reports never lower what was reached.
    virtual bool reportAchievement(const std::string& achievementId, int percent) = 0;
    virtual int achievementProgress(const std::string& achievementId) const = 0;

    // A store that keeps its entries somewhere: tries again a save that failed,
    // pausing longer after each failure (the frame loop calls it with seconds
    // since the start). True when nothing is left to save.
    virtual bool autoSave(float /*now*/) { return true; }
    // Saves what is not saved yet, whatever the pause (quitting).
    virtual bool flush() { return true; }
    // Told once when saving starts to fail (and again if the reason changes),
    // with what the player should read ("Leaderboard cannot be saved: disk full").
    std::function<void(const std::string& text)> onProblem;
};

// Keeps the entries of a leaderboard in order and at most BEST_KEPT long.
inline void insertBest(std::vector<LeaderboardEntry>& board, LeaderboardEntry entry) {
    auto at = board.begin();
    while (at != board.end() && at->score >= entry.score) {
        ++at;
    }
    board.insert(at, std::move(entry));
    if (board.size() > GameServiceStore::BEST_KEPT) {
        board.resize(GameServiceStore::BEST_KEPT);
    }
}

// In memory only: tests, and a launch whose data folder cannot be written.
class MemoryGameServiceStore : public GameServiceStore {
public:
    bool submitScore(const std::string& leaderboardId, int score, const std::string& date) override {
        insertBest(_boards[leaderboardId], {score, date});
        return true;
    }
    std::vector<LeaderboardEntry> leaderboard(const std::string& leaderboardId) const override {
        auto it = _boards.find(leaderboardId);
        return it != _boards.end() ? it->second : std::vector<LeaderboardEntry>{};
    }
    bool reportAchievement(const std::string& achievementId, int percent) override {
        int& p = _achievements[achievementId];
        p = std::max(p, std::clamp(percent, 0, 100));
        return true;
    }
    int achievementProgress(const std::string& achievementId) const override {
        auto it = _achievements.find(achievementId);
        return it != _achievements.end() ? it->second : 0;
    }

protected:
    std::map<std::string, std::vector<LeaderboardEntry>> _boards;
    std::map<std::string, int> _achievements;
};

// ---------------------------------------------------------------------------
// Clipboard and URL opener.

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the system would not take it (logged by the implementation).
    virtual bool setText(const std::string& text) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the system's browser or store; returns at once.
    virtual bool open(const std::string& url) = 0;
};

// The system clipboard and browser through SDL (SdlServices.cpp). They need
// SDL's video to be running, as it is with a desktop window; otherwise they
// log one line and return false.
std::unique_ptr<Clipboard> createSdlClipboard();
std::unique_ptr<UrlOpener> createSdlUrlOpener();

// ---------------------------------------------------------------------------
// Advert SDK. Its events are queued and handed out by deliverEvents, which the
// frame loop calls once per frame: the game only ever sees them on its own
// thread, between two of its updates.

enum class AdEvent {
    Initialised,
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialOpened,
    InterstitialClicked,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialClosed,
    RewardedOpened,
    RewardedClosed,
    RewardedAvailable,
    RewardedUnavailable,
    RewardedShowFailed,
    Rewarded,
    RewardedClicked,
};

class AdSdk {
public:
    virtual ~AdSdk() = default;

    virtual void init(const std::string& appKey) = 0;
    // A diagnostic check of the set-up; it only writes to the log.
    virtual void validateIntegration() = 0;
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo() = 0;

    // Handlers run in the order they were subscribed.
    void subscribe(AdEvent event, std::function<void()> handler) {
        _handlers.emplace_back(event, std::move(handler));
    }
    void unsubscribeAll() { _handlers.clear(); }
    // Runs the handlers of every event queued since the last call, in order.
    void deliverEvents() {
        std::vector<AdEvent> now;
        now.swap(_queued);
        for (AdEvent e : now) {
            for (auto& [event, handler] : _handlers) {
                if (event == e && handler) {
                    handler();
                }
            }
        }
    }
    std::size_t queuedEvents() const { return _queued.size(); }

protected:
    void queue(AdEvent event) { _queued.push_back(event); }

private:
    std::vector<std::pair<AdEvent, std::function<void()>>> _handlers;
    std::vector<AdEvent> _queued;
};

// ---------------------------------------------------------------------------
// Overlay: drawn by the platform over the finished scene. It sees every input
// event of a frame before the game does and keeps the ones it takes.

class Overlay {
public:
    virtual ~Overlay() = default;
    // True keeps the event from the game. Sizes are the output's, in pixels.
    virtual bool takeInput(const InputEvent& event, int outputWidth, int outputHeight) = 0;
    // Draws in output pixels after the scene, before the frame is shown.
    virtual void draw(Renderer& renderer, Decoders& decoders) = 0;
};

}  // namespace engine::platform
