#pragma once
// The drop-down in the top-left corner: it slides onto the title and the
// game-over screens and, tapped, lets a column of buttons (sign-in,
// leaderboard, achievements, more games) drop out below it; a second tap folds
// them back, one after another. It slides away when a run starts or the
// credits open. The column moves a fixed step per frame; only the fold-back
// stagger is timed in seconds.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "ui/TapTarget.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameController;

class DropdownMenu final : public engine::Component, public TapTarget {
public:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::SpriteRenderer> _sr;
    std::shared_ptr<engine::Sprite> up_sprite;
    std::shared_ptr<engine::Sprite> over_sprite;
    bool _isOver = false;
    // Button templates set by the designers.
    std::string scoresPF = "dropScoresBtnPF";
    std::string achievementsPF = "dropAchievementsBtnPF";
    std::string googlePF = "dropSigninBtnPF";
    std::string zentavoPF = "dropMoreGamesBtnPF";
    engine::Ref<engine::GameObject> _btnScores;
    engine::Ref<engine::GameObject> _btnAchievements;
    engine::Ref<engine::GameObject> _btnGoogle;
    engine::Ref<engine::GameObject> _btnZentavo;
    // The column in order; no list once it has folded back.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> _btns{std::in_place};
    std::array<float, 4> _startYs{};   // local heights the column starts from
    std::array<float, 4> _targetYs{};  // local heights it rests at
    float _vy = 0;                      // the column's step this frame
    bool haveButtons = false;           // out or coming out (false while folding back)
    float _delayTime = 0;               // fold-back stagger, tenths of a second
    engine::Vec3 _posOff;               // hidden above the top edge
    engine::Vec3 _posOn;                // resting on screen
    bool _isOn = false;
    bool _googleSignedIn = false;       // the column has the leaderboard and achievements

    void start() override;
    void update() override;
    void onScreenResize() override;

    void toggleBtns();
    void addButtons();
    void removeButtons();
    void createGooglePlusBtn();
    void createScoresBtn();
    void createAchievementsBtn();
    void createZentavoBtn();
    void slideIn();
    void slideOut();
    void animateIn();
    void animateOut();
    void cleanUpAllButtons();
    // Inside the control's picture, no margin.
    bool vectorIntersect(engine::Vec3 point) const;
    bool takesTapAt(engine::Vec3 point) const override { return vectorIntersect(point); }
    const engine::Renderable* tapDrawer() const override { return _sr.get(); }

    // A change of the player's sign-in rebuilds the column at once.
    void justSignedIn();
    void justSignedOut();

private:
    // _posOn and _posOff from the screen's edges as they are now: the corner,
    // or under the title's shop button while that is up.
    void placeFromEdges();
    // The title's shop button while it is shown, else null.
    const engine::GameObject* titleShopButton() const;
    // placeFromEdges, keeping how far along its slide it is.
    void replace();
    // How far along its way on it is: 0 hidden, 1 resting.
    float onShare() const;
    bool slidesSideways() const { return _posOff.x != _posOn.x; }
    void showOrHide(bool shown);
    bool _besideShop = false;  // placed under the title's shop button
    bool _placeDue = false;    // the screen changed shape: placed again at the next update
    engine::GameObject* addColumnButton(const std::string& templateName, const char* name);
    float _w = 0;  // the corner offset: a share of the control's picture width
    bool _pressedOn = false;  // the press under way began on the control
    bool _wasDown = false;    // the pointer was held on the previous frame
};
