#include "ui/TitleMenu.h"

#include "audio/SoundManager.h"
#include "content/BuildSettings.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/InputHandler.h"
#include "game/ScreenFill.h"
#include "game/Tags.h"
#include "services/AdMediationBridge.h"
#include "ui/DropdownMenu.h"
#include "ui/FadeControl.h"
#include "ui/GamepadNavigator.h"
#include "ui/TitleSliderControl.h"

#include <cmath>

namespace {
constexpr engine::Vec3 BALL_AT{0, 0.2f, 0};
constexpr engine::Vec3 SKELLOW_AT{0, 0.15f, 0};
constexpr engine::Vec3 BRUMB_AT{0, -0.58f, 0};
constexpr engine::Vec3 COPYRIGHT_MADE_AT{0, -1, 0};
constexpr float COPYRIGHT_ABOVE_BOTTOM = 0.05f;
constexpr float WIDE_COPYRIGHT_LIFT = 0.07f;
constexpr float WIDE_SHOP_INSET = 0.04f;
constexpr float COPYRIGHT_FADE = 0.05f;

engine::SpriteRenderer* spriteOf(engine::GameObject* object) {
    return object != nullptr ? object->getComponent<engine::SpriteRenderer>() : nullptr;
}

// Only x and y count; the picture's edges are inside.
bool onSprite(engine::GameObject* object, engine::Vec3 point) {
    engine::SpriteRenderer* sr = spriteOf(object);
    return sr != nullptr && sr->bounds().contains(point.xy());
}

void sendOff(engine::GameObject* piece) {
    if (piece == nullptr) {
        return;
    }
    if (auto* slider = piece->getComponent<TitleSliderControl>()) {
        slider->_slideOut = true;
        slider->vy = -0.05f;
    }
}
}  // namespace

void TitleMenu::start() {
    _gc = GameController::find(scene());
    _start = scene().findWithTag(tags::START);
    init();
}

void TitleMenu::init() {
    _clicked = false;

    engine::Scene& s = scene();
    _ball = s.instantiate(titleBallPF, BALL_AT);
    _skellow = s.instantiate(titleSkellowPF, SKELLOW_AT);
    _brumb = s.instantiate(titleBrumbPF, BRUMB_AT);

    _copyright = s.instantiate(copyrightPF, COPYRIGHT_MADE_AT);
    if (engine::GameObject* copyright = _copyright.get()) {
        copyright->name = "copyright";
    }

    _btnShop = s.instantiate(shopBtnPF);
    if (engine::GameObject* shop = _btnShop.get()) {
        shop->name = "shop";
        const engine::SpriteRenderer* sr = spriteOf(shop);
        _shopW = sr != nullptr ? sr->bounds().size().x : 0.0f;
    }
    placeFromEdges();

    SoundManager::PlayMusic(SoundManager::menu_music, 0.5f, 0);
    AdMediationBridge::Init(content::build::AD_APP_KEY);
}

void TitleMenu::onScreenResize() { placeFromEdges(); }

void TitleMenu::placeFromEdges() {
    engine::Camera* camera = engine::Camera::main();
    const bool wide = camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT;

    // The controller measures the screen; without one, measure it here.
    float edgeRight = 0, edgeLeft = 0, edgeTop = 0, edgeBtm = 0;
    if (GameController* gc = _gc.get()) {
        edgeLeft = gc->edgeLeft;
        edgeTop = gc->edgeTop;
    } else {
        measureScreenEdges(edgeRight, edgeLeft, edgeTop, edgeBtm);
    }

    if (engine::GameObject* copyright = _copyright.get()) {
        const float lift = wide ? WIDE_COPYRIGHT_LIFT : 0.0f;
        copyright->transform().setPosition({0, COPYRIGHT_ABOVE_BOTTOM - edgeTop + lift, 0});
    }
    if (engine::GameObject* shop = _btnShop.get()) {
        const float a = 0.6f * _shopW;
        const float i = wide ? WIDE_SHOP_INSET : 0.0f;
        shop->transform().setPosition({edgeLeft + a + i, edgeTop - a - i, 0});
    }
}

