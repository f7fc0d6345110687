// The bear and its snowball: what the game controller makes at the start of
// every run, and the paw-print trail that scrolls with the slope.

#include "content/Builders.h"
#include "game/Tags.h"
#include "player/BallControl.h"
#include "player/BearDisplay.h"
#include "player/FeetAnimController.h"
#include "player/PlayerControl.h"

namespace content {

namespace {

// The bear. Its trigger box covers the body, not the empty corners of the
// 0.42-unit frame: the bear faces left, so the box sits a little left and low.
engine::GameObject& buildPlayer(engine::Scene& scene) {
    engine::GameObject& player = scene.createObject("Player");
    player.tag = tags::PLAYER;
    auto first = art("Sprites/Bears/Bear/run_00");
    addSprite(player, first, LAYER_PLAYER, 0);
    addTriggerBox(player, first.get(), {0.6f, 0.8f}, {-0.02f, -0.02f});
    // The display first: the controller starts the first animation when it wakes.
    // It loads the frames of its own bear when it wakes.
    player.addComponent<BearDisplay>();
    player.addComponent<PlayerControl>();
    return player;
}

// The giant snowball: the opaque body, the layer that turns with the spin
// ("BallRotLayer") and the half-transparent rough overlay in front
// ("BallOverlay"), whose width gives the ball's radius.
engine::GameObject& buildBall(engine::Scene& scene) {
    engine::GameObject& ball = scene.createObject("Ball");
    ball.tag = tags::BALL;
    addSprite(ball, schemed("Sprites/Ball/ball"), LAYER_BALL, 0);
    engine::GameObject& rot = spriteObject(scene, "BallRotLayer", schemed("Sprites/Ball/ballRotLayer"), LAYER_BALL, 1, &ball);
    rot.tag = tags::BALL_ROT_LAYER;
    engine::GameObject& overlay =
        spriteObject(scene, "BallOverlay", schemed("Sprites/Ball/ballOverlay"), LAYER_BALL, 2, &ball);
    overlay.tag = tags::BALL_OVERLAY;
    ball.addComponent<BallControl>().snowWavePF = "snowWavePF";
    requestRunAhead();
    return ball;
}

// A trail of paw prints printed one by one.
engine::GameObject& buildFeetAnim(engine::Scene& scene) {
    engine::GameObject& feet = scene.createObject("FeetAnim");
    addSprite(feet, art("Sprites/Feet/sf_00"), LAYER_BG, 2);
    FeetAnimController::loadFrames(feet.addComponent<FeetAnimController>());
    return feet;
}

}  // namespace

void registerPlayerTemplates() {
    engine::Templates::add("playerPF", &buildPlayer);
    engine::Templates::add("ballPF", &buildBall);
    engine::Templates::add("feetAnimPF", &buildFeetAnim);
}

}  // namespace content
