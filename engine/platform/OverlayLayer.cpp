#include "engine/platform/OverlayLayer.h"

#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace engine::platform {

// Overlay views. Laid out in world units of a camera of half-height 1 at the
// centre of the output (y up), so they sit where the game's own panels would.

namespace {

constexpr const char* DIM = "Sprites/UI/Overlay/dim";
constexpr const char* PANEL = "Sprites/UI/Overlay/panel";
constexpr const char* ROW = "Sprites/UI/Overlay/row";
constexpr const char* CLOSE = "Sprites/UI/Buttons/close_up";
constexpr const char* YES = "Sprites/UI/Buttons/yes_up";
constexpr const char* NO = "Sprites/UI/Buttons/no_up";
constexpr const char* MEDAL_LOCKED = "Sprites/UI/Icons/medal_locked";
constexpr const char* MEDAL_UNLOCKED = "Sprites/UI/Icons/medal_unlocked";
constexpr float PIXELS_PER_UNIT = 540.0f;
constexpr float PANEL_W = 2.8f;
constexpr float PANEL_H = 1.7f;
constexpr float HEADING_Y = 0.66f;
constexpr float BUTTON_Y = -0.4f;
constexpr float BUTTON_X = 0.45f;
constexpr float BUTTON_R = 0.17f;
constexpr float NOTICE_Y = 0.78f;
// Between a notice and the top edge, or a side edge.
constexpr float NOTICE_MARGIN = 0.04f;
constexpr float NOTICE_ROW_W = 1.4f;
constexpr float NOTICE_ROW_H = 0.16f;
// The smallest a notice is drawn to find room.
constexpr float NOTICE_MIN_SCALE = 0.5f;
constexpr float NOTICE_SCALE_STEP = 0.05f;
// Shown this long, a notice that loses its room goes rather than waits.
constexpr float NOTICE_TOLD_SECONDS = 1.0f;
constexpr std::size_t MAX_TEXTS = 96;
constexpr Color WHITE{1, 1, 1, 1};
constexpr Color INK{0.12f, 0.16f, 0.30f, 1};
constexpr Color FADED{0.45f, 0.48f, 0.58f, 1};

// Output pixels per world unit and the centre, as the camera would letterbox.
void frameOf(int w, int h, float& unit, float& cx, float& cy) {
    // At 1280x720 the unit is min(720, 960) / 2 = 360 pixels, with the centre at (640, 360).
    // Outputs narrower than 4:3 are limited by their width: 600x800 gives 225. Sizes are raised to
    // at least 1 so that unit is never zero, as the drawing code divides by it.
    const float fw = static_cast<float>(std::max(1, w));
    const float fh = static_cast<float>(std::max(1, h));
    unit = std::min(fh, fw * 0.75f) * 0.5f;
    cx = fw * 0.5f;
    cy = fh * 0.5f;
}

OverlayLayer::Circle buttonAt(float x, int w, int h) {
    float unit = 1, cx = 0, cy = 0;
    frameOf(w, h, unit, cx, cy);
    // World y points up and output y down, hence the minus. At 1280x720 the yes button is centred
    // at (640 - 162, 360 + 144) = (478, 504) with a radius of 61.2 pixels.
    return {cx + x * unit, cy - BUTTON_Y * unit, BUTTON_R * unit};
}

bool inside(const OverlayLayer::Circle& c, float x, float y) {
    const float dx = x - c.x;
    const float dy = y - c.y;
    return dx * dx + dy * dy <= c.r * c.r;
}

const std::vector<OverlayLayer::Row>& noRows() {
    static const std::vector<OverlayLayer::Row> none;
    return none;
}

}  // namespace

OverlayLayer::OverlayLayer(Decoders& decoders, std::string assetsRoot)
    : _decoders(decoders), _root(std::move(assetsRoot)) {}

