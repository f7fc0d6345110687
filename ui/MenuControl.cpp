#include "ui/MenuControl.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/RunViewer.h"
#include "game/Utils.h"
#include "ui/PanelFit.h"
#include "ui/ScoreDisplayMenu.h"
#include "ui/ShopCoinDisplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float WIDE_SCREEN_ASPECT = 2.15f;
// Where the panel waits below the screen before it rises.
constexpr engine::Vec3 BELOW_SCREEN{0, -2.2f, 0};
constexpr float WIDE_REST_Y = 0.03f;
constexpr float EASE_PER_SECOND = 9;
// Close enough to count as arrived.
constexpr float ARRIVED = 0.001f;
constexpr float SLIDE_OUT_START_VY = -0.05f;
// The single-precision value just below 0.6.
constexpr float SLIDE_OUT_ACCEL = 0.59999996f;
constexpr float COIN_GROUP_LIFT = 0.16f;

constexpr engine::Vec3 SCORE_AT{0, 0.47f, 0};
constexpr engine::Vec3 BEST_AT{0.9f, 0.4f, 0};
// The insides of the two boxes the panel draws round the scores: any score up
// to 9999 is shrunk to fit.
constexpr float SCORE_FIT_WIDTH = 0.8f;
constexpr float BEST_FIT_WIDTH = 0.6f;
// The mark of a slower run under its best.
constexpr float SLOWER_MARK_BELOW = -0.15f;
constexpr int SLOWER_MARK_PIXELS = 26;
constexpr engine::Vec3 SHARE_AT{-0.85f, 0.1f, 0};
constexpr engine::Vec3 SCORES_AT{0.59f, 0.02f, 0};
constexpr engine::Vec3 ACHIEVEMENTS_AT{1.04f, 0.02f, 0};
constexpr engine::Vec3 SHOP_AT{0, 0.02f, 0};
constexpr engine::Vec3 MORE_GAMES_AT{-0.65f, -0.8f, 0};
constexpr engine::Vec3 DIVIDER_AT{0.05f, -0.79f, 0};
constexpr engine::Vec3 WATCH_AT{0.8f, -0.53f, 0};
constexpr engine::Vec3 STAR_AT{1.1f, 0.8f, 0};
constexpr float COINS_X = -0.9f;
constexpr float COINS_Y = 0.47f;
constexpr float BADGE_X = 0.15f;
constexpr float BADGE_Y = 0.2f;
bool wideScreen() {
    const engine::Camera* camera = engine::Camera::main();
    return camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT;
}

void destroyIfThere(engine::Scene& scene, engine::GameObject* object) {
    if (object != nullptr) {
        scene.destroy(*object);
    }
}

// Depth first, so that every object of the hierarchy is listed before it goes.
void collectHierarchy(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    for (engine::Transform* child : t.children()) {
        // A parent is listed before its children, and nothing is destroyed during the walk, so the
        // child lists are not disturbed while they are being read.
        out.push_back(&child->gameObject());
        collectHierarchy(*child, out);
    }
}

}  // namespace

engine::GameObject* MenuControl::makeChild(const std::string& templateName, const std::string& name,
                                           engine::Vec3 local) {
    // Created under the panel, so `local` is in the panel's units and the child moves and scales
    // with it.
    engine::GameObject* object = scene().instantiate(templateName, {}, 0, &transform());
    if (object == nullptr) {
        return nullptr;
    }
    if (!name.empty()) {
        object->name = name;
    }
    object->transform().localPosition = local;
    return object;
}

