#include "tests/game/GameControllerTestScene.h"

#include "audio/SoundManager.h"
#include "engine/Audio.h"
#include "scores/ScoreCipher.h"
#include "engine/Time.h"
#include "game/Tags.h"
#include "progress/SaveData.h"
#include "services/AdsManager.h"
#include "engine/Trace.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

using sessiontest::SessionScene;

namespace {

// The speed levels of a run: 0.3 added in single precision from 1.5, at most 4.0.
std::vector<float> speedLevels() {
    // Gives ten levels: 1.5, 1.8, 2.1, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9 and then 4.0, because 4.2 is
    // over the cap. The sum is built by repeated float addition, not as 1.5 + 0.3 * k, so that it
    // rounds the way step-by-step addition does and can be compared with exact equality.
    std::vector<float> levels{1.5f};
    for (int i = 0; i < 9; ++i) {
        const float next = levels.back() + 0.3f;
        levels.push_back(next > 4.0f ? 4.0f : next);
    }
    return levels;
}

// Base for the suites below. Its helpers repeat single events, since a landing is one speedUp call
// and points arrive one by one; adding ten points at once would skip the scores in between, where
// thresholds are crossed.
class GameControllerRun : public SessionScene {
protected:
    void land(int times) {
        for (int i = 0; i < times; ++i) {
            _gc->speedUp();
        }
    }
    void scorePoints(int n) {
        for (int i = 0; i < n; ++i) {
            _gc->addToScore(1);
        }
    }
};

// The score condition is tested when a landing is counted, not when a point arrives. After 9
// points and 200 landings nothing is due, the tenth point alone changes nothing, and landing 201
// sets _changeSpeed and clears _speedUpAvail.
TEST_F(GameControllerRun, NoSpeedUpWhileScoreIsBelowTenWhateverTheLandings) {
    buildSession();
    startPlaying();
    scorePoints(9);
    land(200);
    EXPECT_FALSE(_gc->_changeSpeed);
    // Past the limit already: the first landing after the score reaches 10 makes it due.
    scorePoints(1);
    EXPECT_FALSE(_gc->_changeSpeed);
    land(1);
    EXPECT_TRUE(_gc->_changeSpeed);
    EXPECT_FALSE(_gc->_speedUpAvail);
}

// The count has to pass a limit that grows by ten after each speed-up: 11 landings pass 10, 21
// pass 20, and so on. The score is brought to 10 first, or no landing would make a speed-up due.
TEST_F(GameControllerRun, SpeedUpsNeedTheEleventhThenTwentyOneThenThirtyOneMoreLandings) {
    buildSession();
    startPlaying();
    scorePoints(10);
    for (int needed : {11, 21, 31, 41}) {
        land(needed - 1);
        EXPECT_FALSE(_gc->_changeSpeed) << "one landing short of " << needed;
        land(1);
        ASSERT_TRUE(_gc->_changeSpeed) << "landing " << needed;
        // A pending speed-up stops the count.
        land(5);
        // Five more landings were made, yet the count still reads exactly the number that made the
        // speed-up due. It starts again from 0 only in applyAccel, so landings made while one is
        // pending do not shorten the next wait.
        EXPECT_EQ(_gc->_accel, needed);
        _gc->_changeSpeed = false;  // the spawner takes it and sends the snowball
        _gc->applyAccel();
        EXPECT_EQ(_gc->_accel, 0);
        EXPECT_TRUE(_gc->_speedUpAvail);
    }
}

// Nine speed-ups walk from 1.5 to 4.0, and a tenth must leave the speed there. The comparisons are
// exact on purpose: a different order of additions or a double in between could change the last
// bit.
TEST_F(GameControllerRun, SpeedClimbsInSinglePrecisionStepsAndStopsAtFour) {
    buildSession();
    startPlaying();
    const std::vector<float> levels = speedLevels();
    EXPECT_EQ(_gc->speed, levels[0]);
    for (std::size_t k = 1; k < levels.size(); ++k) {
        _gc->applyAccel();
        EXPECT_EQ(_gc->speed, levels[k]) << "speed-up " << k;
    }
    _gc->applyAccel();
    EXPECT_EQ(_gc->speed, 4.0f);
    const std::vector<std::string> speeds = traceLines("speed");
    ASSERT_FALSE(speeds.empty());
    EXPECT_NE(speeds.back().find("\"speed\":4"), std::string::npos) << speeds.back();
    EXPECT_NE(speeds.front().find("\"speed\":1.5"), std::string::npos) << speeds.front();
    bool sawFirstLevel = false;
    for (const std::string& line : speeds) {
        // The closing brace is part of the search, so the number must be written as 1.8 and end
        // there. A longer form such as 1.80000001 would not match.
        sawFirstLevel = sawFirstLevel || line.find("\"speed\":1.8}") != std::string::npos;
    }
    EXPECT_TRUE(sawFirstLevel);
}

// Speed-ups to apply before play, and whether the gap between obstacles should then shrink. The
// counts 0, 1, 2 and 9 give speeds 1.5, 1.8, 2.1 and 4.0, so the middle pair lies on either side
// of the limit of 2.
struct GapCase {
    int speedUps;
    bool shrinks;
};

class GameControllerGap : public GameControllerRun, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GameControllerGap, GapShrinksOnlyAboveTwo) {
    buildSession();
    startPlaying();
    for (int i = 0; i < GetParam().speedUps; ++i) {
        _gc->applyAccel();
    }
    // At 60 frames a second, 185 frames are about 3.08 s. That is enough for one shrink of 0.02,
    // from 2.5 to 2.48, and too short for a second.
    step(185);  // a little over 3 s of play
    EXPECT_FLOAT_EQ(_gc->_obsticalGap, GetParam().shrinks ? 2.48f : 2.5f) << "speed " << _gc->speed;
}

