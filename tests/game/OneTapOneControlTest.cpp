// One tap reaches one control, on every screen and at every shape of screen
// the game is made for (4:3 to 2.4): a press anywhere arms at most one button,
// cog or drop-down, or starts the title, never two of them; a screen laid over
// another takes the taps meant for it. And every screen keeps its buttons and
// its words whole inside the edges, with no two live buttons' hit areas
// overlapping.

#include "engine/Assets.h"
#include "engine/Input.h"
#include "engine/Sprite.h"
#include "engine/platform/Backends.h"
#include "game/RunViewer.h"
#include "game/Tags.h"
#include "tests/game/MenusTestScene.h"
#include "scores/ScoresScreen.h"
#include "ui/BasicButton.h"
#include "ui/CogControl.h"
#include "ui/DropdownMenu.h"
#include "ui/NumberFrame.h"
#include "ui/OptionsControl.h"
#include "ui/TapShield.h"
#include "ui/TitleMenu.h"
#include "ui/TitleSliderControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using Kind = engine::ScriptEvent::Kind;

namespace {

// The name only labels failures; w and h are what openAt hands to makeSizedEngine.
struct Shape {
    const char* name;
    int w;
    int h;
};

// The shapes players meet: a 4:3 window, a square one (letterboxed to 4:3),
// 16:9, the widest the game shows (2.4), a 16:10 monitor maximised, and a
// 1080p monitor in fullscreen.
constexpr Shape SHAPES[] = {{"4x3", 1024, 768},  {"square", 800, 800},   {"16x9", 1280, 720},
                            {"2.4", 1728, 720},  {"16x10", 1920, 1200}, {"fullscreen", 1920, 1080}};

// ScreenCase needs to name Screens in its function pointer, and Screens takes ScreenCase as its
// parameter type, so one of them has to be declared ahead.
class Screens;

// Keeps a run of each kind, so that the title and the game-over menu offer their watch buttons.
class KeptRuns final : public RunViewer {
public:
    bool canWatch(Run) const override { return true; }
    void watch(Run) override {}
    bool watching() const override { return false; }
    std::string bestRunToShare() override { return {}; }
};
KeptRuns keptRuns;

struct ScreenCase {
    const char* name;
    void (*open)(Screens& t);
    // Its controls are sized for a finger on a phone: all but the options
    // panel for a mouse and keys (a touch screen gets the panel for a finger).
    bool fingerSized = true;
    // It shrinks on screens narrower than a phone held sideways (16:9 and
    // wider), a tablet's, where a world unit is far more than 180 CSS pixels.
    bool shrinksOffPhones = false;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class Screens : public menustest::MenusScene, public ::testing::WithParamInterface<ScreenCase> {
public:
    using MenusScene::gc;
    using MenusScene::step;
    // Takes a member function of GameController so that one helper serves the shop, the credits
    // and the scores. The sixty steps give the new screen time to settle before it is pressed or
    // measured.
    void over(void (GameController::*open)()) {
        (gc()->*open)();
        step(60);
    }
    // The condition is tested before each step, so one that already holds costs no steps, and once
    // more after the last step, so success on step number limit still counts.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            step();
        }
        return done();
    }

    // Returns the first drop-down not yet destroyed, or null. Objects marked destroyed can still
    // be in the list, hence the check.
    DropdownMenu* dropdown() {
        for (const auto& o : scene().objects()) {
            if (auto* d = o->getComponent<DropdownMenu>(); d != nullptr && !o->isDestroyed()) {
                return d;
            }
        }
        return nullptr;
    }
    CogControl* cog() {
        engine::GameObject* go = scene().findWithTag(tags::COG);
        return go != nullptr ? go->getComponent<CogControl>() : nullptr;
    }

