#include "ui/TitleMenu.h"

#include "audio/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/InputHandler.h"
#include "game/RunViewer.h"
#include "game/ScreenFill.h"
#include "game/Tags.h"
#include "services/AdMediationBridge.h"
#include "services/AdSettings.h"
#include "ui/FadeControl.h"
#include "ui/GamepadNavigator.h"
#include "ui/TapTarget.h"
#include "ui/TitleSliderControl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr engine::Vec3 BALL_AT{0, 0.2f, 0};
constexpr engine::Vec3 SKELLOW_AT{0, 0.15f, 0};
constexpr engine::Vec3 BRUMB_AT{0, -0.58f, 0};
constexpr engine::Vec3 COPYRIGHT_MADE_AT{0, -1, 0};
constexpr float COPYRIGHT_ABOVE_BOTTOM = 0.05f;
constexpr float WIDE_COPYRIGHT_LIFT = 0.07f;
constexpr float WIDE_SHOP_INSET = 0.04f;
constexpr float COPYRIGHT_FADE = 0.05f;
// The strip along the left edge that the drop-down's column drops down: the
// word Skellow keeps out of it. On a wide screen the drop-down hangs beside
// the shop button and its column reaches further in.
constexpr float CORNER_COLUMN_REACH = 0.42f;
constexpr float WIDE_COLUMN_REACH = 0.85f;
// Room kept between the bear's picture and the top edge.
constexpr float TOP_MARGIN = 0.03f;
// The start prompt's preferred place, right of the word Brumb, and the room it keeps.
constexpr engine::Vec3 PROMPT_AT{1.3f, -0.62f, 0};
constexpr float PROMPT_GAP = 0.04f;
constexpr float EDGE_MARGIN = 0.03f;
// What the cog takes of the top-right corner, with a gap beside it.
constexpr float COG_ROOM = 0.37f;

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
    if (RunViewer* viewer = RunViewer::instance; viewer != nullptr && viewer->canWatch(RunViewer::Run::Best)) {
        _btnWatch = s.instantiate(watchBtnPF);
        if (engine::GameObject* watch = _btnWatch.get()) {
            watch->name = "watch";
        }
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
        edgeRight = gc->edgeRight;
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
        // The watch button keeps the shop button's row, left of the cog.
        if (engine::GameObject* watch = _btnWatch.get()) {
            const engine::SpriteRenderer* sr = spriteOf(watch);
            const float halfW = sr != nullptr ? sr->bounds().extents().x : 0.0f;
            watch->transform().setPosition({edgeRight - COG_ROOM - i - halfW, edgeTop - a - i, 0});
        }
    }
    if (!_clicked) {
        layOutTitle(edgeLeft, edgeRight, edgeTop);
    }
}

namespace {

// The picture's box as it would be at scale 1 and at the object's spot.
engine::Bounds unscaledBounds(engine::GameObject* object) {
    engine::SpriteRenderer* sr = spriteOf(object);
    if (sr == nullptr) {
        return {};
    }
    const engine::Bounds b = sr->bounds();
    const engine::Vec3 s = object->transform().lossyScale();
    const engine::Vec3 at = object->transform().position();
    const float fx = s.x != 0.0f ? 1.0f / std::fabs(s.x) : 1.0f;
    const float fy = s.y != 0.0f ? 1.0f / std::fabs(s.y) : 1.0f;
    return {{at.x + (b.min.x - at.x) * fx, at.y + (b.min.y - at.y) * fy},
            {at.x + (b.max.x - at.x) * fx, at.y + (b.max.y - at.y) * fy}};
}

}  // namespace