INSTANTIATE_TEST_SUITE_P(SpeedLevels, GameControllerGap,
                         ::testing::Values(GapCase{0, false}, GapCase{1, false}, GapCase{2, true},
                                           GapCase{9, true}));

// The speed is written directly because the normal levels jump from 1.8 to 2.1 and never land on
// 2.0. It shows that the comparison is strict: the gap shrinks above 2, not at 2.
TEST_F(GameControllerRun, GapExactlyAtTwoSpeedDoesNotShrinkAndTheGapNeverGoesBelowTwo) {
    buildSession();
    startPlaying();
    _gc->speed = 2.0f;
    step(185);
    EXPECT_EQ(_gc->_obsticalGap, 2.5f);
    _gc->speed = 4.0f;
    // From 2.5 down to 2.0 takes 25 shrinks of 0.02, one each 3 s, hence 75 s. The remaining 15 s
    // would carry the gap below 2.0 if nothing held it, and the exact comparison also rules out a
    // rounding remainder.
    step(60 * 90);  // 90 s: more than the 75 s the gap takes to reach its floor
    EXPECT_EQ(_gc->_obsticalGap, 2.0f);
}

TEST_F(GameControllerRun, SpeedCoastsDownAfterGameOverAndSettlesOnZero) {
    buildSession();
    startPlaying();
    // A small start value makes the whole coast fit in a few frames: 0.035, 0.025, 0.015, 0.005,
    // -0.005, then 0. The subtraction runs while the speed is above 0, so it can overshoot once
    // before the next frame sets it to 0.
    _gc->speed = 0.035f;
    _gc->gameOver();
    float last = _gc->speed;
    bool wentNegative = false;
    for (int frame = 0; frame < 10; ++frame) {
        step();
        if (last > 0) {
            EXPECT_FLOAT_EQ(last - _gc->speed, 0.01f) << "frame " << frame;
        } else {
            // A value that dipped below 0 is set to exactly 0 on the next frame.
            EXPECT_EQ(_gc->speed, 0.0f) << "frame " << frame;
        }
        wentNegative = wentNegative || _gc->speed < 0;
        last = _gc->speed;
    }
    EXPECT_TRUE(wentNegative) << "0.035 - 4 * 0.01 dips below 0 once";
    EXPECT_EQ(_gc->speed, 0.0f);
}

