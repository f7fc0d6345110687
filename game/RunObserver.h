#pragma once
// Who hears of a run beginning and ending: the replay recorder keeps every
// run, and a played-back run is steered from the same two points. The game
// controller calls them; it knows nothing of replays.

class GameController;

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A run is about to begin, this frame: a new one from the title, the
    // game-over menu or the shop (`retry` false), or one retried from the pause menu.
    virtual void runStarting(GameController& gc, bool retry) = 0;
    // The run is over: the bear's death sequence ended (`finished`), or the
    // player left it from the pause menu or retried.
    virtual void runOver(GameController& gc, bool finished) = 0;
};
