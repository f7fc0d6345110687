// What comes up the slope: the opening, the milestones, the pattern window,
// row sizes at each speed, coin offers, and the rolling snowball of a speed-up.

#include "tests/game/GameControllerTestScene.h"

#include "engine/Random.h"
#include "game/Tags.h"
#include "obstacles/BirdControl.h"
#include "obstacles/ObsticalBasic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using sessiontest::SessionScene;

namespace {

const char* const GROUND_TEMPLATES[] = {"ObSmallPF1", "ObSmallPF2", "ObSmallPF3", "ObBeaverPF", "ObBigPF1",
                                        "ObBigPF2",   "ObLooper1",  "ObSlider1",  "ObSlider2",  "CoinPF"};

// Stand-in obstacles named after their templates, so a test can tell what was made.
void registerObstacleStandIns() {
    for (const char* name : GROUND_TEMPLATES) {
        engine::Templates::add(name, [name](engine::Scene& s) -> engine::GameObject& {
            engine::GameObject& o = s.createObject(name);
            o.tag = std::string(name) == "CoinPF" ? "Coin" : "Obstical";
            o.addComponent<ObsticalBasic>().obsticalKind =
                std::string(name) == "CoinPF" ? ObsticalKind::Coin : ObsticalKind::Other;
            return o;
        });
    }
    engine::Templates::add("ObBird1", [](engine::Scene& s) -> engine::GameObject& {
        engine::GameObject& o = s.createObject("ObBird1");
        o.tag = tags::OBSTICAL;
        o.addComponent<BirdControl>();
        return o;
    });
    for (const char* name : {"BallObsticalPF", "warningPF"}) {
        engine::Templates::add(name, [name](engine::Scene& s) -> engine::GameObject& { return s.createObject(name); });
    }
}

// The speed levels of a run: 0.3 added in single precision from 1.5, at most 4.0.
std::vector<float> speedLevels() {
    std::vector<float> levels{1.5f};
    for (int i = 0; i < 9; ++i) {
        // The sum runs on from the previous level, so its rounding error is kept. The levels are
        // about 1.5, 1.8, 2.1 and so on to 3.9; the ninth step would reach 4.2 and is held at 4.0,
        // which makes ten levels in all.
        const float next = levels.back() + 0.3f;
        levels.push_back(next > 4.0f ? 4.0f : next);
    }
    return levels;
}

class Spawner : public SessionScene {
protected:
    void SetUp() override {
        SessionScene::SetUp();
        registerObstacleStandIns();
        engine::Random::seed(11);
        buildSession();
        startPlaying();
    }

    // Objects made so far, by name.
    std::map<std::string, int> made() const {
        std::map<std::string, int> out;
        for (const auto& o : engine_->scene().objects()) {
            if (!o->isDestroyed()) {
                ++out[o->name];
            }
        }
        return out;
    }
    std::vector<engine::GameObject*> named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (const auto& o : engine_->scene().objects()) {
            if (!o->isDestroyed() && o->name == name) {
                out.push_back(o.get());
            }
        }
        return out;
    }
    // Removes every obstacle made so far (without running a frame).
    void clearSlope() {
        for (const auto& o : engine_->scene().objects()) {
            if (o->tag == tags::OBSTICAL || o->tag == tags::COIN || o->name == "BallObsticalPF" || o->name == "warningPF") {
                engine_->scene().destroy(*o);
            }
        }
    }
    engine::Vec3 along(engine::Vec3 from, float d) const { return _gc->spawner.alongSlope(from, d); }
};

void expectAt(const engine::GameObject& o, engine::Vec3 p) {
    EXPECT_NEAR(o.transform().position().x, p.x, 1e-5f) << o.name;
    EXPECT_NEAR(o.transform().position().y, p.y, 1e-5f) << o.name;
}

}  // namespace

