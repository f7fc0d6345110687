#include "game/GameOptions.h"

#include "audio/SoundManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace {

// Preference keys.
constexpr const char* MUSIC_VOLUME_KEY = "musicVolume";
constexpr const char* EFFECTS_VOLUME_KEY = "effectsVolume";
constexpr const char* MUSIC_LAST_KEY = "musicVolumeLast";
constexpr const char* EFFECTS_LAST_KEY = "effectsVolumeLast";
constexpr const char* GAME_SPEED_KEY = "gameSpeed";
constexpr const char* REDUCED_MOTION_KEY = "reducedMotion";
constexpr const char* CUES_ALWAYS_KEY = "soundCuesAlways";
constexpr const char* BEST_SCORE_KEY = "highScore";

// The key bindings are kept as numbers: 1 + the key's place in this list, 0
// for the default. The list only ever grows at its end, so a saved number
// always means the same key.
constexpr const char* BINDABLE[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w",
    "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space", "return", "tab", "backspace", "up",
    "down", "left", "right", "leftshift", "rightshift", "leftctrl", "rightctrl", "leftalt", "rightalt", "f1", "f2",
    "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f12", "pad_a", "pad_b", "pad_x", "pad_y", "pad_start",
    "pad_back", "pad_leftshoulder", "pad_rightshoulder", "pad_leftstick", "pad_rightstick",
};
constexpr int BINDABLE_COUNT = static_cast<int>(sizeof(BINDABLE) / sizeof(BINDABLE[0]));

int codeOf(const std::string& key) {
    for (int i = 0; i < BINDABLE_COUNT; ++i) {
        if (key == BINDABLE[i]) {
            return i + 1;
        }
    }
    return 0;
}

struct Binding {
    GameOptions::Action action;
    GameOptions::Device device;
    const char* prefsKey;
    const char* traceName;
    const char* fallback;
};
constexpr Binding BINDINGS[] = {
    {GameOptions::Action::Jump, GameOptions::Device::Keyboard, "keyJump", "jumpKey", "space"},
    {GameOptions::Action::Jump, GameOptions::Device::Gamepad, "padJump", "jumpButton", "pad_a"},
    {GameOptions::Action::Pause, GameOptions::Device::Keyboard, "keyPause", "pauseKey", "escape"},
    {GameOptions::Action::Pause, GameOptions::Device::Gamepad, "padPause", "pauseButton", "pad_start"},
};

std::array<std::string, 4>& bound() {
    static std::array<std::string, 4> keys{"space", "pad_a", "escape", "pad_start"};
    return keys;
}

int slotOf(GameOptions::Action action, GameOptions::Device device) {
    return (action == GameOptions::Action::Pause ? 2 : 0) + (device == GameOptions::Device::Gamepad ? 1 : 0);
}

// The keys a binding answers to: space is also Enter, Start is also Back.
bool answersTo(const std::string& binding, const std::string& key) {
    if (binding == key) {
        return true;
    }
    if (binding == "space") {
        return key == "return" || key == "keypadenter";
    }
    if (binding == "pad_start") {
        return key == "pad_back";
    }
    return false;
}

// Volumes come in steps of 10 from 0 to 100.
int toVolume(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    return (clamped + GameOptions::VOLUME_STEP / 2) / GameOptions::VOLUME_STEP * GameOptions::VOLUME_STEP;
}

// The offered game speed nearest to `percent` (the faster one on a tie).
int toGameSpeed(int percent) {
    int best = GameOptions::FULL_SPEED;
    for (int s : GameOptions::GAME_SPEEDS) {
        if (std::abs(s - percent) < std::abs(best - percent)) {
            best = s;
        }
    }
    return best;
}

// A saved or given value the panel does not offer is brought to one it does, with a line saying so.
int checked(const char* name, int value, int fixed) {
    if (value != fixed) {
        engine::logLine("options: %s %d is not offered; %d is used", name, value, fixed);
    }
    return fixed;
}

// A whole number given on the command line, if any.
bool optionNumber(const char* name, int& out) {
    const std::string text = engine::Application::option(name);
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        engine::logLine("options: --%s %s is not a number; left as it is", name, text.c_str());
        return false;
    }
    out = static_cast<int>(std::clamp(v, -1000L, 1000L));
    return true;
}

}  // namespace