    void title() {
        loadGame();
        ASSERT_TRUE(stepUntil([&] { return dropdown() != nullptr && dropdown()->_isOn; }, 120));
        step(30);
    }
    void openColumn() {
        DropdownMenu* d = dropdown();
        ASSERT_NE(d, nullptr);
        d->toggleBtns();
        step(90);
    }
    void gameOver() {
        startRun();
        ASSERT_TRUE(stepUntil([&] { return dropdown()->transform().position().y >= dropdown()->_posOff.y; }, 300));
        endRun(7);
        scene().destroy(*scene().findWithTag(tags::PLAYER));
        if (engine::GameObject* ball = scene().findWithTag(tags::BALL)) {
            scene().destroy(*ball);
        }
        ASSERT_TRUE(stepUntil([&] { return menu() != nullptr && menu()->isReady && dropdown()->_isOn; }, 400));
        step(10);
    }
    // The options, as the cog or the pause panel's button opens them.
    void options() {
        OptionsControl::open(scene());
        step(60);
    }
    // The same where the player has a touch screen.
    void optionsByTouch() {
        engine::Input::setTouchScreen(true);
        options();
    }
    // The name field of the score table in use: its on-screen keyboard comes up.
    void typeName() {
        engine::GameObject* table = scene().findWithTag(tags::HIGH_SCORE_TABLE);
        ASSERT_NE(table, nullptr);
        table->getComponent<ScoresScreen>()->isFieldActive = true;
        step(30);
    }
    void pause() {
        startRun();
        step(30);
        gc()->pauseToggle();
        step(5);
    }

    // Makes a launch at this shape and puts the screen up. A drawn launch
    // renders every frame offscreen, for a look at the real pixels.
    void openAt(const Shape& shape, bool drawn = false, bool night = false) {
        titletest::resetLaunch();
        content::registerAll();
        if (night) {
            GameSettings::colourScheme = GameSettings::SCHEME_NIGHT;
        }
        // No run kept unless the case keeps one.
        RunViewer::instance = nullptr;
        if (drawn) {
            makeDrawnEngine(shape.w, shape.h);
        } else {
            makeSizedEngine(shape.w, shape.h);
        }
        GetParam().open(*this);
    }

    void makeDrawnEngine(int w, int h) {
        engine_.reset();
        window_ = nullptr;
        engine::Application::reset();
        std::string error;
        auto window = engine::platform::createOffscreenWindow(w, h, &error);
        ASSERT_NE(window, nullptr) << error;
        engine::EngineConfig config;
        config.headless = true;
        config.drawEveryFrame = true;
        engine_ = std::make_unique<engine::Engine>(std::move(window), engine::platform::makeSilentAudioDevice(),
                                                   engine::platform::createSdlDecoders(), config);
        engine::Assets::setRoot(SB_ASSETS_DIR);
    }

    // How many controls take a press held at `p`: armed buttons, the cog and
    // the drop-down under the pointer, and a start of the title.
    int takersOfAPressAt(engine::Vec2 p, std::string& who) {
        // The ball's place is noted before the press, because a press that starts the title may
        // move it and it has to be put back for the next grid point. On screens without a title
        // both pointers stay null.
        TitleMenu* t = titleMenu();
        engine::GameObject* ball = t != nullptr ? t->_ball.get() : nullptr;
        const engine::Vec3 ballAt = ball != nullptr ? ball->transform().position() : engine::Vec3{};
        // No release is sent yet: the controls are counted while the finger is still down, since
        // that is when a button is armed and the pointer is over the cog or drop-down.
        pointer({{0, Kind::Press, p}});
        step(3);
        int n = 0;
        who.clear();
        for (const auto& o : scene().objects()) {
            if (o->isDestroyed()) {
                continue;
            }
            // Each kind is tested on its own rather than with else, so an object carrying two
            // controls that both react counts as two.
            if (const auto* b = o->getComponent<BasicButton>(); b != nullptr && b->_clickAvail) {
                ++n;
                who += " button " + o->name;
            }
            if (const auto* c = o->getComponent<CogControl>(); c != nullptr && c->isOver) {
                ++n;
                who += " cog";
            }
            if (const auto* d = o->getComponent<DropdownMenu>(); d != nullptr && d->_isOver) {
                ++n;
                who += " drop-down";
            }
        }
        if (t != nullptr && t->_clicked) {
            ++n;
            who += " title start";
            // Undo the start: the ball back in place, the sequence not begun.
            t->_clicked = false;
            // All of the start's traces have to go, or the sequence would run on through the
            // following presses and change the screen under the grid.
            t->_time = 0;
            t->_triggered = 0;
            if (ball != nullptr) {
                if (auto* slider = ball->getComponent<TitleSliderControl>()) {
                    slider->_slideOut = false;
                    slider->vy = 0;
                }
                ball->transform().setPosition(ballAt);
            }
        }
        // The finger leaves the screen as it lifts: nothing clicks.
        pointer({{0, Kind::Move, {0, 9}}, {0, Kind::Release, {0, 9}}});
        // Two steps let the move and the release be read, so the next grid point begins with
        // nothing armed.
        step(2);
        return n;
    }

