#include "audio/SoundManager.h"

#include "engine/Random.h"
#include "engine/Assets.h"
#include "engine/Trace.h"
#include "services/GameServices.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using SFX = SoundManager::SFXTypes;

// Gives each test a fresh engine and empty channels. The helpers look at slots from outside, so
// they can tell a slot that was never used from one whose sound has ended.
class SoundManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SoundManager::resetStatics();
        GameServices::resetStatics();
    }
    // The statics are reset before the base class tears down the engine, so they hold no sources
    // from an engine that is gone. Closing the trace here also covers a test that left early
    // through a failed ASSERT.
    void TearDown() override {
        engine::Trace::close();
        SoundManager::resetStatics();
        GameServices::resetStatics();
        EngineFixture::TearDown();
    }

    // The name of a channel's object is the name of the effect it last took on, which lets tests
    // see who holds a slot.
    static std::string channelName(int slot) {
        engine::AudioSource* source = SoundManager::channelSource(slot);
        return source != nullptr ? source->gameObject().name : std::string("<empty>");
    }
    // Counts only channels that are sounding now. A finished channel keeps its slot but is left
    // out here.
    static int playingChannels() {
        int n = 0;
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i) {
            if (engine::AudioSource* s = SoundManager::channelSource(i); s != nullptr && s->isPlaying()) {
                ++n;
            }
        }
        return n;
    }
    // Counts slots that have a source, whether it is sounding or not, so it shows how many
    // channels were ever made in this scene.
    static int filledChannels() {
        int n = 0;
        for (int i = 0; i < SoundManager::CHANNEL_COUNT; ++i) {
            n += SoundManager::channelSource(i) != nullptr ? 1 : 0;
        }
        return n;
    }
    // A file that cannot be opened gives an empty string, which then fails the searches for
    // expected text.
    static std::string readAll(const std::string& path) {
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(SoundManagerTest, SeventeenthEffectTakesOverSlotZero) {
    // zentavo lasts about three seconds: all sixteen are still busy when the next one comes.
    for (int i = 0; i < 16; ++i) {
        SoundManager::PlaySFX(SFX::zentavo);
    }
    EXPECT_EQ(playingChannels(), 16);
    const engine::AudioSource* slot0 = SoundManager::channelSource(0);

    SoundManager::PlaySFX(SFX::highscore, 0.7f);

    EXPECT_EQ(SoundManager::channelSource(0), slot0);  // the same channel object, cut off and reused
    EXPECT_EQ(channelName(0), "highscore");
    EXPECT_FLOAT_EQ(SoundManager::channelSource(0)->volume(), 0.7f);
    EXPECT_TRUE(SoundManager::channelSource(0)->isPlaying());
    // The takeover must cut off slot 0 alone; the other fifteen keep their effect.
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(channelName(i), "zentavo") << "slot " << i;
    }
    EXPECT_EQ(playingChannels(), 16);
}

TEST_F(SoundManagerTest, FinishedChannelsAreReusedFromTheFirstSlot) {
    SoundManager::PlaySFX(SFX::btn_click);
    SoundManager::PlaySFX(SFX::zentavo);
    EXPECT_EQ(filledChannels(), 2);
    step(10);  // the click (0.07 s) is over, zentavo is not
    SoundManager::PlaySFX(SFX::jump, 0.6f, 1.02f);
    // Still two, because the new effect went into the finished channel in slot 0 rather than a
    // third slot.
    EXPECT_EQ(filledChannels(), 2);
    EXPECT_EQ(channelName(0), "jump");
    EXPECT_FLOAT_EQ(SoundManager::channelSource(0)->pitch(), 1.02f);
    EXPECT_EQ(channelName(1), "zentavo");
}

TEST_F(SoundManagerTest, NoRepeatsSkipsAnEffectAlreadySounding) {
    // The arguments after the effect are volume, pitch, loop and the no-repeat flag.
    SoundManager::PlaySFX(SFX::jump, 1, 1, false, true);
    SoundManager::PlaySFX(SFX::jump, 1, 1, false, true);
    EXPECT_EQ(playingChannels(), 1);
    SoundManager::PlaySFX(SFX::jump);  // without the flag a second copy plays
    EXPECT_EQ(playingChannels(), 2);

    // 30 frames are 0.5 s. Finished channels stay in their slots, so the no-repeat check must look
    // for a sounding channel and not just a matching name.
    step(30);  // 0.34 s: both are over
    EXPECT_FALSE(SoundManager::isAlreadyPlaying("jump"));
    SoundManager::PlaySFX(SFX::jump, 1, 1, false, true);
    EXPECT_TRUE(SoundManager::isAlreadyPlaying("jump"));
}

