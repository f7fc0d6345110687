// A template's name says what it is by its first four characters; a name too
// short or of another thing is no obstacle kind, and never trips a lookup.
#include "game/ObsticalKind.h"

#include <gtest/gtest.h>

#include <string>

TEST(ObsticalKind, ReadFromTheFirstFourCharactersOfTheName) {
    const struct {
        std::string name;
        ObsticalKind kind;
    } cases[] = {
        {"TreePF", ObsticalKind::Tree},       {"Tree", ObsticalKind::Tree},
        {"RockPF(Clone)", ObsticalKind::Rock}, {"MoosePF", ObsticalKind::Moose},
        {"PenguinPF", ObsticalKind::Penguin}, {"BeaverPF", ObsticalKind::Beaver},
        {"SnowmanPF", ObsticalKind::Snowman}, {"BirdPF", ObsticalKind::Bird},
        {"CoinPF", ObsticalKind::Coin},       {"Tre", ObsticalKind::Other},
        {"", ObsticalKind::Other},            {"tree", ObsticalKind::Other},
        {"BallObsticalPF", ObsticalKind::Other}, {"xTree", ObsticalKind::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(obsticalKindOf(c.name), c.kind) << '"' << c.name << '"';
    }
}
