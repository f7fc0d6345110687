#include "engine/Engine.h"

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Http.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/UnchangedFrameFilter.h"
#include "engine/platform/Services.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

namespace {
// A GL that draws on the CPU keeps every texture in the game's memory: at
// 1920x1080 pictures made at the screen's 540 pixels per world unit take 157
// MB. It stretches them at no cost, so they are made at no more than three
// quarters of that (the 720p window's 360 and below are untouched).
constexpr float SOFTWARE_GL_DENSITY_LIMIT = 405.0f;
}  // namespace

Engine::Engine(std::unique_ptr<platform::Window> window, std::unique_ptr<platform::AudioDevice> audio,
               std::unique_ptr<platform::Decoders> decoders, EngineConfig config,
               std::unique_ptr<PictureStore> pictures)
    : _window(std::move(window)), _audio(std::move(audio)), _decoders(std::move(decoders)), _config(config),
      _pictures(std::move(pictures)), _scene(std::make_unique<Scene>("Empty")) {
    if (!_audio) {
        _audio = platform::makeSilentAudioDevice();
    }
    Time::reset();
    Input::reset();
    Input::setTouchScreen(_window->hasTouchScreen());
    Application::setHeadless(_config.headless);
    AudioSource::setDevice(_audio.get());
    if (!_pictures) {
        // A headless run that draws nothing needs the pictures' sizes, not their pixels.
        const auto decoding = !_window->renderer().drawsPixels() ? PictureStore::Decoding::SizesOnly
                              : windowed()                       ? WINDOW_DECODING
                                                                 : PictureStore::Decoding::InCall;
        _pictures = std::make_unique<PictureStore>(*_decoders, decoding);
    }
    if (windowed() && _window->keepsLastFrame()) {
        _filter = std::make_unique<UnchangedFrameFilter>(_window->renderer());
    }
    _pictures->attach(&screen());
    if (_window->rendererChoice().softwareGl) {
        _pictures->setDensityLimit(SOFTWARE_GL_DENSITY_LIMIT);
    }
    _sounds = std::make_unique<SoundStore>(_audio.get(), windowed());
    PictureStore::setActive(_pictures.get());
    SoundStore::setActive(_sounds.get());
    // Nor does a window's first frame wait on the network library opening.
    _holdingHttp = windowed();
    if (_holdingHttp) {
        Http::hold(true);
    }
    Scene::setActive(_scene.get());
    // The size the window opens at is no change.
    updateViewport();
    _viewChanged = false;
}

Engine::~Engine() {
    if (_holdingHttp) {
        Http::hold(false, false);
    }
    // The scene's parts let go of their pictures and sounds before the devices go.
    _scene.reset();
    Scene::setActive(nullptr);
    if (&PictureStore::active() == _pictures.get()) {
        PictureStore::setActive(nullptr);
    }
    if (&SoundStore::active() == _sounds.get()) {
        SoundStore::setActive(nullptr);
    }
    _sounds.reset();
    _pictures.reset();
    AudioSource::setDevice(nullptr);
}

bool Engine::loadScene(const std::string& name) {
    if (Scenes::find(name) == nullptr) {
        logLine("no scene named \"%s\"", name.c_str());
        return false;
    }
    switchScene(name);
    return true;
}

void Engine::switchScene(const std::string& name) {
    const Scenes::Builder* builder = Scenes::find(name);
    if (builder == nullptr) {
        logLine("no scene named \"%s\"", name.c_str());
        return;
    }
    auto survivors = _scene->takeSurvivors();
    _scene.reset();
    _scene = std::make_unique<Scene>(name);
    Scene::setActive(_scene.get());
    _scene->adopt(std::move(survivors));
    Time::markLevelLoaded();
    _fixedAccumulator = 0.0;
    Trace::Event("scene").field("name", name).emit();
    updateViewport();
    _scene->beginBuild();
    (*builder)(*_scene);
    _scene->endBuild();
    updateViewport();
    // A new scene lays itself out for the view it starts with.
    _viewChanged = false;
}

void Engine::viewSize(float w, float h, const EngineConfig& config, float& vw, float& vh) {
    vw = w;
    vh = h;
    // Keep the camera's vertical extent; bars only where the shape is outside what the game is made for.
    if (w / h > config.maxAspect) {
        vw = std::round(h * config.maxAspect);
    } else if (w / h < config.minAspect) {
        vh = std::round(w / config.minAspect);
    }
}