    // Null stands for no title on screen, whether the object is absent, destroyed or lacks the
    // component.
    TitleMenu* titleMenu() {
        engine::GameObject* go = scene().findByName("TitleMenu");
        return go != nullptr && !go->isDestroyed() ? go->getComponent<TitleMenu>() : nullptr;
    }

    // The controls on screen that no laid-over screen covers.
    std::vector<const TapTarget*> liveControls() {
        // Controls and shields are gathered first and compared afterwards, because a shield may
        // come later in the object list than the control it covers. The returned pointers belong
        // to the scene and hold only while its objects do.
        std::vector<const TapTarget*> controls;
        std::vector<const TapShield*> shields;
        for (const auto& o : scene().objects()) {
            if (o->isDestroyed()) {
                continue;
            }
            // One object may carry several tap targets, so all of them are fetched, not just the
            // first.
            std::vector<TapTarget*> targets;
            o->getComponents(targets);
            for (const TapTarget* t : targets) {
                if (!TapTarget::drawn(t->tapDrawer())) {
                    continue;
                }
                if (const auto* s = dynamic_cast<const TapShield*>(t)) {
                    shields.push_back(s);
                } else if (t->takesTapAt({t->tapDrawer()->bounds().center().x, t->tapDrawer()->bounds().center().y, 0})) {
                    // A control gets here only if it accepts a tap at its own centre, so one that
                    // is drawn but takes no taps is left out.
                    controls.push_back(t);
                }
            }
        }
        std::vector<const TapTarget*> live;
        const GameController& g = *gc();
        for (const TapTarget* c : controls) {
            const engine::Renderable* r = c->tapDrawer();
            const engine::Bounds b = r->bounds();
            const engine::Vec2 at = b.center();
            // Waiting out of sight (the drop-down above the top edge) is not on screen.
            const bool offScreen = b.max.x <= g.edgeLeft || b.min.x >= g.edgeRight || b.max.y <= g.edgeBtm ||
                                   b.min.y >= g.edgeTop;
            // Touching an edge from outside counts as off screen: a control whose bottom is
            // exactly at edgeTop has no part in view.
            bool covered = offScreen;
            for (const TapShield* s : shields) {
                const engine::Renderable* sr = s->tapDrawer();
                // Above means a higher sorting layer, or the same layer with a strictly higher
                // order. A shield level with the control does not cover it.
                const bool above = sr->sortingLayerIndex() > r->sortingLayerIndex() ||
                                   (sr->sortingLayerIndex() == r->sortingLayerIndex() && sr->sortingOrder > r->sortingOrder);
                // The shield must also take taps at the control's centre. Only that point is
                // tried, so a control covered at its rim alone still counts as live.
                covered = covered || (above && s->takesTapAt({at.x, at.y, 0}));
            }
            if (!covered) {
                live.push_back(c);
            }
        }
        return live;
    }

    static std::string nameOf(const TapTarget* t) { return t->tapDrawer()->gameObject().name; }

    // A control's hit area: a button's picture and margin, the others' picture.
    static engine::Bounds hitArea(const TapTarget* t) {
        const auto* button = dynamic_cast<const BasicButton*>(t);
        return button != nullptr ? button->hitBox() : t->tapDrawer()->bounds();
    }
};

// In world units. Halving it makes four times as many presses, each costing five steps, while a
// hit area or overlap narrower than this can fall between two samples.
constexpr float GRID_STEP = 0.1f;

}  // namespace

TEST_P(Screens, APressAnywhereIsTakenByOneControlAtMost) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        openAt(shape);
        if (HasFatalFailure()) {
            return;
        }
        const GameController& g = *gc();
        const GameController::State state = g.state;
        int taken = 0;
        for (float y = g.edgeBtm + GRID_STEP * 0.5f; y < g.edgeTop; y += GRID_STEP) {
            for (float x = g.edgeLeft + GRID_STEP * 0.5f; x < g.edgeRight; x += GRID_STEP) {
                std::string who;
                const int n = takersOfAPressAt({x, y}, who);
                taken += n;
                ASSERT_LE(n, 1) << "a press at (" << x << ", " << y << ") is taken by" << who;
                ASSERT_EQ(gc()->state, state) << "the screen changed after a press at (" << x << ", " << y << ")";
            }
        }
        EXPECT_GT(taken, 0) << "some press was taken";
    }
}

