// The built-in player: the jump it looks ahead with is the bear's own, it
// starts a run from the title with a tap, it gets the bear over what the ball
// carries to the top, and it plays whole games.

#include "autoplay/Autoplayer.h"
#include "engine/Collider2D.h"
#include "engine/Sprite.h"
#include "obstacles/BallObsticalControl.h"
#include "obstacles/ObsticalBasic.h"
#include "tests/game/PlayerTestScene.h"
#include "tests/game/TitleTestScene.h"

#include "content/Content.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "game/Tags.h"
#include "ui/MenuControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// The jump model against the real bear, one fixed step per frame.

class AutoplayJumpModel : public playertest::PlayerScene {
protected:
    // The bear's height after each fixed step of a jump, pressing again `doubleAfter` steps later.
    std::vector<float> realJump(int doubleAfter) {
        makeBallAndBear();
        engine_->stepFrame(0.02f);
        std::vector<float> ys;
        InputHandler::touchDown = true;
        engine_->stepFrame(0.02f);  // read by the bear; the next step jumps
        InputHandler::touchDown = false;
        for (int i = 0; i < 200; ++i) {
            if (i + 1 == doubleAfter) {
                InputHandler::touchDown = true;
            } else if (i == doubleAfter + 1) {
                InputHandler::touchDown = false;
            }
            engine_->stepFrame(0.02f);
            ys.push_back(bear->transform().position().y);
            if (pc->onGround()) {
                break;
            }
        }
        return ys;
    }
};

TEST_F(AutoplayJumpModel, StepsAsTheBearDoes) {
    for (const int doubleAfter : {-1, 6, 14, 25}) {
        SCOPED_TRACE(doubleAfter);
        const std::vector<float> real = realJump(doubleAfter);
        BearMotion b;
        b.y = pc->groundY();
        std::vector<float> model;
        for (std::size_t i = 0; i < real.size(); ++i) {
            b.step(i == 0 || static_cast<int>(i) == doubleAfter, pc->groundY(), 0.02f, pc->jumpTuning());
            model.push_back(b.y);
        }
        ASSERT_EQ(model.size(), real.size());
        for (std::size_t i = 0; i < real.size(); ++i) {
            EXPECT_NEAR(model[i], real[i], 1e-5f) << "step " << i;
        }
        EXPECT_TRUE(b.onGround) << "both land on the same step";
        scene().destroy(*bear.get());
        scene().destroy(*ball.get());
        step();
    }
}

// How long each jump keeps the bear clear, in steps of 0.02 s: a double jump at
// the top of the first more than doubles the time above a rock's height.
TEST(AutoplayJumpTiming, DoubleJumpKeepsTheBearUpLonger) {
    const int single = Autoplayer::stepsAbove(0.1f);
    const int doubled = Autoplayer::stepsAbove(0.1f, 12);
    EXPECT_GT(single, 15);
    EXPECT_LT(single, 40);
    EXPECT_GT(doubled, single + 15);
    EXPECT_GT(Autoplayer::stepsAbove(0.0f), Autoplayer::stepsAbove(0.3f)) << "higher means a shorter time above";
}

// ---------------------------------------------------------------------------
// The real game with the autoplayer at the controls.

class Autoplay : public titletest::GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        ensureRockTemplate();
    }

    // The game's own first rock when the obstacles are registered, else one made here the same way.
    static void ensureRockTemplate() {
        if (engine::Templates::has("ObSmallPF1")) {
            return;
        }
        engine::Templates::add("ObSmallPF1", [](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& rock = s.createObject("Rock1");
            rock.tag = tags::OBSTICAL;
            auto& sr = rock.addComponent<engine::SpriteRenderer>();
            sr.sprite = playertest::boxSprite(0.3f, 0.22f, "rock");
            rock.addComponent<engine::BoxCollider2D>().size = {0.3f, 0.22f};
            rock.addComponent<ObsticalBasic>().obsticalKind = ObsticalKind::Rock;
            return rock;
        });
    }

    void install() {
        _player = std::make_shared<Autoplayer>(*engine_);
        std::shared_ptr<Autoplayer> p = _player;
        engine_->setInputHook([p](std::vector<engine::platform::InputEvent>& out) { p->frame(out); });
    }

    template <class Pred>
    bool stepUntil(Pred done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            step();
        }
        return done();
    }

    PlayerControl* bear() {
        engine::GameObject* go = scene().findWithTag(tags::PLAYER);
        return go != nullptr ? go->getComponent<PlayerControl>() : nullptr;
    }

    std::shared_ptr<Autoplayer> _player;
};