float Engine::drawDensityFor(int outputW, int outputH, const EngineConfig& config) {
    if (outputW <= 0 || outputH <= 0) {
        return 0.0f;
    }
    float vw = 0.0f;
    float vh = 0.0f;
    viewSize(float(outputW), float(outputH), config, vw, vh);
    // The usual view: one unit is half its height.
    return vh * 0.5f;
}

int Engine::layoutWidth() const {
    if (_feed != nullptr && _playbackFrame != nullptr && _playbackFrame->outputWidth > 0) {
        return _playbackFrame->outputWidth;
    }
    return _heldWidth > 0 ? _heldWidth : _window->renderer().outputWidth();
}

int Engine::layoutHeight() const {
    if (_feed != nullptr && _playbackFrame != nullptr && _playbackFrame->outputHeight > 0) {
        return _playbackFrame->outputHeight;
    }
    return _heldHeight > 0 ? _heldHeight : _window->renderer().outputHeight();
}

void Engine::startPlayback(PlaybackFeed& feed) {
    _feed = &feed;
    _playbackFrame = nullptr;
    _playbackDue = 0.0;
}

void Engine::stopPlayback() {
    _feed = nullptr;
    _playbackFrame = nullptr;
    _heldWidth = 0;
    _heldHeight = 0;
}

ReplayClock Engine::clockState() const {
    ReplayClock c;
    Time::clockSums(c.time, c.levelLoadTime, c.unscaledTime);
    c.timeScale = Time::timeScale();
    c.clockRate = Time::clockRate();
    c.fixedBacklog = _fixedAccumulator;
    return c;
}

void Engine::restoreClock(const ReplayClock& c) {
    Time::setClockSums(c.time, c.levelLoadTime, c.unscaledTime);
    Time::setTimeScale(c.timeScale);
    Time::setClockRate(c.clockRate);
    _fixedAccumulator = c.fixedBacklog;
}

void Engine::applyInput(const platform::InputEvent& e) {
    if (_recorder && e.type != platform::InputEvent::Type::Quit) {
        _recorded.events.push_back(e);
    }
    Input::apply(e);
}

void Engine::updateViewport() {
    const float w = static_cast<float>(std::max(1, layoutWidth()));
    const float h = static_cast<float>(std::max(1, layoutHeight()));
    float vw = 0.0f;
    float vh = 0.0f;
    viewSize(w, h, _config, vw, vh);
    const float vx = std::floor((w - vw) * 0.5f);
    const float vy = std::floor((h - vh) * 0.5f);
    if (vw != _viewW || vh != _viewH) {
        _viewChanged = true;
        _viewW = vw;
        _viewH = vh;
    }
    Camera::setDefaultView(vx, vy, vw, vh);
    Camera* cam = _scene->mainCamera();
    if (cam == nullptr) {
        // Pictures loaded before the camera exists are made for the usual view: one unit is half its height.
        _pictures->setDrawDensity(vh * 0.5f);
        return;
    }
    cam->viewX = vx;
    cam->viewY = vy;
    cam->viewW = vw;
    cam->viewH = vh;
    _pictures->setDrawDensity(cam->pixelsPerUnit());
}

void Engine::readInput() {
    Input::beginFrame();
    _events.clear();
    _window->pollEvents(_events);
    // Sound follows the window: silent while it sits on the task bar.
    if (const bool minimized = _window->minimized(); minimized != Application::isMinimized()) {
        Application::setMinimized(minimized);
        _audio->setMuted(minimized);
    }
    using Type = platform::InputEvent::Type;
    // An open overlay of the platform's comes before the game.
    const auto overlayTakes = [this](const platform::InputEvent& e) {
        return _overlay != nullptr &&
               _overlay->takeInput(e, _window->renderer().outputWidth(), _window->renderer().outputHeight());
    };
    if (_feed != nullptr) {
        // The recording plays the game; the window's input is the viewer's
        // (who may stop the playback with any of it).
        // A script stands in for the viewer as it does for the player.
        if (_script) {
            std::erase_if(_events, [](const platform::InputEvent& e) { return e.type != Type::Quit; });
            scriptedInput(_events);
        }
        for (const auto& e : _events) {
            if (e.type == Type::Quit) {
                Application::quit();
            } else if (_feed != nullptr) {
                _feed->watchInput(e);
            }
        }
        if (_playbackFrame != nullptr) {
            for (const auto& e : _playbackFrame->events) {
                applyInput(e);
            }
        }
        return;
    }
    for (const auto& e : _events) {
        if (e.type == Type::Quit) {
            Application::quit();
            continue;
        }
        const bool scripted = _script.has_value();
        const bool fromPlayer = e.type == Type::PointerDown || e.type == Type::PointerUp || e.type == Type::PointerMove ||
                                e.type == Type::KeyDown || e.type == Type::KeyUp || e.type == Type::Text;
        if (scripted && fromPlayer) {
            continue;  // the script stands in for the pointer and the keyboard
        }
        if (!overlayTakes(e)) {
            applyInput(e);
        }
    }
    if (_inputHook) {
        _synthetic.clear();
        _inputHook(_synthetic);
        for (const auto& e : _synthetic) {
            if (e.type == Type::Quit) {
                Application::quit();
            } else if (!overlayTakes(e)) {
                applyInput(e);
            }
        }
    }
    _synthetic.clear();
    scriptedInput(_synthetic);
    for (const auto& e : _synthetic) {
        if (!overlayTakes(e)) {
            applyInput(e);
        }
    }
}