TEST_P(Screens, ButtonsAndWordsAreWholeAndLiveButtonsDoNotOverlap) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        openAt(shape);
        if (HasFatalFailure()) {
            return;
        }
        const GameController& g = *gc();
        const auto inside = [&](const engine::Bounds& b) {
            constexpr float e = 1e-4f;
            return b.min.x >= g.edgeLeft - e && b.max.x <= g.edgeRight + e && b.min.y >= g.edgeBtm - e &&
                   b.max.y <= g.edgeTop + e;
        };
        const std::vector<const TapTarget*> live = liveControls();
        EXPECT_FALSE(live.empty());
        for (std::size_t i = 0; i < live.size(); ++i) {
            EXPECT_TRUE(inside(live[i]->tapDrawer()->bounds())) << nameOf(live[i]) << " is cut by an edge";
            for (std::size_t j = i + 1; j < live.size(); ++j) {
                const engine::Bounds a = hitArea(live[i]);
                const engine::Bounds b = hitArea(live[j]);
                const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
                EXPECT_FALSE(overlap) << nameOf(live[i]) << " and " << nameOf(live[j]) << " share taps: (" << a.min.x
                                      << ", " << a.min.y << ")-(" << a.max.x << ", " << a.max.y << ") and (" << b.min.x
                                      << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
            }
        }
        // Words: every text, and the title's words, prompt and copyright line.
        for (const auto& o : scene().objects()) {
            if (o->isDestroyed() || !o->activeInHierarchy()) {
                continue;
            }
            static const std::vector<std::string> WORDS = {"TitleSkellow", "TitleBrumb", "StartPrompt", "copyright",
                                                           "TitleBear"};
            const bool word = std::find(WORDS.begin(), WORDS.end(), o->name) != WORDS.end();
            const auto* text = o->getComponent<engine::TextMesh>();
            if (text != nullptr && TapTarget::drawn(text) && !text->text.empty()) {
                EXPECT_TRUE(inside(text->bounds())) << "the text \"" << text->text << "\" is cut by an edge";
            }
            const auto* sr = o->getComponent<engine::SpriteRenderer>();
            if (word && sr != nullptr && sr->enabled() && sr->color.a > 0) {
                EXPECT_TRUE(inside(sr->bounds())) << o->name << " is cut by an edge";
                // No button is drawn over the title's words (the drop-down's column over Skellow)
                // while the title is the screen on top (not under the options).
                const engine::Bounds w = sr->bounds();
                const bool titleOnTop = g.state == GameController::START_MENU && !OptionsControl::isOpen();
                for (const TapTarget* c : titleOnTop ? live : std::vector<const TapTarget*>{}) {
                    const engine::Bounds b = c->tapDrawer()->bounds();
                    const bool covers = w.min.x < b.max.x && b.min.x < w.max.x && w.min.y < b.max.y && b.min.y < w.max.y;
                    EXPECT_FALSE(covers && o->name != "copyright") << nameOf(c) << " covers " << o->name;
                }
                // The start prompt keeps off the words and the copyright line.
                const engine::SpriteRenderer* prompt = spriteOf(scene().findByName("StartPrompt"));
                if (titleOnTop && o->name != "StartPrompt" && o->name != "TitleBear" && prompt != nullptr) {
                    const engine::Bounds b = prompt->bounds();
                    const bool covers = w.min.x < b.max.x && b.min.x < w.max.x && w.min.y < b.max.y && b.min.y < w.max.y;
                    EXPECT_FALSE(covers) << "the start prompt (" << b.min.x << ", " << b.min.y << ")-(" << b.max.x
                                         << ", " << b.max.y << ") is drawn over " << o->name;
                }
            }
        }
    }
}

