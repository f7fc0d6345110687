#pragma once
// The game clock. The engine advances it once per frame; behaviours read it.
// Time scale 0 freezes scaled time and the fixed steps; unscaled time goes on.

namespace engine {

class Time final {
public:
    // Seconds of this frame, scaled (inside a fixed step: the fixed step length).
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return _fixedDeltaTime; }
    static float timeScale() { return _timeScale; }
    static void setTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    // How fast the game's clock runs against real time, on top of the time
    // scale: 0.7 gives every scaled timer and fixed step 70 % of each frame's
    // seconds, so everything driven by them happens the same way, only slower.
    // Takes effect from the next frame; 1 unless set.
    static float clockRate() { return _clockRate; }
    static void setClockRate(float rate) { _clockRate = rate > 0 ? rate : 1.0f; }
    // Scaled seconds since launch and since the current scene was loaded.
    static float time() { return static_cast<float>(_time); }
    static float timeSinceLevelLoad() { return static_cast<float>(_time - _levelLoadTime); }
    static float realtimeSinceStartup() { return static_cast<float>(_unscaledTime); }
    static long frameCount() { return _frameCount; }
    static bool inFixedStep() { return _inFixedStep; }

    // The engine's side.
    static void reset();
    static void beginFrame(float unscaledSeconds);
    // Frames are numbered from 0: the first frame of a launch is frame 0.
    static void endFrame() { ++_frameCount; }
    static void beginFixedStep() { _inFixedStep = true; }
    static void endFixedStep() { _inFixedStep = false; }
    static void markLevelLoaded() { _levelLoadTime = _time; }
    // The clock's sums, bit for bit (a recording starts from them).
    static void clockSums(double& time, double& levelLoadTime, double& unscaledTime) {
        time = _time;
        levelLoadTime = _levelLoadTime;
        unscaledTime = _unscaledTime;
    }
    // Renumbers frames: the next frame to end is `frame` (a played-back run counts from its start).
    static void setFrameCount(long frame) { _frameCount = frame; }
    static void setClockSums(double time, double levelLoadTime, double unscaledTime) {
        _time = time;
        _levelLoadTime = levelLoadTime;
        _unscaledTime = unscaledTime;
    }

private:
    static inline float _fixedDeltaTime = 0.02f;
    static inline float _timeScale = 1.0f;
    static inline float _clockRate = 1.0f;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _levelLoadTime = 0.0;
    static inline long _frameCount = 0;
    static inline bool _inFixedStep = false;
};

}  // namespace engine
