// The engine semantics the game relies on: callback order, deferred
// destruction, tags, time scale, trigger contacts and draw order.
#include "support/EngineFixture.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

using testsupport::EngineFixture;

namespace {

// The log shared by all Recorders, in call order. It is global so that a test can still read what
// a component logged after the scene has destroyed that component.
std::vector<std::string> g_calls;

// Writes one "label.callback" entry for each engine callback, so tests can check order and number
// by comparing strings. The label tells several recorders in one scene apart.
class Recorder final : public engine::Component {
public:
    explicit Recorder(std::string label_ = "r") : label(std::move(label_)) {}
    std::string label;
    void awake() override { g_calls.push_back(label + ".awake"); }
    void start() override { g_calls.push_back(label + ".start"); }
    void update() override { g_calls.push_back(label + ".update"); }
    void fixedUpdate() override { g_calls.push_back(label + ".fixed"); }
    void onEnable() override { g_calls.push_back(label + ".enable"); }
    void onDisable() override { g_calls.push_back(label + ".disable"); }
    void onDestroy() override { g_calls.push_back(label + ".destroy"); }
    // The entry names the other object, not this one: with label "a", touching the object named
    // "Bear" logs "a.contact:Bear".
    void onTriggerEnter2D(engine::Collider2D& other) override {
        g_calls.push_back(label + ".contact:" + other.gameObject().name);
    }
};

// Reads a designer value in awake: proves templates are whole before they wake.
class ReadsInAwake final : public engine::Component {
public:
    int designerValue = 0;
    // Starts at -1 so that a failure can be read: -1 means awake never ran, 0 means it ran before
    // the designer value was set.
    int seenInAwake = -1;
    void awake() override { seenInAwake = designerValue; }
};

int count(const std::string& call) {
    int n = 0;
    for (const auto& c : g_calls) {
        n += c == call ? 1 : 0;
    }
    return n;
}

// Gives the log's size when the call is missing, so a missing call compares as later than any
// logged one. Check the result against the size before using it as an index.
size_t indexOf(const std::string& call) {
    for (size_t i = 0; i < g_calls.size(); ++i) {
        if (g_calls[i] == call) {
            return i;
        }
    }
    return g_calls.size();
}

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The log outlives each test, so entries from the one before would spoil the counts here.
        g_calls.clear();
    }
};

}  // namespace

TEST_F(SceneTest, CallbacksRunAwakeAtCreationStartBeforeFirstUpdateFixedBeforeUpdate) {
    auto& o = scene().createObject("o");
    o.addComponent<Recorder>();
    // Adding a component to a live object wakes and enables it at once, but start waits for a
    // frame.
    ASSERT_EQ(g_calls, (std::vector<std::string>{"r.awake", "r.enable"}));

    // 1/60 s frames against 0.02 s steps: the second frame owes the first fixed step.
    step(2);
    // A missing update would also satisfy this comparison, so the counts below are needed to show
    // that both calls happened.
    EXPECT_LT(indexOf("r.start"), indexOf("r.update"));
    EXPECT_EQ(count("r.start"), 1);
    EXPECT_EQ(count("r.update"), 2);
    // Two frames make about 0.033 s, which holds one step of 0.02 s and leaves about 0.013 s over.
    EXPECT_EQ(count("r.fixed"), 1);
    // Within the frame that owes a step, it runs before that frame's update.
    const size_t fixedAt = indexOf("r.fixed");
    ASSERT_LT(fixedAt, g_calls.size());
    EXPECT_EQ(g_calls[fixedAt + 1], "r.update");
}