// One finished run: the best stored beforehand, the points scored, and whether that best should be
// replaced and the pop-up shown. The two flags differ when the stored best is 0, since a first run
// is saved without being announced.
struct BestCase {
    int storedBest;
    int runScore;
    bool saved;
    bool popUp;
};

class GameControllerBest : public GameControllerRun, public ::testing::WithParamInterface<BestCase> {};

TEST_P(GameControllerBest, BestIsSavedOnlyWhenBeatenAndAnnouncedOnlyOverAStoredBest) {
    const BestCase c = GetParam();
    SaveData::saveHighScore(c.storedBest);
    buildSession();
    startPlaying();
    scorePoints(c.runScore);
    EXPECT_EQ(countNamed("NewBestPopUp"), c.popUp ? 1 : 0);
    _gc->gameOver();

    EXPECT_EQ(SaveData::getHighScore(), c.saved ? c.runScore : c.storedBest);
    EXPECT_EQ(GameController::scoreHigh(), c.saved ? c.runScore : c.storedBest);
    const auto& calls = Achievements::calls;
    const bool reported = std::find(calls.begin(), calls.end(), "scoreHandler " + std::to_string(c.runScore)) != calls.end();
    const bool grindSaved = std::find(calls.begin(), calls.end(), "saveGrindNumbers") != calls.end();
    EXPECT_EQ(reported, c.saved);
    EXPECT_EQ(grindSaved, c.saved);
    // Every run goes to the leaderboard, beaten or not.
    std::vector<std::string> submissions;
    for (const auto& r : GameServices::requests) {
        if (r.rfind("SubmitScore", 0) == 0) {
            submissions.push_back(r);
        }
    }
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0], "SubmitScore " + GameSettings::GOOGLE_LEADERBOARD + " " + std::to_string(c.runScore));
    const auto over = traceLines("gameOver");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NE(over[0].find("\"score\":" + std::to_string(c.runScore) + ",\"best\":" +
                           std::to_string(GameController::scoreHigh())),
              std::string::npos)
        << over[0];
}

INSTANTIATE_TEST_SUITE_P(Runs, GameControllerBest,
                         ::testing::Values(BestCase{0, 40, true, false},    // first run ever: no pop-up
                                           BestCase{10, 10, false, false},  // equal is not beaten
                                           BestCase{10, 11, true, true},    // one more is
                                           BestCase{1, 5, true, true}));

// With 3 stored, the fourth point brings the pop-up. The six points after it also exceed the
// stored best and must not bring another.
TEST_F(GameControllerRun, PopUpComesOncePerRun) {
    SaveData::saveHighScore(3);
    buildSession();
    startPlaying();
    scorePoints(10);
    EXPECT_EQ(countNamed("NewBestPopUp"), 1);
}

TEST_F(GameControllerRun, ScoreCountsOnlyInPlayAndEachPointIsTraced) {
    buildSession();
    _gc->addToScore(1);  // title screen
    EXPECT_EQ(GameController::score(), 0);
    startPlaying();
    scorePoints(3);
    EXPECT_EQ(GameController::score(), 3);
    _gc->gameOver();
    _gc->addToScore(1);
    EXPECT_EQ(GameController::score(), 3);
    const auto scores = traceLines("score");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_NE(scores[2].find("\"score\":3"), std::string::npos);
}

TEST_F(GameControllerRun, EveryStateChangeIsTracedWithItsName) {
    buildSession();
    startPlaying();
    _gc->gameOver();
    _gc->gameOver();  // ignored: already over
    _gc->showShop();
    _gc->hideShop();
    _gc->state = GameController::CREDITS;  // a peer writing the field directly
    // A field written directly makes no call that could trace it. The controller notices the new
    // state on its next frame, so without this step CREDITS would be missing from the list.
    step();
    std::vector<std::string> names;
    for (const std::string& line : traceLines("state")) {
        // The key is 9 characters long, which is where the 9 below comes from: it skips to the
        // first letter of the name. The event's own value is also "state", but no colon follows
        // it, so the search passes over it.
        const auto at = line.find("\"state\":\"");
        ASSERT_NE(at, std::string::npos);
        names.push_back(line.substr(at + 9, line.find('"', at + 9) - at - 9));
    }
    const std::vector<std::string> expected{"START_MENU", "ROLL_IN", "IN_GAME", "GAME_OVER",
                                            "SHOP",       "GAME_OVER", "CREDITS"};
    EXPECT_EQ(names, expected);
}

