#include "replay/RunState.h"

#include "audio/SoundManager.h"
#include "content/BuildSettings.h"
#include "engine/Application.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"
#include "player/PlayerControl.h"
#include "progress/Achievements.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"

#include <cstdint>
#include <cstring>

namespace replay {

namespace {

std::int64_t bitsOf(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, 4);
    return static_cast<std::int64_t>(b);
}

float floatOf(std::int64_t bits) {
    const auto b = static_cast<std::uint32_t>(bits);
    float v = 0;
    std::memcpy(&v, &b, 4);
    return v;
}

template <std::size_t N>
std::int64_t maskOf(const std::array<bool, N>& flags) {
    std::int64_t m = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (flags[i]) {
            m |= std::int64_t(1) << i;
        }
    }
    return m;
}

template <std::size_t N>
void unmask(std::int64_t m, std::array<bool, N>& flags) {
    for (std::size_t i = 0; i < N; ++i) {
        flags[i] = ((m >> i) & 1) != 0;
    }
}

std::int64_t doubleBits(double v) {
    std::int64_t b = 0;
    std::memcpy(&b, &v, 8);
    return b;
}

double doubleOf(std::int64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The advert policy decides at a run's start and end whether an advert loads or shows.
template <typename Visit>
void visitAdsState(AdsManager& ads, Visit&& visit) {
    visit("ads.currentSession", ads.currentSession);
    visit("ads.isEnabled", ads.isEnabled);
    visit("ads.frequency", ads.frequency);
    visit("ads.startThreshold", ads.startThreshold);
    visit("ads.endOfGameCount", ads.endOfGameCount);
    visit("ads.delayBeforeDisplayingAd", ads.delayBeforeDisplayingAd);
    visit("ads.adsDelayedFlag", ads.adsDelayedFlag);
    visit("ads.loadRequests", ads.loadRequests);
}

int platformNumber(const std::string& name) { return name == "web" ? 2 : name == "ios" ? 1 : 0; }

// One table for both directions, so that a value captured is a value put back.
template <typename Visit>
void visitRunState(GameController& gc, GameController::Shared& shared, Visit&& visit) {
    // Shared game values.
    visit("score", shared.score);
    visit("scoreHigh", shared.scoreHigh);
    visit("coins", shared.coins);
    visit("bearType", shared.bearType);
    visit("lastBearType", shared.lastBearType);
    visit("singleHelpDone", shared.singleHelpDone);
    visit("doubleHelpDone", shared.doubleHelpDone);
    visit("attentionDone", shared.attentionDone);
    // The session's bookkeeping that a run does not reset.
    visit("state", gc.state);
    visit("prevState", gc._prevState);
    visit("isPaused", gc.isPaused);
    visit("adDisplayed", gc.adDisplayed);
    visit("hadFocus", gc._hadFocus);
    visit("focusPauseDue", gc._focusPauseDue);
    visit("numBallsJumped", gc.numBallsJumped);
    visit("lastRI", gc._lastRI);
    visit("speed", gc.speed);
    visit("spinRatio", gc.spinRatio);
    visit("sfxTime", gc._sfxTime);
    visit("startTime", gc.startTime);
    // Sound switches, the colours, the advert flags, the bear's fright.
    visit("muteSFX", SoundManager::_muteSFX);
    visit("muteMusic", SoundManager::_muteMusic);
    visit("colourScheme", GameSettings::colourScheme);
    visit("interstitialShown", GameServices::InterstitialAdIsDisplayed);
    visit("rewardedShown", GameServices::RewardedAdIsDisplayed);
    visit("isScared", PlayerControl::isScared);
    // The player's options as the run found them (a slower game is a slower run).
    visit("options.gameSpeed", GameOptions::gameSpeed);
    visit("options.runSpeed", GameOptions::runSpeed);
    visit("options.musicVolume", GameOptions::musicVolume);
    visit("options.effectsVolume", GameOptions::effectsVolume);
    visit("options.reducedMotion", GameOptions::reducedMotion);
    visit("options.cuesAlways", GameOptions::cuesAlways);
    visit("options.panelOpen", GameOptions::panelOpen);
    // This launch's achievement counters and the day and night it has seen.
    visit("numBalls", Achievements::_numBalls);
    visit("numRocks", Achievements::_numRocks);
    visit("numTrees", Achievements::_numTrees);
    visit("numMoose", Achievements::_numMoose);
    visit("numBeavers", Achievements::_numBeavers);
    visit("numBirds", Achievements::_numBirds);
    visit("playDay", Achievements::_playDay);
    visit("playNight", Achievements::_playNight);
}

struct Capture {
    engine::Recording& r;
    void operator()(const char* name, int v) { r.values.emplace_back(name, v); }
    void operator()(const char* name, bool v) { r.values.emplace_back(name, v ? 1 : 0); }
    void operator()(const char* name, float v) { r.values.emplace_back(name, bitsOf(v)); }
    // A state is recorded as its number, as it always was.
    void operator()(const char* name, GameController::State v) { r.values.emplace_back(name, static_cast<int>(v)); }
};

struct Apply {
    const engine::Recording& r;
    void operator()(const char* name, int& v) { v = static_cast<int>(r.value(name, v)); }
    void operator()(const char* name, bool& v) { v = r.value(name, v ? 1 : 0) != 0; }
    void operator()(const char* name, float& v) { v = floatOf(r.value(name, bitsOf(v))); }
    // A number that names no state leaves the state as it is.
    void operator()(const char* name, GameController::State& v) {
        const auto n = r.value(name, static_cast<int>(v));
        if (n >= static_cast<int>(GameController::START_MENU) && n <= static_cast<int>(GameController::SHOP)) {
            v = static_cast<GameController::State>(n);
        }
    }
};

}  // namespace