OverlayLayer::~OverlayLayer() {
    // Without a draw there are no textures. Otherwise the renderer last drawn with must still
    // exist at this point. Entries with id 0 record pictures or texts that failed and own nothing.
    if (_renderer == nullptr) {
        return;
    }
    for (auto& [path, t] : _pictures) {
        if (t.id != 0) {
            _renderer->destroyTexture(t.id);
        }
    }
    for (auto& [key, t] : _texts) {
        if (t.id != 0) {
            _renderer->destroyTexture(t.id);
        }
    }
}

OverlayLayer::Circle OverlayLayer::yesButton(int w, int h) { return buttonAt(-BUTTON_X, w, h); }
OverlayLayer::Circle OverlayLayer::noButton(int w, int h) { return buttonAt(BUTTON_X, w, h); }

const std::string& OverlayLayer::openTitle() const {
    static const std::string none;
    return _views.empty() ? none : _views.back().title;
}

const std::string& OverlayLayer::openHeading() const {
    static const std::string none;
    return _views.empty() ? none : _views.back().heading;
}

const std::vector<OverlayLayer::Row>& OverlayLayer::openRows() const {
    return _views.empty() ? noRows() : _views.back().rows;
}

void OverlayLayer::showList(std::string title, std::vector<Row> rows) { showList(std::move(title), std::move(rows), {}); }

void OverlayLayer::showList(std::string title, std::vector<Row> rows, std::vector<std::string> notes) {
    View v;
    v.kind = Kind::List;
    v.title = std::move(title);
    v.rows = std::move(rows);
    v.notes = std::move(notes);
    _views.push_back(std::move(v));
}

const std::vector<std::string>& OverlayLayer::openNotes() const {
    static const std::vector<std::string> none;
    return _views.empty() ? none : _views.back().notes;
}

void OverlayLayer::showQuestion(std::string text, std::function<void(bool)> onAnswer) {
    showQuestion({}, std::move(text), std::move(onAnswer));
}

void OverlayLayer::showQuestion(std::string heading, std::string text, std::function<void(bool)> onAnswer) {
    View v;
    v.kind = Kind::Question;
    v.heading = std::move(heading);
    v.title = std::move(text);
    v.onAnswer = std::move(onAnswer);
    _views.push_back(std::move(v));
}

bool OverlayLayer::showAdvert(const std::string& picturePath, float minSeconds, std::function<void()> onClosed) {
    // The picture is checked before anything is pushed, so after a false return no view is open
    // and onClosed will not be called.
    if (!hasPicture(picturePath)) {
        return false;
    }
    View v;
    v.kind = Kind::Advert;
    v.picture = picturePath;
    v.minSeconds = minSeconds;
    v.onClosed = std::move(onClosed);
    _views.push_back(std::move(v));
    return true;
}

void OverlayLayer::showNotice(std::string text, float seconds, std::string picturePath) {
    _notices.push_back({std::move(text), std::move(picturePath), seconds});
}

void OverlayLayer::setNoticeRoom(Bounds screen, std::vector<Bounds> keepClear) {
    _roomSet = true;
    _noticeScreen = screen;
    _keepClear = std::move(keepClear);
}

Vec2 OverlayLayer::noticeSize(const Notice& n) {
    if (n.picture.empty()) {
        return {NOTICE_ROW_W, NOTICE_ROW_H};
    }
    auto it = _noticeSizes.find(n.picture);
    if (it == _noticeSizes.end()) {
        // Read off the file's header: a notice waiting for room decodes nothing.
        int pw = 0;
        int ph = 0;
        std::uint8_t head[64] = {};
        std::ifstream in(_root + "/" + n.picture + ".png", std::ios::binary);
        in.read(reinterpret_cast<char*>(head), sizeof head);
        ImageHeader header;
        if (readImageHeader(head, static_cast<std::size_t>(in.gcount()), header)) {
            pw = header.width;
            ph = header.height;
        }
        // Sized as drawn, also where the file is a smaller copy (the page's).
        Assets::designSize(n.picture, pw, ph);
        const Vec2 size = pw > 0 && ph > 0 ? Vec2{static_cast<float>(pw) / PIXELS_PER_UNIT,
                                                   static_cast<float>(ph) / PIXELS_PER_UNIT}
                                           : Vec2{NOTICE_ROW_W, NOTICE_ROW_H};
        it = _noticeSizes.emplace(n.picture, size).first;
    }
    return it->second;
}

