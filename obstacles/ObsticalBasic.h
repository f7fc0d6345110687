#pragma once
// ObsticalBasic: what every obstacle on the slope does — ride the slope, get
// picked up and carried round the ball, score, hit the bear, fly off. For now
// it only keeps what the bear asks of it; the riding and carrying come later.

#include "engine/GameObject.h"

class ObsticalBasic final : public engine::Component {
public:
    // The obstacle has been thrown off and is flying away.
    bool exiting = false;

    // Extra turns round the ball still to ride (the snowman).
    int getLoops() const { return _numLoops; }
    void setLoops(int loops);
    // The bear was caught by this obstacle: it is thrown off the ball.
    void hitPlayer();

private:
    int _numLoops = 0;
    bool _isLooping = false;
};
