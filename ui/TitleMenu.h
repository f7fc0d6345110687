#pragma once
// TitleMenu: the title screen shown while the game is at its start menu. It
// puts up the rolling title ball with its bear, the words Skellow and Brumb,
// the copyright line along the bottom and the shop button in the top-left
// corner, and blinks the start prompt (the object tagged "Start"). A tap
// anywhere but on the cog or the shop button (or the space key) sends the
// pieces flying off one after another, a quarter of a second apart, and then
// starts the first run. The title menu object goes when the run starts.
// While a best run is kept, a button beside the cog (or the R key) watches it.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/GameController.h"

#include <string>

class GameController;

class TitleMenu final : public engine::Component {
public:
    // Aspect ratios (width / height) above this count as a wide screen.
    static constexpr float WIDE_SCREEN_ASPECT = 2.15f;

    engine::Ref<GameController> _gc;
    // Templates set by the designers.
    std::string copyrightPF = "copyrightPF";
    std::string titleBallPF = "titleBallPF";
    std::string titleSkellowPF = "titleSkellowPF";
    std::string titleBrumbPF = "titleBrumbPF";
    std::string shopBtnPF = "shopBtnPF";
    std::string watchBtnPF = "watchBtnPF";
    // What was made from them.
    engine::Ref<engine::GameObject> _ball;
    engine::Ref<engine::GameObject> _skellow;
    engine::Ref<engine::GameObject> _brumb;
    engine::Ref<engine::GameObject> _copyright;
    engine::Ref<engine::GameObject> _btnShop;
    // Left of the cog while a best run is kept: watches it.
    engine::Ref<engine::GameObject> _btnWatch;
    engine::Ref<engine::GameObject> _start;  // the start prompt
    float _time = 0;      // seconds until the next step of the start sequence
    float _gap = 0.25f;   // seconds between its steps
    int _triggered = 0;   // steps of the start sequence that have run
    bool _clicked = false;

    // Puts up the title pieces, the menu music, and starts the ad SDK.
    void init();
    // Whether a world point lies on the cog's picture (false without a cog).
    bool cogIntersect(engine::Vec3 point) const;
    // Whether a world point lies on the shop button (false once it is gone).
    bool shopBtnIntersect(engine::Vec3 point) const;
    // One frame of the start sequence, once the tap has happened.
    void startGame();

    // Takes the title away at once, its pieces with it (a run begun elsewhere,
    // a played-back run beginning in a fresh scene, the game-over menu put
    // back after a watched run); the copyright line fades out or goes at once.
    void clearAway(bool fadeCopyright);

    void start() override;
    void update() override;
    void onScreenResize() override;

private:
    // The copyright along the bottom and the shop button in the top-left
    // corner, from the screen's edges (and how wide the screen is).
    void placeFromEdges();
    // The ball, the bear and the words sized and placed for the screen, and
    // the start prompt where it stays whole.
    void layOutTitle(float edgeLeft, float edgeRight, float edgeTop);
    void showTitlePieces(bool shown);
    void beginStartSequence();
    void fadeOutCopyright();
    GameController::State gameState() const;
    float _shopW = 0;  // the shop button's picture width as made
    bool _piecesShown = true;
};