// Pausing works through the time scale: at 0 the frames still run but no game time passes, so both
// timers must be exactly equal after 120 frames. The steps before and after show that the
// cool-down does move when time runs.
TEST_F(GameControllerRun, PauseFreezesTimeAndTheRunsTimers) {
    buildSession();
    startPlaying();
    step(10);
    _gc->pauseToggle();
    EXPECT_TRUE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(countNamed("PauseMenu"), 1);
    const float coolDown = _gc->_obsticalCoolDown;
    const float timer = _gc->_timer;
    step(120);
    EXPECT_EQ(_gc->_obsticalCoolDown, coolDown);
    EXPECT_EQ(_gc->_timer, timer);
    _gc->pauseToggle();
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    step(10);
    EXPECT_LT(_gc->_obsticalCoolDown, coolDown);
}

TEST_F(GameControllerRun, EscapePausesAndResumesAPlayedRun) {
    buildSession();
    startPlaying();
    pressKey("escape");
    EXPECT_TRUE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // pressKey leaves the key's release waiting for the next frame. This step delivers it, so that
    // the second escape arrives as a new press.
    step();
    pressKey("escape");
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameControllerRun, LosingTheWindowMidRunPausesItAsTheCogDoes) {
    buildSession();
    startPlaying();
    engine::platform::InputEvent lost;
    lost.type = engine::platform::InputEvent::Type::FocusLost;
    window_->post(lost);
    // The posted event is handled during a frame, so the pause can be seen only after a step.
    step();
    EXPECT_TRUE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // Coming back does not resume by itself: the player presses continue.
    engine::platform::InputEvent gained;
    gained.type = engine::platform::InputEvent::Type::FocusGained;
    window_->post(gained);
    step(3);
    EXPECT_TRUE(_gc->isPaused);
}

TEST_F(GameControllerRun, LosingTheWindowOnTheTitleChangesNothing) {
    buildSession();
    engine::platform::InputEvent lost;
    lost.type = engine::platform::InputEvent::Type::FocusLost;
    window_->post(lost);
    step(2);
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(_gc->state, GameController::START_MENU);
    engine::platform::InputEvent gained;
    gained.type = engine::platform::InputEvent::Type::FocusGained;
    window_->post(gained);
    step();
}

TEST_F(GameControllerRun, EscapeDoesNothingWhileRollingIn) {
    buildSession();
    _gc->state = GameController::ROLL_IN;
    _gc->_prevState = GameController::START_MENU;
    pressKey("escape");
    step();
    EXPECT_EQ(_gc->state, GameController::ROLL_IN);
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(ZentavoUtils::exitConfirmRequests, 0);
}

// The "!" put up for the first obstacles of a run goes with that run: a retry
// from the pause panel rolls in with no warning left over.
TEST_F(GameControllerRun, ARetryRollsInWithoutTheEndedRunsWarning) {
    buildSession();
    startPlaying();
    _gc->addAttention();
    step();
    ASSERT_EQ(countNamed("Attention"), 1);
    _gc->pauseToggle();
    _gc->restartGame();
    step(2);
    EXPECT_EQ(countNamed("Attention"), 0);
}

// Escape is the way back from every screen with a back button, as that button is.
TEST_F(GameControllerRun, EscapeClosesTheShopAndTheScoreTableLikeTheirBackButtons) {
    buildSession();
    for (const GameController::State state : {GameController::SHOP, GameController::SCORES}) {
        GameController::Shared shared = GameController::shared();
        shared.bearType = 3;
        shared.lastBearType = 0;
        GameController::restoreShared(shared);
        _gc->state = state;
        _gc->_prevState = GameController::GAME_OVER;
        pressKey("escape");
        step();
        EXPECT_EQ(_gc->state, GameController::GAME_OVER) << static_cast<int>(state);
        EXPECT_EQ(ZentavoUtils::exitConfirmRequests, 0) << static_cast<int>(state);
        if (state == GameController::SHOP) {
            EXPECT_EQ(GameController::bearType(), 0) << "back to the bear chosen before the shop opened";
        }
    }
}