void TitleMenu::layOutTitle(float edgeLeft, float edgeRight, float edgeTop) {
    // The ball, its bear and the two words shrink together where the screen is
    // too narrow for Skellow beside the drop-down's column, or too low for the
    // bear under the top edge; they keep their places relative to the centre.
    float scale = 1;
    if (engine::GameObject* skellow = _skellow.get()) {
        const float halfWidth = unscaledBounds(skellow).extents().x;
        if (halfWidth > 0) {
            const engine::Camera* camera = engine::Camera::main();
            const bool wide = camera != nullptr && camera->aspect() > WIDE_SCREEN_ASPECT;
            const float reach = wide ? WIDE_COLUMN_REACH : CORNER_COLUMN_REACH;
            scale = std::min(scale, (-edgeLeft - reach) / halfWidth);
        }
    }
    if (engine::GameObject* ball = _ball.get()) {
        ball->transform().localScale = {1, 1, 1};
        ball->transform().setPosition(BALL_AT);
        float top = 0;
        for (engine::SpriteRenderer* sr : ball->getComponentsInChildren<engine::SpriteRenderer>()) {
            top = std::max(top, sr->bounds().max.y);
        }
        if (top > 0) {
            scale = std::min(scale, (edgeTop - TOP_MARGIN) / top);
        }
    }
    scale = std::max(scale, 0.1f);
    const std::pair<engine::GameObject*, engine::Vec3> pieces[] = {
        {_ball.get(), BALL_AT}, {_skellow.get(), SKELLOW_AT}, {_brumb.get(), BRUMB_AT}};
    for (const auto& [piece, at] : pieces) {
        if (piece != nullptr) {
            piece->transform().localScale = {scale, scale, 1};
            piece->transform().setPosition({at.x * scale, at.y * scale, at.z});
        }
    }

    // The start prompt goes right of Brumb where there is room for it, else under it.
    engine::GameObject* prompt = _start.get();
    engine::SpriteRenderer* promptSr = spriteOf(prompt);
    engine::GameObject* brumb = _brumb.get();
    if (promptSr == nullptr || brumb == nullptr || spriteOf(brumb) == nullptr) {
        return;
    }
    prompt->transform().localScale = {1, 1, 1};
    engine::Vec2 half = promptSr->bounds().extents();
    const engine::Bounds word = spriteOf(brumb)->bounds();
    const float rightmost = edgeRight - EDGE_MARGIN - half.x;
    // Beside Brumb, moved out from under it where the screen leaves room on the right.
    engine::Vec3 at{std::min(std::max(PROMPT_AT.x, word.max.x + PROMPT_GAP + half.x), rightmost), PROMPT_AT.y * scale, 0};
    if (at.x - half.x < word.max.x + PROMPT_GAP) {
        // Under it, and above the copyright line: smaller where the room between them is short.
        const engine::SpriteRenderer* copyright = spriteOf(_copyright.get());
        const float floor = copyright != nullptr ? copyright->bounds().max.y + PROMPT_GAP * 0.5f : -edgeTop;
        const float room = word.min.y - PROMPT_GAP * 0.5f - floor;
        if (room > 0 && 2 * half.y > room) {
            const float shrink = room / (2 * half.y);
            prompt->transform().localScale = {shrink, shrink, 1};
            half = half * shrink;
        }
        at = {0, word.min.y - PROMPT_GAP * 0.5f - half.y, 0};
    }
    prompt->transform().setPosition(at);
}

void TitleMenu::showTitlePieces(bool shown) {
    if (_piecesShown == shown) {
        return;
    }
    _piecesShown = shown;
    for (engine::GameObject* piece : {_ball.get(), _skellow.get(), _brumb.get(), _copyright.get(), _btnWatch.get()}) {
        if (piece == nullptr) {
            continue;
        }
        for (engine::SpriteRenderer* sr : piece->getComponentsInChildren<engine::SpriteRenderer>()) {
            sr->setEnabled(shown);
        }
    }
}

GameController::State TitleMenu::gameState() const {
    const GameController* gc = _gc.get();
    return gc != nullptr ? gc->state : GameController::START_MENU;
}

void TitleMenu::update() {
    const GameController::State state = gameState();
    if (state == GameController::CREDITS || state == GameController::SCORES) {
        return;
    }
    engine::SpriteRenderer* prompt = spriteOf(_start.get());
    // The shop is laid over the title: nothing of the title shows round its rim.
    showTitlePieces(state != GameController::SHOP);
    if (state == GameController::SHOP) {
        if (prompt != nullptr) {
            prompt->setEnabled(false);
        }
        return;
    }

    // The press starts it on the first held frame, not on its release.
    const engine::Vec3 p = InputHandler::touchPos;
    // A tap on any control (the drop-down and its column too) is that control's, not a start.
    if (InputHandler::touchDown && !cogIntersect(p) && !shopBtnIntersect(p) && TapTarget::topAt(scene(), p) == nullptr &&
        !_clicked && !TapTarget::pressClaimed()) {
        beginStartSequence();
        // The press is the start's: sliding on to a button before lifting is no second tap.
        TapTarget::claimPress();
    }
    if (engine::Input::getKeyDown("space") && !_clicked && GamepadNavigator::highlighted() == nullptr &&
        !GameOptions::panelOpen) {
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
        clearAway(true);
    }
}

void TitleMenu::clearAway(bool fadeCopyright) {
    for (engine::GameObject* piece : {_btnShop.get(), _btnWatch.get(), _skellow.get(), _brumb.get(), _ball.get()}) {
        if (piece != nullptr) {
            scene().destroy(*piece);
        }
    }
    if (fadeCopyright) {
        fadeOutCopyright();
    } else if (engine::GameObject* copyright = _copyright.get()) {
        scene().destroy(*copyright);
    }
    scene().destroy(gameObject());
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
        for (engine::GameObject* button : {_btnShop.get(), _btnWatch.get()}) {
            if (button != nullptr) {
                scene().destroy(*button);
            }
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
