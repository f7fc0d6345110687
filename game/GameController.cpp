#include "game/GameController.h"

#include "audio/SoundManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Saturating.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/CameraControl.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"
#include "game/ParticleControl.h"
#include "game/RunObserver.h"
#include "game/ScreenFill.h"
#include "game/SessionPeers.h"
#include "game/SnowFlakeControl.h"
#include "game/Tags.h"
#include "game/TinySnowParticleControl.h"
#include "game/Utils.h"
#include "progress/Achievements.h"
#include "progress/SaveData.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"
#include "services/ZentavoUtils.h"


#include <algorithm>

using SFX = SoundManager::SFXTypes;

namespace {

// The score display's operations, tolerating a scene without one.
void displayReset(SessionScoreDisplay* d) {
    if (d != nullptr) {
        d->resetDisplay();
    }
}
void displayFadeIn(SessionScoreDisplay* d, int value) {
    if (d != nullptr) {
        d->fadeIn();
        d->displayInt(value);
    }
}
void displayInt(SessionScoreDisplay* d, int value) {
    if (d != nullptr) {
        d->displayInt(value);
    }
}
void displayFadeOut(SessionScoreDisplay* d) {
    if (d != nullptr) {
        d->fadeOut();
    }
}
void displayHide(SessionScoreDisplay* d) {
    if (d != nullptr) {
        d->hideScore();
    }
}

}  // namespace

CameraControl* GameController::cameraControl() const { return static_cast<CameraControl*>(_cc.get()); }

SessionScoreDisplay* GameController::scoreDisplayController() const {
    engine::GameObject* display = _scoreDisplay.get();
    return display != nullptr ? display->getComponent<SessionScoreDisplay>() : nullptr;
}

void GameController::resetStatics() {
    _shared = Shared{};
    runObserver = nullptr;
}

namespace {
bool isBearType(int type) { return type >= GameController::BEAR_NORM && type <= GameController::BEAR_BARE; }
}  // namespace


void GameController::unlockBear(int type) {
    if (!isBearType(type)) {
        engine::logLine("GameController: no bear type %d to unlock", type);
        return;
    }
    _shared.bearsUnlocked[static_cast<std::size_t>(type)] = true;
}

void GameController::helpShown(bool doubleJump) {
    if (doubleJump) {
        _shared.doubleHelpDone = true;
    } else {
        _shared.singleHelpDone = true;
    }
}

// ---------------------------------------------------------------------------
// State and trace

const char* GameController::stateName(State state) {
    switch (state) {
        case START_MENU: return "START_MENU";
        case IN_GAME: return "IN_GAME";
        case GAME_OVER: return "GAME_OVER";
        case ROLL_IN: return "ROLL_IN";
        case CREDITS: return "CREDITS";
        case SCORES: return "SCORES";
        case SHOP: return "SHOP";
    }
    return "UNKNOWN";
}

void GameController::setState(State newState) {
    state = newState;
    traceStateIfChanged();
}

void GameController::traceStateIfChanged() {
    if (state != _tracedState) {
        _tracedState = state;
        engine::Trace::Event("state").field("state", stateName(state)).emit();
        // A slower game slows the run only: rolling in and play.
        GameOptions::followRun(state == ROLL_IN || state == IN_GAME);
    }
}

void GameController::setSpeed(float value) {
    speed = value;
    engine::Trace::Event("speed").field("speed", speed).emit();
}

// ---------------------------------------------------------------------------
// Life of the controller

void GameController::awake() {
    engine::Application::setTargetFrameRate(60);
    GameServices::listenWith(*this);
    getScreenEdges();
}

GameController* GameController::find(const engine::Scene& scene) {
    GameController* found = scene.findComponentWithTag<GameController>(tags::GAME_CONTROLLER);
    static bool reported = false;
    if (found == nullptr && !reported) {
        reported = true;
        engine::logLine("GameController: scene \"%s\" has none; what looks for it stands still",
                        scene.name().c_str());
    }
    return found;
}

void GameController::start() { init(); }