namespace {

struct Drawn {
    std::string name;
    const engine::GameObject* object = nullptr;
    engine::Bounds box;
    const engine::Renderable* drawer = nullptr;  // for the layer order (numbers: their first digit)
    bool corner = false;                          // the cog, the drop-down and its column
};

bool overlaps(const engine::Bounds& a, const engine::Bounds& b) {
    constexpr float e = 1e-4f;
    return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.y < b.max.y - e && b.min.y < a.max.y - e;
}
bool within(const engine::Bounds& inner, const engine::Bounds& outer) {
    constexpr float e = 1e-4f;
    return inner.min.x >= outer.min.x - e && inner.max.x <= outer.max.x + e && inner.min.y >= outer.min.y - e &&
           inner.max.y <= outer.max.y + e;
}
std::string boxText(const engine::Bounds& b) {
    std::ostringstream out;
    out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
    return out.str();
}

}  // namespace

// What a player sees, not only where taps land: no control, panel or number
// is drawn over another. A control or a number sits wholly on a panel or
// wholly off it, the corner controls (the cog, the drop-down and its column)
// always off every panel, and no two of them meet.
TEST_P(Screens, NothingDrawnOverlapsAnotherAtAnyShape) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        openAt(shape);
        if (HasFatalFailure()) {
            return;
        }
        const GameController& g = *gc();
        const float screenW = g.edgeRight - g.edgeLeft;
        std::vector<Drawn> controls;
        for (const TapTarget* c : liveControls()) {
            const engine::GameObject& go = c->tapDrawer()->gameObject();
            const engine::Transform* parent = go.transform().parent();
            const bool corner = go.getComponent<CogControl>() != nullptr || go.getComponent<DropdownMenu>() != nullptr ||
                                (parent != nullptr && parent->gameObject().getComponent<DropdownMenu>() != nullptr);
            // A button still growing in is not where it rests.
            if (go.transform().localScale.x < 0.999f && corner) {
                continue;
            }
            controls.push_back({go.name, &go, c->tapDrawer()->bounds(), c->tapDrawer(), corner});
        }
        // Panels: the large pictures a screen lays its controls on, short of a whole-screen backdrop.
        std::vector<Drawn> panels;
        std::map<const engine::GameObject*, Drawn> numbers;
        const engine::GameObject* cogObject = scene().findWithTag(tags::COG);
        const int guiLayer = cogObject->getComponent<engine::SpriteRenderer>()->sortingLayerIndex();
        for (const auto& o : scene().objects()) {
            if (o->isDestroyed() || !o->activeInHierarchy()) {
                continue;
            }
            const auto* sr = o->getComponent<engine::SpriteRenderer>();
            if (sr == nullptr || !TapTarget::drawn(sr) || sr->color.a <= 0) {
                continue;
            }
            const engine::Bounds b = sr->bounds();
            if (o->getComponent<NumberFrame>() != nullptr) {
                const engine::Transform* display = o->transform().parent();
                const engine::GameObject* key = display != nullptr ? &display->gameObject() : o.get();
                auto [it, fresh] = numbers.try_emplace(key, Drawn{key->name.empty() ? "a number" : key->name, key, b, sr});
                if (!fresh) {
                    it->second.box = {{std::min(it->second.box.min.x, b.min.x), std::min(it->second.box.min.y, b.min.y)},
                                      {std::max(it->second.box.max.x, b.max.x), std::max(it->second.box.max.y, b.max.y)}};
                }
                continue;
            }
            const bool large = b.size().x >= 1.0f && b.size().y >= 0.5f && b.size().x < 0.95f * screenW;
            if (large && sr->sortingLayerIndex() == guiLayer && o->getComponent<TapTarget>() == nullptr) {
                panels.push_back({o->name, o.get(), b, sr});
            }
        }
        // What a screen on top hides is not seen: keep the numbers and panels that no shield above covers.
        const auto hidden = [&](const Drawn& d) {
            for (const auto& o : scene().objects()) {
                const auto* shield = o->isDestroyed() ? nullptr : o->getComponent<TapShield>();
                const engine::Renderable* sr = shield != nullptr ? shield->tapDrawer() : nullptr;
                if (sr == nullptr || !TapTarget::drawn(sr) || sr == d.drawer) {
                    continue;
                }
                const engine::Renderable* r = d.drawer;
                const bool above = sr->sortingLayerIndex() > r->sortingLayerIndex() ||
                                   (sr->sortingLayerIndex() == r->sortingLayerIndex() && sr->sortingOrder > r->sortingOrder);
                if (above && shield->takesTapAt({d.box.center().x, d.box.center().y, 0})) {
                    return true;
                }
            }
            return false;
        };
        std::vector<Drawn> shown;
        for (const auto& [key, n] : numbers) {
            if (!hidden(n)) {
                shown.push_back(n);
            }
        }
        std::erase_if(panels, hidden);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(overlaps(controls[i].box, controls[j].box))
                    << controls[i].name << " " << boxText(controls[i].box) << " is drawn over " << controls[j].name << " "
                    << boxText(controls[j].box);
            }
            for (const Drawn& n : shown) {
                EXPECT_FALSE(overlaps(controls[i].box, n.box))
                    << controls[i].name << " " << boxText(controls[i].box) << " is drawn over the number " << n.name
                    << " " << boxText(n.box);
            }
        }
        std::vector<Drawn> onPanels = controls;
        onPanels.insert(onPanels.end(), shown.begin(), shown.end());
        // A panel's own parts may hang from its rim, as the menu's more-games button does.
        const auto partOf = [](const engine::GameObject* part, const engine::GameObject* panel) {
            for (const engine::Transform* t = part->transform().parent(); t != nullptr; t = t->parent()) {
                if (&t->gameObject() == panel) {
                    return true;
                }
            }
            return false;
        };
        // A control on a panel laid over another (the keyboard over the score
        // table) belongs to the one on top.
        const auto onAPanelAbove = [&](const Drawn& d, const Drawn& under) {
            for (const Drawn& q : panels) {
                const engine::Renderable* a = q.drawer;
                const engine::Renderable* b = under.drawer;
                const bool above = a->sortingLayerIndex() > b->sortingLayerIndex() ||
                                   (a->sortingLayerIndex() == b->sortingLayerIndex() && a->sortingOrder > b->sortingOrder);
                if (above && within(d.box, q.box)) {
                    return true;
                }
            }
            return false;
        };
        for (const Drawn& p : panels) {
            for (const Drawn& d : onPanels) {
                if (!d.corner && (partOf(d.object, p.object) || onAPanelAbove(d, p))) {
                    continue;
                }
                const bool clear = !overlaps(d.box, p.box);
                const bool on = !d.corner && within(d.box, p.box);
                EXPECT_TRUE(clear || on) << d.name << " " << boxText(d.box) << (d.corner ? " is drawn over " : " straddles the rim of ")
                                         << "the panel " << p.name << " " << boxText(p.box);
            }
        }
    }
}

