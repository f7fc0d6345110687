// The maker's splash that opens a launch, and the credits screen the cog
// opens: the panel with its logo, the music, sound and back buttons, and the
// tile that papers the screen behind it.

#include "content/Builders.h"
#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/PictureStore.h"
#include "engine/SoundStore.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/ScreenFill.h"
#include "player/BearDisplay.h"
#include "ui/BasicButton.h"
#include "ui/CreditsControl.h"
#include "ui/TapShield.h"
#include "ui/ZentavoIntroControl.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace content {

namespace {

// The credits cover the screens they open over (title pieces up to 4, the
// game-over menu and its digits up to 5) and stay under the corner controls
// (20), so the cog that closes them is still seen.
constexpr int CREDITS_BACKDROP_ORDER = 6;
constexpr int CREDITS_TILE_ORDER = 7;
constexpr int CREDITS_PANEL_ORDER = 8;
constexpr int CREDITS_BUTTON_ORDER = 9;

// What a run shows only once it is under way (seconds after the ball rolls
// in): the creatures, a snowball bursting and the game-over menu. They are
// asked for when a run begins (requestRunAhead), not at the title.
bool onceUnderWay(const std::string& path) {
    for (const char* folder : {"Sprites/Creatures/", "Sprites/Obstacles/SnowBallBurst/",
                               "Sprites/Obstacles/SnowBallChunks/", "Sprites/UI/GameOver/"}) {
        if (path.compare(0, std::strlen(folder), folder) == 0) {
            return true;
        }
    }
    return false;
}

// What the game scene shows in its first minutes, decoded while the cartoon
// plays: the scenery and the title first, then the menus and hints of a run,
// the ball, the bear of this launch and what the first seconds of a run send.
// Pictures of the other colour scheme, the other bears and the other kind of
// input's hints are not; the credits and the pause panel come last, and the
// shop's pictures are asked for when its button is up. The two music tracks
// (megabytes each) are read beside it.
void preloadGameScene() {
    const bool night = GameSettings::colourScheme == GameSettings::SCHEME_NIGHT;
    const int bear = GameController::bearType();
    // The hints show a hand where there is a touch screen, the mouse's caption elsewhere.
    const std::string hints = engine::Input::touchScreen() ? "Sprites/UI/Hints/touch_" : "Sprites/UI/Hints/click_";
    // The title's music, and the run's that starts with the first run.
    engine::sounds().readAhead("Audio/Music/menu_music");
    engine::sounds().readAhead("Audio/Music/main");
    // Listing the folders is file-system work for some milliseconds: it runs
    // beside the frame loop, and the pictures queue up once they are known.
    engine::pictures().requestAhead([night, bear, hints] {
        std::vector<std::string> paths;
        const auto folder = [night, &paths](const char* name) {
            for (std::string& path : schemedPictures(name, night)) {
                paths.push_back(std::move(path));
            }
        };
        for (const char* name : {"Sprites/World", "Sprites/Title", "Sprites/Snow", "Sprites/UI/Title", "Sprites/UI/Cog",
                                 "Sprites/UI/Buttons", "Sprites/UI/Dropdown", "Sprites/UI/Digits", "Sprites/Ball"}) {
            folder(name);
        }
        for (std::string& path : BearDisplay::framesToPreload(bear)) {
            paths.push_back(std::move(path));
        }
        folder("Sprites/Feet");
        for (std::string& path : schemedPictures("Sprites/UI/Hints", night)) {
            if (path.compare(0, hints.size(), hints) == 0) {
                paths.push_back(std::move(path));
            }
        }
        for (std::string& path : schemedPictures("Sprites/Obstacles", night)) {
            if (!onceUnderWay(path)) {
                paths.push_back(std::move(path));
            }
        }
        for (const char* name : {"Sprites/UI/Warning", "Sprites/UI/Attention", "Sprites/UI/Icons"}) {
            folder(name);
        }
        // What the title's cog and a run's pause open, so that they open whole.
        for (const char* name : {"Sprites/UI/Credits", "Sprites/UI/Pause"}) {
            folder(name);
        }
        return paths;
    });
}

}  // namespace

void requestRunAhead() {
    const bool night = GameSettings::colourScheme == GameSettings::SCHEME_NIGHT;
    engine::pictures().requestAhead([night] {
        std::vector<std::string> paths;
        for (const char* name : {"Sprites/Obstacles", "Sprites/Creatures", "Sprites/UI/GameOver"}) {
            for (std::string& path : schemedPictures(name, night)) {
                if (onceUnderWay(path)) {
                    paths.push_back(std::move(path));
                }
            }
        }
        return paths;
    });
}