// Escape means two things here: from the credits it goes back to the title, and from the title it
// asks whether to quit. The step between the presses delivers the first release.
TEST_F(GameControllerRun, EscapeLeavesCreditsAndAsksToQuitFromTheMenus) {
    buildSession();
    _gc->showCredits();
    pressKey("escape");
    EXPECT_EQ(_gc->state, GameController::START_MENU);
    step();
    pressKey("escape");
    EXPECT_EQ(ZentavoUtils::exitConfirmRequests, 1);
}

TEST_F(GameControllerRun, QuittingAPausedRunLeavesItUnpausedWithTheStillMenuAndNoBall) {
    buildSession();
    startPlaying();
    ASSERT_NE(scene().findWithTag(tags::BALL), nullptr);
    _gc->pauseToggle();
    _gc->quitGame();
    step();
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(_gc->state, GameController::GAME_OVER);
    EXPECT_EQ(scene().findWithTag(tags::BALL), nullptr);
    EXPECT_EQ(countNamed("GameOverMenu"), 1);
    // Quitting stops the ball at once instead of letting it coast. Coasting takes off 0.01 a
    // frame, so after the single step above a speed of 1.5 would still be about 1.49.
    EXPECT_EQ(_gc->speed, 0.0f);
    EXPECT_FALSE(SoundManager::isAlreadyPlaying("rolling_loop"));
}

TEST_F(GameControllerRun, InitLoadsTheSavedProgressAndSetsTheStartPositions) {
    SaveData::saveCoins(42);
    SaveData::saveHighScore(17);
    SaveData::saveBearsUnlocked(GameController::BEAR_PANDA);
    buildSession();
    EXPECT_EQ(GameController::coins(), 42);
    EXPECT_EQ(GameController::scoreHigh(), 17);
    EXPECT_TRUE(GameController::bearsUnlocked()[GameController::BEAR_NORM]);
    EXPECT_TRUE(GameController::bearsUnlocked()[GameController::BEAR_PANDA]);
    EXPECT_FALSE(GameController::bearsUnlocked()[GameController::BEAR_TEDDY]);
    EXPECT_EQ(_gc->state, GameController::START_MENU);
    EXPECT_FLOAT_EQ(_gc->slopeRatio, 0.125f);
    const float s = _gc->slopeRatio;
    EXPECT_FLOAT_EQ(_gc->_obStart.x, _gc->edgeLeft - 0.2f);
    EXPECT_FLOAT_EQ(_gc->_obStart.y, (_gc->edgeLeft - 0.2f) * s - 0.88f);
    EXPECT_FLOAT_EQ(_gc->_altObStart.x, _gc->_obStart.x - 0.5f);
    EXPECT_FLOAT_EQ(_gc->_altObStart.y, _gc->_obStart.y - 0.5f * s);
    EXPECT_EQ(_gc->_birdStart, (engine::Vec3{_gc->edgeLeft, 0.28f, 0}));
    EXPECT_EQ(_gc->_playerStart, (engine::Vec3{0, 0.28f, 0}));
    EXPECT_EQ(_gc->ballStart, (engine::Vec3{0, -0.4f, 0}));
    EXPECT_EQ(Achievements::calls.front(), "setPlayDay true");
}

TEST_F(GameControllerRun, NewGameRollsTheBallInFromOffScreenRightOnTheSlopeLine) {
    buildSession();
    _gc->startNewGame();
    EXPECT_EQ(_gc->state, GameController::ROLL_IN);
    engine::GameObject* ball = scene().findWithTag(tags::BALL);
    ASSERT_NE(ball, nullptr);
    // The ball starts 0.4 beyond the right edge. Its height is the resting height of -0.4 plus
    // that distance times the slope, so it rolls down towards x = 0 and arrives at ballStart.
    const float off = _gc->edgeRight + 0.4f;
    EXPECT_FLOAT_EQ(ball->transform().position().x, off);
    EXPECT_FLOAT_EQ(ball->transform().position().y, -0.4f + off * _gc->slopeRatio);
    EXPECT_NE(scene().findWithTag(tags::PLAYER), nullptr);
    // A second run reuses the ball and the bear.
    _gc->startGameplay();
    _gc->gameOver();
    _gc->startNewGameHandler();
    EXPECT_EQ(scene().findAllWithTag(tags::BALL).size(), 1u);
    EXPECT_EQ(scene().findAllWithTag(tags::PLAYER).size(), 1u);
}

