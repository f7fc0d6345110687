// uigen: draws every interface picture of the game (buttons, digits, letters,
// panels, words, hints, curtains, badges) into <assetsDir>/Sprites/UI and lists
// them in <assetsDir>/manifest/uigen.txt.
//
// The groups are drawn on parallel threads; each picture depends only on its
// own drawing code and fixed seeds, so the bytes are the same on every run.

#include "tools/uigen/Sheets.h"

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: uigen <assetsDir>\n");
        return 2;
    }
    uigen::Output out(argv[1]);
    // Font lookup once up front, so threads only ever see a settled choice.
    if (!uigen::haveDejaVu()) {
        std::fprintf(stderr, "uigen: lettering drawn with the fallback face\n");
    }
    const std::vector<std::function<void(uigen::Output&)>> groups = {
        uigen::drawShop,  uigen::drawHints,  uigen::drawButtons, uigen::drawTitle,
        uigen::drawMenus, uigen::drawScores, uigen::drawCredits, uigen::drawDigits,
        uigen::drawOptions,
    };
    std::vector<std::thread> workers;
    workers.reserve(groups.size());
    for (const auto& group : groups) {
        workers.emplace_back([&out, &group] { group(out); });
    }
    for (std::thread& t : workers) {
        t.join();
    }
    const bool manifestOk = out.writeManifest();
    std::printf("uigen: %zu pictures\n", out.count());
    return (manifestOk && out.failures() == 0) ? 0 : 1;
}
