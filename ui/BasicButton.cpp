#include "ui/BasicButton.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "game/Tags.h"
#include "progress/SaveData.h"
#include "progress/ShopBearAnimControl.h"
#include "progress/ShopControl.h"
#include "scores/ScoresScreen.h"
#include "services/GameServices.h"
#include "ui/GamepadNavigator.h"

#include <utility>

namespace {

void clickSound() {
    SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false);
}

bool onWeb() {
    return GameSettings::getPlatform() == PlatformTypes::web;
}

}  // namespace

std::string BasicButton::kindForName(const std::string& objectName) {
    static const std::pair<const char*, const std::string*> NAMES[] = {
        {"ButtonPlay", &PLAY},
        {"ButtonScores", &SCORES},
        {"ButtonAchievements", &ACHIEVE},
        {"ButtonGooglePlus", &GOOGLE_PLUS},
        {"ButtonZentavo", &ZENTAVO},
        {"sfx", &SFX},
        {"music", &MUSIC},
        {"ButtonNextBear", &BEAR_NEXT},
        {"ButtonPrevBear", &BEAR_PREV},
    };
    for (const auto& [name, kind] : NAMES) {
        if (objectName == name) {
            return *kind;
        }
    }
    return objectName;
}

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

    _type = kindForName(gameObject().name);
    if (gameObject().name == "ButtonPlay") {
        if (engine::GameObject* menu = scene().findWithTag(tags::MENU)) {
            _mc = menu->getComponent<MenuControl>();
        }
    } else if (gameObject().name == "sfx") {
        _alt = SoundManager::getSFXMute();
    } else if (gameObject().name == "music") {
        _alt = SoundManager::getMusicMute();
    }

    // A muted toggle shows its struck-through face from the first frame.
    updateGraphic();

    if (onWeb()) {
        _mouseEnabled = true;
    }
}

bool BasicButton::imageHidden() const {
    const engine::SpriteRenderer* sr = _sr.get();
    return sr == nullptr || !sr->enabled();
}

bool BasicButton::vectorIntersect(engine::Vec3 point) const {
    const engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr) {
        return false;
    }
    // Read afresh: a button that moves or scales is tested where it is now.
    const engine::Bounds b = sr->bounds();
    return b.min.x - hitMargin <= point.x && point.x <= b.max.x + hitMargin && b.min.y - hitMargin <= point.y &&
           point.y <= b.max.y + hitMargin;
}

bool BasicButton::takesTapAt(engine::Vec3 point) const {
    // Only on the web does the copyright line open anything; elsewhere a tap
    // on it is a tap on the title.
    if (_type == COPYRIGHT && !onWeb()) {
        return false;
    }
    return vectorIntersect(point);
}

bool BasicButton::owns(engine::Vec3 point) const {
    return !pressClaimed() && vectorIntersect(point) && isTopAt(scene(), point);
}

