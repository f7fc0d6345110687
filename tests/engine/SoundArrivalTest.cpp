// The page fetches most of its files after it starts: a sound asked for
// before its file has come must not be lost for good. The title's music comes
// in where it would be by then; a one-off effect is silent that once and
// plays the next time.

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/SoundStore.h"
#include "engine/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// What the store and the sources ask of the sound device.
class PlayRecorder final : public engine::platform::AudioDevice {
public:
    struct Play {
        ClipId clip;
        bool loop;
        float offset;
    };
    std::vector<Play> plays;
    int clips = 0;

    ClipId createClip(const engine::platform::Pcm&) override { return ClipId(++clips); }
    void destroyClip(ClipId) override {}
    VoiceId play(ClipId clip, float, float, bool loop, float offset) override {
        plays.push_back({clip, loop, offset});
        return VoiceId(plays.size());
    }
    void setVolume(VoiceId, float) override {}
    void setPitch(VoiceId, float) override {}
    void stop(VoiceId) override {}
    void setMuted(bool) override {}
};

// A second of silence as 16-bit mono WAV at 8 kHz.
void writeWav(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    const std::uint32_t rate = 8000;
    const std::uint32_t bytes = rate * 2;
    std::ofstream out(file, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::string silence(bytes, '\0');
    out.write(silence.data(), bytes);
}

class SoundArrival : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("sb-sound-arrival-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        _root = engine::Assets::root();
        engine::Assets::setRoot(_dir.string());
        engine::Assets::setArrivalMark("all-files-here");
        engine::AudioSource::setDevice(&_device);
    }
    void TearDown() override {
        engine::AudioSource::setDevice(nullptr);
        engine::Assets::setArrivalMark({});
        engine::Assets::setRoot(_root);
        std::filesystem::remove_all(_dir);
    }

    std::filesystem::path _dir;
    std::string _root;
    PlayRecorder _device;
    engine::Scene _scene{"Test"};
};

TEST_F(SoundArrival, MusicAskedForBeforeItsFileComesInWhereItWouldBe) {
    engine::SoundStore store(&_device, false);
    auto& music = _scene.createObject("Music").addComponent<engine::AudioSource>();
    music.clip = store.request("Audio/Music/menu_music");
    ASSERT_TRUE(music.clip) << "on its way, not missing";
    EXPECT_TRUE(music.clip->awaitingFile);
    music.loop = true;
    music.play();
    EXPECT_TRUE(music.isPlaying());
    engine::AudioSource::advanceAll(0.25f);
    store.pump();
    EXPECT_TRUE(_device.plays.empty()) << "nothing to play yet";

    // The file comes: the next frame starts the music a quarter second and a frame in.
    writeWav(_dir / "Audio/Music/menu_music.wav");
    store.pump();
    EXPECT_FALSE(music.clip->awaitingFile);
    EXPECT_FLOAT_EQ(music.clip->length, 1.0f);
    engine::AudioSource::advanceAll(0.5f);
    ASSERT_EQ(_device.plays.size(), 1u);
    EXPECT_TRUE(_device.plays[0].loop);
    EXPECT_NEAR(_device.plays[0].offset, 0.75f, 1e-5f);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(SoundArrival, AnEffectBeforeItsFileIsSilentThatOnceAndPlaysOnceItHasCome) {
    engine::SoundStore store(&_device, false);
    auto& effect = _scene.createObject("Sfx").addComponent<engine::AudioSource>();
    effect.clip = store.request("Audio/SFX/btn_click");
    ASSERT_TRUE(effect.clip);
    effect.play();
    EXPECT_FALSE(effect.isPlaying()) << "a click a second late is worse than none";

    writeWav(_dir / "Audio/SFX/btn_click.wav");
    store.pump();
    engine::AudioSource::advanceAll(0.5f);
    EXPECT_TRUE(_device.plays.empty());
    effect.clip = store.request("Audio/SFX/btn_click");
    effect.play();
    EXPECT_TRUE(effect.isPlaying());
    ASSERT_EQ(_device.plays.size(), 1u);
    EXPECT_FLOAT_EQ(_device.plays[0].offset, 0.0f);
}

TEST_F(SoundArrival, ASoundThatNeverComesStaysSilentOnceEveryFileIsThere) {
    engine::SoundStore store(&_device, false);
    auto& music = _scene.createObject("Music").addComponent<engine::AudioSource>();
    music.clip = store.request("Audio/Music/gone");
    ASSERT_TRUE(music.clip);
    music.loop = true;
    music.play();

    std::ofstream(_dir / "all-files-here") << "";
    store.pump();
    EXPECT_FALSE(music.clip->awaitingFile);
    engine::AudioSource::advanceAll(0.1f);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(_device.plays.empty());
    EXPECT_FALSE(store.request("Audio/Music/other")) << "every file has come: missing at once";
}

TEST_F(SoundArrival, WithNoThreadATrackIsDecodedAPieceAFrameAndComesInWhenDone) {
    // The page has no thread to spare: the music is spread over many frames.
    const std::string music = std::string(SB_ASSETS_DIR) + "/Audio/Music/menu_music.ogg";
    engine::platform::Pcm whole;
    ASSERT_TRUE(engine::platform::decodeOgg(music, whole));
    std::filesystem::create_directories(_dir / "Audio/Music");
    std::filesystem::copy_file(music, _dir / "Audio/Music/menu_music.ogg");
    engine::SoundStore store(&_device, engine::SoundStore::ReadAhead::APieceAFrame);
    store.readAhead("Audio/Music/menu_music");

    auto& source = _scene.createObject("Music").addComponent<engine::AudioSource>();
    source.clip = store.request("Audio/Music/menu_music");
    ASSERT_TRUE(source.clip);
    EXPECT_TRUE(source.clip->awaitingFile) << "asked for before it is decoded: it comes when it is";
    source.loop = true;
    source.play();
    int pumps = 0;
    while (source.clip->awaitingFile && pumps < 100000) {
        store.pump();
        engine::AudioSource::advanceAll(1.0f / 60.0f);
        ++pumps;
    }
    EXPECT_GT(pumps, 1) << "not all in one frame";
    EXPECT_FLOAT_EQ(source.clip->length, whole.seconds());
    // The frame that finished it started it.
    ASSERT_EQ(_device.plays.size(), 1u);
    EXPECT_NEAR(_device.plays[0].offset, float(pumps) / 60.0f, 1e-3f) << "where it would be by now";

    // A track whose file comes after it was asked for is decoded the same way.
    auto late = store.request("Audio/Music/main");
    ASSERT_TRUE(late && late->awaitingFile);
    std::filesystem::copy_file(music, _dir / "Audio/Music/main.ogg");
    store.pump();
    for (int i = 0; i < 100000 && late->awaitingFile; ++i) {
        store.pump();
    }
    EXPECT_FLOAT_EQ(late->length, whole.seconds());

    // Asked for ahead before its file came, it is decoded once the file is there, unasked.
    store.readAhead("Audio/Music/ahead");
    std::filesystem::copy_file(music, _dir / "Audio/Music/ahead.ogg");
    for (int i = 0; i < 100000; ++i) {
        store.pump();
    }
    auto ahead = store.request("Audio/Music/ahead");
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(ahead->awaitingFile);
    EXPECT_FLOAT_EQ(ahead->length, whole.seconds());
}

}  // namespace