bool OverlayLayer::noticePlace(Bounds& box, float& scale) {
    if (_notices.empty()) {
        return false;
    }
    const Vec2 size = noticeSize(_notices.front());
    if (!_roomSet) {
        box = {{-size.x * 0.5f, NOTICE_Y - size.y * 0.5f}, {size.x * 0.5f, NOTICE_Y + size.y * 0.5f}};
        scale = 1;
        return true;
    }
    const auto clear = [this](const Bounds& b) {
        for (const Bounds& k : _keepClear) {
            if (b.min.x < k.max.x && k.min.x < b.max.x && b.min.y < k.max.y && k.min.y < b.max.y) {
                return false;
            }
        }
        return true;
    };
    for (float s = 1; s >= NOTICE_MIN_SCALE - 1e-4f; s -= NOTICE_SCALE_STEP) {
        const float w = size.x * s;
        const float h = size.y * s;
        const float top = _noticeScreen.max.y - NOTICE_MARGIN;
        const float middle = _noticeScreen.center().x;
        // The middle, each side, and beside each thing kept clear; the nearest the middle wins.
        std::vector<float> xs{middle, _noticeScreen.min.x + NOTICE_MARGIN + w * 0.5f,
                              _noticeScreen.max.x - NOTICE_MARGIN - w * 0.5f};
        for (const Bounds& k : _keepClear) {
            xs.push_back(k.min.x - NOTICE_MARGIN - w * 0.5f);
            xs.push_back(k.max.x + NOTICE_MARGIN + w * 0.5f);
        }
        std::sort(xs.begin(), xs.end(),
                  [middle](float a, float b) { return std::fabs(a - middle) < std::fabs(b - middle); });
        for (const float x : xs) {
            const Bounds b{{x - w * 0.5f, top - h}, {x + w * 0.5f, top}};
            if (b.min.x >= _noticeScreen.min.x && b.max.x <= _noticeScreen.max.x && clear(b)) {
                box = b;
                scale = s;
                return true;
            }
        }
    }
    return false;
}

void OverlayLayer::advance(float seconds) {
    if (!_views.empty()) {
        _views.back().seconds += seconds;
    }
    Bounds box;
    float scale = 1;
    if (_notices.empty()) {
        return;
    }
    Notice& n = _notices.front();
    if (noticePlace(box, scale)) {
        n.secondsLeft -= seconds;
        n.shownSeconds += seconds;
        if (n.secondsLeft <= 0) {
            _notices.pop_front();
        }
    } else if (n.shownSeconds >= NOTICE_TOLD_SECONDS) {
        // Room closed over a notice already read (a panel rising into it): it has been told.
        _notices.pop_front();
    }
    // Otherwise it waits for room, its time kept.
}

bool OverlayLayer::hasPicture(const std::string& path) {
    if (_pictures.count(path) != 0) {
        return _pictures[path].id != 0;
    }
    // Works before the first draw, when there is no renderer yet: the decoded image waits in
    // _images until picture() uploads it. A failed decode is stored too, as an image of width 0,
    // so asking again neither reads the file nor logs a second time.
    auto it = _images.find(path);
    if (it == _images.end()) {
        Image image;
        if (!_decoders.decodeImage(_root + "/" + path + ".png", image)) {
            logLine("overlay: missing picture \"%s\"", path.c_str());
            image = {};
        }
        it = _images.emplace(path, std::move(image)).first;
    }
    return it->second.width > 0;
}