void Engine::scriptedInput(std::vector<platform::InputEvent>& out) {
    using Type = platform::InputEvent::Type;
    if (!_script) {
        return;
    }
    _script->eventsAt(Time::frameCount(), _scriptEvents);
    Camera* cam = _scene->mainCamera();
    for (const ScriptEvent* s : _scriptEvents) {
        platform::InputEvent e;
        if (s->kind == ScriptEvent::Kind::Press || s->kind == ScriptEvent::Kind::Release ||
            s->kind == ScriptEvent::Kind::Move) {
            const Vec3 screen = cam != nullptr ? cam->worldToScreenPoint({s->world.x, s->world.y, 0}) : Vec3{};
            e.x = screen.x;
            e.y = screen.y;
        }
        switch (s->kind) {
        case ScriptEvent::Kind::Press: e.type = Type::PointerDown; break;
        case ScriptEvent::Kind::Release: e.type = Type::PointerUp; break;
        case ScriptEvent::Kind::Move: e.type = Type::PointerMove; break;
        case ScriptEvent::Kind::KeyDown: e.type = Type::KeyDown; e.name = s->text; break;
        case ScriptEvent::Kind::KeyUp: e.type = Type::KeyUp; e.name = s->text; break;
        case ScriptEvent::Kind::Text: e.type = Type::Text; e.text = s->text; break;
        }
        out.push_back(e);
    }
}

namespace {
constexpr long HTTP_HOLD_FRAMES = 30;
// How long a frame waits for pictures still being decoded before it is drawn without them.
constexpr auto LATE_PICTURE_WAIT = std::chrono::milliseconds(6);
// A frame held for pictures being decoded (holdForLatePictures) is drawn
// without them once it has waited this long: a picture that never comes
// does not stop the game.
constexpr auto LATE_PICTURE_HOLD_LIMIT = std::chrono::milliseconds(500);
// The frame loop of a window out of sight: ten frames a second, each as long
// as a frame's time step may be, so the music's place and the network's
// timeouts keep up with the clock. The run itself is paused meanwhile.
constexpr double OUT_OF_SIGHT_FRAME_SECONDS = 0.1;
}  // namespace

platform::Renderer& Engine::screen() {
    if (_filter) {
        return *_filter;
    }
    return _window->renderer();
}

bool Engine::stepFrame(float seconds) {
    if (_feed == nullptr) {
        return runFrame(seconds, true);
    }
    const ReplayFrame* f = _feed->peek();
    if (f == nullptr) {
        _feed->ended();
        return !Application::quitRequested();
    }
    _playbackFrame = f;
    _feed->advance();
    return runFrame(f->seconds, true);
}

bool Engine::playbackTick(float realSeconds) {
    _playbackDue += static_cast<double>(realSeconds) * static_cast<double>(_feed->speed());
    // A slow machine falls behind rather than running a burst of frames.
    constexpr int MOST_FRAMES_PER_TICK = 8;
    int ran = 0;
    while (_feed != nullptr && ran < MOST_FRAMES_PER_TICK) {
        const ReplayFrame* f = _feed->peek();
        if (f == nullptr) {
            _feed->ended();
            break;
        }
        if (static_cast<double>(f->seconds) > _playbackDue + 1e-6) {
            break;
        }
        _playbackDue -= static_cast<double>(f->seconds);
        _playbackFrame = f;
        _feed->advance();
        const ReplayFrame* next = _feed->peek();
        const bool last = next == nullptr || static_cast<double>(next->seconds) > _playbackDue + 1e-6 ||
                          ran + 1 == MOST_FRAMES_PER_TICK;
        ++ran;
        if (!runFrame(f->seconds, last)) {
            return false;
        }
    }
    if (ran == MOST_FRAMES_PER_TICK) {
        _playbackDue = 0.0;
    }
    if (ran == 0 && _feed != nullptr) {
        // Nothing due yet: the viewer's controls still answer.
        _events.clear();
        _window->pollEvents(_events);
        for (const auto& e : _events) {
            if (e.type == platform::InputEvent::Type::Quit) {
                Application::quit();
            } else if (_feed != nullptr) {
                _feed->watchInput(e);
            }
        }
    }
    return !Application::quitRequested();
}

