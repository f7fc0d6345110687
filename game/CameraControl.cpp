#include "game/CameraControl.h"

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"

void CameraControl::awake() {
    // The sky is chosen before the first frame is drawn, so a night launch is
    // never seen with the day sky.
    if (GameSettings::colourScheme == GameSettings::SCHEME_NIGHT) {
        if (auto* camera = gameObject().getComponent<engine::Camera>()) {
            camera->backgroundColor = NIGHT_SKY;
        }
    }
}

void CameraControl::start() {
    _gc = GameController::find(scene());
    _shake = false;
    _bigShake = false;
    _time = 0;
}

void CameraControl::shakeCamera() {
    _time = 0.2f;
    _shake = true;
}

void CameraControl::bigImpactShake() {
    _time = 0.4f;
    _bigShake = true;
}

void CameraControl::jolt(int lo, float step) {
    float y = static_cast<float>(engine::Random::range(lo, 2)) * step;
    float x = 0;
    // One axis at a time: only a jolt of nothing on y tries x.
    if (y == 0) {
        x = static_cast<float>(engine::Random::range(lo, 2)) * step;
    }
    // With less motion the draws are made all the same, so play goes exactly
    // as it would, but the camera holds still.
    if (GameOptions::reducedMotion) {
        x = 0;
        y = 0;
    }
    transform().localPosition = {x, y, transform().localPosition.z};
}

void CameraControl::rumble(float step) { jolt(-1, step); }

void CameraControl::update() {
    GameController* gc = _gc.get();
    if (gc == nullptr || gc->state != GameController::IN_GAME || gc->isPaused) {
        transform().localPosition = REST_POSITION;
        // A pending shake keeps its flag but loses its time: it shows for one frame when play resumes.
        _time = 0;
        return;
    }
    if (_shake) {
        jolt(-1, 0.01f);
        _time -= engine::Time::deltaTime();
        if (_time <= 0) {
            _time = 0;
            _shake = false;
        }
    } else if (_bigShake) {
        jolt(-2, 0.02f);
        _time -= engine::Time::deltaTime();
        if (_time <= 0) {
            _time = 0;
            _bigShake = false;
        }
    } else if (gc->speed <= 1.6f) {
        transform().localPosition = REST_POSITION;
    } else if (gc->speed <= 1.8f) {
        smallRumble();
    } else if (gc->speed <= 2.1f) {
        medRumble();
    } else {
        bigRumble();
    }
}
