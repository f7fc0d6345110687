#pragma once
// The frame loop: owns the window, the audio device, the decoders and the
// running scene, and runs one frame after another:
//   input -> start of new components -> fixed steps owed -> update ->
//   frame hooks (finished network requests) -> deferred destruction ->
//   saved preferences -> scene load -> draw.
// A frame that finds the drawable area changed tells the scene first of all.
// Headless runs take a fixed 1/60 s per frame and never sleep. A window
// does not draw a frame equal to the one it shows, and while it is out of
// sight (minimised, unmapped) it draws nothing and runs a few frames a second,
// waking at once for input or for being shown again.

#include "engine/InputScript.h"
#include "engine/PictureStore.h"
#include "engine/Replay.h"
#include "engine/Scene.h"
#include "engine/SoundStore.h"
#include "engine/platform/Platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

namespace platform {
class Overlay;
}

// Where played-back frames come from (a recording) and where the viewer's own
// input goes meanwhile.
class PlaybackFeed {
public:
    virtual ~PlaybackFeed() = default;
    // The next frame to play; null when the recording is over.
    virtual const ReplayFrame* peek() = 0;
    virtual void advance() = 0;
    // The recording has run out: stop the playback, quit, or wait.
    virtual void ended() = 0;
    // An input event of the window's while playing (not given to the game).
    virtual void watchInput(const platform::InputEvent& event) { (void)event; }
    // How many recorded seconds a window plays per second (1, or 4 fast-forward).
    virtual float speed() const { return 1.0f; }
};

struct EngineConfig {
    bool headless = false;
    float headlessFrameTime = 1.0f / 60.0f;
    long maxFrames = -1;             // quit after this many frames; -1 runs until quit
    std::string screenshotPath;      // written at frame screenshotAt, as drawn
    long screenshotAt = -1;
    int maxFixedStepsPerFrame = 5;
    bool drawEveryFrame = false;     // headless windows normally skip drawing   // a slow frame does not snowball into more work
    // Aspect ratios outside this range are letterboxed.
    float minAspect = 4.0f / 3.0f;
    float maxAspect = 2.4f;
    // Where pictures are decoded in the frame loop itself (the page, which has
    // no thread for them), a frame that shows one still undecoded after the
    // short wait is not drawn: the screen keeps the frame before while
    // finishLatePictures decodes it, a slice a display frame.
    bool holdForLatePictures = false;
};