bool Engine::runFrame(float seconds, bool drawIt) {
    Scene::setActive(_scene.get());
    PictureStore::setActive(_pictures.get());
    SoundStore::setActive(_sounds.get());
    Time::beginFrame(seconds);
    if (_recorder) {
        _recorded.seconds = seconds;
        _recorded.events.clear();
        _recorded.signals.clear();
    }
    updateViewport();
    if (_recorder) {
        _recorded.outputWidth = layoutWidth();
        _recorded.outputHeight = layoutHeight();
    }
    if (_viewChanged) {
        _viewChanged = false;
        Trace::Event("screen")
            .field("width", static_cast<int>(_viewW))
            .field("height", static_cast<int>(_viewH))
            .emit();
        _scene->runScreenResize();
    }
    readInput();
    if (_window->takeExposed() && _filter) {
        _filter->invalidate();
    }
    for (auto& hook : _frameStartHooks) {
        hook();
    }

    _scene->runStarts();

    _fixedAccumulator += static_cast<double>(Time::deltaTime());
    const double step = static_cast<double>(Time::fixedDeltaTime());
    int steps = 0;
    while (_fixedAccumulator + 1e-9 >= step && Time::timeScale() > 0.0f) {
        if (steps == _config.maxFixedStepsPerFrame) {
            _fixedAccumulator = 0.0;  // drop the backlog rather than spiral
            break;
        }
        _fixedAccumulator -= step;
        ++steps;
        Time::beginFixedStep();
        _scene->runFixedStep();
        _scene->detectContacts();
        Time::endFixedStep();
    }

    _scene->runUpdates();
    Http::poll();
    for (auto& hook : _frameHooks) {
        hook();
    }
    _scene->flushDestroyed();
    AudioSource::advanceAll(Time::unscaledDeltaTime());

    if (!Application::pendingScene().empty()) {
        const std::string next = Application::pendingScene();
        Application::clearPendingScene();
        switchScene(next);
    }

    const bool shotNow = !_config.screenshotPath.empty() && Time::frameCount() == _config.screenshotAt;
    // Nobody sees a window on the task bar or on another workspace.
    if ((_window->paced() && drawIt && !_window->minimized()) || shotNow || _config.drawEveryFrame) {
        draw();
    }
    if (shotNow) {
        writeScreenshot();
    }
    // What this frame changed is saved once its picture is out: a durable
    // write waits on the disk. A window's first frame, which already waits on
    // the driver building its shaders, leaves it to the next. After a failed
    // save this waits a while before trying again.
    if (_framesRun > 0 || !windowed()) {
        Preferences::active().autoFlush(Time::realtimeSinceStartup());
    }
    // Textures from pictures decoded since the last frame, and more pictures
    // handed to the decoder, once this frame is out.
    _pictures->pump();
    _sounds->pump();
    // Requests made before the first frame start once the window has settled
    // (half a second): libcurl then opens beside a frame loop whose drawing no
    // longer builds new shaders, which would wait on the same loader lock.
    if (_holdingHttp && _framesRun + 1 >= HTTP_HOLD_FRAMES) {
        _holdingHttp = false;
        Http::hold(false);
    }

    if (_recorder) {
        _recorder(_recorded);
    }
    Time::endFrame();
    ++_framesRun;
    if (_config.maxFrames >= 0 && _framesRun >= _config.maxFrames) {
        Application::quit();
    }
    return !Application::quitRequested();
}