void GameController::init() {
    // Measured again now that the engine has fitted the camera to the window:
    // at creation inside a scene build the camera still has its default view.
    getScreenEdges();
    if (engine::GameObject* go = scene().findWithTag(tags::SCORE)) {
        _scoreDisplay = go;
    }
    if (engine::Camera* camera = scene().mainCamera()) {
        _cc = camera->gameObject().getComponent<CameraControl>();
    }

    _shared.coins = SaveData::getSavedCoins();
    for (std::size_t k = 1; k < _shared.bearsUnlocked.size(); ++k) {
        _shared.bearsUnlocked[k] = SaveData::getBearsUnlocked(static_cast<int>(k));
    }
    _shared.scoreHigh = SaveData::getHighScore();

    _lastRI = 0;
    spinRatio = 120;
    resetVars();

    getSlopeIncline();
    placeStarts();

    setState(START_MENU);
    createsnowFlakes(20);

    Achievements::setPlayDay(GameSettings::colourScheme == GameSettings::SCHEME_DAY);
}

void GameController::placeStarts() {
    const float s = slopeRatio;
    const float obX = edgeLeft + _leftBuffer;
    _obStart = {obX, obX * s - 0.88f, 0};
    _altObStart = {_obStart.x - 0.5f, _obStart.y - 0.5f * s, 0};
    _birdStart = {edgeLeft, 0.28f, 0};
    _playerStart = {0, 0.28f, 0};
    ballStart = {0, -0.4f, 0};
}

void GameController::onScreenResize() {
    // The window changed shape: obstacles and birds now enter at the new left
    // edge, and everything that reads the edges every frame (snow, scenery,
    // the bear's and the ball's exits) follows from here.
    getScreenEdges();
    placeStarts();
}

void GameController::resetVars() {
    _changeSpeed = false;
    _speedUpAvail = true;
    _accel = 0;
    _accelLimit = 10;
    _timer = 0;
    _shared.score = 0;
    _coinFreq = 0;
    _coinPitch = 1;
    _coinAvail = false;
    setSpeed(1.5f);
    _obsticalCoolDown = 2.5f;
    _obsticalGap = 2.5f;
    newHighScore = false;
    GameOptions::beginRun();
}

void GameController::update() {
    // A peer may have written `state` directly since the last frame.
    traceStateIfChanged();
    const float dt = engine::Time::deltaTime();

    // While an advert is up the game stands still and the music waits; both go
    // on where they were when it closes.
    if (adDisplayed && !GameServices::InterstitialAdIsDisplayed) {
        adDisplayed = false;
        releaseAfterAdvert();
    } else if (!adDisplayed && GameServices::InterstitialAdIsDisplayed) {
        adDisplayed = true;
        holdForAdvert();
    }

    // A desktop player who switches away while a run is live (the ball rolling
    // in or play) comes back to a paused game, as if they had pressed the cog;
    // they resume with continue. Focus lost before the run began (during the
    // title's exit) pauses it as soon as it begins. So does pulling out the
    // last gamepad mid-run: whoever played with it has nothing left to jump with.
    const bool focused = engine::Application::hasFocus();
    if (_hadFocus && !focused) {
        _focusPauseDue = true;
    }
    if (focused) {
        _focusPauseDue = false;
    }
    _hadFocus = focused;
    const bool runLive = state == IN_GAME || state == ROLL_IN;
    if (runLive && !isPaused && (_focusPauseDue || engine::Input::lastGamepadLost())) {
        _focusPauseDue = false;
        pauseToggle();
    }

    // The pause key (Escape unless the player gave pause another) pauses and
    // resumes a run; Escape itself is the menus' way back.
    if (state == IN_GAME || (state == ROLL_IN && isPaused)) {
        if (GameOptions::actionDown(GameOptions::Action::Pause)) {
            // A roll-in paused by the window going away resumes as a paused run does.
            pauseToggle();
        }
    } else if (engine::Input::getKeyDown("escape") && !GameOptions::panelOpen) {
        // As the screen's own back button does.
        if (state == START_MENU || state == GAME_OVER) {
            ZentavoUtils::ShowExitConfirm();
        } else if (state == CREDITS) {
            SoundManager::PlaySFX(SFX::btn_back, 1, 1, false, false);
            setState(_prevState);
        } else if (state == SHOP) {
            SoundManager::PlaySFX(SFX::btn_back, 1, 1, false, false);
            setBearType(true);
            hideShop();
        } else if (state == SCORES) {
            SoundManager::PlaySFX(SFX::btn_back, 1, 1, false, false);
            hideScores();
        }
    }

    // Wind over the menus (not over the score table, not while rolling in).
    if (state == GAME_OVER || state == CREDITS || state == START_MENU || state == SHOP) {
        _sfxTime -= dt;
        if (_sfxTime <= 0) {
            _sfxTime += 2;
            SoundManager::PlaySFX(SFX::wind, 0.2f);
        }
    }

    // Spray behind the ball: rarer at the start speed, every frame from 2.0 on.
    if (!_ball) {
        _ball = scene().findWithTag(tags::BALL);
    }
    if (_ball && !isPaused) {
        const int r = engine::Random::effectsRange(28, 40);
        if (speed * 20 > static_cast<float>(r)) {
            addSnowParticles();
        }
    }

    if (_attention.get() != nullptr && ((state != IN_GAME && state != ROLL_IN) || _shared.score > 0)) {
        removeAttention();
    }

    if (state == IN_GAME) {
        if (!_coinAvail) {
            _coinFreq += dt;
        }
        _obsticalCoolDown -= dt;
        if (_obsticalCoolDown < 0) {
            // The spawn may add to or take from the cool-down before the gap is added.
            spawner.createObstical();
            _obsticalCoolDown += _obsticalGap;
        }
        _timer += dt;
        if (_timer > 3) {
            if (speed > 2.0f) {
                spawner.reduceGap();
            }
            _timer -= 3;
        }
    } else if (state == GAME_OVER) {
        // The scenery coasts to a halt behind the menu, a little every frame.
        if (speed > 0) {
            speed -= 0.01f;
        } else {
            speed = 0;
        }
    }
}

