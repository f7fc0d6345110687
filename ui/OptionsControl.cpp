#include "ui/OptionsControl.h"

#include "audio/SoundManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/InputHandler.h"
#include "game/ScreenFill.h"
#include "game/Tags.h"
#include "ui/BasicButton.h"
#include "ui/GamepadNavigator.h"
#include "ui/PanelFit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float TRACK_HALF = 0.38f;  // from the track's middle to its first and last stops
constexpr float KEY_X = -0.25f;
constexpr float PAD_X = 0.45f;
constexpr float RESET_X = -0.25f;

// Where the controls sit on the panel (local units), in the rows its art
// labels: the panel for a mouse and keys, and the one for a finger on a touch
// screen, with its rows further apart, larger minus and plus buttons and no
// keys' rows (there is no keyboard to give keys of).
struct Layout {
    float rowMusic, rowEffects, rowSpeed, rowMotion, rowBottom;
    float minusX, trackX, plusX, valueX;
    float speedX0, speedStep, motionX, cuesX, creditsX;
    engine::Vec3 backAt;
    float stepScale;  // the minus and plus buttons' size
    bool keys;
};
constexpr Layout DESK{OptionsControl::ROW_MUSIC, OptionsControl::ROW_EFFECTS, OptionsControl::ROW_SPEED,
                      OptionsControl::ROW_MOTION, OptionsControl::ROW_BOTTOM,
                      -0.30f, 0.22f, 0.74f, 0.98f,
                      -0.30f, 0.40f, -0.30f, 0.90f, 0.45f,
                      {1.0f, -0.68f, 0}, 1.0f, true};
constexpr Layout TOUCH{0.52f, 0.24f, -0.04f, -0.32f, -0.66f,
                       -0.40f, 0.24f, 0.88f, 1.14f,
                       -0.42f, 0.47f, -0.42f, 0.99f, 0.15f,
                       {1.0f, -0.70f, 0}, 1.5f, false};
// The panel's picture, half its size, for fitting it to the screen.
constexpr float HALF_W = 1.33f;
constexpr float HALF_H = 0.98f;
// Raster sizes of the words.
constexpr int WORD_PIXELS = 34;
constexpr int SMALL_WORD_PIXELS = 28;
constexpr int VALUE_PIXELS = 40;
// How long a refused key's word stays in its box.
constexpr float REFUSAL_SECONDS = 1.2f;
const engine::Color WORD_COLOUR{1, 1, 1, 1};
const engine::Color VALUE_COLOUR{0.12f, 0.2f, 0.36f, 1};

void clickSound() { SoundManager::PlaySFX(SoundManager::SFXTypes::btn_click, 1, 1, false, false); }

}  // namespace

void OptionsControl::open(engine::Scene& scene) {
    if (isOpen()) {
        return;
    }
    if (scene.instantiate(TEMPLATE) != nullptr) {
        GameOptions::panelOpen = true;
    }
}

void OptionsControl::close(engine::Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->isDestroyed() && o->getComponent<OptionsControl>() != nullptr) {
            scene.destroy(*o);
        }
    }
}

bool OptionsControl::waitingForKey() {
    for (const auto& o : engine::Scene::active() != nullptr ? engine::Scene::active()->objects()
                                                            : decltype(engine::Scene::active()->objects()){}) {
        if (auto* c = o->getComponent<OptionsControl>(); c != nullptr && !o->isDestroyed() && c->_waiting >= 0) {
            return true;
        }
    }
    return _waitEndedFrame == engine::Time::frameCount();
}

void OptionsControl::resetStatics() { _waitEndedFrame = -1; }

const OptionsControl::Control* OptionsControl::find(What what, int speed, GameOptions::Action action,
                                                    GameOptions::Device device) const {
    for (const Control& c : _controls) {
        if (c.what == what && (what != What::Speed || c.speed == speed) &&
            (what != What::Key || (c.action == action && c.device == device))) {
            return &c;
        }
    }
    return nullptr;
}

engine::GameObject& OptionsControl::addText(engine::Vec3 at, engine::GameObject* parent, int pixels) {
    engine::GameObject& object = scene().createObject("OptionsText", parent != nullptr ? parent : &gameObject());
    object.transform().localPosition = at;
    auto& text = object.addComponent<engine::TextMesh>();
    text.fontSize = pixels;
    text.anchor = engine::TextAnchor::MiddleCenter;
    text.setSortingLayerName(sortingLayer);
    text.sortingOrder = controlOrder + 1;
    text.color = WORD_COLOUR;
    return object;
}