void MenuControl::start() {
    _gc = GameController::find(scene());
    if (!_gc) {
        engine::logLine("MenuControl: no game controller, the menu stays where it is");
    }
    if (slideIn) {
        _startPos = BELOW_SCREEN;
        _endPos = {0, 2.2f, 0};
    } else {
        _startPos = {0, 0, 0};
        wait = 0;
    }
    transform().setPosition(_startPos);

    displayScores();
    displayButtons();
    // Sized and placed by the panel and its buttons (the star and the badge
    // pop over its rim), so that nothing of it meets the corners.
    fitToScreen();
    engine::Vec3 p = transform().position();
    p.x = _restX;
    transform().setPosition(p);
    if (const GameController* gc = _gc.get(); gc != nullptr && gc->newHighScore) {
        addNewStarAnim();
    }
    isReady = false;

    const float z = transform().position().z;
    _coinsCollected = makeChild(CoinsCollectedPF, "", {COINS_X, COINS_Y, z});
    // The badge is decided now: buying in the shop later does not take it away.
    if (bearAvailToBuy()) {
        _alert = makeChild(AlertPF, "", {BADGE_X, BADGE_Y, z});
    }
}

void MenuControl::displayScores() {
    const auto* panel = gameObject().getComponent<engine::SpriteRenderer>();
    // The digits draw just above the panel's own picture.
    const int order = (panel != nullptr ? panel->sortingOrder : 0) + 1;
    if (engine::GameObject* score = makeChild(scoreDisplayPF, "", SCORE_AT)) {
        if (auto* display = score->getComponent<ScoreDisplayMenu>()) {
            display->useLargeFont = true;
            display->numToDisplay = GameController::score();
            display->fitWidth = SCORE_FIT_WIDTH;
            display->setDigitSortingLayer(order);
        }
    }
    if (engine::GameObject* best = makeChild(scoreDisplayPF, "", BEST_AT)) {
        if (auto* display = best->getComponent<ScoreDisplayMenu>()) {
            display->useLargeFont = false;
            // A run played slower is measured against the best at its speed.
            display->numToDisplay = GameController::runBest();
            display->fitWidth = BEST_FIT_WIDTH;
            display->setDigitSortingLayer(order);
        }
    }
    if (GameOptions::runSlowed()) {
        // The small mark of a slower run's best: the speed it was played at.
        engine::GameObject& mark = scene().createObject("SlowerRunMark", &gameObject());
        mark.transform().localPosition = {BEST_AT.x, BEST_AT.y + SLOWER_MARK_BELOW, 0};
        auto& text = mark.addComponent<engine::TextMesh>();
        text.text = std::to_string(GameOptions::runSpeed) + "% SPEED";
        text.fontSize = SLOWER_MARK_PIXELS;
        text.color = {0.12f, 0.2f, 0.36f, 1};
        if (panel != nullptr) {
            text.setSortingLayerName(panel->sortingLayerName());
        }
        text.sortingOrder = order;
    }
}

void MenuControl::displayButtons() {
    _btnShare = makeChild(btnSharePF, "share", SHARE_AT);
    _btnScores = makeChild(btnLeaderBoardsPF, "scores", SCORES_AT);
    _btnAchievements = makeChild(achievementsPF, "achievements", ACHIEVEMENTS_AT);
    makeChild(btnShopPF, "shop", SHOP_AT);
    if (RunViewer* viewer = RunViewer::instance; viewer != nullptr && viewer->canWatch(RunViewer::Run::Last)) {
        _btnWatch = makeChild(btnWatchPF, "watch", WATCH_AT);
    }
    if (engine::GameObject* coins = totalCoinsContainer.get()) {
        coins->transform().translate({0, COIN_GROUP_LIFT, 0});
    }
    addMoblieVersionButtons();
}

void MenuControl::addMoblieVersionButtons() {
    _btnMoreZentavo = makeChild(moreZentavoPF, "zentavo", MORE_GAMES_AT);
    _split = makeChild(splitPF, "", DIVIDER_AT);
}

void MenuControl::addNewStarAnim() { _star = makeChild(starAnimPF, "", STAR_AT); }

bool MenuControl::bearAvailToBuy() {
    const int c = GameController::coins();
    const auto& p = GameController::bearPrices();
    const auto& u = GameController::bearsUnlocked();
    if (c < p[1]) {
        return false;
    }
    for (std::size_t i = 1; i < p.size() && i < u.size(); ++i) {
        if (!u[i] && c >= p[i]) {
            return true;
        }
    }
    return false;
}

