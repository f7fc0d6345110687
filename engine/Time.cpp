#include "engine/Time.h"

namespace engine {

float Time::deltaTime() {
    return _inFixedStep ? _fixedDeltaTime : _deltaTime;
}

float Time::unscaledDeltaTime() {
    return _unscaledDeltaTime;
}

void Time::reset() {
    _fixedDeltaTime = 0.02f;
    _timeScale = 1.0f;
    _clockRate = 1.0f;
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _time = 0.0;
    _unscaledTime = 0.0;
    _levelLoadTime = 0.0;
    _frameCount = 0;
    _inFixedStep = false;
}

void Time::beginFrame(float unscaledSeconds) {
    _unscaledDeltaTime = unscaledSeconds;
    _deltaTime = unscaledSeconds * _timeScale * _clockRate;
    _time += static_cast<double>(_deltaTime);
    _unscaledTime += static_cast<double>(unscaledSeconds);
}

}  // namespace engine