// ---------------------------------------------------------------------------
// A run

void GameController::runBegins(bool retry) {
    if (runObserver != nullptr) {
        runObserver->runStarting(*this, retry);
        return;
    }
    // A run draws from a source of its own, seeded from the launch's as it
    // begins, so that its draws depend on nothing before it (the recorder
    // does the same and keeps the seed).
    engine::Random::seedPlay(engine::Random::drawSeed());
}

void GameController::startNewGame() {
    runBegins(false);
    resetVars();
    addBall();
    addPlayer();
    playRoarSFX();
    // The main track takes over at the point in the bar the menu music had reached.
    startTime = SoundManager::GetMusicTime();
    SoundManager::PlayMusic(SoundManager::mainTrack, 1, startTime);
    // Made as the ball rolls in, it shows itself just before the first things
    // come up the slope (it keeps hidden for its first seconds).
    addAttention();
}

void GameController::startNewGameHandler() {
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->RestartPressed();
    }
    startNewGame();
}

void GameController::addBall() {
    if (!_ball) {
        _ball = scene().findWithTag(tags::BALL);
    }
    if (!_ball) {
        _ball = scene().instantiate(ballPF);
    }
    if (engine::GameObject* ball = _ball.get()) {
        // Off screen to the right, on the slope line.
        const float off = edgeRight + 0.4f;
        ball->transform().setPosition({ballStart.x + off, ballStart.y + off * slopeRatio, ballStart.z});
    }
}

void GameController::addPlayer() {
    setState(ROLL_IN);
    displayReset(scoreDisplayController());
    if (engine::GameObject* player = _player.get()) {
        player->transform().setPosition(_playerStart);
        player->transform().setRotation(0);
        if (auto* pc = player->getComponent<SessionBear>()) {
            pc->init();
        }
    } else {
        _player = scene().instantiate(playerPF, _playerStart);
    }
}

void GameController::startGameplay() {
    setState(IN_GAME);
    if (engine::GameObject* player = scene().findWithTag(tags::PLAYER)) {
        if (auto* pc = player->getComponent<SessionBear>()) {
            pc->gameStarted(_playerStart);
        }
    }
    displayFadeIn(scoreDisplayController(), _shared.score);
    loadAdInMemory();
}

void GameController::loadAdInMemory() {
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->LoadAd();
    }
}