TEST_F(GameControllerRun, ShopHomeRestoresTheBearAndSelectKeepsTheOneShown) {
    buildSession();
    GameController::chooseBear(GameController::BEAR_KUALA);
    _gc->showShop();
    EXPECT_EQ(_gc->state, GameController::SHOP);
    GameController::chooseBear(GameController::BEAR_PANDA);  // browsing
    _gc->setBearType(true);
    _gc->hideShop();
    EXPECT_EQ(GameController::bearType(), GameController::BEAR_KUALA);
    EXPECT_EQ(_gc->state, GameController::START_MENU);

    _gc->showShop();
    GameController::chooseBear(GameController::BEAR_TEDDY);
    _gc->setBearType(false);
    _gc->hideShop();
    _gc->startNewGameHandler();
    EXPECT_EQ(GameController::bearType(), GameController::BEAR_TEDDY);
    EXPECT_EQ(_gc->state, GameController::ROLL_IN);
}

TEST_F(GameControllerRun, BearTypesWrapBothWays) {
    GameController::chooseBear(GameController::BEAR_BARE);
    EXPECT_EQ(GameController::getNextBearType(), GameController::BEAR_NORM);
    GameController::chooseBear(GameController::BEAR_NORM);
    EXPECT_EQ(GameController::getPrevBearType(), GameController::BEAR_BARE);
    EXPECT_EQ(GameController::bearType(), GameController::BEAR_NORM);
}

TEST_F(GameControllerRun, CoinsClimbTheFourSoundsAndStartAgain) {
    buildSession();
    startPlaying();
    for (int i = 0; i < 5; ++i) {
        _gc->coinCollected({0, 0, 0});
    }
    EXPECT_EQ(GameController::coins(), 5);
    EXPECT_EQ(countNamed("CoinFlash"), 5);
    std::vector<std::string> names;
    for (const std::string& line : traceLines("sfx")) {
        if (line.find("coin_collect") != std::string::npos) {
            EXPECT_NE(line.find("\"volume\":0.6"), std::string::npos) << line;
            names.push_back(line.substr(line.find("coin_collect"), 14));
        }
    }
    const std::vector<std::string> expected{"coin_collect_1", "coin_collect_2", "coin_collect_3", "coin_collect_4",
                                            "coin_collect_1"};
    EXPECT_EQ(names, expected);
}

TEST_F(GameControllerRun, CoinsAndScoreStopAtTheTopOfTheRange) {
    buildSession();
    startPlaying();
    GameController::setCoins(INT_MAX);
    GameController::setScore(INT_MAX - 1);
    _gc->coinCollected({0, 0, 0});
    scorePoints(2);
    EXPECT_EQ(GameController::coins(), INT_MAX);
    EXPECT_EQ(GameController::score(), INT_MAX);
    _gc->gameOver();
    EXPECT_EQ(SaveData::getSavedCoins(), INT_MAX) << "saved as it is, not wrapped below zero";
    // The best the game keeps is the best the online table takes.
    EXPECT_EQ(SaveData::getHighScore(), scorerows::MAX_SCORE);
}

// Sound names one bear should play, in the order the test calls for them. flyVolume is text
// because it is matched against the number as the trace writes it.
struct VoiceCase {
    int bear;
    const char* roar;  // "" for none
    const char* die;
    const char* fly;
    const char* flyBack;
    const char* flyVolume;
};

