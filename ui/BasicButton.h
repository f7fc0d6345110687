#pragma once
// Every tappable button of every screen. Whoever builds a button gives it its
// kind, the command it runs (the templates of content/, a screen, a test); a
// button nobody gave a kind says so in the log on its first frame and only
// highlights. It shows its up picture, or its over picture while the pointer
// is on it (the mute toggles have an alternate pair shown while muted), turns
// a press and a release over it into a click, and runs its kind's command in
// clickHandler. The commands of a screen that owns them (the score table's
// keys and paging, the shop's arrows and its buy button, the options panel's
// controls and the pause panel's way to it) are handed to the button by that
// screen as it makes it, so the button needs no header of the screen it serves.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "ui/TapTarget.h"

#include <functional>
#include <memory>
#include <string>

class GameController;
class MenuControl;

class BasicButton final : public engine::Component, public TapTarget {
public:
    engine::Ref<GameController> _gc;
    engine::Ref<engine::GameObject> _master;
    engine::Ref<MenuControl> _mc;  // the game-over menu; only the play button has it
    // What a button of a screen that owns its commands does when clicked:
    // handed over by the screen as it makes the button.
    std::function<void()> command;

    // The names the score table gives its keys: "key_A" ... "key_Z" type a
    // letter, "key_delete" takes the last one back, "submit_score" sends.
    static inline const std::string KEY_LETTER = "key_";
    static inline const std::string KEY_DELETE = "key_delete";
    static inline const std::string SUBMIT_SCORE = "submit_score";
    // The key that clicks a shown watch button (the desktop's).
    static constexpr const char* WATCH_KEY = "r";

    // What a click does, set by whoever builds the button.
    enum class Kind {
        Play,
        Retry,
        Continue,
        Home,
        Facebook,
        Twitter,
        Share,
        Sfx,
        Music,
        Scores,
        Achievements,
        GooglePlus,
        Zentavo,
        Copyright,
        AvailMobile,
        StoreApple,
        StoreGoogle,
        SubmitScore,
        ScoreNext,
        ScorePrev,
        KeyLetter,  // the score table hands each key the letter it types
        KeyDelete,
        Shop,
        BearNext,
        BearPrev,
        ShopSelect,
        ShopBuy,
        ShopSelected,
        CannotBuy,
        Options,
        Option,  // what it does is the options panel's to say
        Watch,    // watches a kept run again: the best on the title, the one just played on the game-over menu
        None,     // the credits logo: it only highlights
        Unknown,  // nobody gave it a kind: it only highlights, and the log says so once
    };
    Kind kind() const { return _kind; }
    void setKind(Kind kind) { _kind = kind; }

    // The four faces (filled by the button templates from Sprites/UI/Buttons/...).
    std::shared_ptr<engine::Sprite> up_sprite;
    std::shared_ptr<engine::Sprite> over_sprite;
    std::shared_ptr<engine::Sprite> alt_up_sprite;
    std::shared_ptr<engine::Sprite> alt_over_sprite;

    bool _isOver = false;
    // Shown as under the pointer because a gamepad's d-pad has moved onto it.
    bool highlighted = false;
    bool _alt = false;
    bool _clickAvail = false;
    bool _mouseEnabled = false;
    engine::Ref<engine::SpriteRenderer> _sr;
    // How far outside its picture a touch still lands on it; keys packed side by side take none.
    float hitMargin = 0.05f;
    // Where a touch lands on it: its picture with hitMargin round it; the thin
    // copyright line takes at least MIN_TAP_SIZE across each way, so that a
    // finger finds it on a phone: 44 CSS pixels where the screen is 360 high.
    engine::Bounds hitBox() const;
    static constexpr float MIN_TAP_SIZE = 0.245f;

    // The host of the game's download link in the share text (a build setting).
    static std::string downloadHost;

    void start() override;
    void update() override;

    // Whether a world point is on the button: its drawn box widened by 0.05 on every side.
    bool vectorIntersect(engine::Vec3 point) const;
    // On the button, and no other control drawn over it there.
    bool takesTapAt(engine::Vec3 point) const override;
    const engine::Renderable* tapDrawer() const override { return _sr.get(); }
    void updateGraphic();
    void clickHandler();

    // "I just got a score of 12 in Skellow Brumb! ..." with the download link.
    static std::string shareMessage(int score);

private:
    Kind _kind = Kind::Unknown;

    bool imageHidden() const;
    // The pointer at this point is this button's: on it and on top.
    bool owns(engine::Vec3 point) const;
    void share(const std::string& service);
    // The game-over menu is up and has arrived.
    bool menuReady() const;
    // The command its screen handed it.
    void runCommand();
};
