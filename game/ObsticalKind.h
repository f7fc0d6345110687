#pragma once
// What a thing on the slope is, set by its template. The obstacles, their ride
// round the ball and the bear's fall all switch over it, so a new kind that one
// of them forgets does not compile.

enum class ObsticalKind {
    Tree,
    Rock,
    Moose,
    Penguin,
    Beaver,
    Snowman,
    Bird,
    Coin,
    Other,  // none of the above
};