TEST_F(SceneTest, TemplatesAreWholeBeforeTheyWake) {
    // The builder sets the value after addComponent returns. On a live object awake would already
    // have run by then and seen 0, so instantiate has to hold awake back until the builder is
    // done.
    engine::Templates::add("thingPF", [](engine::Scene& s) -> engine::GameObject& {
        auto& o = s.createObject("Thing");
        auto& c = o.addComponent<ReadsInAwake>();
        c.designerValue = 7;
        return o;
    });
    engine::GameObject* o = scene().instantiate("thingPF", {1, 2, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getComponent<ReadsInAwake>()->seenInAwake, 7);
    EXPECT_EQ(o->transform().position(), (engine::Vec3{1, 2, 0}));
    // An unknown template name gives null, so callers that can't be sure of the name must check.
    EXPECT_EQ(scene().instantiate("noSuchPF"), nullptr);
}

TEST_F(SceneTest, DestroyedObjectsReadAsMissingAtOnceAndGoAtFrameEnd) {
    auto& o = scene().createObject("Bear");
    o.tag = "Player";
    auto& r = o.addComponent<Recorder>();
    // Both handles are taken while the object is alive. They must turn false as soon as destroy is
    // called, although the object itself still exists until the end of the frame.
    engine::Ref<engine::GameObject> handle(o);
    engine::Ref<Recorder> compHandle(r);
    step();
    ASSERT_EQ(scene().findWithTag("Player"), &o);

    scene().destroy(o);
    // No step lies between destroy and these checks, so lookups and handles have to skip an object
    // that is only marked for destruction.
    EXPECT_EQ(scene().findWithTag("Player"), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(count("r.destroy"), 0) << "destruction waits for the end of the frame";

    step();
    EXPECT_EQ(count("r.destroy"), 1);
    // The one update comes from the step before destroy.
    EXPECT_EQ(count("r.update"), 1) << "a destroyed object gets no more updates";
    EXPECT_TRUE(scene().objects().empty());
}

namespace {
// A face a lower floor declares and a behaviour above fills in.
class Teller {
public:
    virtual int told() const = 0;

protected:
    ~Teller() = default;
};
class TellingRecorder final : public engine::Component, public Teller {
public:
    int told() const override { return 3; }
};
}  // namespace

TEST_F(SceneTest, AHandleThroughAFaceReadsAsMissingOnceItsComponentIsDestroyed) {
    auto& o = scene().createObject("Session");
    o.tag = "Session";
    o.addComponent<TellingRecorder>();
    engine::FaceRef<Teller> face = scene().findComponentWithTag<Teller>("Session");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->told(), 3);
    EXPECT_FALSE(engine::FaceRef<Teller>(nullptr)) << "no component, no face";

    scene().destroy(o);
    EXPECT_FALSE(face) << "as soon as the destroy is called, not at frame end";
    EXPECT_EQ(face.get(), nullptr);
    step();
    EXPECT_FALSE(face) << "and after the object is gone";
}

TEST_F(SceneTest, DestroyingAParentTakesItsChildren) {
    auto& parent = scene().createObject("Ball");
    auto& child = scene().createObject("Overlay", &parent);
    child.tag = "BallOverlay";
    scene().destroy(parent);
    // The child is gone from lookups before any step, so the mark must reach children within the
    // destroy call and not at frame end.
    EXPECT_EQ(scene().findWithTag("BallOverlay"), nullptr);
    step();
    EXPECT_TRUE(scene().objects().empty());
}

TEST_F(SceneTest, ComponentWithTagComesFromTheFirstActiveObjectWithThatTag) {
    EXPECT_EQ(scene().findComponentWithTag<Recorder>("Session"), nullptr) << "no such object";
    auto& off = scene().createObject("Off");
    off.tag = "Session";
    off.addComponent<Recorder>();
    // An inactive object is passed over in the tag search, so its Recorder doesn't count and
    // "Bare" becomes the first match.
    off.setActive(false);
    auto& bare = scene().createObject("Bare");
    bare.tag = "Session";
    EXPECT_EQ(scene().findComponentWithTag<Recorder>("Session"), nullptr)
        << "the first active object so tagged has none, and a later one is not looked at";
    auto& later = scene().createObject("Later");
    later.tag = "Session";
    later.addComponent<Recorder>();
    EXPECT_EQ(scene().findComponentWithTag<Recorder>("Session"), nullptr);
    // Once "Bare" is marked, the search moves on to "Later" at once, without waiting for the frame
    // to end.
    scene().destroy(bare);
    EXPECT_EQ(scene().findComponentWithTag<Recorder>("Session"), later.getComponent<Recorder>());
    EXPECT_EQ(scene().findComponentWithTag<ReadsInAwake>("Session"), nullptr) << "another type";
}

TEST_F(SceneTest, ObjectsMadeDuringUpdateStartOnTheNextFrame) {
    // Adds an object in the middle of the update pass, which is when the scene's object list is
    // most delicate. The flag keeps it to one spawn, so the counts below stay at one.
    class Spawner final : public engine::Component {
    public:
        bool done = false;
        void update() override {
            if (!done) {
                done = true;
                auto& o = scene().createObject("late");
                o.addComponent<Recorder>("late");
            }
        }
    };
    scene().createObject("spawner").addComponent<Spawner>();
    step();
    EXPECT_EQ(count("late.awake"), 1);
    // The new object wakes inside the update that made it, but the running pass must not reach it.
    // Its start and first update both come with the next step.
    EXPECT_EQ(count("late.update"), 0);
    step();
    EXPECT_EQ(count("late.start"), 1);
    EXPECT_EQ(count("late.update"), 1);
}

TEST_F(SceneTest, TimeScaleZeroFreezesFixedStepsAndScaledTime) {
    scene().createObject("o").addComponent<Recorder>();
    // Six frames are about 0.1 s, enough for several fixed steps, so the count to compare with is
    // above zero.
    step(6);
    const int fixedBefore = count("r.fixed");
    const float timeBefore = engine::Time::time();
    EXPECT_GT(fixedBefore, 0);

    engine::Time::setTimeScale(0);
    step(30);
    EXPECT_EQ(count("r.fixed"), fixedBefore);
    EXPECT_FLOAT_EQ(engine::Time::time(), timeBefore);
    EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_GT(engine::Time::unscaledDeltaTime(), 0.0f);
    // 6 frames before the pause and 30 during it make 36 updates. Code in update that must stop
    // while paused has to use the scaled time.
    EXPECT_EQ(count("r.update"), 36) << "updates go on while paused";

    engine::Time::setTimeScale(1);
    // Three frames are about 0.05 s, so at least two steps of 0.02 s fall due once time runs
    // again.
    step(3);
    EXPECT_GT(count("r.fixed"), fixedBefore);
}

TEST_F(SceneTest, TriggerContactIsReportedOncePerNewContactToBothSides) {
    auto& a = scene().createObject("Rock");
    a.addComponent<Recorder>("a");
    a.addComponent<engine::BoxCollider2D>().size = {0.2f, 0.2f};
    auto& b = scene().createObject("Bear");
    b.transform().localPosition = {5, 0, 0};
    b.addComponent<Recorder>("b");
    b.addComponent<engine::CircleCollider2D>().radius = 0.1f;
    step(3);
    EXPECT_EQ(count("a.contact:Bear"), 0);

    // Even if size is read as the full width, the box reaches right to x = 0.1 and the circle
    // reaches left to 0.15 - 0.1 = 0.05, so they overlap.
    b.transform().localPosition = {0.15f, 0, 0};
    step(6);
    // The shapes stay in touch for six frames, yet each side gets one report: only the change from
    // apart to touching counts.
    EXPECT_EQ(count("a.contact:Bear"), 1);
    EXPECT_EQ(count("b.contact:Rock"), 1);

    // Part, then touch again: a new contact.
    b.transform().localPosition = {5, 0, 0};
    step(3);
    b.transform().localPosition = {0, 0, 0};
    step(3);
    EXPECT_EQ(count("a.contact:Bear"), 2);
}

TEST_F(SceneTest, DisabledCollidersAndInactiveObjectsMakeNoContact) {
    auto& a = scene().createObject("Tree");
    a.addComponent<Recorder>("a");
    auto& box = a.addComponent<engine::BoxCollider2D>();
    // Both objects sit at the origin, so their shapes overlap throughout. Only the enabled and
    // active flags keep them from making contact.
    box.setEnabled(false);
    auto& b = scene().createObject("Bear");
    b.addComponent<engine::CircleCollider2D>();
    step(6);
    EXPECT_EQ(count("a.contact:Bear"), 0);
    // A disabled collider also answers no to direct point queries, even at its own centre.
    EXPECT_FALSE(box.overlapPoint({0, 0}));

    box.setEnabled(true);
    b.setActive(false);
    step(6);
    EXPECT_EQ(count("a.contact:Bear"), 0);
    b.setActive(true);
    step(3);
    // Coming back while already overlapping counts as a new contact.
    EXPECT_EQ(count("a.contact:Bear"), 1);
}

TEST_F(SceneTest, RotatedBoxesUseTheirTurnedShape) {
    // A long thin box turned by 90 degrees covers points above it, not beside it.
    auto& o = scene().createObject("plank");
    auto& box = o.addComponent<engine::BoxCollider2D>();
    box.size = {1.0f, 0.1f};
    EXPECT_TRUE(box.overlapPoint({0.4f, 0}));
    // No step follows the turn, so overlapPoint must work from the current transform. The plank
    // now reaches 0.05 to the side and 0.5 upwards, which leaves out x = 0.4 and takes in y = 0.4.
    o.transform().localRotation = 90;
    EXPECT_FALSE(box.overlapPoint({0.4f, 0}));
    EXPECT_TRUE(box.overlapPoint({0, 0.4f}));
}

TEST_F(SceneTest, ChildrenFollowTheirParentsTransform) {
    auto& ball = scene().createObject("Ball");
    auto& layer = scene().createObject("Layer", &ball);
    layer.transform().localPosition = {1, 0, 0};
    ball.transform().localPosition = {0, -0.4f, 0};
    ball.transform().localRotation = 90;
    // The parent's turn applies to the child's offset before the parent's position is added: (1,
    // 0) turned by 90 degrees is (0, 1), and adding (0, -0.4) gives (0, 0.6).
    const engine::Vec3 p = layer.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(layer.transform().rotation(), 90);

    // Re-parenting keeps the place on screen.
    layer.transform().setParent(nullptr);
    // With no parent left, the local values have to take over what the parent gave: y = 0.6 and a
    // turn of 90 degrees.
    EXPECT_NEAR(layer.transform().position().y, 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(layer.transform().rotation(), 90);
}

TEST_F(SceneTest, DrawsByLayerThenOrder) {
    engine::EngineConfig config;
    config.drawEveryFrame = true;
    makeEngine(config);
    engine::SortingLayers::set({"BG", "Default", "Ball", "GUI"});
    auto& cam = scene().createObject("cam");
    cam.tag = "MainCamera";
    cam.addComponent<engine::Camera>();

    engine::platform::Image pixel{1, 1, {255, 255, 255, 255}};
    auto sprite = engine::pictures().fromImage(pixel, "pixel");
    struct Want {
        const char* layer;
        int order;
        float tintR;
    };
    // Made in a shuffled order; each tint names its expected place.
    const Want wants[] = {{"GUI", 0, 0.5f}, {"BG", 5, 0.1f}, {"Ball", -1, 0.3f}, {"BG", 9, 0.2f}, {"Ball", 2, 0.4f}};
    for (const Want& w : wants) {
        auto& o = scene().createObject(w.layer);
        auto& sr = o.addComponent<engine::SpriteRenderer>();
        sr.sprite = sprite;
        sr.setSortingLayerName(w.layer);
        sr.sortingOrder = w.order;
        sr.color = {w.tintR, 1, 1, 1};
    }
    step();
    const auto& quads = window_->nullRenderer().lastFrame();
    ASSERT_EQ(quads.size(), 5u);
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].tint.r, 0.1f * float(i + 1)) << "quad " << i;
    }
}