void GameOptions::trace(const std::string& name, int value, const char* from) {
    engine::Trace::Event("setting").field("name", name).field("value", value).field("from", from).emit();
}

void GameOptions::save(const std::string& key, int value) {
    engine::Preferences::active().setInt(key, value);
}

void GameOptions::resetStatics() {
    musicVolume = 100;
    effectsVolume = 100;
    lastMusicVolume = 100;
    lastEffectsVolume = 100;
    gameSpeed = FULL_SPEED;
    reducedMotion = false;
    cuesAlways = false;
    panelOpen = false;
    runSpeed = FULL_SPEED;
    _runLive = false;
    for (const Binding& b : BINDINGS) {
        bound()[static_cast<std::size_t>(slotOf(b.action, b.device))] = b.fallback;
    }
    load();
    apply();
}

void GameOptions::load() {
    const engine::Preferences& prefs = engine::Preferences::active();
    const auto saved = [&prefs](const char* key, int fallback) {
        return prefs.hasKey(key) ? prefs.getInt(key, fallback) : fallback;
    };
    const auto tell = [](const char* name, int value, int fallback, const char* from) {
        if (value != fallback) {
            trace(name, value, from);
        }
    };
    int v = saved(MUSIC_VOLUME_KEY, 100);
    musicVolume = checked(MUSIC_VOLUME_KEY, v, toVolume(v));
    v = saved(EFFECTS_VOLUME_KEY, 100);
    effectsVolume = checked(EFFECTS_VOLUME_KEY, v, toVolume(v));
    v = saved(MUSIC_LAST_KEY, 100);
    lastMusicVolume = toVolume(v) > 0 ? toVolume(v) : 100;
    v = saved(EFFECTS_LAST_KEY, 100);
    lastEffectsVolume = toVolume(v) > 0 ? toVolume(v) : 100;
    v = saved(GAME_SPEED_KEY, FULL_SPEED);
    gameSpeed = checked(GAME_SPEED_KEY, v, toGameSpeed(v));
    reducedMotion = saved(REDUCED_MOTION_KEY, 0) == 1;
    cuesAlways = saved(CUES_ALWAYS_KEY, 0) == 1;
    for (const Binding& b : BINDINGS) {
        const int code = saved(b.prefsKey, 0);
        if (code == 0) {
            continue;
        }
        const std::string key = code > 0 && code <= BINDABLE_COUNT ? BINDABLE[code - 1] : "";
        if (key.empty() || isGamepadKey(key) != (b.device == Device::Gamepad)) {
            engine::logLine("options: %s=%d is no key for it; the default is used", b.prefsKey, code);
            continue;
        }
        std::string& slot = bound()[static_cast<std::size_t>(slotOf(b.action, b.device))];
        const std::string other = bound()[static_cast<std::size_t>(slotOf(
            b.action == Action::Jump ? Action::Pause : Action::Jump, b.device))];
        if (answersTo(other, key) || answersTo(key, other)) {
            engine::logLine("options: %s=%d is the other action's key; the default is used", b.prefsKey, code);
            continue;
        }
        slot = key;
        engine::Trace::Event("setting").field("name", b.traceName).field("value", key).field("from", "saved").emit();
    }
    tell("musicVolume", musicVolume, 100, "saved");
    tell("effectsVolume", effectsVolume, 100, "saved");
    tell("gameSpeed", gameSpeed, FULL_SPEED, "saved");
    tell("reducedMotion", reducedMotion ? 1 : 0, 0, "saved");
    tell("soundCuesAlways", cuesAlways ? 1 : 0, 0, "saved");

    // The command line wins for this launch, and is not saved.
    if (optionNumber("music-volume", v)) {
        musicVolume = checked("--music-volume", v, toVolume(v));
        trace("musicVolume", musicVolume, "command line");
    }
    if (optionNumber("effects-volume", v)) {
        effectsVolume = checked("--effects-volume", v, toVolume(v));
        trace("effectsVolume", effectsVolume, "command line");
    }
    if (optionNumber("game-speed", v)) {
        gameSpeed = checked("--game-speed", v, toGameSpeed(v));
        trace("gameSpeed", gameSpeed, "command line");
    }
    if (engine::Application::option("reduced-motion") == "1") {
        reducedMotion = true;
        trace("reducedMotion", 1, "command line");
    }
}