TEST_F(Autoplay, StartsARunFromTheTitle) {
    install();
    ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
    ASSERT_TRUE(stepUntil([&] { return gc() != nullptr && gc()->state == GameController::IN_GAME; }, 900));
    EXPECT_GE(_player->titleTaps(), 1);
    EXPECT_EQ(title(), nullptr) << "the title has gone";
    ASSERT_NE(bear(), nullptr);
    EXPECT_FALSE(bear()->isDead);
}

// One rock placed on the slope with nothing else coming: without the
// autoplayer it catches the bear; with it the bear jumps and the rock scores.
TEST_F(Autoplay, JumpsOverASingleRock) {
    for (const bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay ? "autoplay" : "nobody at the controls");
        TearDown();
        SetUp();
        install();
        ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
        ASSERT_TRUE(stepUntil([&] { return gc() != nullptr && gc()->state == GameController::IN_GAME; }, 900));
        if (!autoplay) {
            engine_->setInputHook({});
        }
        GameController& controller = *gc();
        controller._obsticalCoolDown = 1e6f;  // only our rock comes
        step(10);
        engine::GameObject* rock = scene().instantiate("ObSmallPF1", controller._obStart);
        ASSERT_NE(rock, nullptr);
        engine::Ref<engine::GameObject> ref = rock;
        ASSERT_TRUE(stepUntil([&] { return !ref || ref->getComponent<ObsticalBasic>()->exiting || bear() == nullptr ||
                                           bear()->isDead; },
                              900));
        if (autoplay) {
            ASSERT_NE(bear(), nullptr);
            EXPECT_FALSE(bear()->isDead);
            EXPECT_EQ(GameController::score(), 1) << "carried over the top: one point";
            EXPECT_GE(_player->jumpPresses(), 1);
            EXPECT_LE(_player->jumpPresses(), 2) << "one jump (perhaps a double) for one rock";
        } else {
            EXPECT_TRUE(bear() == nullptr || bear()->isDead);
            EXPECT_EQ(GameController::score(), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Long headless runs: the whole game, played by the autoplayer from launch.

class AutoplayLongRun : public Autoplay {
protected:
    struct Outcome {
        std::string trace;
        std::set<std::string> kinds;  // first four letters of everything that came up the slope
        int bestScore = 0;
        int gameOvers = 0;
        int runs = 0;            // runs that got to play
        int mostBallsJumped = 0;  // rolling snowballs survived in one run
        int coins = 0;            // coins picked up, over all runs
        float topSpeed = 0;
        bool menuWasReady = false;
    };

    Outcome play(long frames, unsigned long long seed) {
        TearDown();
        SetUp();
        _prefs.deleteAll();  // a first launch on this device, every time
        content::resetLaunchState();
        const std::string path = ::testing::TempDir() + "/autoplay_long_run-" + std::to_string(::getpid()) + ".jsonl";
        engine::Trace::open(path);
        engine::Random::seed(seed);
        install();
        Outcome o;
        EXPECT_TRUE(engine_->loadScene(content::FIRST_SCENE));
        std::optional<GameController::State> lastState;
        int lastCoins = 0;
        for (long i = 0; i < frames; ++i) {
            step();
            GameController* controller = gc();
            if (controller == nullptr) {
                continue;
            }
            if (controller->state != lastState) {
                if (controller->state == GameController::IN_GAME) {
                    ++o.runs;
                } else if (controller->state == GameController::GAME_OVER && lastState == GameController::IN_GAME) {
                    ++o.gameOvers;
                }
                lastState = controller->state;
            }
            if (GameController::coins() > lastCoins) {
                o.coins += GameController::coins() - lastCoins;
            }
            lastCoins = GameController::coins();
            o.bestScore = std::max(o.bestScore, GameController::score());
            o.mostBallsJumped = std::max(o.mostBallsJumped, controller->numBallsJumped);
            o.topSpeed = std::max(o.topSpeed, controller->speed);
            for (const auto& object : scene().objects()) {
                if (object->isDestroyed()) {
                    continue;
                }
                if (object->tag == tags::OBSTICAL || object->tag == tags::COIN) {
                    o.kinds.insert(object->name.substr(0, 4));
                } else if (object->getComponent<BallObsticalControl>() != nullptr) {
                    o.kinds.insert("Ball");
                }
            }
            if (engine::GameObject* menu = scene().findWithTag(tags::MENU)) {
                const MenuControl* mc = menu->getComponent<MenuControl>();
                o.menuWasReady = o.menuWasReady || (mc != nullptr && mc->isReady);
            }
        }
        engine::Trace::close();
        std::ifstream in(path);
        o.trace.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return o;
    }

    static int countEvents(const std::string& trace, const std::string& event) {
        const std::string key = "\"event\":\"" + event + "\"";
        int n = 0;
        for (std::size_t at = trace.find(key); at != std::string::npos; at = trace.find(key, at + 1)) {
            ++n;
        }
        return n;
    }
};

// How far the top of a tree's trigger, carried to the top of the ball, is above
// the highest the bear's feet can get (positive: no jump clears it).
float treeOutOfReach(titletest::GameScene& game, engine::Scene& s) {
    GameController* gc = GameController::find(s);
    engine::GameObject* ball = s.findWithTag(tags::BALL);
    engine::GameObject* bearObject = s.findWithTag(tags::PLAYER);
    auto* bearBox = bearObject->getComponent<engine::BoxCollider2D>();
    engine::Vec2 c, h, ax, ay;
    bearBox->worldBox(c, h, ax, ay);
    const PlayerControl* pc = bearObject->getComponent<PlayerControl>();
    const float feet =
        pc->groundY() + (c.y - bearObject->transform().position().y) - h.y + Autoplayer::bestRise(pc->jumpTuning());
    float worst = -1;
    for (const char* name : {"ObBigPF1", "ObBigPF2"}) {
        engine::GameObject* tree = s.instantiate(name, gc->_obStart);
        auto* box = tree->getComponent<engine::BoxCollider2D>();
        const float ride = tree->getComponent<ObsticalBasic>()->rideRadius();
        // At the top a tree is turned by 180 degrees.
        const float top = ball->transform().position().y + ride -
                          box->offset.y * tree->transform().lossyScale().y +
                          std::fabs(box->size.y * tree->transform().lossyScale().y) * 0.5f;
        worst = std::max(worst, top - feet);
        s.destroy(*tree);
    }
    (void)game;
    return worst;
}

// Ten minutes of play with seed 3, as `--headless --autoplay --seed 3 --frames 36000` runs it.
TEST_F(AutoplayLongRun, PlaysTheWholeGameWithSeed3) {
    {
        // Every run reaches the opening's tree: it must be possible to jump it.
        install();
        ASSERT_TRUE(engine_->loadScene(content::FIRST_SCENE));
        ASSERT_TRUE(stepUntil([&] { return gc() != nullptr && gc()->state == GameController::IN_GAME; }, 900));
        const float outOfReach = treeOutOfReach(*this, scene());
        ASSERT_LE(outOfReach, 0) << "the trees' triggers reach " << outOfReach
                                 << " above the best double jump at the top of the ball, so no run gets past the "
                                    "opening's tree (score 2); see the note on tree triggers in the obstacle templates";
    }
    const Outcome o = play(36000, 3);
    EXPECT_GE(o.runs, 1);
    EXPECT_GE(o.gameOvers, 1);
    EXPECT_GE(o.bestScore, 30) << "a run passes score 30";
    EXPECT_GE(o.mostBallsJumped, 2) << "a run survives two rolling snowballs";
    EXPECT_GE(o.topSpeed, 2.4f - 1e-4f) << "speed-ups up to 2.4 at least";
    EXPECT_GT(o.coins, 0);
    EXPECT_GT(countEvents(o.trace, "spawn"), 50);
    EXPECT_GT(countEvents(o.trace, "score"), 30);
    for (const char* kind : {"Rock", "Tree", "Moos", "Peng", "Beav", "Snow", "Bird", "Coin", "Ball"}) {
        EXPECT_EQ(o.kinds.count(kind), 1u) << kind << " came up the slope";
    }
    if (o.menuWasReady) {
        EXPECT_GE(o.runs, 2) << "play on the ready game-over menu starts the next run";
        EXPECT_GE(o.gameOvers, 2);
    }
}

// The same seed gives the same run, event for event.
TEST_F(AutoplayLongRun, SameSeedSameTrace) {
    const Outcome first = play(9000, 3);
    const Outcome second = play(9000, 3);
    EXPECT_GT(countEvents(first.trace, "spawn"), 10);
    // The first line that differs, rather than two whole traces.
    std::size_t at = 0;
    while (at < first.trace.size() && at < second.trace.size() && first.trace[at] == second.trace[at]) {
        ++at;
    }
    const std::size_t from = first.trace.rfind('\n', at) == std::string::npos ? 0 : first.trace.rfind('\n', at) + 1;
    EXPECT_EQ(first.trace.size(), second.trace.size());
    EXPECT_EQ(first.trace.substr(from, first.trace.find('\n', at) - from),
              second.trace.substr(from, second.trace.find('\n', at) - from));
    const Outcome other = play(9000, 4);
    EXPECT_NE(first.trace, other.trace) << "and another seed another";
}

}  // namespace
