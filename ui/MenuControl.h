#pragma once
// The game-over menu: a panel that waits below the screen after a run, rises
// with the run's score, the best score and the coins, offers that screen's
// buttons and, once a new run starts, flies off the top and removes itself.
// A beaten best gets an animated star; a badge by the shop button tells the
// player that the coins can buy a bear still locked. Its `isReady` flag is
// what lets the play button start the next run. Opening the shop, the score
// table or the credits from it freezes it where it is.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "game/SessionPeers.h"

#include <string>

class GameController;

class MenuControl final : public engine::Component, public SessionMenu {
public:
    engine::Ref<GameController> _gc;
    // Templates set by the designers.
    std::string starAnimPF = "menuStarAnimPF";
    std::string scoreDisplayPF = "menuScoreDisplayPF";
    std::string btnSharePF = "menuShareBtnPF";
    std::string btnLeaderBoardsPF = "menuScoresBtnPF";
    std::string achievementsPF = "menuAchievementsBtnPF";
    std::string btnShopPF = "menuShopBtnPF";
    std::string splitPF = "menuSplitPF";
    std::string moreZentavoPF = "menuMoreGamesBtnPF";
    // Right of the play button while the run just played is kept: watches it.
    std::string btnWatchPF = "menuWatchBtnPF";
    // The total-coins group inside the panel (set by the template).
    engine::Ref<engine::GameObject> totalCoinsContainer;
    engine::Ref<engine::GameObject> _star;
    engine::Ref<engine::GameObject> _btnMoreZentavo;
    engine::Ref<engine::GameObject> _btnScores;
    engine::Ref<engine::GameObject> _btnAchievements;
    engine::Ref<engine::GameObject> _split;
    engine::Ref<engine::GameObject> _btnWatch;
    engine::Vec3 _startPos;
    engine::Vec3 _endPos{0, 2.2f, 0};  // above the screen, where the slide-out ends
    // Slides in from below (after a run) or appears in place (after quitting).
    bool slideIn = true;
    void setSlideIn(bool value) override { slideIn = value; }
    bool _slideOut = false;
    float vy = 0;      // slide-out step, world units per frame
    float wait = 2;    // seconds below the screen before the rise
    // Fully in place: its play button may start the next run.
    bool isReady = false;
    std::string CoinsCollectedPF = "menuCoinsPF";
    engine::Ref<engine::GameObject> _coinsCollected;
    std::string AlertPF = "menuAlertPF";
    engine::Ref<engine::GameObject> _alert;

    void start() override;
    void update() override;
    // At rest, the panel moves to where it rests on a screen of the new shape.
    void onScreenResize() override;

    // Parts of the set-up.
    void displayScores();
    void displayButtons();
    void addMoblieVersionButtons();
    void addNewStarAnim();
    // The coins cover a bear that is still locked.
    static bool bearAvailToBuy();

    // Parts of the departure.
    void slideOutManager();
    void cleanUp();

    // The shop calls this after a purchase so the balance behind it is current.
    void updateCoinDisplay();

private:
    // Narrow screens take a smaller menu: the whole panel inside the edges,
    // under or beside the cog, and right of the drop-down's column.
    void fitToScreen();
    // Where the panel comes to rest: the design's place where the screen has
    // room for it, else right of the column and under the cog.
    float _restX = 0;
    float _restY = 0;
    engine::Ref<engine::GameObject> _btnShare;
    engine::GameObject* makeChild(const std::string& templateName, const std::string& name, engine::Vec3 local);
    void arrive();
};