TEST_F(Spawner, OpensWithFirstTemplateRocksUntilTheFirstPointThenTreesUntilTwo) {
    for (int i = 0; i < 40; ++i) {
        _gc->spawner.createObstical();
    }
    EXPECT_EQ(made()["ObSmallPF1"], 40);
    for (const char* other : {"ObSmallPF2", "ObSmallPF3", "ObBeaverPF", "ObBigPF1", "ObBigPF2"}) {
        EXPECT_EQ(made()[other], 0) << other;
    }
    for (engine::GameObject* rock : named("ObSmallPF1")) {
        expectAt(*rock, _gc->_obStart);
    }
    clearSlope();

    GameController::setScore(1);
    for (int i = 0; i < 40; ++i) {
        _gc->spawner.createObstical();
    }
    auto counts = made();
    EXPECT_EQ(counts["ObBigPF1"] + counts["ObBigPF2"], 40);
    EXPECT_GT(counts["ObBigPF1"], 0);
    EXPECT_GT(counts["ObBigPF2"], 0);
    EXPECT_EQ(counts["ObSmallPF1"], 0);
}

TEST_F(Spawner, SmallTemplatesWidenWithTheFirstPoints) {
    // At score 1 the first two small templates, at 2 the first three, from 3 on all four.
    const std::map<int, std::set<std::string>> expected{
        {1, {"ObSmallPF1", "ObSmallPF2"}},
        {2, {"ObSmallPF1", "ObSmallPF2", "ObSmallPF3"}},
        {3, {"ObSmallPF1", "ObSmallPF2", "ObSmallPF3", "ObBeaverPF"}},
    };
    for (const auto& [score, templates] : expected) {
        GameController::setScore(score);
        std::set<std::string> seen;
        for (int i = 0; i < 200; ++i) {
            seen.insert(_gc->spawner.getSmallObstical());
        }
        EXPECT_EQ(seen, templates) << "score " << score;
    }
}

TEST_F(Spawner, MilestonesBringTheSnowmanOnElevensAndSlidersOnFives) {
    struct Case {
        int score;
        bool looper;
    };
    for (const Case c : {Case{11, true}, Case{22, true}, Case{55, true}, Case{110, true}, Case{5, false},
                         Case{10, false}, Case{15, false}, Case{50, false}}) {
        GameController::setScore(c.score);
        _gc->_obsticalCoolDown = 0;
        _gc->spawner.createObstical();
        auto counts = made();
        if (c.looper) {
            ASSERT_EQ(named("ObLooper1").size(), 1u) << c.score;
            const auto* ob = named("ObLooper1").front()->getComponent<ObsticalBasic>();
            EXPECT_EQ(ob->getLoops(), 2);
            EXPECT_TRUE(ob->isLooping());
            EXPECT_FLOAT_EQ(_gc->_obsticalCoolDown, 4.2f);
            EXPECT_EQ(counts["ObSlider1"] + counts["ObSlider2"], 0) << c.score;
        } else {
            EXPECT_EQ(counts["ObLooper1"], 0) << c.score;
            const auto sliders = named(counts["ObSlider1"] == 1 ? "ObSlider1" : "ObSlider2");
            ASSERT_EQ(counts["ObSlider1"] + counts["ObSlider2"], 1) << c.score;
            const auto* ob = sliders.front()->getComponent<ObsticalBasic>();
            EXPECT_TRUE(ob->isSliding());
            EXPECT_FLOAT_EQ(ob->slideSpeed(), _gc->speed - 0.5f);
            expectAt(*sliders.front(), _gc->_altObStart);
            EXPECT_FLOAT_EQ(_gc->_obsticalCoolDown, 1);
            EXPECT_LE(counts["ObBird1"], 1);
        }
        clearSlope();
    }
}