TEST_F(SceneTest, CameraMapsScreenToWorldThroughTheLetterbox) {
    auto& cam = scene().createObject("cam");
    cam.tag = "MainCamera";
    auto& camera = cam.addComponent<engine::Camera>();
    step();
    // 1280x720: the whole output is the view; the centre is the origin, the top edge y = 1.
    engine::Vec3 w = camera.screenToWorldPoint({640, 360, 0});
    EXPECT_NEAR(w.x, 0, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);
    w = camera.screenToWorldPoint({640, 0, 0});
    EXPECT_NEAR(w.y, 1, 1e-5);
    // The view is 2 units high, so half its width equals the aspect, 1280 / 720 = 16 / 9.
    EXPECT_NEAR(camera.halfWidth(), 16.0f / 9.0f, 1e-5);

    // A very wide window gets bars at the sides; the camera keeps its height.
    window_->nullRenderer().setOutputSize(3000, 720);
    step();
    // 3000 / 720 is about 4.17, which is cut to 2.4. The view is then 720 * 2.4 = 1728 pixels
    // wide, with a bar of 636 on each side.
    EXPECT_NEAR(camera.aspect(), 2.4f, 1e-3);
    w = camera.screenToWorldPoint({1500, 360, 0});
    EXPECT_NEAR(w.x, 0, 1e-3);
    // The right edge of the view lies half its width from the centre, 1500 + 864 = 2364, and not
    // at the window's edge.
    const engine::Vec3 back = camera.worldToScreenPoint({camera.halfWidth(), 0, 0});
    EXPECT_NEAR(back.x, 1500 + 0.5f * 720 * 2.4f, 1.0f);
}