void OverlayLayer::close(bool yes) {
    View v = std::move(_views.back());
    _views.pop_back();
    // The view is gone before its owner hears of it, so the owner may open another.
    if (v.onAnswer) {
        v.onAnswer(yes);
    }
    if (v.onClosed) {
        v.onClosed();
    }
}

bool OverlayLayer::takeInput(const InputEvent& event, int outputWidth, int outputHeight) {
    using Type = InputEvent::Type;
    switch (event.type) {
    case Type::PointerUp:
        // The release belongs to whoever took the press. A click that closed the last view still
        // has its release swallowed here, so the game does not see half a click; a press made
        // before the view opened keeps its release for the game. _keysTaken does the same for
        // keys, by name.
        if (_pointerTaken) {
            _pointerTaken = false;
            return true;
        }
        return false;
    case Type::KeyUp:
        return _keysTaken.erase(event.name) > 0;
    case Type::PointerMove:
    case Type::Text:
        return isOpen();
    case Type::PointerDown: {
        if (!isOpen()) {
            return false;
        }
        _pointerTaken = true;
        View& v = _views.back();
        // Any press ends a question, and only one inside the yes circle answers true; the no
        // button and the space around both answer false. The circles use the output size passed
        // in, so it must be the size that was drawn.
        if (v.kind == Kind::Question) {
            close(inside(yesButton(outputWidth, outputHeight), event.x, event.y));
        } else if (v.kind != Kind::Advert || v.seconds >= v.minSeconds) {
            close(false);
        }
        return true;
    }
    case Type::KeyDown: {
        if (!isOpen()) {
            return false;
        }
        _keysTaken.insert(event.name);
        View& v = _views.back();
        // For a question, escape is the answer no. Other keys are swallowed while a view is open.
        if (event.name == "escape" && (v.kind != Kind::Advert || v.seconds >= v.minSeconds)) {
            close(false);
        }
        return true;
    }
    default:
        return false;
    }
}

const OverlayLayer::Texture* OverlayLayer::picture(const std::string& path) {
    if (auto it = _pictures.find(path); it != _pictures.end()) {
        return it->second.id != 0 ? &it->second : nullptr;
    }
    Texture t;
    // hasPicture leaves the decoded image in _images when it succeeds. Once the texture exists the
    // pixels are no longer needed and are erased. A failure is remembered as id 0, so later frames
    // skip the picture without another try.
    if (hasPicture(path)) {
        const Image& image = _images[path];
        t = {_renderer->createTexture(image), image.width, image.height};
    }
    _images.erase(path);
    const Texture& kept = _pictures[path] = t;
    return kept.id != 0 ? &kept : nullptr;
}

const OverlayLayer::Texture* OverlayLayer::text(const std::string& line, int pixelSize) {
    const auto key = std::make_pair(line, pixelSize);
    if (auto it = _texts.find(key); it != _texts.end()) {
        return it->second.id != 0 ? &it->second : nullptr;
    }
    // The pixel size is part of the key, so resizing the window adds new entries for the same
    // words. At 96 entries the whole cache is dropped, textures first, and the texts still in use
    // are rendered again when next drawn.
    if (_texts.size() >= MAX_TEXTS) {
        for (auto& [k, t] : _texts) {
            if (t.id != 0) {
                _renderer->destroyTexture(t.id);
            }
        }
        _texts.clear();
    }
    Texture t;
    Image image;
    // Empty text renders with width 0 and gets no texture. That result is cached like a failed
    // one, and the caller draws nothing.
    if (_drawDecoders != nullptr && _drawDecoders->renderText(line, pixelSize, true, image) && image.width > 0) {
        t = {_renderer->createTexture(image), image.width, image.height};
    }
    const Texture& kept = _texts[key] = t;
    return kept.id != 0 ? &kept : nullptr;
}

