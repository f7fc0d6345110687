// Enter does whatever space does: either Enter key also reads as "space", with
// one press and one release of "space" however the three keys overlap, while
// each key still reads as itself.

#include "engine/Input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Type = engine::platform::InputEvent::Type;

// One key event, with the name that is passed on to the input event.
struct KeyStep {
    Type type;
    const char* key;
};

// One frame: the key events it brings, then what "space" reads.
struct Frame {
    std::vector<KeyStep> events;
    bool down;
    bool up;
    bool held;
};

// The frames of a case run in order on the same input state, so what one frame leaves held carries
// over into the next.
struct EnterCase {
    const char* name;
    std::vector<Frame> frames;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnterCase. It makes failures show the case's name.
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

// The input state is static and outlives a test, so it is cleared on both sides: a key left held
// by one case would change the first press of the next.
class EnterIsSpace : public ::testing::TestWithParam<EnterCase> {
protected:
    void SetUp() override { engine::Input::reset(); }
    void TearDown() override { engine::Input::reset(); }
};

}  // namespace

TEST_P(EnterIsSpace, ReadsAsOneSpaceKey) {
    const EnterCase& c = GetParam();
    int n = 0;
    for (const Frame& f : c.frames) {
        // Has to come before the frame's events: it ends the previous frame's down and up
        // readings, while held keys stay held. The empty second frame of ReturnPressAndRelease
        // checks this by expecting false, false, true.
        engine::Input::beginFrame();
        for (const KeyStep& k : f.events) {
            engine::platform::InputEvent e;
            e.type = k.type;
            e.name = k.key;
            engine::Input::apply(e);
        }
        // Read only after all the frame's events are applied, so a tap within one frame reads as
        // both down and up, yet not held.
        EXPECT_EQ(engine::Input::getKeyDown("space"), f.down) << "frame " << n;
        EXPECT_EQ(engine::Input::getKeyUp("space"), f.up) << "frame " << n;
        EXPECT_EQ(engine::Input::getKey("space"), f.held) << "frame " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnterIsSpace,
    ::testing::Values(
        EnterCase{"ReturnPressAndRelease",
                  {{{{Type::KeyDown, "return"}}, true, false, true},
                   {{}, false, false, true},
                   {{{Type::KeyUp, "return"}}, false, true, false}}},
        EnterCase{"KeypadEnterTappedInOneFrame",
                  {{{{Type::KeyDown, "keypadenter"}, {Type::KeyUp, "keypadenter"}}, true, true, false},
                   {{}, false, false, false}}},
        EnterCase{"EnterWhileSpaceIsHeldIsNoSecondPress",
                  {{{{Type::KeyDown, "space"}}, true, false, true},
                   {{{Type::KeyDown, "return"}}, false, false, true},
                   {{{Type::KeyUp, "space"}}, false, false, true},
                   {{{Type::KeyUp, "return"}}, false, true, false},
                   {{{Type::KeyDown, "return"}}, true, false, true}}},
        EnterCase{"SpaceWhileEnterIsHeldIsNoSecondPress",
                  {{{{Type::KeyDown, "keypadenter"}}, true, false, true},
                   {{{Type::KeyDown, "space"}}, false, false, true},
                   {{{Type::KeyUp, "keypadenter"}}, false, false, true},
                   {{{Type::KeyUp, "space"}}, false, true, false}}},
        EnterCase{"SpaceAloneIsUnchanged",
                  {{{{Type::KeyDown, "space"}, {Type::KeyUp, "space"}}, true, true, false},
                   {{{Type::KeyDown, "space"}}, true, false, true},
                   {{{Type::KeyUp, "space"}}, false, true, false}}},
        EnterCase{"GamepadSouthButtonIsSpace",
                  {{{{Type::KeyDown, "pad_a"}}, true, false, true},
                   {{{Type::KeyDown, "space"}}, false, false, true},
                   {{{Type::KeyUp, "pad_a"}, {Type::KeyUp, "space"}}, false, true, false}}},
        EnterCase{"OtherKeysAreNotSpace",
                  {{{{Type::KeyDown, "escape"}, {Type::KeyDown, "a"}}, false, false, false},
                   {{{Type::KeyUp, "escape"}}, false, false, false}}}),
    [](const ::testing::TestParamInfo<EnterCase>& p) { return std::string(p.param.name); });

// Doesn't use the fixture, so it resets the input state itself at both ends.
TEST(EnterIsSpaceToo, EachKeyStillReadsAsItself) {
    engine::Input::reset();
    engine::Input::beginFrame();
    engine::platform::InputEvent e;
    e.type = Type::KeyDown;
    e.name = "return";
    engine::Input::apply(e);
    EXPECT_TRUE(engine::Input::getKeyDown("return"));
    EXPECT_TRUE(engine::Input::getKey("return"));
    // Both Enter keys read as space, but neither reads as the other.
    EXPECT_FALSE(engine::Input::getKey("keypadenter"));
    engine::Input::reset();
}

TEST(EnterIsSpaceToo, GamepadStartAndBackAreEscapeOnce) {
    engine::Input::reset();
    const auto key = [](Type type, const char* name) {
        engine::platform::InputEvent e;
        e.type = type;
        e.name = name;
        engine::Input::apply(e);
    };
    engine::Input::beginFrame();
    key(Type::KeyDown, "pad_start");
    key(Type::KeyDown, "pad_back");
    EXPECT_TRUE(engine::Input::getKeyDown("escape"));
    EXPECT_FALSE(engine::Input::getOwnKeyDown("escape")) << "the Escape key itself was not pressed";
    EXPECT_TRUE(engine::Input::getOwnKeyDown("pad_back"));
    EXPECT_EQ(engine::Input::ownKeysDown(), (std::vector<std::string>{"pad_start", "pad_back"}));
    engine::Input::beginFrame();
    key(Type::KeyUp, "pad_start");
    EXPECT_FALSE(engine::Input::getKeyUp("escape")) << "Back still holds it";
    EXPECT_TRUE(engine::Input::getOwnKeyUp("pad_start"));
    key(Type::KeyUp, "pad_back");
    EXPECT_TRUE(engine::Input::getKeyUp("escape"));
    engine::Input::reset();
}