TEST_F(Spawner, ThePatternIndexNeverRepeatsAndStaysInItsWindow) {
    GameController::setScore(3);
    for (int jumped : {0, 2, 4, 6}) {
        _gc->numBallsJumped = jumped;
        const int base = 2 * jumped;
        std::set<int> seen;
        int last = _gc->_lastRI;
        for (int i = 0; i < 300; ++i) {
            _gc->spawner.createObstical();
            const int r = _gc->_lastRI;
            EXPECT_NE(r, last) << "draw " << i << " with " << jumped << " jumped";
            EXPECT_GE(r, base);
            EXPECT_LE(r, base + 5);
            seen.insert(r);
            last = r;
            clearSlope();
        }
        // Every index of the window comes up, the one above it as the replacement of a repeat.
        EXPECT_EQ(seen.size(), 6u) << jumped;
    }
}

TEST_F(Spawner, RowSizesFollowTheSpeedLevels) {
    const std::vector<float> levels = speedLevels();
    ASSERT_EQ(levels.size(), 10u);
    // round(2 s), round(1.5 s), round(1.2 s), round(1.15 s) at 1.5, 1.8, ... 3.9, 4.0.
    const int twice[] = {3, 4, 4, 5, 5, 6, 7, 7, 8, 8};
    const int oneAndAHalf[] = {2, 3, 3, 4, 4, 4, 5, 5, 6, 6};
    const int onePointTwo[] = {2, 2, 3, 3, 3, 4, 4, 4, 5, 5};
    const int onePointOneFive[] = {2, 2, 2, 3, 3, 3, 4, 4, 4, 5};
    for (std::size_t k = 0; k < levels.size(); ++k) {
        _gc->speed = levels[k];
        EXPECT_EQ(_gc->spawner.rowSize(2), twice[k]) << "speed " << levels[k];
        EXPECT_EQ(_gc->spawner.rowSize(1.5f), oneAndAHalf[k]) << "speed " << levels[k];
        EXPECT_EQ(_gc->spawner.rowSize(1.2f), onePointTwo[k]) << "speed " << levels[k];
        EXPECT_EQ(_gc->spawner.rowSize(1.15f), onePointOneFive[k]) << "speed " << levels[k];
    }
}

TEST_F(Spawner, RowsLieAlongTheSlopeAndLengthenTheWait) {
    GameController::setScore(3);
    _gc->speed = 2.4f;
    const int n = _gc->spawner.rowSize(2);
    ASSERT_EQ(n, 5);
    _gc->_obsticalCoolDown = 0;
    _gc->spawner.createLineOfTrees(n);
    EXPECT_FLOAT_EQ(_gc->_obsticalCoolDown, 0.75f * 5);
    std::vector<engine::GameObject*> trees = named("ObBigPF1");
    for (engine::GameObject* t : named("ObBigPF2")) {
        trees.push_back(t);
    }
    ASSERT_EQ(trees.size(), 5u);
    // One tree every (speed + 0.4) units back down the slope.
    std::set<int> steps;
    for (engine::GameObject* t : trees) {
        const engine::Vec3 p = t->transform().position();
        const float d = _gc->_obStart.x - p.x;
        steps.insert(static_cast<int>(std::lround(d / (2.4f + 0.4f))));
        EXPECT_NEAR(p.y, _gc->_obStart.y - d * _gc->slopeRatio, 1e-5f);
    }
    EXPECT_EQ(steps, (std::set<int>{0, 1, 2, 3, 4}));
    clearSlope();

    // The coins of a tree row: one fewer than the trees, each a unit behind its tree.
    _gc->_obsticalCoolDown = 0;
    _gc->spawner.createLineOfCoinsInTrees(n - 1);
    EXPECT_EQ(named("CoinPF").size(), 4u);
    EXPECT_FLOAT_EQ(_gc->_obsticalCoolDown, 0.5f * 4);
    EXPECT_FALSE(_gc->_coinAvail);
    clearSlope();

    // A size that rounds to 0 makes nothing.
    _gc->spawner.createGroupOfRocks(0);
    _gc->spawner.createMixedLine(0);
    EXPECT_TRUE(named("ObSmallPF1").empty());
}

