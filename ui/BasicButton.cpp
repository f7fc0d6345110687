#include "ui/BasicButton.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "game/RunViewer.h"
#include "game/Tags.h"
#include "services/GameServices.h"
#include "services/ServiceIds.h"
#include "ui/GamepadNavigator.h"
#include "ui/MenuControl.h"
#include "ui/OptionsControl.h"

#include <utility>

namespace {

void clickSound() {
    SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false);
}

bool onWeb() {
    return GameSettings::getPlatform() == PlatformTypes::web;
}

}  // namespace

std::string BasicButton::downloadHost = content::build::DOWNLOAD_HOST;

// downloadHost is read at each call, so a change to it shows up in the next message shared.
std::string BasicButton::shareMessage(int score) {
    return "I just got a score of " + std::to_string(score) + " in Skellow Brumb! #EdjjikhFfgvh #Zentavo " +
           downloadHost + "/mobile/get-app/?ref=edjjikhffgvh";
}

void BasicButton::start() {
    _gc = GameController::find(scene());
    if (GameController* gc = _gc.get()) {
        _master = &gc->gameObject();
    }
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = up_sprite;
    }
    _isOver = false;

    if (_kind == Kind::Unknown) {
        engine::logLine("BasicButton \"%s\": no kind; the button only highlights", gameObject().name.c_str());
    }
    if (_kind == Kind::Play) {
        if (engine::GameObject* menu = scene().findWithTag(tags::MENU)) {
            _mc = menu->getComponent<MenuControl>();
        }
    } else if (_kind == Kind::Sfx) {
        _alt = SoundManager::getSFXMute();
    } else if (_kind == Kind::Music) {
        _alt = SoundManager::getMusicMute();
    }

    // A muted toggle shows its struck-through face from the first frame.
    updateGraphic();

    if (onWeb()) {
        _mouseEnabled = true;
    }
}

// A button without a renderer counts as hidden too, and clickHandler() ignores clicks on either.
bool BasicButton::imageHidden() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr == nullptr || !sr->enabled();
}

engine::Bounds BasicButton::hitBox() const {
    const engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        return {};
    }
    // Read afresh: a button that moves or scales is tested where it is now.
    const engine::Bounds b = sr->bounds();
    // The thin copyright line alone grows to a finger's size: other buttons
    // are drawn that large, and rows packed close must not share taps.
    const float least = _kind == Kind::Copyright ? MIN_TAP_SIZE : 0.0f;
    const float mx = std::max(hitMargin, (least - b.size().x) * 0.5f);
    const float my = std::max(hitMargin, (least - b.size().y) * 0.5f);
    return {{b.min.x - mx, b.min.y - my}, {b.max.x + mx, b.max.y + my}};
}

bool BasicButton::vectorIntersect(engine::Vec3 point) const {
    return _sr.get() != nullptr && hitBox().contains(point.xy());
}

bool BasicButton::takesTapAt(engine::Vec3 point) const {
    // Only on the web does the copyright line open anything; elsewhere a tap
    // on it is a tap on the title.
    if (_kind == Kind::Copyright && !onWeb()) {
        return false;
    }
    return vectorIntersect(point);
}

bool BasicButton::owns(engine::Vec3 point) const {
    // The tests run from left to right, so the scene is asked which button is on top only for an
    // unclaimed press inside this button's bounds.
    return !pressClaimed() && vectorIntersect(point) && isTopAt(scene(), point);
}

void BasicButton::update() {
    GameController* gc = _gc.get();
    // Space plays; with a gamepad highlight up, space clicks the highlighted button instead.
    if (_kind == Kind::Play && engine::Input::getKeyDown("space") && GamepadNavigator::highlighted() == nullptr &&
        !OptionsControl::isOpen()) {
        clickHandler();
    } else if (_kind == Kind::Watch && engine::Input::getKeyDown(WATCH_KEY)) {
        clickHandler();
    } else if (_kind == Kind::Shop && imageHidden() && gc != nullptr && gc->state == GameController::START_MENU) {
        // The title's shop button comes back when the shop closes to the title.
        if (engine::SpriteRenderer* sr = _sr.get()) {
            sr->setEnabled(true);
        }
    }

    const bool wasOver = _isOver;
    _isOver = false;
    if (engine::Camera* camera = scene().mainCamera()) {
        _isOver = owns(camera->screenToWorldPoint(engine::Input::mousePosition()));
    }

    if (InputHandler::touchDown) {
        // A press that slides onto the button arms it; sliding off disarms it.
        _clickAvail = owns(InputHandler::touchPos);
    } else {
        // On the web too a press and a release over the button click; only
        // phones drop the highlight when the finger lifts.
        if (_clickAvail && owns(InputHandler::touchPos)) {
            _clickAvail = false;
            clickHandler();
        }
        _clickAvail = false;
        if (!_mouseEnabled) {
            _isOver = false;
            updateGraphic();
        }
    }

    if (_clickAvail || _isOver != wasOver) {
        updateGraphic();
    }
}

void BasicButton::updateGraphic() {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        return;
    }
    // Hover and the outside highlight look the same, and _alt picks the set of faces: a muted
    // toggle under the pointer shows alt_over_sprite.
    if (_isOver || highlighted) {
        sr->sprite = _alt ? alt_over_sprite : over_sprite;
    } else {
        sr->sprite = _alt ? alt_up_sprite : up_sprite;
    }
}

bool BasicButton::menuReady() const {
    const engine::GameObject* menu = scene().findWithTag(tags::MENU);
    const MenuControl* mc = menu != nullptr ? menu->getComponent<MenuControl>() : nullptr;
    return mc != nullptr && mc->isReady;
}

