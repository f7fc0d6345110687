#pragma once
// What the platform draws over the game: a list view (the leaderboard, the
// achievements), a yes/no question, a full-screen advert, and short notices
// that do not stop play ("achievement unlocked", "copied"). While a view is
// open it takes every press, key and typed character, and the release that
// belongs to a press it took; a click or Escape closes it.

#include "engine/Math.h"
#include "engine/platform/Services.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine::platform {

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
    // With a smaller second line under each row's text (how an achievement is earned).
    void showList(std::string title, std::vector<Row> rows, std::vector<std::string> notes);
    // The open list's second lines ("" for a row without one).
    const std::vector<std::string>& openNotes() const;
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

    // Where notices may go: the visible area and what they must not cover (the
    // bear's path, a panel where it comes to rest, the corner controls), in
    // the game's world units. The game sets it every frame; a notice goes at
    // the top, in the middle where that is clear, else at a side, smaller if
    // it must, and waits (its time not running) while there is no room; one
    // that has been read for a second goes when its room closes.
    void setNoticeRoom(Bounds screen, std::vector<Bounds> keepClear);
    // Where the current notice is drawn and at what scale; false when there is
    // none or it is waiting for room.
    bool noticePlace(Bounds& box, float& scale);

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
        std::vector<std::string> notes;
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
        float shownSeconds = 0;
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
    void drawNotice(const Notice& n, Vec2 at, float scale);
    // The notice's size at full scale, in world units.
    Vec2 noticeSize(const Notice& n);

    Decoders& _decoders;
    std::string _root;
    std::vector<View> _views;
    std::deque<Notice> _notices;
    bool _roomSet = false;
    Bounds _noticeScreen;
    std::vector<Bounds> _keepClear;
    std::map<std::string, Vec2> _noticeSizes;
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

}  // namespace engine::platform