TEST_F(SceneTest, SurvivorsCrossSceneLoads) {
    engine::Scenes::add("Next", [](engine::Scene& s) { s.createObject("fresh"); });
    auto& keeper = scene().createObject("InputHandler");
    // This flag alone decides which of the two objects lives through the load.
    keeper.dontDestroyOnLoad = true;
    keeper.addComponent<Recorder>("keep");
    scene().createObject("gone").addComponent<Recorder>("gone");
    step();
    engine::Application::loadScene("Next");
    step();
    EXPECT_EQ(scene().name(), "Next");
    EXPECT_NE(scene().findByName("InputHandler"), nullptr);
    EXPECT_NE(scene().findByName("fresh"), nullptr);
    EXPECT_EQ(scene().findByName("gone"), nullptr);
    EXPECT_EQ(count("gone.destroy"), 1);
    EXPECT_EQ(count("keep.destroy"), 0);
    // Counted after the load is over, so the test doesn't depend on how many updates the loading
    // frame gave the survivor.
    const int before = count("keep.update");
    step();
    EXPECT_EQ(count("keep.update"), before + 1);
}

TEST_F(SceneTest, ANewCameraKnowsTheScreenBeforeItsFirstFrame) {
    window_->nullRenderer().setOutputSize(1000, 1000);
    step();
    // Made between frames, as a scene's objects are: it already has the letterboxed view.
    auto& cam = scene().createObject("cam");
    auto& camera = cam.addComponent<engine::Camera>();
    // A square output is narrower than the camera allows, so the aspect is raised to 4 / 3. The
    // view is then 1000 / (4 / 3) = 750 high, and the remaining 250 is split into bars of 125
    // above and below, hence viewY.
    EXPECT_NEAR(camera.aspect(), 4.0f / 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(camera.viewY, 125);
}