void GameController::gameOver() {
    if (state == GAME_OVER) {
        return;
    }
    setState(GAME_OVER);
    if (GameOptions::runSlowed()) {
        // A slower run keeps a best of its own speed and goes to no table.
        const int best = runBest();
        if (_shared.score > best) {
            engine::Preferences::active().setInt(GameOptions::bestScoreKey(GameOptions::runSpeed), _shared.score);
            Achievements::saveGrindNumbers();
        }
    } else if (_shared.score > _shared.scoreHigh) {
        _shared.scoreHigh = _shared.score;
        SaveData::saveHighScore(_shared.score);
        Achievements::scoreHandler(_shared.score);
        Achievements::saveGrindNumbers();
    }
    SaveData::saveCoins(_shared.coins);
    if (!GameOptions::runSlowed()) {
        GameServices::SubmitScore(GameSettings::GOOGLE_LEADERBOARD, _shared.score);
    }
    auto over = engine::Trace::Event("gameOver");
    over.field("score", _shared.score).field("best", GameOptions::runSlowed() ? runBest() : _shared.scoreHigh);
    if (GameOptions::runSlowed()) {
        over.field("gameSpeed", GameOptions::runSpeed);
    }
    over.emit();
    if (runObserver != nullptr) {
        runObserver->runOver(*this, true);
    }
    displayFadeOut(scoreDisplayController());
    addMenu(true);
    if (AdsManager* ads = AdsManager::instance.get()) {
        ads->EndOfGame();
    }
}

void GameController::holdForAdvert() {
    SoundManager::pauseMusic();
    _rollingBeforeAdvert = SoundManager::isAlreadyPlaying(SoundManager::sfxName(SFX::rolling_loop));
    if (_rollingBeforeAdvert) {
        SoundManager::stopLoopingSFX(SFX::rolling_loop);
    }
    // Every timer, spawn and fixed step waits with the clock: the run cannot
    // end, nor the menu move on, behind the advert.
    engine::Time::setTimeScale(0);
}

void GameController::releaseAfterAdvert() {
    // A run paused before the advert came stays paused.
    engine::Time::setTimeScale(isPaused ? 0.0f : 1.0f);
    if (isPaused) {
        // Continue brings the run's music back itself.
        SoundManager::_pausedTrack = -1;
    } else {
        SoundManager::resumeMusic();
    }
    if (_rollingBeforeAdvert && !isPaused) {
        SoundManager::PlaySFX(SFX::rolling_loop, speed - 1, 1, true);
    }
    _rollingBeforeAdvert = false;
}

void GameController::pauseToggle() {
    isPaused = !isPaused;
    if (isPaused) {
        SoundManager::stopLoopingSFX(SFX::rolling_loop);
        startTime = SoundManager::GetMusicTime();
        SoundManager::stopMusic();
        // Every timer and mover driven by frame time freezes with the clock.
        engine::Time::setTimeScale(0);
        scene().instantiate(pausePF, {0, -0.4f, 0});
    } else {
        SoundManager::PlaySFX(SFX::rolling_loop, speed - 1, 1, true);
        engine::Time::setTimeScale(1);
        SoundManager::PlayMusic(SoundManager::mainTrack, 1, startTime);
    }
}

void GameController::restartGame() {
    if (runObserver != nullptr) {
        runObserver->runOver(*this, false);
    }
    runBegins(true);
    Achievements::resetGrindNumbers();
    // The warning belonged to the run that ended: the next roll-in starts clear.
    removeAttention();
    if (isPaused) {
        pauseToggle();
    }
    resetVars();
    addBall();
    addPlayer();
    displayHide(scoreDisplayController());
}

void GameController::quitGame() {
    if (runObserver != nullptr) {
        runObserver->runOver(*this, false);
    }
    // Resume without the rolling sound: the run is over.
    isPaused = false;
    engine::Time::setTimeScale(1);
    SoundManager::PlayMusic(SoundManager::mainTrack, 1, startTime);
    speed = 0;
    _accel = 0;
    if (engine::GameObject* ball = scene().findWithTag(tags::BALL)) {
        scene().destroy(*ball);
    }
    _ball.reset();
    Achievements::resetGrindNumbers();
    addMenu(false);
}

void GameController::addMenu(bool slideIn) {
    if (state != GAME_OVER) {
        setState(GAME_OVER);
        displayHide(scoreDisplayController());
    }
    engine::GameObject* menu = scene().instantiate(menuPF);
    if (menu != nullptr) {
        if (auto* mc = menu->getComponent<SessionMenu>()) {
            mc->setSlideIn(slideIn);
        }
    }
}

// ---------------------------------------------------------------------------
// Overlay screens

void GameController::showShop() {
    _shared.lastBearType = _shared.bearType;
    _prevState = state;
    setState(SHOP);
    scene().instantiate(shopPF);
}

void GameController::hideShop() { setState(_prevState); }