// A finger finds every control on a phone held sideways: each hit area is at
// least 44 CSS pixels (WCAG 2.5.5, the platforms' guides) on a phone whose
// screen is 360 CSS pixels high, where a world unit is 180 of them. Checked at
// every shape, since a control's world size does not change with it.
TEST_P(Screens, EveryControlIsLargeEnoughForAFinger) {
    constexpr float CSS_PIXELS_PER_UNIT = 360.0f / 2.0f;
    constexpr float FINGER = 44.0f / CSS_PIXELS_PER_UNIT;
    if (!GetParam().fingerSized) {
        GTEST_SKIP() << "the options panel for a mouse and keys: a touch screen gets the one for a finger";
    }
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        if (GetParam().shrinksOffPhones && shape.w * 9 < shape.h * 16) {
            continue;
        }
        openAt(shape);
        if (HasFatalFailure()) {
            return;
        }
        for (const TapTarget* c : liveControls()) {
            if (c->tapDrawer()->gameObject().transform().localScale.x < 0.999f &&
                c->tapDrawer()->gameObject().transform().parent() != nullptr &&
                c->tapDrawer()->gameObject().transform().parent()->gameObject().getComponent<DropdownMenu>() != nullptr) {
                continue;  // a column button still growing in
            }
            const engine::Vec2 size = hitArea(c).size();
            EXPECT_GE(std::min(size.x, size.y), FINGER - 1e-4f)
                << nameOf(c) << " takes taps on " << size.x * CSS_PIXELS_PER_UNIT << " x "
                << size.y * CSS_PIXELS_PER_UNIT << " CSS pixels";
        }
    }
}