TEST_F(Spawner, CoinOffersAreCappedAtEightSecondsWithoutOne) {
    GameController::setScore(3);
    int offers = 0;
    int refusals = 0;
    for (int i = 0; i < 400; ++i) {
        _gc->_coinAvail = false;
        _gc->_coinFreq = 1000;
        _gc->spawner.createObstical();
        // Either an offer was made (the count starts again) or the count was capped at 8.
        if (_gc->_coinFreq == 0) {
            ++offers;
        } else {
            EXPECT_FLOAT_EQ(_gc->_coinFreq, 8);
            EXPECT_FALSE(_gc->_coinAvail);
            ++refusals;
        }
        clearSlope();
    }
    // Draws 8, 9 and 10 always fail: about 30 % of the time there is no offer.
    EXPECT_GT(refusals, 400 * 0.2);
    EXPECT_LT(refusals, 400 * 0.4);
    EXPECT_EQ(offers + refusals, 400);

    // Within the first second of play there is never an offer.
    for (int i = 0; i < 100; ++i) {
        _gc->_coinAvail = false;
        _gc->_coinFreq = 0.9f;
        _gc->spawner.createObstical();
        EXPECT_FLOAT_EQ(_gc->_coinFreq, 0.9f);
        clearSlope();
    }
}

TEST_F(Spawner, ASpeedUpSendsTheRollingSnowballWithFourCoinsInsteadOfAPattern) {
    GameController::setScore(12);
    _gc->_changeSpeed = true;
    _gc->_obsticalCoolDown = 0;
    const int lastRI = _gc->_lastRI;
    _gc->spawner.createObstical();
    EXPECT_FALSE(_gc->_changeSpeed);
    ASSERT_EQ(named("BallObsticalPF").size(), 1u);
    expectAt(*named("BallObsticalPF").front(), along(_gc->_obStart, 2));
    EXPECT_EQ(named("warningPF").size(), 1u);
    const auto coins = named("CoinPF");
    ASSERT_EQ(coins.size(), 4u);
    for (std::size_t i = 0; i < coins.size(); ++i) {
        expectAt(*coins[i], along(_gc->_obStart, 4 + 0.4f * static_cast<float>(i)));
    }
    EXPECT_EQ(_gc->_coinPitch, 1);
    EXPECT_FLOAT_EQ(_gc->_obsticalCoolDown, 3);
    EXPECT_EQ(_gc->_lastRI, lastRI);  // no pattern drawn on that spawn
    const auto counts = made();
    EXPECT_EQ(counts.count("ObSmallPF1") + counts.count("ObBigPF1") + counts.count("ObBigPF2"), 0u);
}

TEST_F(Spawner, WithTheBearGoneTheSpeedUpIsDroppedAndAPatternComes) {
    GameController::setScore(12);
    _gc->_changeSpeed = true;
    engine_->scene().destroy(*_gc->_player.get());
    _gc->spawner.createObstical();
    EXPECT_FALSE(_gc->_changeSpeed);
    EXPECT_TRUE(named("BallObsticalPF").empty());
}

TEST_F(Spawner, PushedBackBirdsComeLessFarBackTheMoreSnowballsJumped) {
    _gc->numBallsJumped = 4;
    _gc->speed = 1.5f;
    _gc->spawner.createBird(true, true, false);
    const auto birds = named("ObBird1");
    ASSERT_EQ(birds.size(), 1u);
    expectAt(*birds.front(), {_gc->_birdStart.x - 1, _gc->_birdStart.y + 0.5f, 0});
}

TEST_F(Spawner, EverySpawnIsTraced) {
    GameController::setScore(3);
    _gc->speed = 1.5f;
    _gc->spawner.createLineOfRocks(3);
    const auto lines = traceLines("spawn");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"template\":\"ObSmallPF"), std::string::npos);
    EXPECT_NE(lines[0].find("\"x\":" + engine::Trace::formatFloat(_gc->_obStart.x)), std::string::npos);
    EXPECT_NE(lines[0].find("\"y\":" + engine::Trace::formatFloat(_gc->_obStart.y)), std::string::npos);
}