void BasicButton::share(const std::string& service) {
    std::string message = shareMessage(GameController::score());
    // The best run goes along, as a link to the page that plays it (or as a file).
    if (RunViewer* viewer = RunViewer::instance) {
        if (const std::string best = viewer->bestRunToShare(); !best.empty()) {
            message += "\n" + best;
        }
    }
    GameServices::SocialShareWithScreenshot(service, message);
}

void BasicButton::clickHandler() {
    if (imageHidden()) {
        return;
    }
    GameController* gc = _gc.get();
    if (gc == nullptr) {
        engine::logLine("BasicButton \"%s\": no game controller", gameObject().name.c_str());
        return;
    }
    const GameController::State state = gc->state;
    const bool gameOver = state == GameController::GAME_OVER;
    // The drop-down's column is out on the title as on the game-over screen,
    // and its buttons work on both.
    const bool menuScreen = gameOver || state == GameController::START_MENU;

    switch (_kind) {
        case Kind::Play: {
            // Not while the game-over menu is still sliding in.
            const MenuControl* mc = _mc.get();
            const bool ready = mc != nullptr && mc->isReady;
            if (ready && state != GameController::CREDITS && state != GameController::SCORES &&
                state != GameController::SHOP) {
                clickSound();
                gc->startNewGameHandler();
            }
            break;
        }
        case Kind::Retry:
            clickSound();
            gc->restartGame();
            break;
        case Kind::Continue:
            clickSound();
            gc->pauseToggle();
            break;
        case Kind::Home:
            SoundManager::PlaySFX(SoundManager::SFXTypes::btn_back, 1, 1, false, false);
            if (state == GameController::CREDITS) {
                gc->hideCredits();
            } else if (state == GameController::SCORES) {
                gc->hideScores();
            } else if (state == GameController::SHOP) {
                // Back to the bear chosen before the shop opened.
                gc->setBearType(true);
                gc->hideShop();
            } else {
                SoundManager::stopLoopingSFX(SoundManager::SFXTypes::rolling_loop);
                gc->quitGame();
            }
            break;
        case Kind::Facebook:
            if (gameOver) {
                clickSound();
                share("facebook");
            }
            break;
        case Kind::Twitter:
        case Kind::Share:
            if (gameOver) {
                clickSound();
                share("twitter");
            }
            break;
        case Kind::Sfx:
            clickSound();
            // Off, or back to the player's last volume.
            GameOptions::toggleEffects();
            _alt = SoundManager::getSFXMute();
            updateGraphic();
            break;
        case Kind::Music:
            clickSound();
            GameOptions::toggleMusic();
            _alt = SoundManager::getMusicMute();
            updateGraphic();
            break;
        case Kind::Scores:
            if (menuScreen) {
                clickSound();
                if (onWeb()) {
                    gc->openScores();
                }
                GameServices::ShowLeaderboard("");
            }
            break;
        case Kind::Achievements:
            if (menuScreen) {
                clickSound();
                GameServices::ShowAchievements();
            }
            break;
        case Kind::GooglePlus:
            clickSound();
            break;
        case Kind::Zentavo:
            // On the web too: the page opens the maker's games beside the game,
            // as the copyright line does, rather than a button that does nothing.
            if (menuScreen) {
                clickSound();
                GameServices::OpenMoreZentavo();
            }
            break;
        case Kind::Copyright:
            if (onWeb()) {
                clickSound();
                GameServices::OpenMoreZentavo();
            }
            break;
        case Kind::AvailMobile:
            if (state != GameController::SCORES && state != GameController::SHOP) {
                clickSound();
            }
            break;
        case Kind::StoreApple:
        case Kind::StoreGoogle:
            if (state != GameController::SCORES && state != GameController::SHOP) {
                clickSound();
                if (!onWeb()) {
                    GameServices::OpenMoreZentavo();
                }
            }
            break;
        case Kind::KeyLetter:
        case Kind::KeyDelete:
        case Kind::SubmitScore:
        case Kind::ScoreNext:
        case Kind::ScorePrev:
            clickSound();
            runCommand();
            break;
        case Kind::Shop:
            if (state != GameController::SHOP && state != GameController::CREDITS) {
                clickSound();
                if (state == GameController::START_MENU) {
                    if (engine::SpriteRenderer* sr = _sr.get()) {
                        sr->setEnabled(false);
                    }
                }
                gc->showShop();
            }
            break;
        case Kind::BearNext:
        case Kind::BearPrev:
        case Kind::Options:
            clickSound();
            runCommand();
            break;
        case Kind::ShopSelect:
        case Kind::ShopSelected:
            clickSound();
            // Keep the bear shown in the shop and play it at once.
            gc->setBearType(false);
            gc->hideShop();
            gc->startNewGameHandler();
            break;
        case Kind::ShopBuy:  // the shop's purchase makes its own sounds
        case Kind::Option:   // and so does every control of the options panel
            runCommand();
            break;
        case Kind::Watch:
            // The title's is the best run, the game-over menu's the run just played.
            // The game-over menu's once it has arrived, as its play button.
            if (RunViewer* viewer = RunViewer::instance; viewer != nullptr && menuScreen && !OptionsControl::isOpen() &&
                (!gameOver || menuReady())) {
                const RunViewer::Run run = gameOver ? RunViewer::Run::Last : RunViewer::Run::Best;
                if (viewer->canWatch(run)) {
                    clickSound();
                    viewer->watch(run);
                }
            }
            break;
        case Kind::CannotBuy:
        case Kind::None:
        case Kind::Unknown:
            // Highlights, but does nothing.
            break;
    }
}

void BasicButton::runCommand() {
    if (command) {
        command();
    } else {
        engine::logLine("BasicButton \"%s\": no command was handed to it", gameObject().name.c_str());
    }
}
