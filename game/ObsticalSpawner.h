#pragma once
// ObsticalSpawner: what comes up the slope. Each time the obstacle cool-down
// runs out during play the session asks it for one spawn decision. A run opens
// with rocks until the first point and trees until the second; certain scores
// bring the snowman or a slider; a due speed-up brings the rolling snowball
// with its warning; otherwise one of thirteen patterns is drawn from a window
// that moves up by two for every rolling snowball the bear has jumped. Coins
// are offered more often the longer a run goes without them.
//
// The run's bookkeeping it reads and moves on (the cool-down, the gap, the
// start columns, the coin offer, the last pattern drawn) stays the session's;
// the spawner is the decision and the layouts. Every object made here is
// traced as {"event":"spawn","template":...,"x":...,"y":...}.

#include "engine/Math.h"

#include <string>

namespace engine {
class GameObject;
}
class GameController;

class ObsticalSpawner final {
public:
    explicit ObsticalSpawner(GameController& gc) : _gc(gc) {}
    ObsticalSpawner(const ObsticalSpawner&) = delete;
    ObsticalSpawner& operator=(const ObsticalSpawner&) = delete;

    // One decision.
    void createObstical();
    // Template choice.
    std::string getSmallObstical() const;
    std::string getBigObstical() const;
    std::string getSlidingObstical() const;
    std::string getLoopingObstical() const;
    // Single objects.
    void createRock();
    void createTree();
    void createBeaver();
    void createLooper();
    void createSlider();
    void createBird(bool forceHigh = false, bool pushBack = false, bool canFlyAway = false);
    void createBallObstical();
    void createCoin(engine::Vec3 pos);
    // Rows and groups of n, laid out along the slope from the start column.
    void createLineOfRocks(int n);
    void createLineOfTrees(int n);
    void createMixedLine(int n);
    void createGroupOfRocks(int n);
    void createGroupOfTrees(int n);
    void createLineOfCoins(int n);
    void createLineOfCoinsInTrees(int n);
    void createGroupOfCoins(int n, float pushBackDist = 0);
    // Every three seconds of play the gap between spawns shrinks, down to 2 s.
    void reduceGap();
    // The point d units further back down the slope from `from`.
    engine::Vec3 alongSlope(engine::Vec3 from, float d) const;
    // round(factor * speed): the product in single precision, halves to even.
    int rowSize(float factor) const;
    // Makes a template at pos and traces the spawn; null when it is missing.
    engine::GameObject* spawn(const std::string& templateName, engine::Vec3 pos);

private:
    // The steps of one decision, in the order they draw their random numbers.
    bool sendRollingSnowball();
    bool createMilestone();
    void offerCoins();
    int drawPattern();
    void createPattern(int r);

    GameController& _gc;
};
