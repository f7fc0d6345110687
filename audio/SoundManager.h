#pragma once
// The one place where sound is made.
//
// Short effects play on a pool of sixteen channels (scene objects, each with
// one AudioSource); one music track plays on its own channel object "Music
// Sound Object". Everything is static so any behaviour can ask for a sound;
// the one SoundManager component in the game scene only drives the music
// fade, one step per frame. Channels belong to the scene that was active when
// they were made: when that scene goes, their slots read as empty and are
// refilled on the next request.
//
// A channel takes the name of the effect it plays, which is how looping
// sounds are found again to be stopped or turned down.
//
//   SoundManager::PlaySFX(SoundManager::SFXTypes::jump, 0.6f, Utils::varyPitch());
//   SoundManager::PlayMusic(SoundManager::SoundMusicTypes::menu_music, 0.5f);

#include "engine/Audio.h"
#include "engine/GameObject.h"

#include <array>
#include <string>

class SoundManager final : public engine::Component {
public:
    // Every effect, in its fixed order (0..63). The name of a member is the
    // file name of its sound and the name of the channel that plays it.
    // Unscoped on purpose: both SoundManager::SFXTypes::jump and
    // SoundManager::jump read naturally at call sites.
    enum SFXTypes : int {
        btn_click, btn_back, btn_open, btn_close, zentavo, highscore, jump, footstep_1,
        footstep_2, snow_land, double_jump, swing_small, swing_big, beaver_alarm, beaver_fly, cow_bell,
        cow_fly, penguin_fly, penguin_run, crow, snowman, trip, thud, warning,
        rolling_loop, snow_explosion, bear_die_groan, bear_whoa, bear_fly, bear_sneeze, bear_blow, bear_pre_sneeze,
        bear_gasp, wind, coin_collect_1, coin_collect_2, coin_collect_3, coin_collect_4, bird_sqwark, bare_roar,
        grizzly_roar, kuala_roar, panda_roar, teddy_roar, bare_hit_1, bare_hit_2, bare_hit_3, grizzly_hit_1,
        grizzly_hit_2, grizzly_hit_3, kuala_hit_1, kuala_hit_2, kuala_hit_3, panda_hit_1, panda_hit_2, panda_hit_3,
        teddy_hit_1, teddy_hit_2, teddy_hit_3, gummy_hit_1, gummy_hit_2, gummy_hit_3, bear_bought, whistle,
    };
    static constexpr int SFX_COUNT = 64;

    enum SoundMusicTypes : int {
        mainTrack = 0,   // played during a run
        menu_music = 1,  // title and menus
    };

    static constexpr int CHANNEL_COUNT = 16;

    // The member's name as text ("jump"); "" for a value outside the enumeration.
    static std::string sfxName(SFXTypes effect);
    // The track's name as the enumeration spells it ("mainTrack", "menu_music"); "" otherwise.
    static std::string musicName(SoundMusicTypes track);
    // The resource path an effect loads this time ("Audio/SFX/jump"; the gusts of
    // wind and the beaver's flight pick one of their files at random).
    static std::string sfxPath(SFXTypes effect);
    // "Audio/Music/main", "Audio/Music/menu_music"; "" for any other value.
    static std::string musicPath(SoundMusicTypes track);

    // Launch-level state (survives scene changes; every launch starts with sound on).
    static inline bool _musicFade = false;
    static inline float _fadeSpeed = 0.05f;
    static inline float _fadeTargetVol = 0.0f;
    static inline bool _muteSFX = false;
    static inline bool _muteMusic = false;
    static inline std::array<engine::Ref<engine::GameObject>, CHANNEL_COUNT> soundChannels{};
    static inline engine::Ref<engine::GameObject> musicSoundObjectInstance{};
    // The track put aside by pauseMusic (-1: none), where it had got to and how loud it was.
    static inline int _pausedTrack = -1;
    static inline float _pausedTime = 0.0f;
    static inline float _pausedVolume = 1.0f;

    // The player's own volumes (0..1) over every effect and the music: what is
    // heard is the volume asked for times these; 1 and 1 unless set.
    static inline float _effectsGain = 1.0f;
    static inline float _musicGain = 1.0f;
    static void setPlayerVolumes(float music, float effects);

    // Puts every static back to its launch value (channels forgotten, not destroyed).
    static void resetStatics();

    // Effects.
    static void PlaySFX(SFXTypes effectToPlay, float vol = 1, float soundPitch = 1, bool loop = false,
                        bool noRepeats = false);
    static bool isAlreadyPlaying(const std::string& sfxName);
    static void stopLoopingSFX(SFXTypes effectToStop);
    static void stopAllSFX();
    static void SetAudioSourceVol(SFXTypes effect, float vol);
    static float GetAudioSourceVol(const std::string& audio_name);
    // The volume of the channel PlaySFX would take next.
    static void SetVolume(float newVolume);
    static float GetCurrentVolume();

    // Music.
    static void PlayMusic(SoundMusicTypes musicToPlay, float vol = 1, float startTime = 0);
    static void restartMusic();
    static void stopMusic();
    static float GetMusicTime();
    static float getMusicVolume();
    static void setMusicVolume(float newVol);
    static void fadeMusic(float targetVol = 0, float speed = 0.1f);
    // Something covers the game (a full-screen advert): the music stops, and an
    // audible track is remembered with its position and volume.
    static void pauseMusic();
    // The track put aside by pauseMusic goes on from where it stopped; nothing
    // when none was playing (or it had faded out).
    static void resumeMusic();

    // The two switches.
    static void toggleMusic();
    static void toggleSFX();
    static bool getMusicMute() { return _muteMusic; }
    static bool getSFXMute() { return _muteSFX; }

    // The channel's playback source in a slot, null when the slot is empty.
    static engine::AudioSource* channelSource(int slot);
    static engine::AudioSource* musicSource();

    // Drives the music fade, one step per frame.
    void update() override;

private:
    // The slot PlaySFX would use next (making its channel object if the slot is empty).
    static int nextChannel();
    static engine::AudioSource* ensureMusicChannel();
    static bool advertShowing();
};
