#pragma once
// Where the browser build gets its window, decoders, network and saved
// preferences from. The same seams as the desktop's (Backends.h); only the
// browser build compiles engine/platform/web, and none of these names leaks a
// browser type.

#include "engine/Preferences.h"
#include "engine/platform/Platform.h"

#include <memory>
#include <string>

namespace engine::platform {

// The page's canvas ("#canvas"), with a WebGL context made through GLFW. The
// canvas follows its size on the page (in device pixels); mouse, touch and keys
// come from the browser; a hidden tab reports focus lost and counts as
// minimised. Returns nullptr and a message in *error when WebGL is missing.
std::unique_ptr<Window> createWebWindow(std::string* error);
// The page has laid something over the game (the hint to turn a phone held
// upright) or taken it away: the game takes it as the tab going out of sight.
void setWebPageCovered(bool covered);

// PNG through stb_image (from the packed asset files or from memory), PNG
// screenshots through stb_image_write, and text drawn by the browser's own
// canvas in its sans-serif font, white on transparent.
std::unique_ptr<Decoders> createWebDecoders();

// HTTP through the browser's fetch (emscripten_fetch): asynchronous, with the
// same limits as the desktop's transport where a browser lets us keep them
// (total time-out and reply size; redirects are the browser's own business).
std::unique_ptr<HttpTransport> createFetchTransport(const HttpLimits& limits = {});

// The preference store's text in the browser's local storage under `key`; an
// unreadable text is copied to "<key>.corrupt-<N>".
std::unique_ptr<PreferenceBacking> createLocalStorageBacking(const std::string& key);

}  // namespace engine::platform