class Engine final {
public:
    // `pictures`: a store made before the window (so that the first picture
    // decodes while the window opens); without one the engine makes its own,
    // decoding beside the frame loop in a real window, in the call where a
    // headless run draws pixels (screenshots), and not at all where it draws none.
    Engine(std::unique_ptr<platform::Window> window, std::unique_ptr<platform::AudioDevice> audio,
           std::unique_ptr<platform::Decoders> decoders, EngineConfig config,
           std::unique_ptr<PictureStore> pictures = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Pixels per world unit that pictures are drawn at in an output of that size,
    // before any scene's camera says otherwise (0 for an unknown size).
    static float drawDensityFor(int outputW, int outputH, const EngineConfig& config);

    // Replaces the window's pointer and keys with a script.
    void setInputScript(InputScript script) { _script = std::move(script); }

    // Loads a scene now (the first scene, or tests). False if none has that name.
    bool loadScene(const std::string& name);
    Scene& scene() { return *_scene; }

    // Runs one frame of `seconds`. False once the application should stop.
    bool stepFrame(float seconds);
    // Runs until quit or maxFrames; returns the process exit code.
    int run();

    // A source of synthetic input (an autoplayer): called at the start of every
    // frame, after the window's events, to add events of its own. They go through
    // the same path as a person's clicks and keys.
    void setInputHook(std::function<void(std::vector<platform::InputEvent>&)> hook) { _inputHook = std::move(hook); }
    // The hook set now (empty if none), so that a benchmark can wrap it.
    const std::function<void(std::vector<platform::InputEvent>&)>& inputHook() const { return _inputHook; }

    // A layer the platform draws over the scene (its own views and dialogs). It
    // sees each input event first and keeps the ones it takes from the game.
    // Not owned; nullptr removes it.
    void setOverlay(platform::Overlay* overlay) { _overlay = overlay; }

    // Work for the "finished network requests" phase of every frame.
    void addFrameHook(std::function<void()> hook) { _frameHooks.push_back(std::move(hook)); }
    // Called right after each drawn frame is handed to the screen (benchmarks time start-up by it).
    void addPresentHook(std::function<void()> hook) { _presentHooks.push_back(std::move(hook)); }

    // Recording: called at the end of every frame with what the frame read
    // (its time step, the drawable size it was laid out for, and every input
    // event that reached the game). Empty stops it.
    void setFrameRecorder(std::function<void(const ReplayFrame&)> recorder) { _recorder = std::move(recorder); }
    // Work at the start of every frame, right after the input is read and
    // before any component runs.
    void addFrameStartHook(std::function<void()> hook) { _frameStartHooks.push_back(std::move(hook)); }

    // Playback: every frame is taken from `feed` (not owned) until it has no
    // more, when the feed is told so. A recorded frame's time step, drawable
    // size and input stand in for the window's; the window's own input events
    // go to the feed instead of the game (the viewer's controls), and a window
    // shows the recorded shape fitted into its own, at the feed's pace.
    void startPlayback(PlaybackFeed& feed);
    void stopPlayback();
    // Lays the game out for this drawable size whatever the window's, until
    // playback stops (a played-back run keeps the shape it was recorded at
    // from its very first frame). 0 lets the window decide again.
    void holdLayout(int width, int height) {
        _heldWidth = width;
        _heldHeight = height;
    }
    bool playingBack() const { return _feed != nullptr; }
    // The frame being played back now; null when not playing.
    const ReplayFrame* playbackFrame() const { return _feed != nullptr ? _playbackFrame : nullptr; }
    // A fact of the game's for the frame being recorded (see ReplayFrame::signals).
    void recordSignal(int what, int value) { _recorded.signals.emplace_back(what, value); }

    // The clock and the fixed step's backlog, bit for bit: a recording starts from them.
    ReplayClock clockState() const;
    void restoreClock(const ReplayClock& clock);

    platform::Window& window() { return *_window; }
    platform::Decoders& decoders() { return *_decoders; }
    PictureStore& pictures() { return *_pictures; }
    SoundStore& sounds() { return *_sounds; }
    // How a window's pictures are decoded: beside the frame loop.
    static constexpr PictureStore::Decoding WINDOW_DECODING = PictureStore::Decoding::Beside;
    // Frames drawn with a picture still missing (it was late even after the wait).
    long framesDrawnWithout() const { return _framesDrawnWithout; }
    // The last frame was not drawn: a picture it shows has no file yet (the
    // page fetches most of its files after it starts). The screen keeps the
    // frame before; whoever runs the frames waits for the files (pictures().
    // finishArrived) before the next one.
    bool heldForFiles() const { return _heldForFiles; }
    // The last frame was not drawn: a picture it shows is still being decoded
    // (holdForLatePictures). Whoever runs the frames calls finishLatePictures
    // before the next one; true once the held frame has them all.
    bool heldForPictures() const { return !_latePictures.empty(); }
    bool finishLatePictures(PictureStore::Clock::time_point until);
    long framesRun() const { return _framesRun; }
    bool screenshotWritten() const { return _screenshotWritten; }

private:
    void readInput();
    // This frame's events of the input script, as the window would have given them.
    void scriptedInput(std::vector<platform::InputEvent>& out);
    void updateViewport();
    static void viewSize(float outputW, float outputH, const EngineConfig& config, float& viewW, float& viewH);
    void draw();
    // Runs one frame (the engine's order) of `seconds`, drawing it when `drawIt`.
    bool runFrame(float seconds, bool drawIt);
    // A window's tick while playing back: the recorded frames now due.
    bool playbackTick(float realSeconds);
    void applyInput(const platform::InputEvent& event);
    // The drawable size the game is laid out for (a played-back frame's own).
    int layoutWidth() const;
    int layoutHeight() const;
    // Hands the frame to the screen, then tells the present hooks (when it was not the one already there).
    void present(platform::Renderer& renderer);
    // Where frames are drawn: the window's renderer, or the filter in front of it.
    platform::Renderer& screen();
    // A real window (not headless): pictures decode beside the frame loop, the network waits for the first frame.
    bool windowed() const { return _window->paced() && !_config.headless; }
    void writeScreenshot();
    void switchScene(const std::string& name);

    std::unique_ptr<platform::Window> _window;
    std::unique_ptr<platform::AudioDevice> _audio;
    std::unique_ptr<platform::Decoders> _decoders;
    // A window that keeps its last frame draws through this, so an unchanged picture is not drawn again.
    std::unique_ptr<class UnchangedFrameFilter> _filter;
    EngineConfig _config;
    // After the devices they use: they go first.
    std::unique_ptr<PictureStore> _pictures;
    std::unique_ptr<SoundStore> _sounds;
    long _framesDrawnWithout = 0;
    bool _heldForFiles = false;
    // The pictures a held frame waits for, and since when it has waited.
    std::vector<std::shared_ptr<Sprite>> _latePictures;
    PictureStore::Clock::time_point _heldSince{};
    // Pictures held for that long once: no frame waits for them again.
    std::set<std::string> _notWaitedFor;
    std::unique_ptr<Scene> _scene;
    std::optional<InputScript> _script;
    std::vector<std::function<void()>> _frameHooks;
    std::vector<std::function<void()>> _presentHooks;
    std::vector<std::function<void()>> _frameStartHooks;
    std::function<void(const ReplayFrame&)> _recorder;
    ReplayFrame _recorded;
    PlaybackFeed* _feed = nullptr;
    int _heldWidth = 0;
    int _heldHeight = 0;
    const ReplayFrame* _playbackFrame = nullptr;
    double _playbackDue = 0.0;
    bool _holdingHttp = false;
    std::function<void(std::vector<platform::InputEvent>&)> _inputHook;
    platform::Overlay* _overlay = nullptr;
    std::vector<platform::InputEvent> _synthetic;
    std::vector<platform::InputEvent> _events;
    std::vector<const ScriptEvent*> _scriptEvents;
    std::vector<class Renderable*> _drawList;
    double _fixedAccumulator = 0.0;
    // The viewport the scene was last laid out for, and whether it has changed since.
    float _viewW = 0;
    float _viewH = 0;
    bool _viewChanged = false;
    long _framesRun = 0;
    bool _screenshotWritten = false;
};

}  // namespace engine
