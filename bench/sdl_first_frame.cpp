// The floor for start-up and memory: the least an SDL program does to put a
// frame on the screen. It opens a 1280x720 window with an accelerated
// renderer (software if there is none), clears, presents once and quits.
//
// Given a number of seconds it is instead the floor for CPU in a window: a
// bare loop that clears and presents at 60 frames per second for that long.
// The window is 1280x720 unless a size is given.
//
//     sdl_first_frame [seconds] [WxH]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    int width = 1280;
    int height = 720;
    if (argc > 2 && (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)) {
        std::fprintf(stderr, "usage: sdl_first_frame [seconds] [WxH]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "sdl_first_frame: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
    }
    SDL_SetRenderDrawColor(renderer, 128, 180, 230, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // When the frame went out, for bench/window.sh to subtract the launch from.
    timespec presented{};
    clock_gettime(CLOCK_REALTIME, &presented);
    std::printf("first_present_unix_ns %lld\n", (long long)presented.tv_sec * 1000000000LL + presented.tv_nsec);
    const Uint64 start = SDL_GetPerformanceCounter();
    const double tick = double(SDL_GetPerformanceFrequency());
    for (long frame = 1; double(SDL_GetPerformanceCounter() - start) / tick < seconds; ++frame) {
        while (SDL_PollEvent(&e) != 0) {
        }
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        // Paced like the game: to the next 1/60 s, whatever vsync does.
        const double due = double(frame) / 60.0;
        const double now = double(SDL_GetPerformanceCounter() - start) / tick;
        if (due > now) {
            SDL_Delay(Uint32((due - now) * 1000.0));
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
