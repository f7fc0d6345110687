#pragma once
// What a thing on the slope is, read once from the first four characters of
// its template's name ("Tree", "Rock", "Moos", "Peng", "Beav", "Snow", "Bird",
// "Coin"). The obstacles, their ride round the ball and the bear's fall all
// switch over it, so a new kind that one of them forgets does not compile.

#include <string_view>

enum class ObsticalKind {
    Tree,
    Rock,
    Moose,
    Penguin,
    Beaver,
    Snowman,
    Bird,
    Coin,
    Other,  // a name that starts with none of the above
};

ObsticalKind obsticalKindOf(std::string_view name);
