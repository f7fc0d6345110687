// Every obstacle template says what it is: the kind the bear's fall, the ride
// round the ball and the hints switch over comes from the template, whatever
// its object is called.
#include "game/GameSceneFixture.h"

#include "engine/Scene.h"
#include "game/ObsticalKind.h"
#include "player/ObsticalContact.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ObsticalTemplates : public testsupport::GameSceneFixture {};

}  // namespace

TEST_F(ObsticalTemplates, EachGivesItsKind) {
    const struct {
        std::string templateName;
        ObsticalKind kind;
    } cases[] = {
        {"ObSmallPF1", ObsticalKind::Rock},    {"ObSmallPF2", ObsticalKind::Rock},
        {"ObSmallPF3", ObsticalKind::Penguin}, {"ObBeaverPF", ObsticalKind::Beaver},
        {"ObBigPF1", ObsticalKind::Tree},      {"ObBigPF2", ObsticalKind::Tree},
        {"ObLooper1", ObsticalKind::Snowman},  {"ObSlider1", ObsticalKind::Moose},
        {"ObSlider2", ObsticalKind::Rock},     {"ObBird1", ObsticalKind::Bird},
        {"CoinPF", ObsticalKind::Coin},
    };
    for (const auto& c : cases) {
        engine::GameObject* object = scene().instantiate(c.templateName, {-3, 0, 0});
        ASSERT_NE(object, nullptr) << c.templateName;
        const ObsticalContact* contact = object->getComponent<ObsticalContact>();
        ASSERT_NE(contact, nullptr) << c.templateName;
        EXPECT_EQ(contact->kind(), c.kind) << c.templateName;
        scene().destroy(*object);
    }
}