TEST_F(SoundManagerTest, MutedEffectsClaimNoChannelButLoopsCanStillBeStopped) {
    SoundManager::PlaySFX(SFX::rolling_loop, 1, 1, true);
    // The flag is set directly because toggleSFX() would also stop the loop, and the loop has to
    // keep running for the second half of the test.
    SoundManager::_muteSFX = true;
    SoundManager::PlaySFX(SFX::jump);
    EXPECT_EQ(filledChannels(), 1);
    EXPECT_FALSE(SoundManager::isAlreadyPlaying("jump"));

    SoundManager::stopLoopingSFX(SFX::rolling_loop);
    EXPECT_FALSE(SoundManager::isAlreadyPlaying("rolling_loop"));
}

TEST_F(SoundManagerTest, ToggleSFXOffStopsEverythingAndBackOnPlaysAgain) {
    SoundManager::PlaySFX(SFX::rolling_loop, 1, 1, true);
    SoundManager::PlaySFX(SFX::zentavo);
    SoundManager::toggleSFX();
    EXPECT_TRUE(SoundManager::getSFXMute());
    EXPECT_EQ(playingChannels(), 0);
    SoundManager::toggleSFX();
    SoundManager::PlaySFX(SFX::jump);
    EXPECT_TRUE(SoundManager::isAlreadyPlaying("jump"));
}

TEST_F(SoundManagerTest, NothingStartsWhileAnInterstitialIsUp) {
    GameServices::InterstitialAdIsDisplayed = true;
    SoundManager::PlaySFX(SFX::jump);
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music, 0.5f);
    SoundManager::toggleMusic();  // off
    SoundManager::toggleMusic();  // on again: would restart the menu music
    EXPECT_EQ(filledChannels(), 0);
    // Switching music off made the (silent) channel to stop it; nothing plays on it.
    ASSERT_NE(SoundManager::musicSource(), nullptr);
    EXPECT_FALSE(SoundManager::musicSource()->isPlaying());

    // The flag is consulted on each call, so clearing it is enough for effects to start again.
    GameServices::InterstitialAdIsDisplayed = false;
    SoundManager::PlaySFX(SFX::jump);
    EXPECT_TRUE(SoundManager::isAlreadyPlaying("jump"));
}

TEST_F(SoundManagerTest, MusicStartsLoopedAtTheGivenTime) {
    EXPECT_EQ(SoundManager::GetMusicTime(), 0.0f);  // before any music
    EXPECT_EQ(SoundManager::getMusicVolume(), 0.0f);

    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::mainTrack, 0.8f, 12.5f);
    engine::AudioSource* music = SoundManager::musicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject().name, "Music Sound Object");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(SoundManager::getMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(SoundManager::GetMusicTime(), 12.5f);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->name, "main");

    // 60 frames add one second: 12.5 becomes 13.5.
    step(60);
    EXPECT_NEAR(SoundManager::GetMusicTime(), 13.5f, 0.01f);

    // A second track reuses the channel.
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music);
    EXPECT_EQ(SoundManager::musicSource(), music);
    EXPECT_EQ(music->clip->name, "menu_music");
    EXPECT_FLOAT_EQ(SoundManager::GetMusicTime(), 0.0f);
}

TEST_F(SoundManagerTest, MutedMusicDoesNotStart) {
    // Set directly, since switching off through toggleMusic() would make the channel that this
    // test expects to be missing.
    SoundManager::_muteMusic = true;
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::mainTrack);
    EXPECT_EQ(SoundManager::musicSource(), nullptr);
}

TEST_F(SoundManagerTest, FadeToSilenceStepsPerFrameAndLeavesTheMusicPlaying) {
    // A fade advances with the frames, so the fade tests put a SoundManager component into the
    // scene. Tests that use only the static calls do without one.
    scene().createObject("SoundManager").addComponent<SoundManager>();
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::mainTrack, 1);
    SoundManager::fadeMusic(0, 0.02f);  // the bear's death

    int frames = 0;
    // The limit of 200 frames keeps a fade that never ends from hanging the test.
    while (SoundManager::_musicFade && frames < 200) {
        step();
        ++frames;
        if (frames == 25) {
            // From 1, 25 steps of 0.02 take off 0.5. Silence is due after 50 steps, and the bounds
            // below leave room for one more frame.
            EXPECT_NEAR(SoundManager::getMusicVolume(), 0.5f, 0.001f);
        }
    }
    EXPECT_GE(frames, 50);
    EXPECT_LE(frames, 51);
    EXPECT_EQ(SoundManager::getMusicVolume(), 0.0f);
    EXPECT_TRUE(SoundManager::musicSource()->isPlaying());

    // The next track sets its own volume.
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music, 0.5f);
    EXPECT_FLOAT_EQ(SoundManager::getMusicVolume(), 0.5f);
}

