// Every button face: round icon buttons for the menus, pills for the shop's
// main button and the name entry, the cog and the drop-down. Each comes in an
// up and a hover ("over") look; the two mute toggles also have the muted pair.

#include "tools/uigen/Faces.h"
#include "tools/uigen/Icons.h"
#include "tools/uigen/Sheets.h"

#include <string>

namespace uigen {

namespace {

constexpr double KEY_W = 0.125;
constexpr double KEY_H = 0.125;
constexpr double WIDE_KEY_W = 0.22;


const Rgba INDIGO = artkit::hex("#5a6cf0");
const Rgba SLATE = artkit::hex("#4d6a96");
// The colour of the REPLAY mark shown while a run plays back.
const Rgba WATCH_RED = artkit::hex("#e8453c");

constexpr double RADIUS = 0.17;        // menu buttons: 0.34 units across
constexpr double PLAY_RADIUS = 0.24;   // the big play button of the game-over menu
constexpr double SMALL_RADIUS = 0.13;  // the drop-down column

void roundPair(Output& out, const std::string& path, double radius, Rgba colour, const Icon& icon,
               double iconScale = 0.55, Rgba iconFill = artkit::palette::WHITE) {
    out.save(roundButton(radius, colour, Look::Up, icon, iconScale, iconFill), path + "_up");
    out.save(roundButton(radius, colour, Look::Over, icon, iconScale, iconFill), path + "_over");
}

void pillPair(Output& out, const std::string& path, double w, double h, Rgba colour, const std::string& label,
              const Icon& icon) {
    out.save(pillButton(w, h, colour, Look::Up, label, icon), path + "_up");
    out.save(pillButton(w, h, colour, Look::Over, label, icon), path + "_over");
}

}  // namespace

void drawButtons(Output& out) {
    const std::string b = "Sprites/UI/Buttons/";
    // The score table's on-screen keyboard: a key per letter, a wide delete
    // key and a wide submit key. Keys sit 0.155 apart (rows 0.165), and their
    // pictures (hover room included) stay inside that, so no two overlap.
    const std::string k = "Sprites/UI/Scores/Keys/";
    for (char c = 'A'; c <= 'Z'; ++c) {
        pillPair(out, k + std::string(1, c), KEY_W, KEY_H, tint::BLUE, std::string(1, c), nullptr);
    }
    pillPair(out, k + "delete", WIDE_KEY_W, KEY_H, tint::ORANGE, "DEL", nullptr);
    pillPair(out, k + "submit", WIDE_KEY_W, KEY_H, tint::TEAL, "OK", nullptr);
    roundPair(out, b + "play", PLAY_RADIUS, tint::GO, icons::play, 0.56);
    roundPair(out, b + "retry", RADIUS, tint::ORANGE, icons::retry);
    roundPair(out, b + "continue", RADIUS, tint::GO, icons::play);
    roundPair(out, b + "home", RADIUS, tint::BLUE, icons::home);
    roundPair(out, b + "share", RADIUS, tint::PURPLE, icons::share);
    roundPair(out, b + "scores", RADIUS, tint::GOLD, icons::trophy);
    roundPair(out, b + "achievements", RADIUS, tint::TEAL, icons::medal);
    roundPair(out, b + "shop", RADIUS, tint::RED, icons::cart);
    roundPair(out, b + "more_games", RADIUS, INDIGO, icons::grid, 0.5);
    roundPair(out, b + "signin", RADIUS, tint::SIGNIN, icons::person);
    roundPair(out, b + "sfx_on", RADIUS, tint::BLUE, icons::speaker);
    roundPair(out, b + "sfx_off", RADIUS, tint::BLUE, icons::speakerMuted);
    roundPair(out, b + "music_on", RADIUS, tint::PINK, icons::note);
    roundPair(out, b + "music_off", RADIUS, tint::PINK, icons::noteMuted);
    roundPair(out, b + "next_bear", 0.15, tint::ORANGE, icons::chevronRight);
    roundPair(out, b + "prev_bear", 0.15, tint::ORANGE, icons::chevronLeft);
    roundPair(out, b + "next_page", 0.13, tint::TEAL, icons::arrowRight);
    roundPair(out, b + "prev_page", 0.13, tint::TEAL, icons::arrowLeft);
    roundPair(out, b + "yes", RADIUS, tint::GO, icons::check);
    roundPair(out, b + "no", RADIUS, tint::RED, icons::cross);
    roundPair(out, b + "close", 0.11, tint::RED, icons::cross, 0.5);

    // The shop's main button, one face per state of the shown bear.
    pillPair(out, b + "buy", 0.62, 0.24, tint::GO, "BUY", icons::cart);
    pillPair(out, b + "select", 0.62, 0.24, tint::BLUE, "SELECT", icons::play);
    pillPair(out, b + "selected", 0.62, 0.24, tint::GOLD, "SELECTED", icons::check);
    pillPair(out, b + "cannot_buy", 0.62, 0.24, tint::GREY, "BUY", icons::lock);
    pillPair(out, b + "submit", 0.4, 0.2, tint::TEAL, "SUBMIT", nullptr);
    // Watching a kept run: the best one from the title, the last one from the game-over menu.
    pillPair(out, b + "watch_best", 0.62, 0.24, WATCH_RED, "BEST RUN", icons::replay);
    pillPair(out, b + "watch", 0.5, 0.22, WATCH_RED, "WATCH", icons::replay);

    // The drop-down column uses smaller faces so four fit 0.3 apart.
    const std::string s = b + "Small/";
    roundPair(out, s + "signin", SMALL_RADIUS, tint::SIGNIN, icons::person);
    roundPair(out, s + "scores", SMALL_RADIUS, tint::GOLD, icons::trophy);
    roundPair(out, s + "achievements", SMALL_RADIUS, tint::TEAL, icons::medal);
    roundPair(out, s + "more_games", SMALL_RADIUS, INDIGO, icons::grid, 0.5);

    roundPair(out, "Sprites/UI/Cog/cog", 0.125, tint::ICE, icons::gear, 0.62, SLATE);
    roundPair(out, "Sprites/UI/Dropdown/dropdown", 0.125, tint::ICE, icons::menu, 0.5, SLATE);
}

}  // namespace uigen
