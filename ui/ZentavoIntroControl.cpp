#include "ui/ZentavoIntroControl.h"

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/Time.h"

#include <algorithm>
#include <string>

namespace {

constexpr int DEFAULT_FRAMES = 31;
constexpr int DEFAULT_FPS = 10;
// The picture on which the maker's jingle sounds and the end pause begins.
constexpr int JINGLE_IMAGE = 30;
// Pictures decoded ahead of the one that shows: the shortest hold is 0.1 s,
// about what one full-screen picture takes to decode on a slow machine.
constexpr int LOAD_AHEAD = 2;

}  // namespace

int ZentavoIntroControl::holdGaps(int index) {
    switch (index) {
    case 0:   // dozing: the cartoon takes its time to start
    case 4:   // the snowflake hangs in the air
    case 9:   // cheeks full, about to blow
        return 8;
    case 13:
    case 15:
    case 17:
    case 18:
        return 4;
    case 21:  // the sneeze
        return 2;
    default:
        return 1;
    }
}

std::optional<ZentavoIntroControl::Cue> ZentavoIntroControl::cueFor(int index) {
    switch (index) {
    case 1: return Cue{SoundManager::bear_gasp, 0.8f, 1.1f};
    case 6: return Cue{SoundManager::bear_gasp, 0.9f, 1.2f};
    case 10: return Cue{SoundManager::bear_blow, 0.8f, 1.0f};
    case 16: return Cue{SoundManager::bear_blow, 0.8f, 0.9f};
    case 19: return Cue{SoundManager::bear_gasp, 1.0f, 1.6f};
    case 20: return Cue{SoundManager::bear_sneeze, 1.0f, 1.2f};
    case 22: return Cue{SoundManager::bear_die_groan, 1.0f, 1.7f};
    case JINGLE_IMAGE: return Cue{SoundManager::zentavo, 1.0f, 1.0f};
    default: return std::nullopt;
    }
}

void ZentavoIntroControl::awake() {
    if (numFrames <= 0) {
        engine::logLine("ZentavoIntroControl: numFrames %d is not positive, using %d", numFrames, DEFAULT_FRAMES);
        numFrames = DEFAULT_FRAMES;
    }
    if (fps <= 0) {
        engine::logLine("ZentavoIntroControl: fps %d is not positive, using %d", fps, DEFAULT_FPS);
        fps = DEFAULT_FPS;
    }
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    // The cartoon is 31 full-screen pictures: each is decoded while the one
    // before it shows (beside the frame loop, in a window) and let go once the
    // next one is up, so only three are ever in memory. The first is decoded
    // now: the first frame shows it. A missing picture leaves its slot empty:
    // the drawer shows nothing for it.
    _sprites.assign(static_cast<std::size_t>(numFrames), nullptr);
    if (numFrames > 0) {
        _sprites[0] = engine::pictures().request(framePath(0), engine::PictureStore::Priority::Now);
    }
}

void ZentavoIntroControl::loadAhead() {
    // Once the first frame is out: nothing delays it that it does not show.
    if (_aheadStarted) {
        return;
    }
    _aheadStarted = true;
    for (int ahead = 1; ahead <= LOAD_AHEAD; ++ahead) {
        load(_index + ahead);
    }
    if (preloadNext) {
        preloadNext();
    }
}

std::string ZentavoIntroControl::framePath(int index) {
    return FRAME_PREFIX + std::to_string(index + 1);
}

void ZentavoIntroControl::load(int index) {
    if (index >= 0 && index < static_cast<int>(_sprites.size()) && !_sprites[static_cast<std::size_t>(index)]) {
        _sprites[static_cast<std::size_t>(index)] = engine::pictures().request(framePath(index));
    }
}

void ZentavoIntroControl::release(int index) {
    if (index >= 0 && index < static_cast<int>(_sprites.size())) {
        _sprites[static_cast<std::size_t>(index)] = nullptr;
        engine::pictures().unload(framePath(index));
    }
}