void OverlayLayer::quad(const Texture& t, float x, float y, float w, float h, Color tint) {
    Quad q;
    q.texture = t.id;
    q.srcW = static_cast<float>(t.width);
    q.srcH = static_cast<float>(t.height);
    // x and y give the quad's centre in world units, so (0, 0) is the middle of the output.
    q.centerX = _cx + x * _unit;
    q.centerY = _cy - y * _unit;
    q.width = w * _unit;
    q.height = h * _unit;
    q.tint = tint;
    _renderer->drawQuad(q);
}

void OverlayLayer::textAt(const std::string& line, float x, float y, float height, float maxWidth, Color tint,
                          bool alignLeft) {
    // Rendering at the final pixel height keeps one texture pixel to one output pixel: a height of
    // 0.1 at 360 pixels per unit is 36. Text wider than maxWidth shrinks in proportion, so 2.5
    // units limited to 2.0 is drawn at 80 percent in both directions.
    const int px = std::max(8, static_cast<int>(std::lround(height * _unit)));
    const Texture* t = text(line, px);
    if (t == nullptr) {
        return;
    }
    float w = static_cast<float>(t->width) / _unit;
    float h = static_cast<float>(t->height) / _unit;
    if (w > maxWidth) {
        h *= maxWidth / w;
        w = maxWidth;
    }
    quad(*t, alignLeft ? x + w * 0.5f : x, y, w, h, tint);
}

void OverlayLayer::drawList(const View& v) {
    if (const Texture* p = picture(PANEL)) {
        quad(*p, 0, 0, PANEL_W, PANEL_H);
    }
    textAt(v.title, 0, HEADING_Y, 0.1f, 2.0f, WHITE);
    if (const Texture* c = picture(CLOSE)) {
        quad(*c, PANEL_W * 0.5f - 0.16f, HEADING_Y, 0.2f, 0.2f);
    }
    const int n = static_cast<int>(v.rows.size());
    const int columns = n > 10 ? 2 : 1;
    const int perColumn = (n + columns - 1) / columns;
    const float step = perColumn > 0 ? std::min(0.15f, 1.05f / static_cast<float>(perColumn)) : 0.15f;
    const float rowW = columns == 1 ? 2.44f : 1.26f;
    const float rowH = step * 0.86f;
    const Texture* row = picture(ROW);
    for (int i = 0; i < n; ++i) {
        const Row& r = v.rows[static_cast<std::size_t>(i)];
        const int col = i / std::max(1, perColumn);
        const float x = columns == 1 ? 0.0f : (col == 0 ? -0.65f : 0.65f);
        const float y = 0.46f - step * static_cast<float>(i % std::max(1, perColumn));
        if (row != nullptr) {
            quad(*row, x, y, rowW, rowH);
        }
        float textX = x - rowW * 0.5f + 0.05f;
        if (r.icon != Icon::None) {
            if (const Texture* m = picture(r.icon == Icon::Unlocked ? MEDAL_UNLOCKED : MEDAL_LOCKED)) {
                quad(*m, textX + rowH * 0.5f, y, rowH * 1.1f, rowH * 1.1f);
            }
            textX += rowH * 1.2f;
        }
        const Color ink = r.icon == Icon::Locked ? FADED : INK;
        const std::size_t at = static_cast<std::size_t>(i);
        const std::string& note = at < v.notes.size() ? v.notes[at] : std::string();
        if (note.empty()) {
            textAt(r.text, textX, y, rowH * 0.6f, rowW * 0.62f, ink, true);
        } else {
            const float textW = x + rowW * 0.5f - 0.04f - textX;
            textAt(r.text, textX, y + rowH * 0.2f, rowH * 0.46f, textW, ink, true);
            textAt(note, textX, y - rowH * 0.24f, rowH * 0.32f, textW, ink, true);
        }
        if (!r.detail.empty()) {
            textAt(r.detail, x + rowW * 0.5f - 0.05f - rowW * 0.15f, y, rowH * 0.55f, rowW * 0.3f, ink);
        }
    }
}