OptionsControl::Control& OptionsControl::add(What what, const std::string& templateName, engine::Vec3 at,
                                             bool withText) {
    Control c;
    c.what = what;
    engine::GameObject* button = scene().instantiate(templateName, {}, 0, &transform());
    if (button == nullptr) {
        engine::logLine("OptionsControl: no template \"%s\"; that control is missing", templateName.c_str());
    } else {
        button->name = CONTROL_KIND;
        button->transform().localPosition = at;
        if (auto* b = button->getComponent<BasicButton>()) {
            // Controls sit close together: a tap must land on the one it is on.
            b->hitMargin = 0;
            // The command lives in the button, so the button is there whenever it runs.
            b->command = [b, panel = engine::Ref<OptionsControl>(this)] {
                if (OptionsControl* p = panel.get()) {
                    p->clicked(*b);
                }
            };
        }
        c.object = button;
        if (withText) {
            c.text = &addText({0, 0, 0}, button, WORD_PIXELS);
        }
    }
    _controls.push_back(c);
    return _controls.back();
}

void OptionsControl::start() {
    GameController* gc = GameController::find(scene());
    _fromPause = gc != nullptr && gc->isPaused;
    GameOptions::panelOpen = true;
    _forFingers = engine::Input::touchScreen();
    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>(); sr != nullptr && _forFingers && touchPanel) {
        sr->sprite = touchPanel;
    }
    const Layout& l = _forFingers ? TOUCH : DESK;
    fitToScreen();

    for (const auto& [what, row] : {std::pair{What::MusicDown, l.rowMusic}, std::pair{What::EffectsDown, l.rowEffects}}) {
        const bool music = what == What::MusicDown;
        add(what, minusPF, {l.minusX, row, 0}, false);
        Control& track = add(music ? What::MusicTrack : What::EffectsTrack, trackPF, {l.trackX, row, 0}, false);
        if (engine::GameObject* t = track.object.get()) {
            engine::GameObject& k = scene().createObject("OptionsKnob", t);
            auto& sr = k.addComponent<engine::SpriteRenderer>();
            sr.sprite = knob;
            sr.setSortingLayerName(sortingLayer);
            sr.sortingOrder = controlOrder + 1;
            track.knobObject = &k;
        }
        add(music ? What::MusicUp : What::EffectsUp, plusPF, {l.plusX, row, 0}, false);
        engine::GameObject& value = addText({l.valueX, row, 0}, nullptr, VALUE_PIXELS);
        value.getComponent<engine::TextMesh>()->color = VALUE_COLOUR;
        (music ? _musicValue : _effectsValue) = &value;
    }
    for (std::size_t i = 0; i < GameOptions::GAME_SPEEDS.size(); ++i) {
        add(What::Speed, choicePF, {l.speedX0 + l.speedStep * static_cast<float>(i), l.rowSpeed, 0}, true).speed =
            GameOptions::GAME_SPEEDS[i];
    }
    add(What::Motion, choicePF, {l.motionX, l.rowMotion, 0}, true);
    if (engine::GameObject* t = add(What::Cues, choicePF, {l.cuesX, l.rowMotion, 0}, true).text.get()) {
        t->getComponent<engine::TextMesh>()->fontSize = SMALL_WORD_PIXELS;
    }
    using Action = GameOptions::Action;
    using Device = GameOptions::Device;
    for (const auto& [action, row] : {std::pair{Action::Jump, ROW_JUMP}, std::pair{Action::Pause, ROW_PAUSE}}) {
        for (const auto& [device, x] : {std::pair{Device::Keyboard, KEY_X}, std::pair{Device::Gamepad, PAD_X}}) {
            if (!l.keys) {
                break;
            }
            Control& c = add(What::Key, keyPF, {x, row, 0}, true);
            c.action = action;
            c.device = device;
        }
    }
    if (l.keys) {
        add(What::Reset, resetPF, {RESET_X, l.rowBottom, 0}, false);
    }
    // Over a paused run the credits wait for the menus.
    if (!_fromPause) {
        add(What::Credits, creditsPF, {l.creditsX, l.rowBottom, 0}, false);
    }
    add(What::Back, backPF, l.backAt, false);
    for (const Control& c : _controls) {
        engine::GameObject* o = c.object.get();
        if (o != nullptr && (c.what == What::MusicDown || c.what == What::MusicUp || c.what == What::EffectsDown ||
                             c.what == What::EffectsUp)) {
            o->transform().localScale = {l.stepScale, l.stepScale, 1};
        }
    }
    fitFingers();
    refresh();
}

void OptionsControl::fitFingers() {
    if (!_forFingers) {
        return;
    }
    // A finger's size on the panel as drawn: where a narrow screen (a tablet's
    // 4:3) shrinks the panel, the hit areas shrink with it and never meet.
    const float scale = std::max(transform().lossyScale().x, 0.01f);
    for (const Control& c : _controls) {
        const engine::GameObject* o = c.object.get();
        auto* b = o != nullptr ? o->getComponent<BasicButton>() : nullptr;
        const auto* sr = o != nullptr ? o->getComponent<engine::SpriteRenderer>() : nullptr;
        if (b != nullptr && sr != nullptr) {
            const engine::Vec2 size = sr->bounds().size() * (1.0f / scale);
            b->hitMargin = std::max(0.0f, (BasicButton::MIN_TAP_SIZE - std::min(size.x, size.y)) * 0.5f) * scale;
        }
    }
}

