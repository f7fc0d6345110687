#pragma once
// GameOptions: what the player has chosen to make the game theirs — how loud
// the music and the effects are, which key and gamepad button jump and pause,
// a slower game, less motion on screen and whether the pictures that stand in
// for sounds show even with the sound on. The options panel changes them; each
// change takes effect at once, goes to the trace as a "setting" event and is
// kept in the preference store, so the next launch starts the same way. A
// store without these keys reads as the game always was: full volume, space
// and Escape, full speed, all the motion.
//
// A launch may override any of them from the command line (--game-speed 70,
// --reduced-motion, --music-volume 40, --effects-volume 40): for that launch
// only, never written back.
//
// A run played slower is marked with the slowest speed it saw: its score is
// kept as the best for that speed, apart from the full-speed best, and is not
// sent to the online table or the platform's leaderboard, nor does it earn the
// achievements that are about score or speed.

#include <array>
#include <string>

class GameOptions final {
public:
    GameOptions() = delete;

    // The game speeds offered, in percent of the full pace.
    static constexpr std::array<int, 4> GAME_SPEEDS{100, 90, 80, 70};
    static constexpr int FULL_SPEED = 100;
    static constexpr int VOLUME_STEP = 10;

    // What a key or button is for.
    enum class Action { Jump, Pause };
    // Which of an action's two bindings: the keyboard's key or the gamepad's button.
    enum class Device { Keyboard, Gamepad };

    // The values, as the player has them now.
    static inline int musicVolume = 100;    // percent, in steps of 10
    static inline int effectsVolume = 100;  // percent, in steps of 10
    // What the credits' switches bring back when they turn the sound on again.
    static inline int lastMusicVolume = 100;
    static inline int lastEffectsVolume = 100;
    static inline int gameSpeed = FULL_SPEED;
    static inline bool reducedMotion = false;
    static inline bool cuesAlways = false;  // show the sound cues with the sound on too
    // True while the options panel is up: the keys are the panel's then, not the game's.
    static inline bool panelOpen = false;

    // The run: the slowest game speed it has been played at.
    static inline int runSpeed = FULL_SPEED;

    // Back to the launch values: the saved options, then the command line's overrides.
    static void resetStatics();

    // Setters: each takes effect at once, traces and saves the change. Values
    // outside what the panel offers are brought to the nearest one it does.
    static void setMusicVolume(int percent);
    static void setEffectsVolume(int percent);
    static void setGameSpeed(int percent);
    static void setReducedMotion(bool on);
    static void setCuesAlways(bool on);
    // The credits' switches: off (0), or back to the last volume that was not 0.
    static void toggleMusic();
    static void toggleEffects();

    // Bindings. The keyboard's keys are the engine's key names ("space", "z",
    // "up"); the gamepad's are "pad_a", "pad_start" ... Defaults: space (and
    // Enter) and the south button jump, Escape and Start (and Back) pause.
    static const std::string& binding(Action action, Device device);
    static std::string defaultBinding(Action action, Device device);
    // Why `key` cannot be given to `action` ("IN USE", "NOT A KEY"), or ""
    // when it can. A key is in use when the other action has it.
    static std::string refusal(Action action, Device device, const std::string& key);
    // Gives the key to the action; false (and nothing changes) when refused.
    static bool bind(Action action, Device device, const std::string& key);
    // Every key and button back to its default.
    static void resetBindings();
    // Whether the action's key or button went down (or up) this frame. Always
    // false while the options panel is up.
    static bool actionDown(Action action);
    static bool actionUp(Action action);
    // How the panel shows a key: "SPACE", "Z", "ESC", "A", "START".
    static std::string keyLabel(const std::string& key);
    // Whether a key name is one a keyboard or a gamepad gives (the gamepad's begin "pad_").
    static bool isGamepadKey(const std::string& key) { return key.rfind("pad_", 0) == 0; }

    // The game controller's side: a run begins (ROLL_IN), and whether one is
    // live now (rolling in or in play): the slower clock runs only then.
    static void beginRun();
    static void followRun(bool live);
    static bool runSlowed() { return runSpeed < FULL_SPEED; }
    // The preference key of the best score at a speed ("highScore" at full speed).
    static std::string bestScoreKey(int percent);
    // Whether the sound cues show now: asked for, or the effects cannot be heard.
    static bool cuesShown();

private:
    static void load();
    static void apply();
    static void trace(const std::string& name, int value, const char* from);
    static void save(const std::string& key, int value);
    static inline bool _runLive = false;
};