TEST_F(SoundManagerTest, FadeToAnotherTargetChangesNothingAndStaysFlagged) {
    scene().createObject("SoundManager").addComponent<SoundManager>();
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::mainTrack, 0.8f);
    SoundManager::fadeMusic(0.3f);
    step(20);
    // After 20 frames the volume has not moved towards 0.3 and the flag is still set, so
    // _musicFade alone does not tell that the volume is changing.
    EXPECT_FLOAT_EQ(SoundManager::getMusicVolume(), 0.8f);
    EXPECT_TRUE(SoundManager::_musicFade);
}

TEST_F(SoundManagerTest, FadeWithoutMusicChannelJustEnds) {
    scene().createObject("SoundManager").addComponent<SoundManager>();
    SoundManager::fadeMusic();
    // Checks the default speed before the first frame runs. That frame then ends the fade without
    // making a music channel.
    EXPECT_FLOAT_EQ(SoundManager::_fadeSpeed, 0.1f);
    step();
    EXPECT_FALSE(SoundManager::_musicFade);
    EXPECT_EQ(SoundManager::musicSource(), nullptr);
}

TEST_F(SoundManagerTest, MusicBackOnAlwaysStartsTheMenuMusicFromTheTop) {
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::mainTrack, 1, 20);  // a run is on
    SoundManager::toggleMusic();
    EXPECT_TRUE(SoundManager::getMusicMute());
    EXPECT_FALSE(SoundManager::musicSource()->isPlaying());

    SoundManager::toggleMusic();
    engine::AudioSource* music = SoundManager::musicSource();
    EXPECT_FALSE(SoundManager::getMusicMute());
    EXPECT_TRUE(music->isPlaying());
    // Track, volume and position of the run are not restored: main at volume 1 and 20 s gives way
    // to menu_music at 0.5 and 0 s.
    EXPECT_EQ(music->clip->name, "menu_music");
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
}

TEST_F(SoundManagerTest, StopMusicMakesTheChannelWhenThereIsNone) {
    SoundManager::stopMusic();
    // A music source that exists is therefore no sign of music; ask isPlaying() for that.
    ASSERT_NE(SoundManager::musicSource(), nullptr);
    EXPECT_FALSE(SoundManager::musicSource()->isPlaying());
}

TEST_F(SoundManagerTest, RollingLoopVolumeFollowsTheFirstChannelOnlyButStopHitsAll) {
    SoundManager::PlaySFX(SFX::rolling_loop, 1, 1, true);
    SoundManager::PlaySFX(SFX::rolling_loop, 1, 1, true);
    // Both slots hold the same effect, and the search by name stops at the first match, so slot 1
    // keeps its volume.
    SoundManager::SetAudioSourceVol(SFX::rolling_loop, 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::channelSource(0)->volume(), 0.3f);
    EXPECT_FLOAT_EQ(SoundManager::channelSource(1)->volume(), 1.0f);
    EXPECT_FLOAT_EQ(SoundManager::GetAudioSourceVol("rolling_loop"), 0.3f);
    // An effect without a channel reads as 0, the same value as a channel turned down to silence.
    EXPECT_FLOAT_EQ(SoundManager::GetAudioSourceVol("wind"), 0.0f);

    step(180);  // looping: still going after three seconds
    EXPECT_EQ(playingChannels(), 2);
    SoundManager::stopLoopingSFX(SFX::rolling_loop);
    EXPECT_EQ(playingChannels(), 0);
}

TEST_F(SoundManagerTest, SetVolumeActsOnTheChannelPlaySFXTakesNext) {
    SoundManager::PlaySFX(SFX::zentavo);
    // Slot 0 is busy, so the next effect would go to slot 1. That is the slot SetVolume() changes,
    // and the effect already sounding keeps its volume.
    SoundManager::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(SoundManager::GetCurrentVolume(), 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::channelSource(1)->volume(), 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::channelSource(0)->volume(), 1.0f);
}

TEST_F(SoundManagerTest, ChannelsGoneWithTheirSceneAreMadeAgain) {
    SoundManager::PlaySFX(SFX::zentavo);
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music);
    // Loading a scene destroys the objects of the old one, channels included. The static slots
    // must then read as empty instead of handing out sources that are gone.
    engine_->loadScene("Test");
    EXPECT_EQ(filledChannels(), 0);
    EXPECT_EQ(SoundManager::musicSource(), nullptr);
    EXPECT_EQ(SoundManager::GetMusicTime(), 0.0f);

    SoundManager::PlaySFX(SFX::jump);
    EXPECT_EQ(channelName(0), "jump");
    // Compares addresses to show that the new channel lives in the current scene.
    EXPECT_EQ(&SoundManager::channelSource(0)->gameObject().scene(), &scene());
}