// The gallery, for a person to look through rather than a check: every
// screen at every shape, by day and by night, as PNG files in the folder
// SB_SCREENS_DIR names (the test's temporary folder otherwise). Run it with
//   game_tests --gtest_also_run_disabled_tests --gtest_filter='*Gallery*'
TEST_P(Screens, DISABLED_Gallery) {
    const char* named = std::getenv("SB_SCREENS_DIR");
    const std::string dir = named != nullptr && *named != '\0' ? named : ::testing::TempDir();
    for (const Shape& shape : SHAPES) {
        for (const bool night : {false, true}) {
            openAt(shape, true, night);
            if (HasFatalFailure()) {
                return;
            }
            engine::platform::Image image;
            ASSERT_TRUE(engine_->window().renderer().readPixels(image));
            const std::string file = dir + "/" + GetParam().name + "-" + shape.name +
                                     (night ? "-night" : "-day") + ".png";
            EXPECT_TRUE(engine_->decoders().encodePng(file, image)) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, Screens,
    ::testing::Values(ScreenCase{"Title", [](Screens& screen) { screen.title(); }},
                      ScreenCase{"TitleWithABestRunToWatch",
                                 [](Screens& screen) {
                                     RunViewer::instance = &keptRuns;
                                     screen.title();
                                 }},
                      ScreenCase{"TitleWithABestRunToWatchAtNight",
                                 [](Screens& screen) {
                                     RunViewer::instance = &keptRuns;
                                     engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 1, 10, 21, 0, 0});
                                     screen.title();
                                 }},
                      ScreenCase{"TitleWithABestRunAndTheColumnOut",
                                 [](Screens& screen) {
                                     RunViewer::instance = &keptRuns;
                                     screen.title();
                                     screen.openColumn();
                                 }},
                      ScreenCase{"GameOverWithARunToWatch",
                                 [](Screens& screen) {
                                     RunViewer::instance = &keptRuns;
                                     screen.gameOver();
                                 }},
                      ScreenCase{"GameOverWithARunToWatchAndTheColumnOut",
                                 [](Screens& screen) {
                                     RunViewer::instance = &keptRuns;
                                     screen.gameOver();
                                     screen.openColumn();
                                 }},
                      ScreenCase{"TitleWithTheColumnOut",
                                 [](Screens& screen) {
                                     screen.title();
                                     screen.openColumn();
                                 }},
                      ScreenCase{"ShopOverTheTitle",
                                 [](Screens& screen) {
                                     screen.title();
                                     screen.over(&GameController::showShop);
                                 }},
                      ScreenCase{"CreditsOverTheTitle",
                                 [](Screens& screen) {
                                     screen.title();
                                     screen.over(&GameController::showCredits);
                                 }},
                      ScreenCase{"GameOverWithTheColumnOut",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.openColumn();
                                 }},
                      ScreenCase{"ShopOverTheGameOverMenu",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.over(&GameController::showShop);
                                 }},
                      ScreenCase{"CreditsOverTheGameOverMenu",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.over(&GameController::showCredits);
                                 }},
                      ScreenCase{"ScoreTableOverTheGameOverMenu",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.over(&GameController::openScores);
                                 }},
                      ScreenCase{"ScoreTableWithTheKeyboardUp",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.over(&GameController::openScores);
                                     screen.typeName();
                                 }},
                      ScreenCase{"PausedRun", [](Screens& screen) { screen.pause(); }},
                      ScreenCase{"OptionsOverTheTitle",
                                 [](Screens& screen) {
                                     screen.title();
                                     screen.options();
                                 },
                                 false},
                      ScreenCase{"OptionsOverTheTitleAtNight",
                                 [](Screens& screen) {
                                     engine::Clock::setLocalTimeOverride(engine::LocalTime{2026, 1, 10, 21, 0, 0});
                                     screen.title();
                                     screen.options();
                                 },
                                 false},
                      ScreenCase{"OptionsOnATouchScreen",
                                 [](Screens& screen) {
                                     screen.title();
                                     screen.optionsByTouch();
                                 },
                                 true, true},
                      ScreenCase{"OptionsOverAPausedRunOnATouchScreen",
                                 [](Screens& screen) {
                                     screen.pause();
                                     screen.optionsByTouch();
                                 },
                                 true, true},
                      ScreenCase{"OptionsOverTheGameOverMenu",
                                 [](Screens& screen) {
                                     screen.gameOver();
                                     screen.options();
                                 },
                                 false},
                      ScreenCase{"OptionsOverAPausedRun",
                                 [](Screens& screen) {
                                     screen.pause();
                                     screen.options();
                                 },
                                 false}),
    [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

class OneTap : public menustest::MenusScene {};

// The tap that used to reach both the share button and the drop-down's
// leaderboard button on the game-over screen reaches one of them.
TEST_F(OneTap, OnTheGameOverMenuWithTheColumnOutFiresOneCommand) {
    startRun();
    endRun(3);
    scene().destroy(*scene().findWithTag(tags::PLAYER));
    scene().destroy(*scene().findWithTag(tags::BALL));
    // The loop gives up after 400 steps without failing by itself; the asserts on the drop-down
    // below come after it.
    for (int i = 0; i < 400 && !(menu() != nullptr && menu()->isReady); ++i) {
        step();
    }
    step(60);
    DropdownMenu* d = nullptr;
    for (const auto& o : scene().objects()) {
        if (auto* dd = o->getComponent<DropdownMenu>()) {
            d = dd;
        }
    }
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->_isOn);
    d->toggleBtns();
    step(90);
    // The count runs on from earlier sounds, so only the difference from here belongs to the three
    // taps.
    const int clicks = sfxCount("btn_click");
    // Three spots are tapped: the fixed point the two buttons once shared, the middle of the share
    // button, and the middle of the column's second button.
    for (const engine::Vec2 at : {engine::Vec2{-1.01f, 0.15f}, centreOf(scene().findByName("share")),
                                  centreOf((*d->_btns)[1].get())}) {
        pointer({{0, Kind::Press, at}, {2, Kind::Release, at}});
        step(4);
    }
    EXPECT_EQ(sfxCount("btn_click") - clicks, 3) << "one click per tap";
    // The sum is checked because either command may answer the shared point. Three clicks with
    // three commands means no tap fired both or none.
    EXPECT_EQ(countEvents("service", "GenericShare") + countEvents("service", "ShowLeaderboard"), 3);
}