void GameController::showCredits() {
    _prevState = state;
    setState(CREDITS);
    scene().instantiate(creditsPF);
}

void GameController::hideCredits() { setState(_prevState); }

void GameController::openScores() {
    _prevState = state;
    setState(SCORES);
    scene().instantiate(scoresPF);
}

void GameController::hideScores() { setState(_prevState); }

// ---------------------------------------------------------------------------
// Bears

void GameController::setBearType(bool revertToLastBear) {
    if (revertToLastBear) {
        _shared.bearType = _shared.lastBearType;
    }
}

int GameController::getNextBearType() { return _shared.bearType >= BEAR_BARE ? BEAR_NORM : _shared.bearType + 1; }

int GameController::getPrevBearType() { return _shared.bearType <= BEAR_NORM ? BEAR_BARE : _shared.bearType - 1; }

void GameController::playRoarSFX() {
    switch (_shared.bearType) {
        case BEAR_NORM: SoundManager::PlaySFX(SFX::bear_whoa, 1, 1); break;
        case BEAR_BARE: SoundManager::PlaySFX(SFX::bare_roar, 1, 1); break;
        case BEAR_GRIZZLY: SoundManager::PlaySFX(SFX::grizzly_roar, 1, 1); break;
        case BEAR_KUALA: SoundManager::PlaySFX(SFX::kuala_roar, 1, 1); break;
        case BEAR_PANDA: SoundManager::PlaySFX(SFX::panda_roar, 1, 1); break;
        case BEAR_TEDDY: SoundManager::PlaySFX(SFX::teddy_roar, 1, 1); break;
        default: break;  // the gummy bear has no roar
    }
}

namespace {
// The bear's sound of each kind, or -1 for none: die, fly, fly back.
struct BearVoice {
    int die;
    int fly;
    int flyBack;
    float flyVolume;
};
// Indexed by bear type. The teddy's two flight sounds are the other way round.
constexpr BearVoice BEAR_VOICES[7] = {
    {SFX::bear_die_groan, SFX::bear_fly, SFX::bear_fly, 0.8f},     // BEAR_NORM
    {SFX::kuala_hit_3, SFX::kuala_hit_1, SFX::kuala_hit_2, 1.0f},  // BEAR_KUALA
    {SFX::gummy_hit_3, SFX::gummy_hit_1, SFX::gummy_hit_2, 1.0f},  // BEAR_GUMMY
    {SFX::teddy_hit_3, SFX::teddy_hit_2, SFX::teddy_hit_1, 1.0f},  // BEAR_TEDDY
    {SFX::panda_hit_3, SFX::panda_hit_1, SFX::panda_hit_2, 1.0f},  // BEAR_PANDA
    {SFX::grizzly_hit_3, SFX::grizzly_hit_1, SFX::grizzly_hit_2, 1.0f},  // BEAR_GRIZZLY
    {SFX::bare_hit_3, SFX::bare_hit_1, SFX::bare_hit_2, 1.0f},     // BEAR_BARE
};
const BearVoice* voiceOf(int type) {
    return (type >= 0 && type < 7) ? &BEAR_VOICES[type] : nullptr;
}
}  // namespace

void GameController::playBearDieSFX() {
    if (const BearVoice* v = voiceOf(_shared.bearType)) {
        SoundManager::PlaySFX(static_cast<SFX>(v->die), 1, Utils::varyPitch());
    }
}

void GameController::playBearFlySFX() {
    if (const BearVoice* v = voiceOf(_shared.bearType)) {
        SoundManager::PlaySFX(static_cast<SFX>(v->fly), v->flyVolume, Utils::varyPitch());
    }
}

void GameController::playBearFlyBackSFX() {
    if (const BearVoice* v = voiceOf(_shared.bearType)) {
        SoundManager::PlaySFX(static_cast<SFX>(v->flyBack), v->flyVolume, Utils::varyPitch());
    }
}

// ---------------------------------------------------------------------------
// Score, coins and speed

void GameController::addToScore(int val) {
    if (state != IN_GAME) {
        return;
    }
    _shared.score = engine::addSaturating(_shared.score, val);
    engine::Trace::Event("score").field("score", _shared.score).emit();
    displayInt(scoreDisplayController(), _shared.score);
    // No announcement on a first run ever: there is no best to beat yet.
    const int best = GameOptions::runSlowed() ? runBest() : _shared.scoreHigh;
    if (!newHighScore && best >= 1 && _shared.score > best) {
        newHighScore = true;
        addNewHighScoreAnim();
    }
}