void captureRunState(const GameController& constGc, engine::Recording& into) {
    // The visit reads only; one table serves both ways.
    auto& gc = const_cast<GameController&>(constGc);
    Capture capture{into};
    GameController::Shared shared = GameController::shared();
    visitRunState(gc, shared, [&](const char* name, auto& field) { capture(name, field); });
    into.values.emplace_back("bearsUnlocked", maskOf(shared.bearsUnlocked));
    into.values.emplace_back("unlocks", maskOf(Achievements::_unlocks));
    into.values.emplace_back("musicTime", bitsOf(SoundManager::GetMusicTime()));
    into.values.emplace_back("platform", platformNumber(engine::Application::option("platform")));
    if (AdsManager* ads = AdsManager::instance.get()) {
        Capture adsCapture{into};
        visitAdsState(*ads, [&](const char* name, auto& field) { adsCapture(name, field); });
        into.values.emplace_back("ads.mode", static_cast<int>(ads->mode));
        into.values.emplace_back("ads.displayMode", static_cast<int>(ads->displayMode));
        into.values.emplace_back("ads.startTime", doubleBits(ads->startTime));
        into.values.emplace_back("ads.lastAdDisplayedTime", doubleBits(ads->lastAdDisplayedTime));
        into.values.emplace_back("ads.now", doubleBits(AdsManager::secondsSinceEpoch()));
    }
}

bool hadAdsManager(const engine::Recording& from) { return from.value("ads.frequency", -1) != -1; }

void applyAdsState(AdsManager& ads, const engine::Recording& from) {
    Apply apply{from};
    visitAdsState(ads, [&](const char* name, auto& field) { apply(name, field); });
    ads.mode = static_cast<AdsMode>(from.value("ads.mode", 0) == 0 ? 0 : 1);
    ads.displayMode = static_cast<AdsDisplayMode>(from.value("ads.displayMode", 1) == 0 ? 0 : 1);
    ads.startTime = doubleOf(from.value("ads.startTime", 0));
    ads.lastAdDisplayedTime = doubleOf(from.value("ads.lastAdDisplayedTime", 0));
}

void applyRunState(GameController& gc, const engine::Recording& from) {
    Apply apply{from};
    GameController::Shared shared = GameController::shared();
    visitRunState(gc, shared, [&](const char* name, auto& field) { apply(name, field); });
    unmask(from.value("bearsUnlocked", maskOf(shared.bearsUnlocked)), shared.bearsUnlocked);
    GameController::restoreShared(shared);
    unmask(from.value("unlocks", maskOf(Achievements::_unlocks)), Achievements::_unlocks);
    if (engine::AudioSource* music = SoundManager::musicSource()) {
        music->setTime(floatOf(from.value("musicTime", 0)));
    }
}

std::string platformOf(const engine::Recording& recording) {
    switch (recording.value("platform", 0)) {
    case 2: return "web";
    case 1: return "ios";
    default: return "android";
    }
}

std::string buildDigest() {
    // What decides how a recorded run plays: the engine's fixed step, the cap
    // on steps a frame may owe, the shapes the screen may take, the platform
    // a launch behaves as by default, and the game's own version.
    std::string settings = "version=";
    settings += content::build::VERSION;
    settings += ";fixedStep=0.02;maxSteps=5;aspects=4:3-2.4;platform=";
    settings += content::build::DEFAULT_PLATFORM;
    std::uint64_t h = 1469598103934665603ull;
    for (char c : settings) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    char text[17];
    for (int i = 15; i >= 0; --i) {
        text[i] = "0123456789abcdef"[h & 15];
        h >>= 4;
    }
    text[16] = '\0';
    return text;
}

}  // namespace replay