// The shop laid over the title shows nothing of the title round its rim (the
// bear's ears, the copyright line); closing it brings them back.
TEST_F(OneTap, NothingOfTheTitleShowsRoundTheShop) {
    loadGame();
    step(30);
    // A missing piece reads as not shown, so the check before the shop opens also proves that the
    // names are right.
    const auto shown = [&](const char* name) {
        engine::SpriteRenderer* sr = spriteOf(scene().findByName(name));
        return sr != nullptr && sr->enabled();
    };
    const char* pieces[] = {"TitleBall", "TitleBear", "TitleSkellow", "TitleBrumb", "copyright"};
    for (const char* piece : pieces) {
        EXPECT_TRUE(shown(piece)) << piece;
    }
    gc()->showShop();
    step(2);
    for (const char* piece : pieces) {
        EXPECT_FALSE(shown(piece)) << piece;
    }
    // The bear is changed while the title is hidden, so the pieces must come back after a change
    // made in the shop as well.
    gc()->setBearType(true);
    gc()->hideShop();
    step(2);
    for (const char* piece : pieces) {
        EXPECT_TRUE(shown(piece)) << piece;
    }
}

// A press that starts the title is the title's: sliding on to the cog or the
// shop button before lifting opens nothing, and the run starts.
TEST_F(OneTap, APressThatStartsTheTitleIsNoTapOnAButtonItSlidesOnTo) {
    for (const char* target : {"Cog", "shop"}) {
        SCOPED_TRACE(target);
        titletest::resetLaunch();
        content::registerAll();
        makeSizedEngine(1280, 720);
        loadGame();
        step(30);
        const engine::Vec2 on = centreOf(scene().findByName(target));
        pointer({{0, Kind::Press, {0, -0.3f}}, {3, Kind::Move, on}, {6, Kind::Release, on}});
        step(10);
        EXPECT_EQ(gc()->state, GameController::START_MENU) << "no credits, no shop";
        step(60);
        EXPECT_EQ(gc()->state, GameController::ROLL_IN) << "the run started";
        // A fresh press on the cog is a tap on it again.
        gc()->state = GameController::GAME_OVER;
        scene().destroy(*scene().findWithTag(tags::BALL));
        step(2);
        const engine::Vec2 cog = centreOf(scene().findByName("Cog"));
        pointer({{0, Kind::Press, cog}, {2, Kind::Release, cog}});
        step(4);
        EXPECT_TRUE(OptionsControl::isOpen()) << "the cog opens the options";
    }
}