namespace {

// The cartoon, fitted to the screen (ZentavoIntroControl::fitFor): it fills a
// 16:9 screen, scales up to reach both sides of a wider one, and on a
// narrower one shrinks until the bear and the maker's name fit across.
engine::GameObject& buildZentavoIntro(engine::Scene& scene) {
    engine::GameObject& intro = scene.createObject("ZentavoIntro");
    addSprite(intro, nullptr, LAYER_GUI, 0);
    intro.addComponent<ZentavoIntroControl>().preloadNext = &preloadGameScene;

    float right = 0, left = 0, top = 0, btm = 0;
    // The first picture is decoded here and now: the first frame shows it.
    const auto first = engine::pictures().request(std::string(ZentavoIntroControl::FRAME_PREFIX) + "1", engine::PictureStore::Priority::Now);
    if (first != nullptr && measureScreenEdges(right, left, top, btm)) {
        const engine::Vec3 fit = ZentavoIntroControl::fitFor(first->worldSize(), {{left, btm}, {right, top}});
        intro.transform().localScale = {fit.x, fit.x, 1};
        intro.transform().localPosition.y = fit.z;
    }
    return intro;
}

engine::GameObject& buildCredits(engine::Scene& scene) {
    engine::GameObject& panel = scene.createObject("Credits");
    addSprite(panel, schemed("Sprites/UI/Credits/panel"), LAYER_GUI, CREDITS_PANEL_ORDER);
    // The tile's picture stretched over the whole screen behind the tiles: where
    // two tiles meet on a fraction of a pixel, the seam shows the same night blue.
    engine::GameObject& backdrop = spriteObject(scene, "CreditsBackdrop", schemed("Sprites/UI/Credits/tile"),
                                                LAYER_GUI, CREDITS_BACKDROP_ORDER, &panel);
    backdrop.addComponent<ScreenFill>();

    auto& credits = panel.addComponent<CreditsControl>();
    credits.sfxBtnPF = "creditsSfxBtnPF";
    credits.musicBtnPF = "creditsMusicBtnPF";
    credits.homeBtnPF = "creditsHomeBtnPF";
    credits.logoBtnPF = "creditsLogoPF";
    credits.tilePF = "creditsTilePF";
    return panel;
}

engine::GameObject& buildCreditsTile(engine::Scene& scene) {
    engine::GameObject& tile =
        spriteObject(scene, "CreditsTile", schemed("Sprites/UI/Credits/tile"), LAYER_GUI, CREDITS_TILE_ORDER);
    // The tiles cover the screen: nothing of the screen under the credits reacts while they are up.
    tile.addComponent<TapShield>();
    return tile;
}

// A button whose faces are `face` + "_up" / "_over"; while `_alt`, `altFace`'s.
engine::GameObject& buildButton(engine::Scene& scene, const std::string& name, BasicButton::Kind kind, const std::string& face,
                                const std::string& altFace) {
    return buttonObject(scene, name, kind, face, CREDITS_BUTTON_ORDER, altFace);
}

engine::GameObject& buildCreditsLogo(engine::Scene& scene) {
    return buildButton(scene, "CreditsLogo", BasicButton::Kind::None, "Sprites/UI/Credits/logo", "Sprites/UI/Credits/logo");
}

engine::GameObject& buildCreditsMusicButton(engine::Scene& scene) {
    return buildButton(scene, "ButtonMusic", BasicButton::Kind::Music, "Sprites/UI/Buttons/music_on", "Sprites/UI/Buttons/music_off");
}

engine::GameObject& buildCreditsSfxButton(engine::Scene& scene) {
    return buildButton(scene, "ButtonSfx", BasicButton::Kind::Sfx, "Sprites/UI/Buttons/sfx_on", "Sprites/UI/Buttons/sfx_off");
}

engine::GameObject& buildCreditsHomeButton(engine::Scene& scene) {
    return buildButton(scene, "ButtonHome", BasicButton::Kind::Home, "Sprites/UI/Buttons/home", "Sprites/UI/Buttons/home");
}

}  // namespace

void registerIntroTemplates() {
    engine::Templates::add("zentavoIntroPF", &buildZentavoIntro);
    engine::Templates::add("creditsPF", &buildCredits);
    engine::Templates::add("creditsTilePF", &buildCreditsTile);
    engine::Templates::add("creditsLogoPF", &buildCreditsLogo);
    engine::Templates::add("creditsMusicBtnPF", &buildCreditsMusicButton);
    engine::Templates::add("creditsSfxBtnPF", &buildCreditsSfxButton);
    engine::Templates::add("creditsHomeBtnPF", &buildCreditsHomeButton);
}

}  // namespace content