class GameControllerVoices : public GameControllerRun, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(GameControllerVoices, EachBearHasItsOwnSounds) {
    const VoiceCase c = GetParam();
    buildSession();
    traceLines("sfx");  // forget the wind of the title
    GameController::chooseBear(c.bear);
    _gc->playRoarSFX();
    _gc->playBearDieSFX();
    _gc->playBearFlySFX();
    _gc->playBearFlyBackSFX();
    std::vector<std::string> lines;
    for (const std::string& line : traceLines("sfx")) {
        if (line.find("\"wind\"") == std::string::npos) {
            lines.push_back(line);
        }
    }
    std::vector<std::string> expected;
    if (*c.roar != '\0') {
        expected.push_back(c.roar);
    }
    expected.insert(expected.end(), {c.die, c.fly, c.flyBack});
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find("\"name\":\"" + expected[i] + "\""), std::string::npos) << lines[i];
    }
    EXPECT_NE(lines[lines.size() - 2].find(std::string("\"volume\":") + c.flyVolume), std::string::npos);
    if (*c.roar != '\0') {
        EXPECT_NE(lines[0].find("\"volume\":1,\"pitch\":1}"), std::string::npos) << lines[0];
    }
}

// Two rows break the pattern: the normal bear uses one sound for both directions at volume 0.8,
// and the teddy's fly sounds are numbered the other way round, 2 before 1.
INSTANTIATE_TEST_SUITE_P(
    Bears, GameControllerVoices,
    ::testing::Values(VoiceCase{GameController::BEAR_NORM, "bear_whoa", "bear_die_groan", "bear_fly", "bear_fly", "0.8"},
                      VoiceCase{GameController::BEAR_BARE, "bare_roar", "bare_hit_3", "bare_hit_1", "bare_hit_2", "1"},
                      VoiceCase{GameController::BEAR_GUMMY, "", "gummy_hit_3", "gummy_hit_1", "gummy_hit_2", "1"},
                      VoiceCase{GameController::BEAR_GRIZZLY, "grizzly_roar", "grizzly_hit_3", "grizzly_hit_1",
                                "grizzly_hit_2", "1"},
                      VoiceCase{GameController::BEAR_KUALA, "kuala_roar", "kuala_hit_3", "kuala_hit_1", "kuala_hit_2",
                                "1"},
                      VoiceCase{GameController::BEAR_PANDA, "panda_roar", "panda_hit_3", "panda_hit_1", "panda_hit_2",
                                "1"},
                      VoiceCase{GameController::BEAR_TEDDY, "teddy_roar", "teddy_hit_3", "teddy_hit_2", "teddy_hit_1",
                                "1"}));