int TitleMenu::gameState() const {
    const GameController* gc = _gc.get();
    return gc != nullptr ? gc->state : GameController::START_MENU;
}

void TitleMenu::update() {
    const int state = gameState();
    if (state == GameController::CREDITS || state == GameController::SCORES) {
        return;
    }
    engine::SpriteRenderer* prompt = spriteOf(_start.get());
    if (state == GameController::SHOP) {
        if (prompt != nullptr) {
            prompt->setEnabled(false);
        }
        return;
    }

    // The press starts it on the first held frame, not on its release.
    const engine::Vec3 p = InputHandler::touchPos;
    if (InputHandler::touchDown && !cogIntersect(p) && !shopBtnIntersect(p) && !dropdownIntersect(p) && !_clicked) {
        beginStartSequence();
    }
    if (engine::Input::getKeyDown("space") && !_clicked && GamepadNavigator::highlighted() == nullptr) {
        beginStartSequence();
    }

    if (_clicked) {
        startGame();
        if (isDestroyed()) {
            return;
        }
    } else if (prompt != nullptr) {
        // Hidden for the first half second, then half a second on, half off.
        const auto halves = static_cast<long long>(std::floor(2.0f * engine::Time::timeSinceLevelLoad()));
        prompt->setEnabled(halves % 2 == 1);
    }

    // A run started from elsewhere (the shop) while the title was still up.
    if (state == GameController::ROLL_IN && _btnShop) {
        for (engine::GameObject* piece : {_btnShop.get(), _skellow.get(), _brumb.get(), _ball.get()}) {
            if (piece != nullptr) {
                scene().destroy(*piece);
            }
        }
        fadeOutCopyright();
        scene().destroy(gameObject());
    }
}

void TitleMenu::beginStartSequence() {
    _clicked = true;
    _time = _gap;
    sendOff(_ball.get());
    SoundManager::PlaySFX(SoundManager::btn_click, 1, 1, false, false);
}

bool TitleMenu::cogIntersect(engine::Vec3 point) const {
    return onSprite(scene().findWithTag(tags::COG), point);
}

bool TitleMenu::shopBtnIntersect(engine::Vec3 point) const {
    return onSprite(_btnShop.get(), point);
}

bool TitleMenu::dropdownIntersect(engine::Vec3 point) const {
    // The drop-down and its column are menus of their own: a tap on them is not a start.
    for (const auto& object : scene().objects()) {
        const auto* dropdown = object->getComponent<DropdownMenu>();
        if (dropdown == nullptr) {
            continue;
        }
        if (dropdown->vectorIntersect(point)) {
            return true;
        }
        if (dropdown->_btns) {
            for (const auto& button : *dropdown->_btns) {
                if (onSprite(button.get(), point)) {
                    return true;
                }
            }
        }
    }
    return false;
}

void TitleMenu::fadeOutCopyright() {
    engine::GameObject* copyright = _copyright.get();
    if (copyright == nullptr) {
        return;
    }
    if (auto* fade = copyright->getComponent<FadeControl>()) {
        fade->remove(COPYRIGHT_FADE);
        return;
    }
    // No fade on this notice: it simply goes.
    scene().destroy(*copyright);
}

void TitleMenu::startGame() {
    _time -= engine::Time::deltaTime();
    if (_time > 0) {
        return;
    }
    _time += _gap;
    switch (_triggered) {
    case 0:
        if (engine::GameObject* shop = _btnShop.get()) {
            scene().destroy(*shop);
        }
        sendOff(_skellow.get());
        break;
    case 1:
        sendOff(_brumb.get());
        fadeOutCopyright();
        break;
    default:
        if (GameController* gc = _gc.get()) {
            gc->startNewGame();
        }
        scene().destroy(gameObject());
        break;
    }
    _triggered += 1;
}