void GameOptions::apply() {
    SoundManager::setPlayerVolumes(static_cast<float>(musicVolume) / 100.0f,
                                   static_cast<float>(effectsVolume) / 100.0f);
    SoundManager::_muteMusic = musicVolume == 0;
    SoundManager::_muteSFX = effectsVolume == 0;
    engine::Time::setClockRate(_runLive ? static_cast<float>(gameSpeed) / 100.0f : 1.0f);
}

// ---------------------------------------------------------------------------
// Volumes

void GameOptions::setMusicVolume(int percent) {
    const int v = toVolume(percent);
    // The sound manager's switch may have been thrown by itself: it is brought in line too.
    if (v == musicVolume && SoundManager::getMusicMute() == (v == 0)) {
        return;
    }
    const bool changed = v != musicVolume;
    musicVolume = v;
    if (v > 0 && v != lastMusicVolume) {
        lastMusicVolume = v;
        save(MUSIC_LAST_KEY, v);
    }
    SoundManager::setPlayerVolumes(static_cast<float>(musicVolume) / 100.0f,
                                   static_cast<float>(effectsVolume) / 100.0f);
    // Silence and back go through the sound manager's own switch, as the credits' button does.
    if (SoundManager::getMusicMute() != (v == 0)) {
        SoundManager::toggleMusic();
    }
    if (changed) {
        trace("musicVolume", v, "player");
        save(MUSIC_VOLUME_KEY, v);
    }
}

void GameOptions::setEffectsVolume(int percent) {
    const int v = toVolume(percent);
    // The sound manager's switch may have been thrown by itself: it is brought in line too.
    if (v == effectsVolume && SoundManager::getSFXMute() == (v == 0)) {
        return;
    }
    const bool changed = v != effectsVolume;
    effectsVolume = v;
    if (v > 0 && v != lastEffectsVolume) {
        lastEffectsVolume = v;
        save(EFFECTS_LAST_KEY, v);
    }
    SoundManager::setPlayerVolumes(static_cast<float>(musicVolume) / 100.0f,
                                   static_cast<float>(effectsVolume) / 100.0f);
    // Silence and back go through the sound manager's own switch, as the credits' button does.
    if (SoundManager::getSFXMute() != (v == 0)) {
        SoundManager::toggleSFX();
    }
    if (changed) {
        trace("effectsVolume", v, "player");
        save(EFFECTS_VOLUME_KEY, v);
    }
}

void GameOptions::toggleMusic() {
    const bool off = musicVolume == 0 || SoundManager::getMusicMute();
    setMusicVolume(off ? (musicVolume > 0 ? musicVolume : lastMusicVolume) : 0);
}

void GameOptions::toggleEffects() {
    const bool off = effectsVolume == 0 || SoundManager::getSFXMute();
    setEffectsVolume(off ? (effectsVolume > 0 ? effectsVolume : lastEffectsVolume) : 0);
}

// ---------------------------------------------------------------------------
// Speed, motion and cues

void GameOptions::setGameSpeed(int percent) {
    const int v = toGameSpeed(percent);
    if (v == gameSpeed) {
        return;
    }
    gameSpeed = v;
    // A run that goes slower for a while is a slower run.
    if (_runLive) {
        runSpeed = std::min(runSpeed, v);
    }
    apply();
    trace("gameSpeed", v, "player");
    save(GAME_SPEED_KEY, v);
}

void GameOptions::setReducedMotion(bool on) {
    if (on == reducedMotion) {
        return;
    }
    reducedMotion = on;
    trace("reducedMotion", on ? 1 : 0, "player");
    save(REDUCED_MOTION_KEY, on ? 1 : 0);
}

void GameOptions::setCuesAlways(bool on) {
    if (on == cuesAlways) {
        return;
    }
    cuesAlways = on;
    trace("soundCuesAlways", on ? 1 : 0, "player");
    save(CUES_ALWAYS_KEY, on ? 1 : 0);
}

bool GameOptions::cuesShown() {
    return cuesAlways || effectsVolume == 0 || SoundManager::getSFXMute();
}

void GameOptions::beginRun() {
    runSpeed = gameSpeed;
}

void GameOptions::followRun(bool live) {
    if (live == _runLive) {
        return;
    }
    _runLive = live;
    if (live) {
        runSpeed = std::min(runSpeed, gameSpeed);
    }
    engine::Time::setClockRate(live ? static_cast<float>(gameSpeed) / 100.0f : 1.0f);
}

