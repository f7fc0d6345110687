#pragma once
// GameController: the one behaviour that owns a session of the game — which
// screen is up, the life of a run (roll-in, play, game over, restart), the
// scrolling speed and how it grows, the obstacle timer, score and coins, the
// bear-type and progress values everyone shares, and the bear's sounds. It
// lives on the object tagged tags::GAME_CONTROLLER; other behaviours find it
// with GameController::find when they start and read the run from it. The
// pieces of a run (the bear, its ball, obstacles, creatures) tell it what
// happens through RunEvents; the screens call its operations directly.
//
// Shared run-time state is class-level (score, coins, bearType, ...), so the
// menus, the shop and the share text read it without a reference; it is
// private, and its few writers outside the session go through named setters.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/ObsticalSpawner.h"
#include "game/RunEvents.h"
#include "services/GameServices.h"

#include <array>
#include <deque>
#include <optional>
#include <string>

class CameraControl;
class RunObserver;
class SessionScoreDisplay;

class GameController final : public engine::Component, public PlatformListener, public RunEvents {
public:
    // Game states, held in `state`; named here as GameController::IN_GAME.
    enum class State {
        START_MENU = 0,  // title screen
        IN_GAME = 1,     // a run is being played
        GAME_OVER = 2,   // the end-of-run menu (also after quitting a run)
        ROLL_IN = 3,     // the bear's snowball rolls in before a run
        CREDITS = 4,     // credits over the previous screen
        SCORES = 5,      // online score table over the game-over menu
        SHOP = 6,        // bear shop over the previous screen
    };
    using enum State;
    // The state's name as the trace writes it ("IN_GAME").
    static const char* stateName(State state);

    // Bear types.
    static constexpr int BEAR_NORM = 0;
    static constexpr int BEAR_KUALA = 1;
    static constexpr int BEAR_GUMMY = 2;
    static constexpr int BEAR_TEDDY = 3;
    static constexpr int BEAR_PANDA = 4;
    static constexpr int BEAR_GRIZZLY = 5;
    static constexpr int BEAR_BARE = 6;

    // What the whole program shares of the session, launch-level: the run's
    // score and the best, the coins, the bears and the hints of this launch.
    struct Shared {
        int score = 0;                // points of the current or last run
        int scoreHigh = 0;            // best score on this device
        int coins = 0;                // coins owned
        int bearType = BEAR_NORM;     // bear in use (every launch starts with the normal bear)
        int lastBearType = BEAR_NORM; // bear in use when the shop was opened
        std::array<int, 7> bearPrices{0, 15, 40, 80, 125, 200, 300};  // in coins, indexed by bear type
        using BearFlags = std::array<bool, 7>;
        BearFlags bearsUnlocked{true, false, false, false, false, false, false};  // indexed by bear type
        bool singleHelpDone = false;  // the single-jump hint was shown this launch
        bool doubleHelpDone = false;  // the double-jump hint was shown this launch
        bool attentionDone = false;   // the first run's "here they come" warning was made this launch
    };
    // Every screen reads them; the session writes them, but for the few setters below.
    static int score() { return _shared.score; }
    static int scoreHigh() { return _shared.scoreHigh; }
    static int coins() { return _shared.coins; }
    static int bearType() { return _shared.bearType; }
    static int lastBearType() { return _shared.lastBearType; }
    static const std::array<int, 7>& bearPrices() { return _shared.bearPrices; }
    static const std::array<bool, 7>& bearsUnlocked() { return _shared.bearsUnlocked; }
    static bool singleHelpDone() { return _shared.singleHelpDone; }
    static bool doubleHelpDone() { return _shared.doubleHelpDone; }
    static bool attentionDone() { return _shared.attentionDone; }
    // The shop pays, shows a bear and unlocks the one bought (a bear type
    // outside 0..6 unlocks nothing, with a log line); the hint counts itself shown.
    static void setCoins(int value) { _shared.coins = value; }
    static void chooseBear(int type) { _shared.bearType = type; }
    static void unlockBear(int type);
    static void helpShown(bool doubleJump);
    // All of them at once: a replay takes them as a run begins and puts them
    // back to play it again; a test sets the launch it needs.
    static const Shared& shared() { return _shared; }
    static void restoreShared(const Shared& values) { _shared = values; }
    static void setScore(int value) { _shared.score = value; }
    static void setScoreHigh(int value) { _shared.scoreHigh = value; }