int GameController::runBest() {
    return GameOptions::runSlowed()
               ? std::max(0, engine::Preferences::active().getInt(GameOptions::bestScoreKey(GameOptions::runSpeed)))
               : _shared.scoreHigh;
}

void GameController::addNewHighScoreAnim() {
    scene().instantiate(newHighScorePopUpPF, {-1, 0.5f, 0});
    SoundManager::PlaySFX(SFX::highscore);
}

void GameController::coinCollected(engine::Vec3 pos) {
    scene().instantiate(CoinCollectAnimPF, pos);
    const SFX sound = _coinPitch == 1   ? SFX::coin_collect_1
                      : _coinPitch == 2 ? SFX::coin_collect_2
                      : _coinPitch == 3 ? SFX::coin_collect_3
                                        : SFX::coin_collect_4;
    SoundManager::PlaySFX(sound, 0.6f);
    // A run of coins climbs the scale and starts again after the fourth.
    _coinPitch = _coinPitch >= 4 ? 1 : _coinPitch + 1;
    _shared.coins = engine::addSaturating(_shared.coins, 1);
}

void GameController::speedUp() {
    if (!_speedUpAvail) {
        return;
    }
    _accel += 1;
    if (_accel > _accelLimit && _shared.score >= 10) {
        // Counting stops until the rolling snowball has brought the speed-up.
        _changeSpeed = true;
        _speedUpAvail = false;
    }
}

void GameController::applyAccel() {
    _accel = 0;
    float next = speed + 0.3f;
    if (next > 4.0f) {
        next = 4.0f;
    }
    setSpeed(next);
    _accelLimit += 10;
    _speedUpAvail = true;
}

// ---------------------------------------------------------------------------
// Screen, slope and camera

void GameController::getScreenEdges() { measureScreenEdges(edgeRight, edgeLeft, edgeTop, edgeBtm); }

void GameController::getSlopeIncline() {
    engine::GameObject* hill = scene().findWithTag(tags::HILL);
    auto* sr = hill != nullptr ? hill->getComponent<engine::SpriteRenderer>() : nullptr;
    const engine::Vec2 size = sr != nullptr ? sr->bounds().size() : engine::Vec2{};
    if (size.x <= 0) {
        engine::logLine("slope: no \"Hill\" with a picture, the slope stays at %g", static_cast<double>(slopeRatio));
        return;
    }
    slopeRatio = (size.y * 0.5f) / size.x;
}

void GameController::shakeScreen() {
    if (!_cc) {
        if (engine::Camera* camera = scene().mainCamera()) {
            _cc = camera->gameObject().getComponent<CameraControl>();
        }
    }
    if (CameraControl* cc = cameraControl()) {
        cc->shakeCamera();
    }
}

// ---------------------------------------------------------------------------
// Hints, sparkles and marks

void GameController::addHelp() {
    if (_shared.singleHelpDone && _shared.doubleHelpDone) {
        return;
    }
    _help = scene().instantiate(helpPF, {-1, 0, 0});
    isHelping = true;
}

void GameController::removeHelp() {
    if (engine::GameObject* help = _help.get()) {
        scene().destroy(*help);
    }
    _help.reset();
    isHelping = false;
}

namespace {
// Where the warning stands: in from the left edge, above the snow where things come in.
constexpr float ATTENTION_IN_FROM_EDGE = 0.3f;
constexpr float ATTENTION_ABOVE_SNOW = 0.4f;
}  // namespace

void GameController::addAttention() {
    if (_shared.attentionDone) {
        return;
    }
    _shared.attentionDone = true;
    const float x = edgeLeft + ATTENTION_IN_FROM_EDGE;
    const float y = _obStart.y + (x - _obStart.x) * slopeRatio + ATTENTION_ABOVE_SNOW;
    _attention = scene().instantiate(attentionPF, {x, y, 0});
}

void GameController::removeAttention() {
    if (engine::GameObject* attention = _attention.get()) {
        scene().destroy(*attention);
    }
    _attention.reset();
}

void GameController::addSparkles() {
    const engine::Vec3 p = transform().position();
    float y = p.y + 0.08f;
    for (int i = 0; i < 3; ++i) {
        y -= 0.1f;
        const float x = static_cast<float>(Utils::randomDistribution(-2, 2, 1)) * 0.1f * 0.25f;
        scene().instantiate(SparklePF, {x, y, p.z});
    }
}