void MenuControl::update() {
    const GameController* gc = _gc.get();
    if (gc == nullptr) {
        return;
    }
    if (gc->state == GameController::GAME_OVER) {
        arrive();
    } else if (gc->state == GameController::ROLL_IN) {
        // Cleared so that a resize during the slide-out does not put the panel back at its rest
        // height.
        isReady = false;
        slideOutManager();
    }
    // Over the shop, the score table or the credits the menu holds still.
}

void MenuControl::fitToScreen() {
    // The drop-down's column may open beside the menu once the bear is gone.
    const engine::Bounds box = drawnBoxAtScaleOne(gameObject(), {_star.get(), _alert.get(), _coinsCollected.get()});
    const PanelPlace place = fitPanel(box, wideScreen() ? WIDE_REST_Y : 0.0f, panelRoom(scene(), true));
    transform().localScale = {place.scale, place.scale, 1};
    _restX = place.x;
    _restY = place.y;
}

void MenuControl::onScreenResize() {
    fitToScreen();
    const engine::Vec3 p = transform().position();
    if (isReady && !_slideOut) {
        transform().setPosition({_restX, _restY, p.z});
    } else if (!_slideOut) {
        transform().setPosition({_restX, p.y, p.z});
    }
}

void MenuControl::arrive() {
    const float dt = engine::Time::deltaTime();
    if (wait > 0) {
        wait -= dt;
        if (wait <= 0) {
            // The panel trips into motion.
            SoundManager::PlaySFX(SoundManager::SFXTypes::trip, 0.6f, 0.4f, false, false);
        }
        return;
    }
    if (isReady) {
        return;
    }
    const engine::Vec2 target{_restX, _restY};
    const engine::Vec3 p = transform().position();
    const engine::Vec2 next = Utils::easeTo(p.xy(), target, dt * EASE_PER_SECOND);
    transform().setPosition({next.x, next.y, p.z});
    if (std::fabs(target.y - next.y) < ARRIVED) {
        SoundManager::PlayMusic(SoundManager::menu_music, 0.5f, 0);
        isReady = true;
    }
}

void MenuControl::slideOutManager() {
    // The starting speed is set only on the first call; later calls carry on with the speed built
    // up so far.
    if (!_slideOut) {
        _slideOut = true;
        vy = SLIDE_OUT_START_VY;
    }
    engine::Vec3 p = transform().position();
    const float y = p.y + vy;
    // While `vy` is negative this cannot be true, so the opening dip never ends the slide. Once
    // rising, the panel is done when the next height is within one step of the end: with `vy` at
    // 0.1 and the end at 2.2, anything between 2.1 and 2.3.
    if (std::fabs(y - _endPos.y) < vy) {
        destroyIfThere(scene(), _star.get());
        cleanUp();
    } else {
        p.y = y;
        transform().setPosition(p);
    }
    // `vy` is a distance per frame. At 60 frames a second it gains about 0.01 each frame, so the
    // dip from -0.05 turns upward after about five.
    vy += SLIDE_OUT_ACCEL * engine::Time::deltaTime();
}

void MenuControl::cleanUp() {
    engine::Scene& s = scene();
    destroyIfThere(s, _btnMoreZentavo.get());
    destroyIfThere(s, _split.get());
    destroyIfThere(s, _alert.get());
    std::vector<engine::GameObject*> hierarchy;
    collectHierarchy(transform(), hierarchy);
    for (engine::GameObject* object : hierarchy) {
        // The objects destroyed by name above may still be listed among the children, so those
        // already gone are skipped.
        if (!object->isDestroyed()) {
            s.destroy(*object);
        }
    }
    s.destroy(gameObject());
}

void MenuControl::updateCoinDisplay() {
    engine::GameObject* coins = _coinsCollected.get();
    auto* display = coins != nullptr ? coins->getComponent<ShopCoinDisplay>() : nullptr;
    if (display == nullptr) {
        return;
    }
    display->resetDisplay();
    display->displayInt(GameController::coins());
}