void OptionsControl::onDestroy() {
    GameOptions::panelOpen = false;
    if (_waiting >= 0) {
        _waitEndedFrame = engine::Time::frameCount();
    }
}

void OptionsControl::onScreenResize() {
    fitToScreen();
    fitFingers();
    for (auto* fill : gameObject().getComponentsInChildren<ScreenFill>(true)) {
        fill->onScreenResize();
    }
}

void OptionsControl::fitToScreen() {
    // Centred, clear of the cog's corner (the drop-down goes up while the panel is open).
    PanelRoom room = panelRoom(scene(), false);
    room.centred = true;
    const PanelPlace place = fitPanel({{-HALF_W, -HALF_H}, {HALF_W, HALF_H}}, 0.0f, room);
    transform().localScale = {place.scale, place.scale, 1};
    const engine::Vec2 middle = room.screen.center();
    transform().localPosition = {middle.x, place.y, 0};
    // The dim backdrop covers the whole screen wherever the panel rests.
    for (auto* fill : gameObject().getComponentsInChildren<ScreenFill>(true)) {
        fill->transform().setPosition({middle.x, middle.y, 0});
    }
}

void OptionsControl::refresh() {
    const auto setText = [](const Control& c, const std::string& word) {
        if (engine::GameObject* t = c.text.get()) {
            t->getComponent<engine::TextMesh>()->text = word;
        }
    };
    const auto setChosen = [](const Control& c, bool chosen) {
        if (engine::GameObject* o = c.object.get()) {
            if (auto* b = o->getComponent<BasicButton>(); b != nullptr && b->_alt != chosen) {
                b->_alt = chosen;
                b->updateGraphic();
            }
        }
    };
    for (std::size_t i = 0; i < _controls.size(); ++i) {
        const Control& c = _controls[i];
        switch (c.what) {
            case What::Speed:
                setText(c, std::to_string(c.speed) + "%");
                setChosen(c, GameOptions::gameSpeed == c.speed);
                break;
            case What::Motion:
                setText(c, GameOptions::reducedMotion ? "ON" : "OFF");
                setChosen(c, GameOptions::reducedMotion);
                break;
            case What::Cues:
                // Shown when the effects are off, or always.
                setText(c, GameOptions::cuesAlways ? "ALWAYS" : "IF MUTED");
                setChosen(c, GameOptions::cuesAlways);
                break;
            case What::Key: {
                const bool waiting = _waiting == static_cast<int>(i);
                setChosen(c, waiting);
                if (waiting) {
                    setText(c, _refusedFor > 0 ? _refusal : (c.device == GameOptions::Device::Gamepad ? "PRESS A BUTTON"
                                                                                                       : "PRESS A KEY"));
                } else {
                    setText(c, GameOptions::keyLabel(GameOptions::binding(c.action, c.device)));
                }
                break;
            }
            case What::MusicTrack:
            case What::EffectsTrack:
                if (engine::GameObject* k = c.knobObject.get()) {
                    const int v = c.what == What::MusicTrack ? GameOptions::musicVolume : GameOptions::effectsVolume;
                    k->transform().localPosition = {-TRACK_HALF + 2 * TRACK_HALF * static_cast<float>(v) / 100.0f, 0, 0};
                }
                break;
            default:
                break;
        }
    }
    if (engine::GameObject* t = _musicValue.get()) {
        t->getComponent<engine::TextMesh>()->text = std::to_string(GameOptions::musicVolume);
    }
    if (engine::GameObject* t = _effectsValue.get()) {
        t->getComponent<engine::TextMesh>()->text = std::to_string(GameOptions::effectsVolume);
    }
}

void OptionsControl::setFromTrack(const Control& c, float worldX) {
    const engine::GameObject* track = c.object.get();
    if (track == nullptr) {
        return;
    }
    const float scale = track->transform().lossyScale().x;
    const float along = (worldX - track->transform().position().x) / (scale > 0 ? scale : 1);
    const float share = std::clamp((along + TRACK_HALF) / (2 * TRACK_HALF), 0.0f, 1.0f);
    const int v = static_cast<int>(std::lround(share * 10.0f)) * GameOptions::VOLUME_STEP;
    if (c.what == What::MusicTrack) {
        GameOptions::setMusicVolume(v);
    } else {
        GameOptions::setEffectsVolume(v);
    }
}