int Engine::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    // When the next frame is due: on a grid of whole frames, so that a wake-up
    // that comes late (the processor busy elsewhere) is made up by the next
    // frame instead of putting off every frame after it.
    auto due = last;
    float seconds = _config.headless ? _config.headlessFrameTime : 1.0f / 60.0f;
    FrameSteps steps;
    while (_feed != nullptr && !_config.headless && _window->paced() ? playbackTick(seconds) : stepFrame(seconds)) {
        if (_config.headless || !_window->paced()) {
            continue;
        }
        if (_window->minimized()) {
            _window->waitEvents(OUT_OF_SIGHT_FRAME_SECONDS);
            due = clock::now();
        } else {
            // Pace to the target rate ourselves: some drivers ignore vsync.
            const int fps = std::max(1, Application::targetFrameRate());
            const auto frameLength =
                std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            due += frameLength;
            // A late frame is made up by waiting less, but never for less than
            // three quarters of a frame: shorter steps are none that a frame
            // loop of the game makes (a replay with them proves nothing).
            const auto wake = std::max(due, last + frameLength * 3 / 4);
            const auto now = clock::now();
            if (now < wake) {
                std::this_thread::sleep_until(wake);
            } else if (now - due > frameLength) {
                // More than a frame behind (a long frame, a stall): the grid starts again from here.
                due = now;
            }
        }
        const auto now = clock::now();
        // On the replay file's grid, so that a recorded window run stays small.
        seconds = steps.next(std::min(0.1f, std::chrono::duration<float>(now - last).count()));
        last = now;
    }
    Preferences::active().flush();
    if (!_config.screenshotPath.empty() && !_screenshotWritten) {
        logLine("no screenshot: the run ended before frame %ld", _config.screenshotAt);
        return 1;
    }
    return 0;
}

void Engine::draw() {
    platform::Renderer& renderer = screen();
    Camera* cam = _scene->mainCamera();
    if (cam == nullptr) {
        renderer.beginFrame({0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0, renderer.outputWidth(), renderer.outputHeight());
        if (_overlay != nullptr) {
            _overlay->draw(renderer, *_decoders);
        }
        present(renderer);
        return;
    }
    // A played-back run keeps the shape it was recorded at, fitted into this window.
    float fit = 1.0f;
    float fitX = 0.0f;
    float fitY = 0.0f;
    if ((_feed != nullptr || _heldWidth > 0) && layoutWidth() > 0 && layoutHeight() > 0) {
        const float outW = static_cast<float>(renderer.outputWidth());
        const float outH = static_cast<float>(renderer.outputHeight());
        fit = std::min(outW / static_cast<float>(layoutWidth()), outH / static_cast<float>(layoutHeight()));
        fitX = std::floor((outW - static_cast<float>(layoutWidth()) * fit) * 0.5f);
        fitY = std::floor((outH - static_cast<float>(layoutHeight()) * fit) * 0.5f);
    }
    _drawList.clear();
    _heldForFiles = false;
    const bool wasHeld = !_latePictures.empty();
    _latePictures.clear();
    for (Renderable* r : _scene->renderables()) {
        if (r->isActiveAndEnabled() && r->color.a > 0.0f) {
            _drawList.push_back(r);
            const auto* sr = dynamic_cast<const SpriteRenderer*>(r);
            if (sr == nullptr || !sr->sprite || !sr->sprite->texture->pending) {
                continue;
            }
            if (sr->sprite->texture->awaitingFile) {
                _heldForFiles = true;
            } else if (_config.holdForLatePictures && _notWaitedFor.count(sr->sprite->path) == 0) {
                _latePictures.push_back(sr->sprite);
            }
        }
    }
    if (_heldForFiles) {
        _latePictures.clear();
        return;  // the frame before stays on the screen
    }
    if (!_latePictures.empty()) {
        if (!wasHeld) {
            _heldSince = PictureStore::Clock::now();
        }
        if (!finishLatePictures(PictureStore::Clock::now() + LATE_PICTURE_WAIT)) {
            logDetail("frame %ld waits for %zu picture(s) being decoded (\"%s\")", Time::frameCount(),
                      _latePictures.size(), _latePictures.front()->path.c_str());
            return;  // the frame before stays on the screen
        }
    }
    renderer.beginFrame({0, 0, 0, 1}, cam->backgroundColor, int(fitX + cam->viewX * fit), int(fitY + cam->viewY * fit),
                        int(std::lround(cam->viewW * fit)), int(std::lround(cam->viewH * fit)));
    // Layer, then order; ties keep creation order so the picture is stable frame to frame.
    std::stable_sort(_drawList.begin(), _drawList.end(), [](const Renderable* a, const Renderable* b) {
        if (a->sortingLayerIndex() != b->sortingLayerIndex()) {
            return a->sortingLayerIndex() < b->sortingLayerIndex();
        }
        return a->sortingOrder < b->sortingOrder;
    });
    const float ppu = cam->pixelsPerUnit();
    // The drawable may have changed size (fullscreen): textures follow when it is by a lot.
    _pictures->setDrawDensity(ppu);
    // A picture still on its way is waited for a little, all of them together,
    // rather than the frame drawn without it.
    const auto waitUntil = PictureStore::Clock::now() + LATE_PICTURE_WAIT;
    bool without = false;
    for (Renderable* r : _drawList) {
        std::shared_ptr<Sprite> sprite;
        bool flipX = false;
        bool flipY = false;
        float scaleFactor = 1.0f;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
            sprite = sr->sprite;
            flipX = sr->flipX;
            flipY = sr->flipY;
        } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
            if (tm->text.empty()) {
                continue;
            }
            if (tm->rasterText != tm->text || tm->rasterSize != tm->fontSize || !tm->raster) {
                platform::Image image;
                tm->rasterText = tm->text;
                tm->rasterSize = tm->fontSize;
                tm->raster = _decoders->renderText(tm->text, tm->fontSize, tm->bold, image)
                                 ? _pictures->fromImage(image, "text")
                                 : nullptr;
            }
            sprite = tm->raster;
            scaleFactor = tm->characterSize;
        }
        if (sprite && sprite->texture && sprite->texture->pending && !_pictures->late(*sprite, waitUntil)) {
            without = true;
        }
        if (!sprite || sprite->textureId() == 0) {
            continue;
        }
        const Transform& t = r->transform();
        const Vec3 scale = t.lossyScale();
        const Bounds b = r->bounds();
        const Vec2 center = b.center();
        platform::Quad q;
        q.texture = sprite->textureId();
        q.srcW = float(sprite->texture->width);
        q.srcH = float(sprite->texture->height);
        const Vec3 screen = cam->worldToScreenPoint({center.x, center.y, 0});
        q.centerX = fitX + screen.x * fit;
        q.centerY = fitY + screen.y * fit;
        q.width = sprite->worldSize().x * std::fabs(scale.x) * scaleFactor * ppu * fit;
        q.height = sprite->worldSize().y * std::fabs(scale.y) * scaleFactor * ppu * fit;
        q.angle = -t.rotation();
        q.flipX = flipX != (scale.x < 0);
        q.flipY = flipY != (scale.y < 0);
        q.tint = r->color;
        renderer.drawQuad(q);
    }
    if (_overlay != nullptr) {
        _overlay->draw(renderer, *_decoders);
    }
    present(renderer);
    if (without) {
        ++_framesDrawnWithout;
        logDetail("frame %ld was drawn without a picture (%ld such frames)", Time::frameCount(), _framesDrawnWithout);
    }
}