TEST_F(GameControllerRun, WindBlowsEveryTwoSecondsOverTheMenusOnly) {
    buildSession();
    step(60 * 5);  // title: gusts at 0, 2 and 4 s
    // Counts gusts over the whole test so far, not since the last call. Getting 3 again after five
    // seconds of play therefore means that none was added.
    auto gusts = [this] {
        int n = 0;
        for (const std::string& line : traceLines("sfx")) {
            n += line.find("\"name\":\"wind\"") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(gusts(), 3);
    startPlaying();
    step(60 * 5);
    EXPECT_EQ(gusts(), 3);
}

// An advert over a run holds it still and silent; when it closes the run and
// its music go on from where they were, not with the menu's music.
TEST_F(GameControllerRun, AnAdvertHoldsTheRunStillAndItsMusicGoesOnWhereItStopped) {
    buildSession();
    startPlaying();
    step(30);
    const engine::AudioSource* music = SoundManager::musicSource();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    const float musicAt = music->time();
    // The trace is cumulative, so this count is the baseline: exactly one more music event is
    // expected once the advert has closed.
    const std::size_t musicEvents = traceLines("music").size();

    // The advert is simulated by the flag alone. The controller picks up the change during the
    // next frame, which is why a step follows each change.
    GameServices::InterstitialAdIsDisplayed = true;
    step();
    EXPECT_TRUE(_gc->adDisplayed);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(_gc->isPaused) << "no pause panel: the advert is what stops the game";
    step(120);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(_gc->state, GameController::IN_GAME);

    GameServices::InterstitialAdIsDisplayed = false;
    step();
    EXPECT_FALSE(_gc->adDisplayed);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    const auto events = traceLines("music");
    ASSERT_EQ(events.size(), musicEvents + 1);
    EXPECT_NE(events.back().find("\"track\":\"mainTrack\""), std::string::npos) << events.back();
    EXPECT_NEAR(SoundManager::GetMusicTime(), musicAt, 0.05f) << "the music goes on where it stopped";
    EXPECT_TRUE(SoundManager::musicSource()->isPlaying());
}

// A run paused before the advert came stays paused, and silent, after it.
TEST_F(GameControllerRun, AnAdvertOverThePausedRunLeavesItPaused) {
    buildSession();
    startPlaying();
    step(10);
    _gc->pauseToggle();
    // Taken after the pause, so any music event that pausing itself causes is already counted. An
    // equal count at the end shows that closing the advert did not start the music.
    const std::size_t musicEvents = traceLines("music").size();
    GameServices::InterstitialAdIsDisplayed = true;
    step(30);
    GameServices::InterstitialAdIsDisplayed = false;
    step();
    EXPECT_TRUE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_EQ(traceLines("music").size(), musicEvents);
}

TEST_F(GameControllerRun, RetryFromThePauseMenuStartsAfreshWithoutRoarOrAdvert) {
    buildSession();
    AdsManager& ads = scene().createObject("Ads").addComponent<AdsManager>();
    ads.displayMode = AdsDisplayMode::OnRestart;
    startPlaying();
    scorePoints(4);
    _gc->applyAccel();
    _gc->pauseToggle();
    auto roars = [this] {
        int n = 0;
        for (const std::string& line : traceLines("sfx")) {
            n += line.find("\"bear_whoa\"") != std::string::npos ? 1 : 0;
        }
        return n;
    };
    const int roarsBefore = roars();
    EXPECT_EQ(roarsBefore, 1);  // the roar of the first run
    _gc->restartGame();
    EXPECT_FALSE(_gc->isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(_gc->state, GameController::ROLL_IN);
    EXPECT_EQ(GameController::score(), 0);
    EXPECT_EQ(_gc->speed, 1.5f);
    EXPECT_EQ(ads.endOfGameCount, 0);
    EXPECT_EQ(Achievements::calls.back(), "resetGrindNumbers");
    EXPECT_FLOAT_EQ(scene().findWithTag(tags::BALL)->transform().position().x, _gc->edgeRight + 0.4f);
    EXPECT_EQ(roars(), roarsBefore);
}

// endOfGameCount shows where the check happens. With OnEndScreen it rises at gameOver and not at
// the next start; with OnRestart it stays at 1 through gameOver and becomes 2 at the start. The
// mode is switched between runs, so both are seen on one controller.
TEST_F(GameControllerRun, TheAdvertIsCheckedWhereItsModeSays) {
    buildSession();
    AdsManager& ads = scene().createObject("Ads").addComponent<AdsManager>();
    ASSERT_EQ(AdsManager::instance.get(), &ads);
    ads.startThreshold = 100;  // never due: every game is counted
    ads.displayMode = AdsDisplayMode::OnEndScreen;
    startPlaying();
    EXPECT_EQ(ads.loadRequests, 1);  // preloaded as play starts
    _gc->gameOver();
    EXPECT_EQ(ads.endOfGameCount, 1);
    _gc->startNewGameHandler();
    EXPECT_EQ(ads.endOfGameCount, 1);

    ads.displayMode = AdsDisplayMode::OnRestart;
    _gc->startGameplay();
    _gc->gameOver();
    EXPECT_EQ(ads.endOfGameCount, 1);
    _gc->startNewGameHandler();
    EXPECT_EQ(ads.endOfGameCount, 2);
}

TEST_F(GameControllerRun, HintsComeUntilBothHaveBeenShown) {
    buildSession();
    _gc->addHelp();
    EXPECT_TRUE(_gc->isHelping);
    EXPECT_EQ(countNamed("Help"), 1);
    _gc->removeHelp();
    EXPECT_FALSE(_gc->isHelping);
    EXPECT_EQ(countNamed("Help"), 0);
    GameController::helpShown(false);
    GameController::helpShown(true);
    _gc->addHelp();
    EXPECT_FALSE(_gc->isHelping);
    EXPECT_EQ(countNamed("Help"), 0);
}

}  // namespace