void OptionsControl::clicked(BasicButton& button) {
    auto it = std::find_if(_controls.begin(), _controls.end(),
                           [&button](const Control& c) { return c.object.get() == &button.gameObject(); });
    if (it == _controls.end()) {
        return;
    }
    const Control& c = *it;
    if (_waiting >= 0 && c.what != What::Key) {
        finishWaiting();
    }
    clickSound();
    const bool byPad = GamepadNavigator::highlighted() == &button;
    switch (c.what) {
        case What::MusicDown: GameOptions::setMusicVolume(GameOptions::musicVolume - GameOptions::VOLUME_STEP); break;
        case What::MusicUp: GameOptions::setMusicVolume(GameOptions::musicVolume + GameOptions::VOLUME_STEP); break;
        case What::EffectsDown:
            GameOptions::setEffectsVolume(GameOptions::effectsVolume - GameOptions::VOLUME_STEP);
            break;
        case What::EffectsUp:
            GameOptions::setEffectsVolume(GameOptions::effectsVolume + GameOptions::VOLUME_STEP);
            break;
        case What::MusicTrack:
        case What::EffectsTrack:
            if (byPad) {
                // A gamepad on the track steps it round, a tenth at a time.
                int& v = c.what == What::MusicTrack ? GameOptions::musicVolume : GameOptions::effectsVolume;
                const int next = v >= 100 ? 0 : v + GameOptions::VOLUME_STEP;
                c.what == What::MusicTrack ? GameOptions::setMusicVolume(next) : GameOptions::setEffectsVolume(next);
            } else {
                setFromTrack(c, InputHandler::touchPos.x);
            }
            break;
        case What::Speed: GameOptions::setGameSpeed(c.speed); break;
        case What::Motion: GameOptions::setReducedMotion(!GameOptions::reducedMotion); break;
        case What::Cues: GameOptions::setCuesAlways(!GameOptions::cuesAlways); break;
        case What::Key: {
            const int index = static_cast<int>(it - _controls.begin());
            if (_waiting == index) {
                finishWaiting();  // a second tap on the box calls it off
            } else {
                _waiting = index;
                _refusedFor = 0;
            }
            break;
        }
        case What::Reset:
            finishWaiting();
            GameOptions::resetBindings();
            break;
        case What::Credits: {
            close(scene());
            GameController* gc = GameController::find(scene());
            if (gc != nullptr && (gc->state == GameController::START_MENU || gc->state == GameController::GAME_OVER)) {
                gc->showCredits();
            }
            break;
        }
        case What::Back: close(scene()); break;
    }
    refresh();
}

void OptionsControl::finishWaiting() {
    if (_waiting >= 0) {
        _waitEndedFrame = engine::Time::frameCount();
    }
    _waiting = -1;
    _refusedFor = 0;
}

void OptionsControl::update() {
    // A slider follows the finger while a press that began on it is held.
    if (InputHandler::touchDown) {
        for (const Control& c : _controls) {
            if (c.what != What::MusicTrack && c.what != What::EffectsTrack) {
                continue;
            }
            const engine::GameObject* o = c.object.get();
            const auto* b = o != nullptr ? o->getComponent<BasicButton>() : nullptr;
            if (b != nullptr && b->_clickAvail) {
                setFromTrack(c, InputHandler::touchPos.x);
                refresh();
            }
        }
    }

    if (_refusedFor > 0) {
        _refusedFor -= engine::Time::unscaledDeltaTime();
        if (_refusedFor <= 0) {
            refresh();
        }
    }
    if (_waiting >= 0) {
        const Control& c = _controls[static_cast<std::size_t>(_waiting)];
        const auto& pressed = engine::Input::ownKeysDown();
        if (engine::Input::getMouseButtonDown(0) && !engine::Input::getOwnKeyDown("escape")) {
            // A tap elsewhere calls it off; a tap on a control goes on to that control.
            finishWaiting();
            refresh();
        } else if (std::find(pressed.begin(), pressed.end(), "escape") != pressed.end() ||
                   std::find(pressed.begin(), pressed.end(), "pad_back") != pressed.end()) {
            // Escape, or a gamepad's Back, calls it off.
            finishWaiting();
            refresh();
        } else if (!pressed.empty()) {
            const std::string& key = pressed.front();
            const std::string why = GameOptions::refusal(c.action, c.device, key);
            if (why.empty()) {
                GameOptions::bind(c.action, c.device, key);
                finishWaiting();
            } else {
                _refusal = why;
                _refusedFor = REFUSAL_SECONDS;
            }
            refresh();
        }
        return;
    }
    // Escape (or a gamepad's Start or Back) is the way back.
    if (engine::Input::getKeyDown("escape") && _waitEndedFrame != engine::Time::frameCount()) {
        SoundManager::PlaySFX(SoundManager::SFXTypes::btn_back, 1, 1, false, false);
        close(scene());
    }
}
