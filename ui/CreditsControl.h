#pragma once
// CreditsControl: the credits screen, opened by the cog from the title or the
// game-over screen (the game controller makes it from `creditsPF` as it enters
// CREDITS). It sits on the credits panel: on its first frame it tiles the whole
// screen with the background picture behind the panel and puts the logo and
// three buttons on the panel — music on/off, sound effects on/off (they mute
// and unmute for the rest of the launch) and back. As soon as the state is no
// longer CREDITS (back button, cog or Escape) it takes all of it away again.

#include "engine/GameObject.h"
#include "engine/Math.h"

#include <string>
#include <vector>

class GameController;

class CreditsControl final : public engine::Component {
public:
    // Where the logo and the buttons sit on the panel (local units).
    static constexpr engine::Vec3 LOGO_AT{-0.7f, 0.2f, 0};
    static constexpr engine::Vec3 MUSIC_AT{1, 0.5f, 0};
    static constexpr engine::Vec3 SFX_AT{1, 0, 0};
    static constexpr engine::Vec3 HOME_AT{1.05f, -0.5f, 0};
    // Screens wider than this (width / height) lift the panel a little.
    static constexpr float WIDE_ASPECT = 2.15f;
    static constexpr float WIDE_LIFT = 0.03f;

    engine::Ref<GameController> _gc;
    // Templates set by the designers: the three buttons, the logo, one background tile.
    std::string sfxBtnPF;
    std::string musicBtnPF;
    std::string homeBtnPF;
    std::string logoBtnPF;
    std::string tilePF;
    // The tile slots, filled column by column (a slot may stay empty).
    std::vector<engine::Ref<engine::GameObject>> _tiles;
    engine::Ref<engine::GameObject> _btnSFX;
    engine::Ref<engine::GameObject> _btnMusic;
    engine::Ref<engine::GameObject> _btnHome;
    engine::Ref<engine::GameObject> _creditsBtn;  // the logo: it highlights but has no command

    void awake() override;
    void start() override;
    void update() override;
    // The backdrop is laid again for the new screen, and the lift follows its width.
    void onScreenResize() override;

    // Covers a screen centred on (0, 0), as big as the game controller's edges say.
    void addTiles();
    // The logo and the three buttons, children of the panel.
    void addButtons();

private:
    engine::GameObject* addButton(const std::string& templateName, const std::string& kind, engine::Vec3 local);
    void removeAll();
    void removeTiles();
    // A narrow screen takes a smaller panel, whole inside the edges and its
    // buttons clear of the cog (before the backdrop measures itself).
    void fitToScreen();
    bool _lifted = false;  // the panel sits WIDE_LIFT higher for a wide screen
};
