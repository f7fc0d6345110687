/*
 * Checks scripted input from text to game: parsing a script, refusing bad text or files, and
 * delivering the events while the engine steps. The first tests call the parser and the loader
 * directly and look at the sorted events or at the error text. The fixture tests hand a script or
 * a hook to the engine and then step it, reading the input state after each step. Frames count
 * from 0, so the order and number of steps decide which events are visible.
 */
#include "support/EngineFixture.h"

#include "engine/Camera.h"
#include "engine/InputScript.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(InputScript, ReadsEveryKindOfEventInFrameOrder) {
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(engine::InputScript::parse("# a comment\n"
                                           "10 press 0.5 -0.25\n"
                                           "11 release 0.5 -0.25  # trailing comment\n"
                                           "3 keydown space\r\n"
                                           "4 keyup space\n"
                                           "\n"
                                           "20 text BEAR # not a comment\n"
                                           "5 move 1 1\n",
                                           script, &error))
        << error;
    // The lines were given as frames 10, 11, 3, 4, 20, 5 and come back as 3, 4, 5, 10, 11, 20, so
    // e[2] is the move and e[3] the press. The text of e[0] also shows that the carriage return
    // was dropped.
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].frame, 3);
    EXPECT_EQ(e[0].text, "space");
    EXPECT_EQ(e[2].kind, engine::ScriptEvent::Kind::Move);
    EXPECT_FLOAT_EQ(e[3].world.y, -0.25f);
    EXPECT_EQ(e[5].text, "BEAR # not a comment");
}

TEST(InputScript, BadLinesSayWhereAndWhy) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"x press 0 0", "line 1"},           {"1 press 0", "two numbers"},
        {"1 press 0 0\n2 jump", "line 2"},            {"1 keydown", "key name"},
        {"1 press 0 nan", "two numbers"},   {"1 press 0 0 0", "unexpected"},
        {"-5 press 0 0", "whole number"},   {"1 text", "characters"},
        {"1 keydown Space!", "key name"},   {"1", "missing"},
    };
    for (const Case& c : cases) {
        engine::InputScript script;
        std::string error;
        EXPECT_FALSE(engine::InputScript::parse(c.text, script, &error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
        // A failed parse leaves no events behind, even when earlier lines were good, as in "1
        // press 0 0" followed by "2 jump".
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, OnlyARegularFileOfASaneSizeIsRead) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "/input_script_limits_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder");
    // An ordinary open of a fifo for reading waits for a writer, and none ever comes here, so a
    // loader that opened it that way would hang.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    {
        // Sparse: past the size limit without writing the bytes.
        std::ofstream huge(dir + "/huge", std::ios::binary);
        huge << "1 press 0 0\n";
    }
    // The stream above must be closed first, so that its buffered line is in the file before it is
    // stretched to 65 MiB.
    std::filesystem::resize_file(dir + "/huge", std::uintmax_t(65) << 20);
    {
        std::ofstream longLine(dir + "/long", std::ios::binary);
        // At 8 MiB this file passes the size check, so it is the limit on a single line that has
        // to refuse it.
        longLine << "1 text " << std::string(8u << 20, 'A') << "\n";
    }
    const struct {
        std::string file;
        const char* mentions;
    } cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir + "/folder", "folder"},
        {dir + "/fifo", "not a regular file"},
        {dir + "/huge", "too large"},
        {dir + "/missing", "no such file"},
        {dir + "/long", "line 1: longer than 4096"},
    };
    for (const auto& c : cases) {
        engine::InputScript script;
        std::string error;
        EXPECT_FALSE(engine::InputScript::load(c.file, script, &error)) << c.file;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.file << " -> " << error;
        EXPECT_LT(error.size(), 400u) << "an error never repeats a huge line";
    }
    std::filesystem::remove_all(dir);
}

TEST(InputScript, ErrorsQuoteABadWordShortAndWithoutControlBytes) {
    engine::InputScript script;
    std::string error;
    // One word carries both problems: terminal control bytes at its start and a length of over
    // 3000 characters.
    EXPECT_FALSE(engine::InputScript::parse("1 \x1b]0;pwned\x07" + std::string(3000, 'x') + " 0 0\n", script, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    EXPECT_LT(error.size(), 200u) << error;
}

class ScriptedInput : public testsupport::EngineFixture {};

TEST_F(ScriptedInput, PressesArriveAtTheirFrameInWorldCoordinates) {
    engine::InputScript script;
    ASSERT_TRUE(engine::InputScript::parse("2 press -1 0.5\n3 release -1 0.5\n3 keydown escape\n", script, nullptr));
    engine_->setInputScript(script);
    auto& cam = scene().createObject("cam");
    cam.tag = "MainCamera";
    auto& camera = cam.addComponent<engine::Camera>();

    bool sawDown = false;
    for (int frame = 0; frame < 5; ++frame) {
        step();
        // Frames are numbered from 0; after stepping frame 2 the press is this frame's.
        if (frame == 2) {
            sawDown = engine::Input::getMouseButtonDown(0);
            // The script gives world coordinates, while the mouse position is in screen
            // coordinates. Converting back through the camera must give the scripted point again,
            // within rounding.
            const engine::Vec3 w = camera.screenToWorldPoint(engine::Input::mousePosition());
            EXPECT_NEAR(w.x, -1, 1e-4);
            EXPECT_NEAR(w.y, 0.5f, 1e-4);
            EXPECT_TRUE(engine::Input::getMouseButton(0));
        }
        if (frame == 3) {
            EXPECT_TRUE(engine::Input::getMouseButtonUp(0));
            EXPECT_TRUE(engine::Input::getKeyDown("escape"));
        }
        if (frame == 4) {
            // The down state lasts for one frame only. The held state goes on, because the script
            // never releases escape.
            EXPECT_FALSE(engine::Input::getKeyDown("escape"));
            EXPECT_TRUE(engine::Input::getKey("escape"));
        }
    }
    EXPECT_TRUE(sawDown);
}

TEST_F(ScriptedInput, AnInputHookActsLikeAPerson) {
    int frame = 0;
    // The hook is asked on each step and adds its event on the second one only. It holds a
    // reference to the local counter, so the counter must live as long as the engine is stepped.
    engine_->setInputHook([&frame](std::vector<engine::platform::InputEvent>& out) {
        if (frame++ == 1) {
            engine::platform::InputEvent e;
            e.type = engine::platform::InputEvent::Type::KeyDown;
            e.name = "space";
            out.push_back(e);
        }
    });
    step();
    EXPECT_FALSE(engine::Input::getKeyDown("space"));
    step();
    EXPECT_TRUE(engine::Input::getKeyDown("space"));
    step();
    EXPECT_FALSE(engine::Input::getKeyDown("space"));
    EXPECT_TRUE(engine::Input::getKey("space"));
}