    // Hears of every run's beginning and end (the replay recorder); not owned, may be null.
    static inline RunObserver* runObserver = nullptr;

    // Back to launch values, so a test (or a new launch) starts clean.
    static void resetStatics();

    // Object templates placed by the designers.
    std::string playerPF = "playerPF";
    std::string ballPF = "ballPF";
    std::string newHighScorePopUpPF = "newHighScorePopUpPF";
    std::string menuPF = "menuPF";
    std::string pausePF = "pausePF";
    std::string creditsPF = "creditsPF";
    std::string scoresPF = "scoresPF";
    std::string shopPF = "shopPF";
    std::string warningPF = "warningPF";
    std::string helpPF = "helpPF";
    std::string attentionPF = "attentionPF";
    std::string feetAnimPF = "feetAnimPF";
    std::string CoinCollectAnimPF = "CoinCollectAnimPF";
    std::string SparklePF = "SparklePF";
    // What comes up the slope.
    std::string ObBigPF1 = "ObBigPF1";
    std::string ObBigPF2 = "ObBigPF2";
    std::string ObSmallPF1 = "ObSmallPF1";
    std::string ObSmallPF2 = "ObSmallPF2";
    std::string ObSmallPF3 = "ObSmallPF3";
    std::string ObLooper1 = "ObLooper1";
    std::string ObSlider1 = "ObSlider1";
    std::string ObSlider2 = "ObSlider2";
    std::string ObBird1 = "ObBird1";
    std::string ObBeaverPF = "ObBeaverPF";
    std::string CoinPF = "CoinPF";
    std::string BallObsticalPF = "BallObsticalPF";
    std::string StumpPF = "StumpPF";  // left where the ball picks up a tree
    // Weather and spray.
    std::string snowPart1PF = "snowPart1PF";
    std::string snowPart2PF = "snowPart2PF";
    std::string snowFlakePf = "snowFlakePf";
    std::string tinySnowPartPF = "tinySnowPartPF";

    // Instance fields. Everything is public: the spawner's helpers, obstacles,
    // the bear, the menus and the tests read the run's bookkeeping directly.
    bool adDisplayed = false;  // an interstitial advert was seen displayed on an earlier frame
    bool isPaused = false;     // the run is paused; every mover freezes while it is true
    // The main camera's CameraControl, held as a plain component handle so this
    // header needs not its class, and the score display's object; the accessors
    // below give them typed.
    engine::Ref<engine::Component> _cc;
    engine::Ref<engine::GameObject> _scoreDisplay;
    engine::Ref<engine::GameObject> _ball;
    engine::Ref<engine::GameObject> _player;
    engine::Ref<engine::GameObject> _help;
    bool isHelping = false;
    engine::Ref<engine::GameObject> _attention;
    // Recycling pools of flakes and spray: first in, first out at the front.
    std::deque<engine::Ref<engine::GameObject>> snowCache;
    std::deque<engine::Ref<engine::GameObject>> snowFlakeCache;
    std::deque<engine::Ref<engine::GameObject>> tinySnowPartCache;
    State state = START_MENU;
    State _prevState = START_MENU;
    bool _hadFocus = true;  // the window had the focus last frame
    bool _focusPauseDue = false;  // the focus went and has not come back; a live run pauses
    bool newHighScore = false;  // this run has already beaten the stored best
    int numBallsJumped = 0;     // rolling snowballs jumped in this run (the bear resets it)
    bool _changeSpeed = false;  // a speed-up is due: the next spawn is the rolling snowball
    bool _speedUpAvail = true;  // landings are being counted towards the next speed-up
    int _accel = 0;             // landings since the last speed-up
    int _accelLimit = 10;       // landings that must be exceeded before the next speed-up
    float speed = 1.5f;         // scrolling speed, world units of x per second
    float slopeRatio = 0;       // rise of the slope per unit of x
    float spinRatio = 120;      // degrees of snowball turn per second per unit of speed
    float edgeRight = 0;
    float edgeLeft = 0;
    float edgeTop = 0;
    float edgeBtm = 0;
    float _timer = 0;              // seconds towards the next gap reduction
    float _obsticalCoolDown = 2.5f;  // seconds until the next spawn
    float _obsticalGap = 2.5f;       // seconds between spawns
    engine::Vec3 _obStart;
    engine::Vec3 _altObStart;
    engine::Vec3 _birdStart;
    engine::Vec3 _playerStart;
    engine::Vec3 ballStart;
    float _leftBuffer = -0.2f;
    int _lastRI = 0;          // last pattern index drawn by the spawner
    float _sfxTime = 0;       // seconds until the next gust of wind in the menus
    float startTime = 0;      // music position saved on start and pause
    float _coinFreq = 0;      // seconds of play without a coin offer
    bool _coinAvail = false;  // coins will accompany the next patterns
    int _coinPitch = 1;       // which of the four coin sounds comes next, 1..4