void OverlayLayer::drawQuestion(const View& v) {
    if (const Texture* p = picture(PANEL)) {
        quad(*p, 0, 0, PANEL_W, PANEL_H);
    }
    // The panel's top bar carries the heading, as the list views carry their titles.
    if (!v.heading.empty()) {
        textAt(v.heading, 0, HEADING_Y, 0.1f, 2.0f, WHITE);
    }
    textAt(v.title, 0, 0.12f, 0.13f, 2.4f, INK);
    if (const Texture* y = picture(YES)) {
        quad(*y, -BUTTON_X, BUTTON_Y, 0.38f, 0.38f);
    }
    if (const Texture* n = picture(NO)) {
        quad(*n, BUTTON_X, BUTTON_Y, 0.38f, 0.38f);
    }
}

void OverlayLayer::drawAdvert(const View& v) {
    const Texture* p = picture(v.picture);
    // Without a texture nothing is drawn, but the view stays open and closes by the usual rules.
    if (p == nullptr) {
        return;
    }
    // As large as the screen allows, whole.
    const float screenW = 2.0f * _cx / _unit;
    const float screenH = 2.0f * _cy / _unit;
    const float aspect = static_cast<float>(p->width) / static_cast<float>(std::max(1, p->height));
    // Fits the width first and falls back to the height. At 1280x720 the screen is 3.56 by 2
    // units; a 4:3 picture would be 2.67 high at full width, so it becomes 2.67 by 2.
    float w = screenW;
    float h = w / aspect;
    if (h > screenH) {
        h = screenH;
        w = h * aspect;
    }
    quad(*p, 0, 0, w, h);
    // The same test as in takeInput, so the close picture appears just when a press starts to
    // work.
    if (v.seconds >= v.minSeconds) {
        if (const Texture* c = picture(CLOSE)) {
            quad(*c, w * 0.5f - 0.15f, h * 0.5f - 0.15f, 0.2f, 0.2f);
        }
    }
}

void OverlayLayer::drawNotice(const Notice& n, Vec2 at, float scale) {
    if (!n.picture.empty()) {
        if (const Texture* p = picture(n.picture)) {
            const Vec2 size = noticeSize(n);
            quad(*p, at.x, at.y, size.x * scale, size.y * scale);
        }
        // The name goes in the slot right of the medal, under the heading.
        textAt(n.text, at.x + 0.135f * scale, at.y - 0.04f * scale, 0.085f * scale, 1.15f * scale, WHITE);
        return;
    }
    if (const Texture* r = picture(ROW)) {
        quad(*r, at.x, at.y, NOTICE_ROW_W * scale, NOTICE_ROW_H * scale);
    }
    textAt(n.text, at.x, at.y, 0.09f * scale, 1.3f * scale, INK);
}

void OverlayLayer::draw(Renderer& renderer, Decoders& decoders) {
    if (_views.empty() && _notices.empty()) {
        return;
    }
    if (_renderer != nullptr && _renderer != &renderer) {
        // A new renderer: the old textures are not ours to draw with any more.
        _pictures.clear();
        _texts.clear();
    }
    _renderer = &renderer;
    _drawDecoders = &decoders;
    frameOf(renderer.outputWidth(), renderer.outputHeight(), _unit, _cx, _cy);
    if (!_views.empty()) {
        if (const Texture* d = picture(DIM)) {
            quad(*d, 0, 0, 2.0f * _cx / _unit, 2.0f * _cy / _unit);
        }
    }
    for (const View& v : _views) {
        switch (v.kind) {
        case Kind::List: drawList(v); break;
        case Kind::Question: drawQuestion(v); break;
        case Kind::Advert: drawAdvert(v); break;
        case Kind::None: break;
        }
    }
    Bounds box;
    float scale = 1;
    if (noticePlace(box, scale)) {
        drawNotice(_notices.front(), box.center(), scale);
    }
}

}  // namespace engine::platform