void GameController::addFeetAnim(float bearY) {
    float x = edgeLeft + _leftBuffer;
    const float above = bearY - edgeBtm;
    if (above > 0) {
        x -= above;
    }
    scene().instantiate(feetAnimPF, {x, slopeRatio * x - 0.68f, 0});
}

// ---------------------------------------------------------------------------
// Snow and spray (what comes up the slope is ObsticalSpawner's)

void GameController::createsnowFlake(bool virgin) {
    const float w = edgeRight - edgeLeft;
    const float h = edgeTop - edgeBtm;
    float x = w * static_cast<float>(engine::Random::effectsRange(-10, 10)) * 0.1f;
    float y = 0;
    if (virgin) {
        y = h * static_cast<float>(engine::Random::effectsRange(-10, 10)) * 0.1f;
    } else if (x > edgeRight - 1) {
        // Too far right to drift in from the top: come in from the left instead.
        x = edgeLeft;
        y = h * static_cast<float>(engine::Random::effectsRange(-10, 10)) * 0.1f;
    } else {
        y = edgeTop;
    }
    engine::GameObject* flake = nullptr;
    while (flake == nullptr && !snowFlakeCache.empty()) {
        flake = snowFlakeCache.front().get();
        snowFlakeCache.pop_front();
    }
    if (flake == nullptr) {
        flake = scene().instantiate(snowFlakePf, {x, y, 0});
    }
    if (flake == nullptr) {
        return;
    }
    if (auto* control = flake->getComponent<SnowFlakeControl>()) {
        control->setUp();
    }
    flake->transform().setPosition({x, y, 0});
}

void GameController::createsnowFlakes(int num) {
    for (int i = 0; i < num; ++i) {
        createsnowFlake(true);
    }
}

void GameController::addSnowParticles() {
    engine::GameObject* ball = _ball.get();
    if (ball == nullptr) {
        return;
    }
    const engine::Vec3 p = ball->transform().position();
    const int a = engine::Random::effectsRange(1, 3);
    engine::GameObject* particle = getSnowParticle();
    if (particle == nullptr) {
        return;
    }
    particle->transform().setPosition({p.x + 0.2f * static_cast<float>(a), p.y - 0.35f, p.z});
    if (auto* pc = particle->getComponent<ParticleControl>()) {
        pc->vx = speed * 0.1f * static_cast<float>(engine::Random::effectsRange(1, 10));
        pc->vy = speed * 0.25f * static_cast<float>(engine::Random::effectsRange(5, 8));
    }
}

void GameController::addSnowClump(int total) {
    for (int i = 0; i < total; ++i) {
        addSnowParticles();
    }
}

engine::GameObject* GameController::getSnowParticle() {
    const int kind = engine::Random::effectsRange(0, 3);
    // Pooled puffs gone with their scene are dropped on the way.
    while (!snowCache.empty() && !snowCache.front()) {
        snowCache.pop_front();
    }
    if (snowCache.empty()) {
        return scene().instantiate(kind == 0 ? snowPart1PF : snowPart2PF);
    }
    engine::GameObject* particle = snowCache.front().get();
    snowCache.pop_front();
    if (auto* pc = particle->getComponent<ParticleControl>()) {
        pc->reset();
    }
    return particle;
}

void GameController::createTinySnowParticle(engine::Vec3 pos, engine::Vec2 vels) {
    engine::GameObject* puff = nullptr;
    while (puff == nullptr && !tinySnowPartCache.empty()) {
        puff = tinySnowPartCache.front().get();
        tinySnowPartCache.pop_front();
        if (puff != nullptr) {
            if (auto* control = puff->getComponent<TinySnowParticleControl>()) {
                control->setUp();
            }
        }
    }
    if (puff == nullptr) {
        puff = scene().instantiate(tinySnowPartPF, pos);
    }
    if (puff == nullptr) {
        return;
    }
    puff->transform().setPosition(pos);
    if (auto* control = puff->getComponent<TinySnowParticleControl>()) {
        control->setVels(vels.x, vels.y);
    }
}

// ---------------------------------------------------------------------------
// Platform side

void GameController::ExternalQuit() { engine::Application::quit(); }

void GameController::QuestionAnswered() {
    SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false);
}
