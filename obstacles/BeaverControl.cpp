#include "obstacles/BeaverControl.h"

#include "audio/SoundManager.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/SoundCue.h"
#include "game/Utils.h"
#include "obstacles/ObsticalBasic.h"

namespace {

constexpr float FIRST_WAIT = 0.1f;   // the pause on the last frame; the alarm sounds on its first frame
constexpr float DIG_STEP = 0.05f;    // how far the beaver sinks each frame once it digs
constexpr float SNOW_SPREAD = 0.05f;
constexpr float SNOW_BELOW_TOP = 0.1f;

}  // namespace

void BeaverControl::awake() {
    _frames = {sf_00, sf_01, sf_02, sf_03, sf_04, sf_05, sf_06, sf_07, sf_08};
    _numFrames = static_cast<int>(_frames.size());
    _gc = GameController::find(scene());
    _run = RunEvents::find(scene());
    _ob = gameObject().getComponent<ObsticalBasic>();
    _sr = gameObject().getComponent<engine::SpriteRenderer>();
    _index = 0;
    _gap = 1 / fps;
    _time = _gap;
    if (engine::SpriteRenderer* sr = _sr.get()) {
        sr->sprite = _frames[0];
    }
    _wait = FIRST_WAIT;
}

// Fills both the named slots and the working list: awake() rebuilds the list from the slots, so a
// call before it survives, while a call after it takes effect at once on the frame being shown.
void BeaverControl::useFrames(const std::vector<std::shared_ptr<engine::Sprite>>& frames) {
    if (frames.size() != FRAME_COUNT) {
        return;
    }
    std::shared_ptr<engine::Sprite>* const slots[] = {&sf_00, &sf_01, &sf_02, &sf_03, &sf_04,
                                                      &sf_05, &sf_06, &sf_07, &sf_08};
    for (std::size_t i = 0; i < FRAME_COUNT; ++i) {
        *slots[i] = frames[i];
    }
    _frames = frames;
    if (engine::SpriteRenderer* sr = _sr.get(); sr != nullptr && _index < _numFrames) {
        sr->sprite = _frames[static_cast<std::size_t>(_index)];
    }
}

void BeaverControl::update() {
    GameController* gc = _gc.get();
    engine::SpriteRenderer* sr = _sr.get();
    if (gc == nullptr || sr == nullptr) {
        return;
    }
    if (ObsticalBasic* ob = _ob.get(); ob != nullptr && (ob->hitball || ob->exiting)) {
        return;
    }
    // It waits until it is wholly on screen, so the player sees it pop up.
    if (sr->bounds().min.x < gc->edgeLeft) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    _time = _time - dt;
    const int last = _numFrames - 1;
    if (_time <= 0 && _index < last) {
        ++_index;
        sr->sprite = _frames[static_cast<std::size_t>(_index)];
        _time = _gap;
    } else if (_index == last) {
        if (_wait == FIRST_WAIT) {
            SoundManager::PlaySFX(SoundManager::beaver_alarm, 1, 1);
            SoundCue::show(scene(), "EEK!", transform().position());
        }
        if (_wait > 0) {
            _wait = _wait - dt;
        } else {
            transform().translate({0, -DIG_STEP, 0});
            const int b = engine::Random::effectsRange(-3, 3);
            const int c = Utils::effectsDistribution(-15, 5, 3);
            const int d = engine::Random::effectsRange(2, 5);
            const engine::Vec3 p = transform().position();
            const float top = sr->bounds().max.y;
            if (RunEvents* run = _run.get()) {
                run->createTinySnowParticle({p.x + SNOW_SPREAD * static_cast<float>(b), top - SNOW_BELOW_TOP, p.z},
                                            {gc->speed * (0.1f * static_cast<float>(c)),
                                             gc->speed * (0.3f * static_cast<float>(d))});
            }
        }
    }
}
