#pragma once
// JumpTouches: where each of the bear's jumps from standing first touches
// something, for every press step of a look at once. The built-in player
// asks this of each press choice, hundreds of times a look; walking every
// choice's steps one by one was most of its cost.
//
// A jump is a row of heights, one a fixed step from the press on. A step
// ahead touches the jumps whose height there lies in one of its ranges (or
// that stand on the ground, at a step the bear must be off the ball). Every
// height of every jump is kept in one row from low to high, and for each
// place in that row the steps of each jump whose heights come before it, as
// bits: the steps of a jump inside a range of heights are the difference of
// two of these, found by two searches. Shifted by the step ahead, those bits
// are the press steps that touch there, and the steps ahead are taken in
// order, so the first that a press meets is its first touch.

#include <cstdint>
#include <vector>

class JumpTouches final {
public:
    // A range of bear heights that touch something.
    struct Range {
        float lo = 0;
        float hi = 0;
    };
    // A step ahead with something to touch. With one range, `lo` and `hi`
    // are that range; with more, `count` ranges from `first` in the list
    // handed over with the steps.
    struct Step {
        int step = 0;
        float lo = 0;
        float hi = 0;
        int first = 0;
        int count = 0;
        bool mustFly = false;  // touches a jump standing on the ground
    };
    // The longest look ahead, in steps, it works out at once.
    static constexpr int LONGEST_LOOK = 127;

    // The jumps from standing: each one's height and ground contact from the
    // press step on. False when a height is not a number (nothing can sort
    // it): then firstTouches is not to be asked.
    bool setJumps(const std::vector<std::vector<float>>& heights, const std::vector<std::vector<char>>& onGround);

    // For every press step from 1 to `horizon` and every jump d, the first
    // of `steps` (in order of step) that the jump pressed then touches, or 0:
    // out[press * jumps + d]. A press at step p is at height index 0 on step
    // p, so it can touch steps p to p + its length - 1.
    void firstTouches(const std::vector<Step>& steps, const std::vector<Range>& ranges, int horizon,
                      std::vector<int>& out);

    int jumps() const { return _jumps; }

private:
    int _jumps = 0;
    int _words = 1;               // words a jump's steps take as bits
    std::vector<float> _heights;  // every jump's heights, low to high
    std::vector<std::uint64_t> _below;     // index: (place * jumps + d) * words; d's steps before that place
    std::vector<std::uint64_t> _onGround;  // index: d * words; d's steps on the ground
    std::vector<std::uint64_t> _touching;  // reused: each jump's steps that touch the step at hand
    std::vector<std::uint64_t> _open;      // reused: each jump's press steps whose touch is still to find
};