std::string GameOptions::bestScoreKey(int percent) {
    return percent >= FULL_SPEED ? std::string(BEST_SCORE_KEY) : BEST_SCORE_KEY + std::string("At") + std::to_string(percent);
}

// ---------------------------------------------------------------------------
// Keys

const std::string& GameOptions::binding(Action action, Device device) {
    return bound()[static_cast<std::size_t>(slotOf(action, device))];
}

std::string GameOptions::defaultBinding(Action action, Device device) {
    for (const Binding& b : BINDINGS) {
        if (b.action == action && b.device == device) {
            return b.fallback;
        }
    }
    return {};
}

std::string GameOptions::refusal(Action action, Device device, const std::string& key) {
    if (isGamepadKey(key) != (device == Device::Gamepad)) {
        return device == Device::Gamepad ? "USE THE PAD" : "USE A KEY";
    }
    // F11 is the fullscreen key; Escape is how a change is called off.
    if (key == "f11" || key == "escape" || key == "keypadenter" || codeOf(key) == 0) {
        return key == "f11" ? "IN USE" : "NOT A KEY";
    }
    const std::string& other = binding(action == Action::Jump ? Action::Pause : Action::Jump, device);
    if (answersTo(other, key) || answersTo(key, other)) {
        return "IN USE";
    }
    return {};
}

bool GameOptions::bind(Action action, Device device, const std::string& key) {
    if (!refusal(action, device, key).empty()) {
        return false;
    }
    std::string& slot = bound()[static_cast<std::size_t>(slotOf(action, device))];
    if (slot == key) {
        return true;
    }
    slot = key;
    for (const Binding& b : BINDINGS) {
        if (b.action == action && b.device == device) {
            engine::Trace::Event("setting").field("name", b.traceName).field("value", key).field("from", "player").emit();
            save(b.prefsKey, key == b.fallback ? 0 : codeOf(key));
        }
    }
    return true;
}

void GameOptions::resetBindings() {
    for (const Binding& b : BINDINGS) {
        bind(b.action, b.device, b.fallback);
    }
}

bool GameOptions::actionDown(Action action) {
    if (panelOpen) {
        return false;
    }
    for (Device d : {Device::Keyboard, Device::Gamepad}) {
        const std::string& b = binding(action, d);
        for (const std::string& key : engine::Input::ownKeysDown()) {
            if (answersTo(b, key)) {
                return true;
            }
        }
    }
    return false;
}

bool GameOptions::actionUp(Action action) {
    if (panelOpen) {
        return false;
    }
    for (Device d : {Device::Keyboard, Device::Gamepad}) {
        const std::string& b = binding(action, d);
        // Released only once none of the keys it answers to is held.
        const bool stillHeld = engine::Input::getKey(b) ||
                               (b == "space" && (engine::Input::getKey("return") || engine::Input::getKey("keypadenter"))) ||
                               (b == "pad_start" && engine::Input::getKey("pad_back"));
        if (stillHeld) {
            continue;
        }
        for (const char* key : {b.c_str(), "return", "keypadenter", "pad_back"}) {
            if (answersTo(b, key) && engine::Input::getOwnKeyUp(key)) {
                return true;
            }
        }
    }
    return false;
}

std::string GameOptions::keyLabel(const std::string& key) {
    static const std::pair<const char*, const char*> LABELS[] = {
        {"space", "SPACE"},       {"escape", "ESC"},        {"return", "ENTER"},       {"backspace", "BKSP"},
        {"leftshift", "L SHIFT"}, {"rightshift", "R SHIFT"}, {"leftctrl", "L CTRL"},   {"rightctrl", "R CTRL"},
        {"leftalt", "L ALT"},     {"rightalt", "R ALT"},    {"pad_a", "A"},            {"pad_b", "B"},
        {"pad_x", "X"},           {"pad_y", "Y"},           {"pad_start", "START"},    {"pad_back", "BACK"},
        {"pad_leftshoulder", "LB"}, {"pad_rightshoulder", "RB"}, {"pad_leftstick", "L STICK"},
        {"pad_rightstick", "R STICK"},
    };
    for (const auto& [name, label] : LABELS) {
        if (key == name) {
            return label;
        }
    }
    std::string out = key;
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}