TEST_F(SoundManagerTest, EveryEffectHasASoundFile) {
    for (int i = 0; i < SoundManager::SFX_COUNT; ++i) {
        const auto effect = static_cast<SFX>(i);
        EXPECT_TRUE(engine::Assets::exists(SoundManager::sfxPath(effect))) << SoundManager::sfxName(effect);
    }
    EXPECT_TRUE(engine::Assets::exists(SoundManager::musicPath(SoundManager::mainTrack)));
    EXPECT_TRUE(engine::Assets::exists(SoundManager::musicPath(SoundManager::menu_music)));
}

TEST_F(SoundManagerTest, PathsFollowTheEffectNamesWithThreeExceptions) {
    const struct {
        SFX effect;
        const char* path;
    } table[] = {
        {SFX::btn_click, "Audio/SFX/btn_click"}, {SFX::zentavo, "Audio/SFX/zentavo"},
        {SFX::rolling_loop, "Audio/SFX/rolling_loop"}, {SFX::whistle, "Audio/SFX/whistle"},
        {SFX::cow_fly, "Audio/SFX/cow_1"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(SoundManager::sfxPath(row.effect), row.path);
    }
    EXPECT_EQ(SoundManager::sfxName(SFX::bear_bought), "bear_bought");
    // Pins the numeric values, so inserting or moving an effect ahead of these makes the test
    // fail.
    EXPECT_EQ(static_cast<int>(SFX::bear_bought), 62);
    EXPECT_EQ(static_cast<int>(SFX::wind), 33);
    EXPECT_EQ(SoundManager::musicPath(SoundManager::mainTrack), "Audio/Music/main");
    // A track value outside the enum gives an empty path.
    EXPECT_EQ(SoundManager::musicPath(static_cast<SoundManager::SoundMusicTypes>(7)), "");

    // The seed makes the draws the same on each run. With 200 draws from at most five files, each
    // variant should turn up, and comparing whole sets also rejects an unexpected name.
    engine::Random::seed(7);
    std::set<std::string> gusts, beavers;
    for (int i = 0; i < 200; ++i) {
        gusts.insert(SoundManager::sfxPath(SFX::wind));
        beavers.insert(SoundManager::sfxPath(SFX::beaver_fly));
    }
    EXPECT_EQ(gusts, (std::set<std::string>{"Audio/SFX/wind_1", "Audio/SFX/wind_2", "Audio/SFX/wind_3",
                                            "Audio/SFX/wind_4", "Audio/SFX/wind_5"}));
    EXPECT_EQ(beavers, (std::set<std::string>{"Audio/SFX/beaver_fly_1", "Audio/SFX/beaver_fly_2"}));
}

TEST_F(SoundManagerTest, WindChannelIsNamedAfterTheEffectNotTheFile) {
    SoundManager::PlaySFX(SFX::wind);
    EXPECT_TRUE(SoundManager::isAlreadyPlaying("wind"));
    // rfind() with position 0 can match only at the start, so this tests for a prefix. The channel
    // is called "wind" while its clip may be wind_3, which is why isAlreadyPlaying() works
    // whichever file was drawn.
    EXPECT_EQ(SoundManager::channelSource(0)->clip->name.rfind("wind_", 0), 0u);
}

TEST_F(SoundManagerTest, TraceRecordsEffectsAndTracksThatStart) {
    const std::string path = ::testing::TempDir() + "/sound_trace.jsonl";
    ASSERT_TRUE(engine::Trace::open(path));
    SoundManager::PlaySFX(SFX::jump, 0.6f, 1.02f);
    SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music, 0.5f, 0);
    SoundManager::_muteSFX = true;
    SoundManager::PlaySFX(SFX::thud);  // muted: not started, not traced
    // Closed before reading so that what was written is in the file.
    engine::Trace::close();
    const std::string all = readAll(path);
    // The match runs to the closing brace, so it fixes the order of the fields, that pitch comes
    // last, and the short number form 0.6.
    EXPECT_NE(all.find("\"event\":\"sfx\",\"name\":\"jump\",\"volume\":0.6,\"pitch\":1.02}"), std::string::npos) << all;
    EXPECT_NE(all.find("\"event\":\"music\",\"track\":\"menu_music\",\"volume\":0.5,\"time\":0}"), std::string::npos)
        << all;
    EXPECT_EQ(all.find("thud"), std::string::npos);
    std::remove(path.c_str());
}

TEST_F(SoundManagerTest, BadEffectValuesAreIgnored) {
    // One value above the range and one below it: neither may claim a slot.
    SoundManager::PlaySFX(static_cast<SFX>(64));
    SoundManager::PlaySFX(static_cast<SFX>(-1));
    EXPECT_EQ(filledChannels(), 0);
    EXPECT_EQ(SoundManager::sfxName(static_cast<SFX>(99)), "");
}

}  // namespace
