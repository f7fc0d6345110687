#pragma once
// The desktop's own game service, overlay views and advert SDKs.
//
// FileGameServiceStore keeps the signed-in player's leaderboards (best ten per
// identifier, with dates) and achievement progress in one small text file in
// the data folder, replaced atomically on every change the way the preference
// store is: a temporary file beside it, synced, then renamed over it.
//
// OverlayLayer is what the platform draws over the game: a list view (the
// leaderboard, the achievements), a yes/no question, a full-screen advert, and
// short notices that do not stop play ("achievement unlocked", "copied"). While
// a view is open it takes every press, key and typed character, and the
// release that belongs to a press it took; a click or Escape closes it.
//
// NoAdSdk has no network: loads fail, shows fail. HouseAdSdk shows the game's
// own advert picture in the overlay; it closes on a click after three seconds.

#include "engine/platform/Services.h"

#include "engine/Preferences.h"

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

class FileGameServiceStore final : public MemoryGameServiceStore {
public:
    // Reads `file` now. An unreadable or damaged file is moved aside to
    // "<file>.corrupt-<N>" (with a log line) and the store starts empty.
    explicit FileGameServiceStore(std::filesystem::path file);
    // The same text kept by `backing` instead of a file (the page's local storage);
    // damaged text is kept aside by the backing.
    explicit FileGameServiceStore(std::unique_ptr<PreferenceBacking> backing);

    bool submitScore(const std::string& leaderboardId, int score, const std::string& date) override;
    bool reportAchievement(const std::string& achievementId, int percent) override;

    const std::filesystem::path& file() const { return _file; }
    // Identifiers the file format can hold: printable, no tabs or line breaks.
    static bool isValidId(const std::string& id);

private:
    void load();
    bool save();
    // An unreadable text is moved out of the way, or, where it cannot be, never written over.
    void keepAside(const std::string& why);
    std::string where() const;
    std::filesystem::path _file;
    std::unique_ptr<PreferenceBacking> _backing;
    bool _keepOff = false;  // a bad file that could not be moved aside: never write over it
};

class OverlayLayer final : public Overlay {
public:
    enum class Kind { None, List, Question, Advert };
    enum class Icon { None, Locked, Unlocked };
    struct Row {
        std::string text;
        std::string detail;  // right-aligned (a date)
        Icon icon = Icon::None;
    };

    // Pictures are read through `decoders` from "<assetsRoot>/<path>.png".
    OverlayLayer(Decoders& decoders, std::string assetsRoot);
    ~OverlayLayer() override;
    OverlayLayer(const OverlayLayer&) = delete;
    OverlayLayer& operator=(const OverlayLayer&) = delete;

    void showList(std::string title, std::vector<Row> rows);
    // A click on yes answers true; no, Escape or a click elsewhere answers false.
    // The heading goes in the panel's top bar, the question under it.
    void showQuestion(std::string text, std::function<void(bool yes)> onAnswer);
    void showQuestion(std::string heading, std::string text, std::function<void(bool yes)> onAnswer);
    // The picture over the whole screen; a click or Escape closes it once
    // `minSeconds` have passed. False (nothing shown) when the picture is missing.
    bool showAdvert(const std::string& picturePath, float minSeconds, std::function<void()> onClosed);
    // Non-modal: a short line at the top of the screen for `seconds`. With a
    // picture path, that picture is its background.
    void showNotice(std::string text, float seconds, std::string picturePath = {});

    // Time passes for the views (the advert's wait, the notices).
    void advance(float seconds);

    bool isOpen() const { return !_views.empty(); }
    Kind openKind() const { return _views.empty() ? Kind::None : _views.back().kind; }
    // A list's title, or a question's text.
    const std::string& openTitle() const;
    // A question's heading ("" for other views).
    const std::string& openHeading() const;
    const std::vector<Row>& openRows() const;
    std::string currentNotice() const { return _notices.empty() ? std::string() : _notices.front().text; }
    // Whether a picture exists and decodes (cached).
    bool hasPicture(const std::string& path);

    // Where the yes and no buttons of a question are on an output of that
    // size, as centre and radius in pixels (for tests and hit tests alike).
    struct Circle {
        float x = 0, y = 0, r = 0;
    };
    static Circle yesButton(int outputWidth, int outputHeight);
    static Circle noButton(int outputWidth, int outputHeight);

    bool takeInput(const InputEvent& event, int outputWidth, int outputHeight) override;
    void draw(Renderer& renderer, Decoders& decoders) override;

private:
    struct View {
        Kind kind = Kind::None;
        std::string title;
        std::string heading;
        std::vector<Row> rows;
        std::string picture;
        float minSeconds = 0;
        float seconds = 0;
        std::function<void(bool)> onAnswer;
        std::function<void()> onClosed;
    };
    struct Notice {
        std::string text;
        std::string picture;
        float secondsLeft = 0;
    };
    struct Texture {
        TextureId id = 0;
        int width = 0;
        int height = 0;
    };
    void close(bool yes);
    const Texture* picture(const std::string& path);
    const Texture* text(const std::string& line, int pixelSize);
    // Draws a texture centred at (x, y) world units from the screen centre (y up), w x h units.
    void quad(const Texture& t, float x, float y, float w, float h, Color tint = {1, 1, 1, 1});
    void textAt(const std::string& line, float x, float y, float height, float maxWidth, Color tint = {1, 1, 1, 1},
                bool alignLeft = false);
    void drawList(const View& v);
    void drawQuestion(const View& v);
    void drawAdvert(const View& v);
    void drawNotice(const Notice& n);

    Decoders& _decoders;
    std::string _root;
    std::vector<View> _views;
    std::deque<Notice> _notices;
    bool _pointerTaken = false;
    std::set<std::string> _keysTaken;
    std::map<std::string, Image> _images;  // decoded, waiting for a renderer
    std::map<std::string, Texture> _pictures;
    std::map<std::pair<std::string, int>, Texture> _texts;
    Renderer* _renderer = nullptr;  // the one the textures belong to (set while drawing)
    Decoders* _drawDecoders = nullptr;
    float _unit = 1;
    float _cx = 0;
    float _cy = 0;
};

class NoAdSdk final : public AdSdk {
public:
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void loadInterstitial() override { queue(AdEvent::InterstitialLoadFailed); }
    bool isInterstitialReady() const override { return false; }
    void showInterstitial() override { queue(AdEvent::InterstitialShowFailed); }
    void showRewardedVideo() override { queue(AdEvent::RewardedShowFailed); }
};

class HouseAdSdk final : public AdSdk {
public:
    static constexpr const char* PICTURE = "Sprites/Ads/house_ad";
    static constexpr float MIN_SECONDS = 3.0f;

    explicit HouseAdSdk(OverlayLayer& overlay) : _overlay(overlay) {}
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void loadInterstitial() override;
    bool isInterstitialReady() const override { return _ready; }
    void showInterstitial() override;
    void showRewardedVideo() override { queue(AdEvent::RewardedShowFailed); }

private:
    OverlayLayer& _overlay;
    bool _ready = false;
};

}  // namespace engine::platform
