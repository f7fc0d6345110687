// Drawing a frame in play in a real window, beside a lean floor on the same
// renderer. The game plays (autoplayer, top speed) while every texture it makes
// and the quads of its frames are recorded. Then, in one run and in turns:
//
//   game:  the recorded frames drawn again through the game's renderer, as
//          the engine hands them over (its textures, blending and formats);
//   floor: a plain SDL program drawing the same quads on the same SDL_Renderer
//          from textures made at the size each quad covers on the screen
//          (screen density), opaque ones without blending;
//   frame: a whole frame of play in the window (update and draw), for scale;
//   floor at 60 fps: the floor paced like the game, in cores of CPU.
//
// Each figure is CPU time of the whole process per frame (Mesa's software GL
// draws on threads of its own) and wall time, vsync off.
//
//     xvfb-run -a -s "-screen 0 1280x720x24" build/bench/draw_floor
#include "GameRun.h"

#include "engine/platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

namespace {

using engine::platform::Image;
using engine::platform::InputEvent;
using engine::platform::Quad;
using engine::platform::Renderer;
using engine::platform::TextureId;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Frame {
    engine::Color bars, background;
    int view[4] = {0, 0, 0, 0};
    std::vector<Quad> quads;
};

// Passes everything to the window's renderer and keeps a copy of what went by.
class RecordingRenderer final : public Renderer {
public:
    explicit RecordingRenderer(Renderer& inner) : _inner(inner) {}
    TextureId createTexture(const Image& image) override {
        const TextureId id = _inner.createTexture(image);
        if (id != 0) {
            images[id] = image;
        }
        return id;
    }
    void destroyTexture(TextureId texture) override {
        images.erase(texture);
        _inner.destroyTexture(texture);
    }
    int outputWidth() const override { return _inner.outputWidth(); }
    int outputHeight() const override { return _inner.outputHeight(); }
    void beginFrame(engine::Color bars, engine::Color background, int x, int y, int w, int h) override {
        _current = Frame{bars, background, {x, y, w, h}, {}};
        _inner.beginFrame(bars, background, x, y, w, h);
    }
    void drawQuad(const Quad& quad) override {
        _current.quads.push_back(quad);
        _inner.drawQuad(quad);
    }
    void endFrame() override {
        if (recording) {
            frames.push_back(_current);
        }
        _inner.endFrame();
    }
    bool readPixels(Image& out) override { return _inner.readPixels(out); }

    Renderer& inner() { return _inner; }
    bool recording = false;
    std::map<TextureId, Image> images;
    std::vector<Frame> frames;

private:
    Renderer& _inner;
    Frame _current;
};

class RecordingWindow final : public engine::platform::Window {
public:
    explicit RecordingWindow(std::unique_ptr<engine::platform::Window> inner)
        : _inner(std::move(inner)), _recorder(_inner->renderer()) {}
    void pollEvents(std::vector<InputEvent>& out) override { _inner->pollEvents(out); }
    Renderer& renderer() override { return _recorder; }
    bool paced() const override { return _inner->paced(); }
    RecordingRenderer& recorder() { return _recorder; }

private:
    std::unique_ptr<engine::platform::Window> _inner;
    RecordingRenderer _recorder;
};

Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The floor's texture for one picture at one on-screen size.
SDL_Texture* floorTexture(SDL_Renderer* sdl, const Image& image, int w, int h, bool& opaque) {
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = nullptr;
    if (full != nullptr && fitted != nullptr && SDL_SoftStretchLinear(full, nullptr, fitted, nullptr) == 0) {
        texture = SDL_CreateTextureFromSurface(sdl, fitted);
    }
    opaque = true;
    for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) {
        opaque = image.rgba[i] == 255;
    }
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(full);
    SDL_FreeSurface(fitted);
    return texture;
}

