#pragma once
// ZentavoIntroControl: the maker's splash that opens every launch — a short
// frame-by-frame cartoon of the bear (dozing, a snowflake on the nose, a big
// sneeze, the maker's letters, the jingle), each picture with its own hold and
// some with a sound. It lives alone in the intro scene; when the last picture
// has stayed its while, or as soon as the player taps, it loads "Game".
//
// Timing follows the frame's elapsed seconds but moves on by at most one
// picture per frame, so a long frame never skips a picture or its sound.

#include "audio/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ZentavoIntroControl final : public engine::Component {
public:
    // A sound that plays once when its picture first shows.
    struct Cue {
        SoundManager::SFXTypes effect;
        float volume;
        float pitch;
    };

    // The scene the splash hands over to.
    static constexpr const char* GAME_SCENE = "Game";
    // Resource path of picture n (1 .. numFrames): "ZentavoIntro/bear_intro" + n.
    static constexpr const char* FRAME_PREFIX = "ZentavoIntro/bear_intro";
    // The share of a picture's width, about its centre, that holds the bear and
    // the maker's name: it stays on screen at every shape.
    static constexpr float KEPT_SHARE = 0.9f;
    // The snow's colour in the pictures' lowest row, which the screen shows
    // below a picture shrunk to fit a narrow screen.
    static constexpr engine::Color SNOW_BELOW{211 / 255.0f, 224 / 255.0f, 243 / 255.0f, 1};
    // The picture's scale (x) and height (z) for a picture of `size` world
    // units on a screen of `screen`.
    static engine::Vec3 fitFor(engine::Vec2 size, const engine::Bounds& screen);

    float _endPause = 2;  // seconds the last picture stays before the game loads
    std::vector<std::shared_ptr<engine::Sprite>> _sprites;
    static std::string framePath(int index);
    void load(int index);
    void release(int index);
    // Started once the first picture is up: decodes what the next scene shows
    // first while the cartoon plays (set by the template; may be empty).
    std::function<void()> preloadNext;
    int numFrames = 31;
    int fps = 10;         // the base rate: one gap is 1/fps seconds
    float _gap = 0.1f;
    float _time = 0;      // seconds left on the current picture
    int _index = 0;       // the picture shown
    int _prevIndex = 0;   // the picture whose sound has been dealt with
    engine::Ref<engine::SpriteRenderer> _sr;

    // Gaps a picture stays for once it shows (the last picture stays _endPause instead).
    static int holdGaps(int index);
    // The sound of a picture, if it has one.
    static std::optional<Cue> cueFor(int index);

    // Loads the pictures.
    void awake() override;
    // Shows the first picture with its long hold.
    void start() override;
    void onDestroy() override;
    void update() override;
    // The cartoon keeps covering the screen from side to side when it widens.
    void onScreenResize() override;

private:
    void show(int index);
    void loadAhead();
    void loadGame();

    int _updates = 0;
    bool _aheadStarted = false;
    bool _loading = false;  // the game scene has been asked for; nothing more happens here
};