void ZentavoIntroControl::onDestroy() {
    for (int i = 0; i < static_cast<int>(_sprites.size()); ++i) {
        release(i);
    }
}

void ZentavoIntroControl::start() {
    _index = 0;
    _prevIndex = 0;
    _gap = 1.0f / static_cast<float>(fps);
    _time = 8 * _gap;
    show(0);
    // Placed where the template was made; fitted to the screen here too.
    onScreenResize();
}

void ZentavoIntroControl::update() {
    if (_loading) {
        return;
    }
    // The first update comes before the first frame is drawn, the second after it.
    if (_updates++ > 0) {
        loadAhead();
    }
    // A tap (the release of it) skips the rest of the cartoon; so does the tap
    // key (space, Enter, a gamepad's south button).
    if (engine::Input::getMouseButtonUp(0) || engine::Input::getKeyDown("space")) {
        loadGame();
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (_index >= numFrames - 1) {
        _endPause -= dt;
        if (_endPause <= 0) {
            loadGame();
        }
        return;
    }

    _time -= dt;
    if (_time <= 0) {
        // One picture per frame at most, and what is left of the old hold is dropped.
        _index += 1;
        show(_index);
        _time = _index == JINGLE_IMAGE ? _endPause : static_cast<float>(holdGaps(_index)) * _gap;
    }
    if (_index != _prevIndex) {
        // The jingle of the last picture is its cue too, so it sounds once.
        if (const std::optional<Cue> cue = cueFor(_index)) {
            SoundManager::PlaySFX(cue->effect, cue->volume, cue->pitch, false, false);
        }
        _prevIndex = _index;
    }
}

engine::Vec3 ZentavoIntroControl::fitFor(engine::Vec2 size, const engine::Bounds& screen) {
    if (size.x <= 0 || size.y <= 0) {
        return {1, 0, 0};
    }
    // As it was made: at the art's scale one picture fills a 16:9 screen, and a
    // wider one scales it up evenly until it reaches both sides. A narrower one
    // (4:3) shrinks it until the bear and the maker's name fit across; the
    // picture then hangs from the top and the snow goes on below it in the
    // camera's colour, the colour of the picture's lowest row.
    const float w = screen.max.x - screen.min.x;
    const float h = screen.max.y - screen.min.y;
    const float cover = std::max({1.0f, w / size.x, h / size.y});
    const float scale = std::min(cover, w / (KEPT_SHARE * size.x));
    const float y = std::max(0.0f, (h - size.y * scale) * 0.5f);
    return {scale, 0, screen.center().y + y};
}

void ZentavoIntroControl::onScreenResize() {
    const engine::SpriteRenderer* sr = _sr.get();
    const engine::Camera* camera = engine::Camera::main();
    if (sr == nullptr || sr->sprite == nullptr || camera == nullptr) {
        return;
    }
    const engine::Vec3 topRight = camera->viewportToWorldPoint({1, 1, 0});
    const engine::Vec3 bottomLeft = camera->viewportToWorldPoint({0, 0, 0});
    const engine::Vec3 fit = fitFor(sr->sprite->worldSize(), {bottomLeft.xy(), topRight.xy()});
    transform().localScale = {fit.x, fit.x, 1};
    transform().localPosition.y = fit.z;
}

void ZentavoIntroControl::show(int index) {
    engine::SpriteRenderer* sr = _sr.get();
    if (sr == nullptr || index < 0 || index >= static_cast<int>(_sprites.size())) {
        return;
    }
    load(index);
    sr->sprite = _sprites[static_cast<std::size_t>(index)];
    release(index - 1);
    if (_aheadStarted) {
        for (int ahead = 1; ahead <= LOAD_AHEAD; ++ahead) {
            load(index + ahead);
        }
    } else {
        load(index + 1);
    }
}

void ZentavoIntroControl::loadGame() {
    _loading = true;
    engine::Application::loadScene(GAME_SCENE);
}
