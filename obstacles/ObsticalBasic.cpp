#include "obstacles/ObsticalBasic.h"

void ObsticalBasic::setLoops(int loops) {
    _numLoops = loops;
    _isLooping = loops > 0;
}

void ObsticalBasic::hitPlayer() { exiting = true; }