bool Engine::finishLatePictures(PictureStore::Clock::time_point until) {
    std::erase_if(_latePictures, [&](const std::shared_ptr<Sprite>& sprite) {
        if (sprite->texture->pending && PictureStore::Clock::now() < until) {
            _pictures->late(*sprite, until, true);
        }
        return !sprite->texture->pending;
    });
    if (_latePictures.empty()) {
        return true;
    }
    if (PictureStore::Clock::now() - _heldSince < LATE_PICTURE_HOLD_LIMIT) {
        return false;
    }
    // Held this long, a picture is not coming soon: frames are drawn without it from now on.
    for (const auto& sprite : _latePictures) {
        logLine("picture \"%s\" is not decoded after %lld ms; frames are drawn without it", sprite->path.c_str(),
                static_cast<long long>(LATE_PICTURE_HOLD_LIMIT.count()));
        _notWaitedFor.insert(sprite->path);
    }
    _latePictures.clear();
    return true;
}

void Engine::present(platform::Renderer& renderer) {
    renderer.endFrame();
    if (_filter && !_filter->presented()) {
        return;
    }
    for (auto& hook : _presentHooks) {
        hook();
    }
}

void Engine::writeScreenshot() {
    platform::Image image;
    if (!_window->renderer().readPixels(image)) {
        logLine("no screenshot: this renderer cannot read its pixels back");
        return;
    }
    if (!_decoders->encodePng(_config.screenshotPath, image)) {
        logLine("no screenshot: cannot write %s", _config.screenshotPath.c_str());
        return;
    }
    _screenshotWritten = true;
}

}  // namespace engine