struct Cost {
    double cpuMs = 0;
    double wallMs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
    engine::platform::WindowOptions wo;
    wo.vsync = false;
    std::string error;
    auto desktop = engine::platform::createDesktopWindow(wo, &error);
    if (!desktop) {
        std::fprintf(stderr, "draw_floor: %s (run it under xvfb-run)\n", error.c_str());
        return 1;
    }
    auto owned = std::make_unique<RecordingWindow>(std::move(desktop));
    RecordingWindow* window = owned.get();
    auto* sdlRenderer = dynamic_cast<engine::platform::SdlRenderer*>(&window->recorder().inner());
    if (sdlRenderer == nullptr) {
        std::fprintf(stderr, "draw_floor: the window has no SDL renderer\n");
        return 1;
    }
    SDL_Renderer* sdl = sdlRenderer->sdlRenderer();
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);

    engine::EngineConfig config;
    benchrun::GameRun run(std::move(owned), config, true);
    if (!run.stepUntilInGame()) {
        std::fprintf(stderr, "draw_floor: no run started\n");
        return 1;
    }
    // Let every picture of play arrive, then time whole frames and record them.
    for (int i = 0; i < 300; ++i) {
        run.engine->stepFrame(1.0f / 60.0f);
    }
    window->recorder().recording = true;
    Cost whole;
    {
        const double c0 = cpuSeconds(), w0 = wallSeconds();
        for (int i = 0; i < frames; ++i) {
            run.engine->stepFrame(1.0f / 60.0f);
        }
        whole = {(cpuSeconds() - c0) * 1000 / frames, (wallSeconds() - w0) * 1000 / frames};
    }
    window->recorder().recording = false;
    const std::vector<Frame> recorded = window->recorder().frames;
    Renderer& game = window->recorder().inner();

    // The floor's textures, made before timing.
    std::map<std::tuple<TextureId, int, int>, std::pair<SDL_Texture*, bool>> floorTextures;
    std::size_t quads = 0;
    for (const Frame& f : recorded) {
        quads += f.quads.size();
        for (const Quad& q : f.quads) {
            const int w = std::max(1, int(std::lround(std::fabs(q.width))));
            const int h = std::max(1, int(std::lround(std::fabs(q.height))));
            auto key = std::make_tuple(q.texture, w, h);
            auto found = window->recorder().images.find(q.texture);
            if (q.texture == 0 || floorTextures.count(key) != 0 || found == window->recorder().images.end()) {
                continue;
            }
            bool opaque = false;
            SDL_Texture* t = floorTexture(sdl, found->second, w, h, opaque);
            floorTextures[key] = {t, opaque};
        }
    }

    const auto drawGame = [&](const Frame& f) {
        game.beginFrame(f.bars, f.background, f.view[0], f.view[1], f.view[2], f.view[3]);
        for (const Quad& q : f.quads) {
            game.drawQuad(q);
        }
        game.endFrame();
    };
    const auto drawFloor = [&](const Frame& f) {
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, channel(f.background.r), channel(f.background.g), channel(f.background.b), 255);
        SDL_RenderClear(sdl);
        for (const Quad& q : f.quads) {
            const int w = std::max(1, int(std::lround(std::fabs(q.width))));
            const int h = std::max(1, int(std::lround(std::fabs(q.height))));
            auto found = floorTextures.find(std::make_tuple(q.texture, w, h));
            if (found == floorTextures.end() || found->second.first == nullptr) {
                continue;
            }
            SDL_Texture* t = found->second.first;
            const bool blend = !found->second.second || channel(q.tint.a) != 255;
            SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(t, channel(q.tint.r), channel(q.tint.g), channel(q.tint.b));
            SDL_SetTextureAlphaMod(t, channel(q.tint.a));
            const SDL_FRect dst{q.centerX - float(w) * 0.5f, q.centerY - float(h) * 0.5f, float(w), float(h)};
            const int flip = ((q.flipX != (q.width < 0)) ? SDL_FLIP_HORIZONTAL : 0) |
                             ((q.flipY != (q.height < 0)) ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyExF(sdl, t, nullptr, &dst, double(q.angle), nullptr, SDL_RendererFlip(flip));
        }
        SDL_RenderPresent(sdl);
    };

    // In turns, so that both see the same machine.
    Cost gameCost, floorCost;
    constexpr int ROUNDS = 5;
    for (int round = 0; round < ROUNDS; ++round) {
        for (int which = 0; which < 2; ++which) {
            const double c0 = cpuSeconds(), w0 = wallSeconds();
            for (const Frame& f : recorded) {
                which == 0 ? drawGame(f) : drawFloor(f);
            }
            Cost& cost = which == 0 ? gameCost : floorCost;
            cost.cpuMs += (cpuSeconds() - c0) * 1000 / double(recorded.size() * ROUNDS);
            cost.wallMs += (wallSeconds() - w0) * 1000 / double(recorded.size() * ROUNDS);
        }
    }
    // The floor again at the game's own pace (60 frames a second): the least
    // CPU a window showing this picture can use on this renderer.
    double pacedCores = 0;
    {
        const double c0 = cpuSeconds(), w0 = wallSeconds();
        const std::size_t n = std::max<std::size_t>(recorded.size(), 600);
        for (std::size_t i = 0; i < n; ++i) {
            drawFloor(recorded[i % recorded.size()]);
            const double due = w0 + double(i + 1) / 60.0;
            const double now = wallSeconds();
            if (due > now) {
                SDL_Delay(Uint32((due - now) * 1000.0));
            }
        }
        pacedCores = (cpuSeconds() - c0) / (wallSeconds() - w0);
    }
    for (auto& [key, texture] : floorTextures) {
        if (texture.first != nullptr) {
            SDL_DestroyTexture(texture.first);
        }
    }
    std::printf("draw_floor: renderer %s, %dx%d, %zu frames in play, %.0f quads a frame\n", info.name,
                game.outputWidth(), game.outputHeight(), recorded.size(), double(quads) / double(recorded.size()));
    std::printf("draw_game_cpu_ms %.3f\ndraw_game_wall_ms %.3f\n", gameCost.cpuMs, gameCost.wallMs);
    std::printf("draw_floor_cpu_ms %.3f\ndraw_floor_wall_ms %.3f\n", floorCost.cpuMs, floorCost.wallMs);
    std::printf("draw_ratio_cpu %.2f\ndraw_ratio_wall %.2f\n", gameCost.cpuMs / floorCost.cpuMs,
                gameCost.wallMs / floorCost.wallMs);
    std::printf("frame_in_play_cpu_ms %.3f\nframe_in_play_wall_ms %.3f\n", whole.cpuMs, whole.wallMs);
    std::printf("floor_at_60fps_cores %.2f\n", pacedCores);
    return 0;
}