    // Engine callbacks: creation measures the screen, the first frame is init.
    void awake() override;
    // The session of `scene`. Null when the scene has none, which one log line
    // (the first time only) reports: whatever asked stands still.
    static GameController* find(const engine::Scene& scene);

    void start() override;
    void update() override;
    void onScreenResize() override;

    // The run's lifecycle.
    void init();
    void resetVars();
    void startNewGame();
    void startNewGameHandler();
    void startGameplay() override;
    void gameOver() override;
    void pauseToggle();
    void restartGame();
    void quitGame();
    void addBall();
    void addPlayer();
    void addMenu(bool slideIn);
    void loadAdInMemory();

    // Overlay screens.
    void showShop();
    void hideShop();
    void showCredits();
    void hideCredits();
    void openScores();
    void hideScores();

    // Bears.
    void setBearType(bool revertToLastBear = true);
    static int getNextBearType();
    static int getPrevBearType();
    void playRoarSFX() override;
    void playBearDieSFX() override;
    void playBearFlySFX() override;
    void playBearFlyBackSFX() override;

    // Score, coins and speed.
    void addToScore(int val) override;
    void addNewHighScoreAnim();
    // The best score the current (or last) run is measured against: the
    // full-speed best, or the best at the slower speed it was played at.
    static int runBest();
    void coinCollected(engine::Vec3 pos) override;
    void speedUp() override;
    void applyAccel() override;

    // Screen, slope and camera.
    void getScreenEdges();
    void getSlopeIncline();
    // The start positions along the left edge (and the bear's and ball's), from the edges and the slope.
    void placeStarts();
    // How far the scenery goes in dt at speed v: along the slope, right and up.
    // Everything that rides the slope moves by it, at the game speed or its own.
    engine::Vec3 slopeScroll(float v, float dt) const { return {v * dt, v * slopeRatio * dt, 0}; }
    void shakeScreen() override;

    // Hints, sparkles and marks.
    void addHelp() override;
    void removeHelp() override;
    // The first run of a launch puts a "!" where the slope enters the screen;
    // it shows itself with a whistle just before the first obstacles and
    // creatures come into view, and goes once the first of them is over the
    // ball (or the run ends).
    void addAttention();
    void removeAttention();
    void addSparkles();
    void addFeetAnim(float bearY);

    // What comes up the slope: one decision each time the cool-down runs out during play.
    ObsticalSpawner spawner{*this};
    // The rock a looping snowman leaves on the slope after each turn.
    void createRock() override { spawner.createRock(); }

    // Snow and spray.
    void createsnowFlake(bool virgin);
    void createsnowFlakes(int num);
    void addSnowParticles() override;
    void addSnowClump(int total);
    engine::GameObject* getSnowParticle();
    void createTinySnowParticle(engine::Vec3 pos, engine::Vec2 vels) override;

    CameraControl* cameraControl() const;
    SessionScoreDisplay* scoreDisplayController() const;

    // Entry points for the platform side.
    void ExternalQuit() override;
    void QuestionAnswered() override;
    engine::GameObject* GetPlayer() const { return _player.get(); }

private:
    // Every change of `state` goes to the trace, also one made by a peer writing the field.
    void setState(State newState);
    void traceStateIfChanged();
    void setSpeed(float value);
    // A run begins: its own random source, and the observer told.
    void runBegins(bool retry);
    // A full-screen advert covers the game: it stands still and falls silent
    // until the advert closes, as a phone app does under an interstitial.
    void holdForAdvert();
    void releaseAfterAdvert();
    static Shared _shared;
    std::optional<State> _tracedState;  // none until the first state is traced
    bool _rollingBeforeAdvert = false;  // the ball's rolling sound was on when the advert came
};

inline GameController::Shared GameController::_shared;
