#pragma once
// Every tappable button of every screen. A button knows its command only by a
// short kind string, taken from its object's name on its first frame (screens
// name a button in the same step that makes it) and read once into a `Kind`;
// a name that is no kind says so in the log then. It shows its up picture, or
// its over picture while the pointer is on it (the mute toggles have an
// alternate pair shown while muted), turns a press and a release over it into
// a click, and runs its kind's command in clickHandler — the one place where
// the menus reach the rest of the game.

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
    std::string _type;
    // What a button of a screen that owns its commands does when clicked (the
    // score table's keys and paging): handed over by the screen as it builds it.
    std::function<void()> command;

    // The kinds, as screens name their buttons.
    static inline const std::string PLAY = "play";
    static inline const std::string RETRY = "retry";
    static inline const std::string CONTINUE = "cont";
    static inline const std::string HOME = "home";
    static inline const std::string FACEBOOK = "facebook";
    static inline const std::string TWITTER = "twitter";
    static inline const std::string SHARE = "share";
    static inline const std::string SFX = "sfx";
    static inline const std::string MUSIC = "music";
    static inline const std::string SCORES = "scores";
    static inline const std::string ACHIEVE = "achievements";
    static inline const std::string GOOGLE_PLUS = "google_plus";
    static inline const std::string ZENTAVO = "zentavo";
    static inline const std::string COPYRIGHT = "copyright";
    static inline const std::string AVAIL_MOBILE = "avail_mobile";
    static inline const std::string STORE_APPLE = "apple_store";
    static inline const std::string STORE_GOOGLE = "google_store";
    static inline const std::string SUBMIT_SCORE = "submit_score";
    static inline const std::string SCORE_NEXT = "next_score";
    static inline const std::string SCORE_PREV = "prev_score";
    // The score table's on-screen keyboard: "key_A" ... "key_Z" type a letter,
    // "key_delete" takes the last one back.
    static inline const std::string KEY_LETTER = "key_";
    static inline const std::string KEY_DELETE = "key_delete";
    static inline const std::string SHOP = "shop";
    static inline const std::string BEAR_NEXT = "next_bear";
    static inline const std::string BEAR_PREV = "prev_bear";
    static inline const std::string SHOP_SELECT = "shop_select";
    static inline const std::string SHOP_BUY = "shop_buy";
    static inline const std::string SHOP_SELECTED = "shop_selected";
    // The shop's face for a bear the coins do not reach: it only highlights.
    static inline const std::string CANNOT_BUY = "cannot_buy";
    // The pause panel's way to the options, and every control on the options panel.
    static inline const std::string OPTIONS = "options";
    static inline const std::string OPTION = "option";
    // Watches a kept run again: the best on the title, the one just played on the game-over menu.
    static inline const std::string WATCH = "watch";
    // The key that clicks a shown watch button (the desktop's).
    static constexpr const char* WATCH_KEY = "r";

    // What a click does, read from `_type` once the button starts.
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
        KeyLetter,  // the letter is the last character of `_type`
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
        Watch,
        None,     // an empty name (the credits logo): it only highlights
        Unknown,  // a name that is no kind: it only highlights, and the log says so once
    };
    Kind kind() const { return _kind; }
    // The kind a `_type` string names.
    static Kind kindOf(const std::string& type);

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

    // The kind an object of that name gets.
    static std::string kindForName(const std::string& objectName);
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
    // The score table's keys and buttons.
    void scoreTableCommand();
    void buyShownBear();
};
