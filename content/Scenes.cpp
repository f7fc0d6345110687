// The two scenes of a launch.
//
// "Intro" comes first: it decides the colour scheme (the settings object),
// starts the two objects that live for the whole launch (the input poller and
// the advert policy) and shows the maker's splash, which then loads "Game".
// Everything in "Game" that has a day and a night look takes the scheme when
// it is made, so the scheme must be settled before "Game" exists.
//
// "Game" is the whole game: camera, scenery, the game controller and the
// sound manager, the score on the ball and the title screen. Everything else
// (ball, bear, obstacles, menus) is made from templates while it runs.

#include "content/Builders.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "audio/SoundManager.h"
#include "game/Tags.h"
#include "progress/Achievements.h"
#include "game/CameraControl.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "services/AdsManager.h"
#include "ui/GamepadNavigator.h"
#include "ui/NoticeRoom.h"
#include "ui/ScoreDisplayController.h"
#include "ui/TitleMenu.h"
#include "ui/ZentavoIntroControl.h"

namespace content {

namespace {

constexpr engine::Color DAY_SKY{0.56f, 0.82f, 0.96f, 1.0f};
constexpr engine::Vec3 CAMERA_AT{0, 0, -10};
// The slope tile's surface runs y = 0.1 x - 0.93 with its centre here, just under the ball at rest.
constexpr engine::Vec3 SLOPE_AT{0, -1.18f, 0};
// Low enough that its foot stays under the slope line (y = 0.1 x - 0.93) out to the widest screen.
constexpr engine::Vec3 BG_FAR_AT{0, -0.18f, 0};
// Free room right of the word Brumb.
constexpr engine::Vec3 START_PROMPT_AT{1.3f, -0.62f, 0};

// "Tap to start" where there is a touch screen, "Click or press space" where there is not.
const char* startPrompt() {
    return engine::Input::touchScreen() ? "Sprites/UI/Title/start_prompt" : "Sprites/UI/Title/start_prompt_click";
}

engine::GameObject& mainCamera(engine::Scene& scene, engine::Color background) {
    engine::GameObject& cam = scene.createObject("Main Camera");
    cam.tag = tags::MAIN_CAMERA;
    cam.transform().localPosition = CAMERA_AT;
    cam.addComponent<engine::Camera>().backgroundColor = background;
    return cam;
}

void buildIntro(engine::Scene& scene) {
    // Below a cartoon shrunk to a narrow screen the snow goes on.
    mainCamera(scene, ZentavoIntroControl::SNOW_BELOW);
    scene.createObject("GameSettings").addComponent<GameSettings>();
    scene.createObject("InputHandler").addComponent<InputHandler>();
    scene.createObject("AdsManager").addComponent<AdsManager>();

    // The maker's cartoon; it loads "Game" when it ends or on a tap.
    scene.instantiate("zentavoIntroPF");
}

void buildGame(engine::Scene& scene) {
    engine::GameObject& cam = mainCamera(scene, DAY_SKY);
    cam.addComponent<CameraControl>();

    // Scenery, back to front.
    scene.instantiate("skyPF");
    scene.instantiate("bgFarPF", BG_FAR_AT);
    scene.instantiate("hillPF");
    scene.instantiate("slopePF", SLOPE_AT);

    // The session. The input poller normally comes from the intro; a second one removes itself.
    engine::GameObject& controller = scene.createObject(tags::GAME_CONTROLLER);
    controller.tag = tags::GAME_CONTROLLER;
    controller.addComponent<GameController>();
    scene.createObject("SoundManager").addComponent<SoundManager>();
    // The slow, thin snowfall shown instead of the flakes with less motion.
    scene.instantiate("gentleSnowPF");
    // Lets a gamepad move between the buttons of whatever screen is up.
    scene.createObject("GamepadNavigator").addComponent<GamepadNavigator>();
    // Loads the earned achievements and the lifetime counters when the game scene starts.
    scene.createObject("Achievements").addComponent<Achievements>();
    scene.createObject("InputHandler").addComponent<InputHandler>();
    // The online score table's client (the web game's scores screen talks through it).
    scene.instantiate("highScorePF");

    // The run's score, riding on the ball.
    engine::GameObject& score = scene.createObject("Score");
    score.tag = tags::SCORE;
    score.transform().localPosition = {0, -0.4f, 0};
    score.addComponent<ScoreDisplayController>().digitPF = "digitPF";

    // The title screen and its blinking start prompt (gone with it when the run starts).
    engine::GameObject& title = scene.createObject("TitleMenu");
    title.addComponent<TitleMenu>();
    engine::GameObject& prompt =
        spriteObject(scene, "StartPrompt", art(startPrompt()), LAYER_GUI, 4, &title, START_PROMPT_AT);
    prompt.tag = tags::START;

    // The cog in the top-right corner: pause in a run, credits on the menus.
    scene.instantiate("cogPF");
    // The drop-down beside the title's shop button: sign-in, leaderboard, achievements, more games.
    scene.instantiate("dropdownPF");
    // Keeps the notices over the game off the bear, the resting menu and the corners.
    scene.createObject("NoticeRoom").addComponent<NoticeRoom>();
}

}  // namespace

void registerScenes() {
    engine::Scenes::add("Intro", &buildIntro);
    engine::Scenes::add("Game", &buildGame);
}

}  // namespace content