void BasicButton::update() {
    GameController* gc = _gc.get();
    // Space plays; with a gamepad highlight up, space clicks the highlighted button instead.
    if (_type == PLAY && engine::Input::getKeyDown("space") && GamepadNavigator::highlighted() == nullptr) {
        clickHandler();
    } else if (_type == SHOP && imageHidden() && gc != nullptr && gc->state == GameController::START_MENU) {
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
    if (_isOver || highlighted) {
        sr->sprite = _alt ? alt_over_sprite : over_sprite;
    } else {
        sr->sprite = _alt ? alt_up_sprite : up_sprite;
    }
}

void BasicButton::share(const std::string& service) {
    GameServices::SocialShareWithScreenshot(service, shareMessage(GameController::score));
}

void BasicButton::clickHandler() {
    if (imageHidden()) {
        return;
    }
    GameController* gc = _gc.get();
    if (gc == nullptr) {
        engine::logLine("BasicButton \"%s\": no game controller", _type.c_str());
        return;
    }
    const int state = gc->state;
    const bool gameOver = state == GameController::GAME_OVER;

    if (_type == PLAY) {
        // Not while the game-over menu is still sliding in.
        const MenuControl* mc = _mc.get();
        const bool ready = mc != nullptr && mc->isReady;
        if (ready && state != GameController::CREDITS && state != GameController::SCORES &&
            state != GameController::SHOP) {
            clickSound();
            gc->startNewGameHandler();
        }
    } else if (_type == RETRY) {
        clickSound();
        gc->restartGame();
    } else if (_type == CONTINUE) {
        clickSound();
        gc->pauseToggle();
    } else if (_type == HOME) {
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
    } else if (_type == FACEBOOK) {
        if (gameOver) {
            clickSound();
            share("facebook");
        }
    } else if (_type == TWITTER || _type == SHARE) {
        if (gameOver) {
            clickSound();
            share("twitter");
        }
    } else if (_type == SFX) {
        clickSound();
        SoundManager::toggleSFX();
        _alt = SoundManager::getSFXMute();
        updateGraphic();
    } else if (_type == MUSIC) {
        clickSound();
        SoundManager::toggleMusic();
        _alt = SoundManager::getMusicMute();
        updateGraphic();
    } else if (_type == SCORES) {
        if (gameOver) {
            clickSound();
            if (onWeb()) {
                gc->openScores();
            }
            GameServices::ShowLeaderboard("");
        }
    } else if (_type == ACHIEVE) {
        if (gameOver) {
            clickSound();
            GameServices::ShowAchievements();
        }
    } else if (_type == GOOGLE_PLUS) {
        clickSound();
    } else if (_type == ZENTAVO) {
        if (gameOver) {
            clickSound();
            if (!onWeb()) {
                GameServices::OpenMoreZentavo();
            }
        }
    } else if (_type == COPYRIGHT) {
        if (onWeb()) {
            clickSound();
            GameServices::OpenMoreZentavo();
        }
    } else if (_type == AVAIL_MOBILE) {
        if (state != GameController::SCORES && state != GameController::SHOP) {
            clickSound();
        }
    } else if (_type == STORE_APPLE || _type == STORE_GOOGLE) {
        if (state != GameController::SCORES && state != GameController::SHOP) {
            clickSound();
            if (!onWeb()) {
                GameServices::OpenMoreZentavo();
            }
        }
    } else if (_type == KEY_DELETE || (_type.size() == KEY_LETTER.size() + 1 && _type.rfind(KEY_LETTER, 0) == 0)) {
        clickSound();
        engine::GameObject* table = scene().findWithTag(tags::HIGH_SCORE_TABLE);
        ScoresScreen* screen = table != nullptr ? table->getComponent<ScoresScreen>() : nullptr;
        if (screen == nullptr) {
            engine::logLine("BasicButton \"%s\": no score table", _type.c_str());
        } else if (_type == KEY_DELETE) {
            screen->deleteLetter();
        } else {
            screen->typeLetter(_type.back());
        }
    } else if (_type == SUBMIT_SCORE || _type == SCORE_NEXT || _type == SCORE_PREV) {
        clickSound();
        engine::GameObject* table = scene().findWithTag(tags::HIGH_SCORE_TABLE);
        ScoresScreen* screen = table != nullptr ? table->getComponent<ScoresScreen>() : nullptr;
        if (screen == nullptr) {
            engine::logLine("BasicButton \"%s\": no score table", _type.c_str());
        } else if (_type == SUBMIT_SCORE) {
            screen->submitScore();
        } else if (_type == SCORE_NEXT) {
            screen->viewNextScores();
        } else {
            screen->viewPrevScores();
        }
    } else if (_type == SHOP) {
        if (state != GameController::SHOP && state != GameController::CREDITS) {
            clickSound();
            if (state == GameController::START_MENU) {
                if (engine::SpriteRenderer* sr = _sr.get()) {
                    sr->setEnabled(false);
                }
            }
            gc->showShop();
        }
    } else if (_type == BEAR_NEXT || _type == BEAR_PREV) {
        clickSound();
        engine::Transform* parent = transform().parent();
        ShopControl* shop = parent != nullptr ? parent->gameObject().getComponent<ShopControl>() : nullptr;
        if (shop == nullptr) {
            engine::logLine("BasicButton \"%s\": no shop above the button", _type.c_str());
        } else if (_type == BEAR_NEXT) {
            shop->changeToNextBearType();
        } else {
            shop->changeToPrevBearType();
        }
    } else if (_type == SHOP_SELECT || _type == SHOP_SELECTED) {
        clickSound();
        // Keep the bear shown in the shop and play it at once.
        gc->setBearType(false);
        gc->hideShop();
        gc->startNewGameHandler();
    } else if (_type == SHOP_BUY) {
        buyShownBear();
    }
    // Any other kind ("cannot_buy", an empty name) highlights but does nothing.
}

void BasicButton::buyShownBear() {
    clickSound();
    const int i = ShopControl::typeIndex;
    if (i < 0 || i >= static_cast<int>(GameController::bearsUnlocked.size())) {
        engine::logLine("BasicButton: no bear %d to buy", i);
        return;
    }
    GameController::bearsUnlocked[static_cast<std::size_t>(i)] = true;
    SaveData::saveBearsUnlocked(i);
    ShopControl::payForBear();
    ShopBearAnimControl::bearPurchaseUpdate = true;
    if (GameController* gc = _gc.get()) {
        gc->addSparkles();
    }
    SoundManager::PlaySFX(SoundManager::SFXTypes::bear_bought, 1, 1, false, false);
}
