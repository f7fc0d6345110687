#include "audio/SoundManager.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SoundStore.h"
#include "engine/Scene.h"
#include "engine/Trace.h"

#include "services/GameServices.h"

#include <array>

namespace {

// Indexed by the numeric value of SFXTypes, so the order must follow that enum. An extra entry
// does not compile, but one too few would leave a null pointer for sfxName to build a string from.
// The names double as file names in sfxPath, except for the effects it handles itself.
constexpr std::array<const char*, SoundManager::SFX_COUNT> SFX_NAMES{
    "btn_click",      "btn_back",       "btn_open",       "btn_close",      "zentavo",        "highscore",
    "jump",           "footstep_1",     "footstep_2",     "snow_land",      "double_jump",    "swing_small",
    "swing_big",      "beaver_alarm",   "beaver_fly",     "cow_bell",       "cow_fly",        "penguin_fly",
    "penguin_run",    "crow",           "snowman",        "trip",           "thud",           "warning",
    "rolling_loop",   "snow_explosion", "bear_die_groan", "bear_whoa",      "bear_fly",       "bear_sneeze",
    "bear_blow",      "bear_pre_sneeze", "bear_gasp",     "wind",           "coin_collect_1", "coin_collect_2",
    "coin_collect_3", "coin_collect_4", "bird_sqwark",    "bare_roar",      "grizzly_roar",   "kuala_roar",
    "panda_roar",     "teddy_roar",     "bare_hit_1",     "bare_hit_2",     "bare_hit_3",     "grizzly_hit_1",
    "grizzly_hit_2",  "grizzly_hit_3",  "kuala_hit_1",    "kuala_hit_2",    "kuala_hit_3",    "panda_hit_1",
    "panda_hit_2",    "panda_hit_3",    "teddy_hit_1",    "teddy_hit_2",    "teddy_hit_3",    "gummy_hit_1",
    "gummy_hit_2",    "gummy_hit_3",    "bear_bought",    "whistle",
};

const char* const CHANNEL_OBJECT_NAME = "Sound Effect Object : ";
const char* const MUSIC_OBJECT_NAME = "Music Sound Object";

// Null both when the object is gone and when it has no audio source.
engine::AudioSource* sourceOf(const engine::Ref<engine::GameObject>& channel) {
    engine::GameObject* object = channel.get();
    return object != nullptr ? object->getComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

// An empty result marks a value outside the table; PlaySFX and sfxPath test for it.
std::string SoundManager::sfxName(SFXTypes effect) {
    const int index = static_cast<int>(effect);
    if (index < 0 || index >= SFX_COUNT) {
        return {};
    }
    return SFX_NAMES[static_cast<std::size_t>(index)];
}

std::string SoundManager::musicName(SoundMusicTypes track) {
    switch (track) {
        case mainTrack: return "mainTrack";
        case menu_music: return "menu_music";
    }
    return {};
}

// The path may differ from the effect's name: wind may load wind_3 and cow_fly loads cow_1, yet
// the channel is still named "wind" or "cow_fly", so lookups by effect find every variant. Calls
// for wind and beaver_fly draw from engine::Random, so an extra call would shift the later draws
// of a seeded run.
std::string SoundManager::sfxPath(SFXTypes effect) {
    switch (effect) {
        case wind:
            // One of five gusts, different on every play.
            return "Audio/SFX/wind_" + std::to_string(engine::Random::range(1, 6));
        // range leaves out its upper end, so this effect, unlike the next one, needs no draw at
        // all.
        case cow_fly:
            return "Audio/SFX/cow_1";
        case beaver_fly:
            return engine::Random::range(0, 2) == 0 ? "Audio/SFX/beaver_fly_1" : "Audio/SFX/beaver_fly_2";
        default:
            break;
    }
    const std::string name = sfxName(effect);
    return name.empty() ? std::string() : "Audio/SFX/" + name;
}

std::string SoundManager::musicPath(SoundMusicTypes track) {
    switch (track) {
        case mainTrack: return "Audio/Music/main";
        case menu_music: return "Audio/Music/menu_music";
    }
    return {};
}

void SoundManager::resetStatics() {
    _musicFade = false;
    _fadeSpeed = 0.05f;
    _fadeTargetVol = 0.0f;
    _muteSFX = false;
    _muteMusic = false;
    for (auto& channel : soundChannels) {
        channel.reset();
    }
    musicSoundObjectInstance.reset();
    _pausedTrack = -1;
    _pausedTime = 0.0f;
    _pausedVolume = 1.0f;
    _effectsGain = 1.0f;
    _musicGain = 1.0f;
}

void SoundManager::setPlayerVolumes(float music, float effects) {
    _musicGain = music;
    _effectsGain = effects;
    // What is already sounding follows at once.
    for (int slot = 0; slot < CHANNEL_COUNT; ++slot) {
        if (engine::AudioSource* source = channelSource(slot)) {
            source->setGain(_effectsGain);
        }
    }
    if (engine::AudioSource* source = musicSource()) {
        source->setGain(_musicGain);
    }
}

bool SoundManager::advertShowing() {
    return GameServices::InterstitialAdIsDisplayed;
}

// Accepts the -1 that nextChannel returns when there is no scene, so the two can be chained
// without a check in between.
engine::AudioSource* SoundManager::channelSource(int slot) {
    if (slot < 0 || slot >= CHANNEL_COUNT) {
        return nullptr;
    }
    return sourceOf(soundChannels[static_cast<std::size_t>(slot)]);
}

engine::AudioSource* SoundManager::musicSource() {
    return sourceOf(musicSoundObjectInstance);
}

// Takes the first slot that is empty or idle: with slots 0 and 1 playing and 2 idle it returns 2.
// An empty slot gets a new object in the active scene, so calling this can create one. A busy slot
// 0 is merely returned here; PlaySFX is what stops it.
int SoundManager::nextChannel() {
    for (int slot = 0; slot < CHANNEL_COUNT; ++slot) {
        auto& channel = soundChannels[static_cast<std::size_t>(slot)];
        engine::AudioSource* source = sourceOf(channel);
        if (source == nullptr) {
            // Never filled, or its object went with its scene: a fresh channel here.
            engine::Scene* scene = engine::Scene::active();
            if (scene == nullptr) {
                engine::logLine("SoundManager: no scene to hold a sound channel");
                return -1;
            }
            engine::GameObject& object = scene->createObject(CHANNEL_OBJECT_NAME);
            object.addComponent<engine::AudioSource>();
            channel.reset(&object);
            return slot;
        }
        if (!source->isPlaying()) {
            return slot;
        }
    }
    // All sixteen are busy: the oldest slot is cut off.
    return 0;
}

void SoundManager::PlaySFX(SFXTypes effectToPlay, float vol, float soundPitch, bool loop, bool noRepeats) {
    if (_muteSFX || advertShowing()) {
        return;
    }
    const std::string name = sfxName(effectToPlay);
    if (name.empty()) {
        engine::logLine("SoundManager: no sound effect %d", static_cast<int>(effectToPlay));
        return;
    }
    if (noRepeats && isAlreadyPlaying(name)) {
        return;
    }
    const int slot = nextChannel();
    engine::AudioSource* source = channelSource(slot);
    if (source == nullptr) {
        return;
    }
    source->stop();
    source->clip = engine::sounds().request(sfxPath(effectToPlay));
    source->gameObject().name = name;
    source->setVolume(vol);
    source->setGain(_effectsGain);
    source->setPitch(soundPitch);
    source->loop = loop;
    source->play();
    // What is played: the game's volume under the player's (at full volume the
    // number asked for, as it was).
    engine::Trace::Event("sfx")
        .field("name", name)
        .field("volume", vol * _effectsGain)
        .field("pitch", soundPitch)
        .emit();
}

// The name stays on the channel after its sound has ended, so a match counts only while the source
// is playing.
bool SoundManager::isAlreadyPlaying(const std::string& sfxName) {
    for (const auto& channel : soundChannels) {
        engine::AudioSource* source = sourceOf(channel);
        if (source != nullptr && source->gameObject().name == sfxName && source->isPlaying()) {
            return true;
        }
    }
    return false;
}

// Stops every playing channel with this name, whether or not it was started as a loop.
void SoundManager::stopLoopingSFX(SFXTypes effectToStop) {
    const std::string name = sfxName(effectToStop);
    for (const auto& channel : soundChannels) {
        engine::AudioSource* source = sourceOf(channel);
        if (source != nullptr && source->gameObject().name == name && source->isPlaying()) {
            source->stop();
        }
    }
}

// The music has its own reference outside soundChannels and plays on.
void SoundManager::stopAllSFX() {
    for (const auto& channel : soundChannels) {
        engine::AudioSource* source = sourceOf(channel);
        if (source != nullptr && source->isPlaying()) {
            source->stop();
        }
    }
}

// Changes the first slot that carries the name, playing or not, and leaves further copies of the
// same effect alone.
void SoundManager::SetAudioSourceVol(SFXTypes effect, float vol) {
    const std::string name = sfxName(effect);
    for (const auto& channel : soundChannels) {
        engine::AudioSource* source = sourceOf(channel);
        if (source != nullptr && source->gameObject().name == name) {
            source->setVolume(vol);
            return;
        }
    }
}

// 0 can mean a silent channel or that no channel has this name.
float SoundManager::GetAudioSourceVol(const std::string& audio_name) {
    for (const auto& channel : soundChannels) {
        engine::AudioSource* source = sourceOf(channel);
        if (source != nullptr && source->gameObject().name == audio_name) {
            return source->volume();
        }
    }
    return 0.0f;
}

void SoundManager::SetVolume(float newVolume) {
    if (engine::AudioSource* source = channelSource(nextChannel())) {
        source->setVolume(newVolume);
    }
}

float SoundManager::GetCurrentVolume() {
    engine::AudioSource* source = channelSource(nextChannel());
    return source != nullptr ? source->volume() : 0.0f;
}

// Creates the music channel if needed, while musicSource only looks for it. After a scene change
// has removed the old object, the next call here makes a new one in the new scene.
engine::AudioSource* SoundManager::ensureMusicChannel() {
    if (engine::AudioSource* source = musicSource()) {
        return source;
    }
    engine::Scene* scene = engine::Scene::active();
    if (scene == nullptr) {
        engine::logLine("SoundManager: no scene to hold the music channel");
        return nullptr;
    }
    engine::GameObject& object = scene->createObject(MUSIC_OBJECT_NAME);
    auto& source = object.addComponent<engine::AudioSource>();
    musicSoundObjectInstance.reset(&object);
    return &source;
}

void SoundManager::PlayMusic(SoundMusicTypes musicToPlay, float vol, float startTime) {
    if (_muteMusic || advertShowing()) {
        return;
    }
    const std::string path = musicPath(musicToPlay);
    if (path.empty()) {
        engine::logLine("SoundManager: no music track %d", static_cast<int>(musicToPlay));
        return;
    }
    engine::AudioSource* source = ensureMusicChannel();
    if (source == nullptr) {
        return;
    }
    source->stop();
    source->clip = engine::sounds().request(path);
    source->setVolume(vol);
    source->setGain(_musicGain);
    source->loop = true;
    // Starting resets the position, so the seek comes right after it.
    source->play();
    source->setTime(startTime);
    engine::Trace::Event("music")
        .field("track", musicName(musicToPlay))
        .field("volume", vol * _musicGain)
        .field("time", startTime)
        .emit();
}

void SoundManager::restartMusic() {
    PlayMusic(menu_music, 0.5f, 0);
}

void SoundManager::stopMusic() {
    if (engine::AudioSource* source = ensureMusicChannel()) {
        source->stop();
    }
}

void SoundManager::pauseMusic() {
    _pausedTrack = -1;
    engine::AudioSource* source = musicSource();
    if (source == nullptr || !source->isPlaying()) {
        return;
    }
    // A track faded to silence at the end of a run is not worth bringing back.
    if (source->volume() > 0) {
        for (SoundMusicTypes track : {mainTrack, menu_music}) {
            if (source->clip != nullptr && source->clip == engine::sounds().request(musicPath(track))) {
                _pausedTrack = track;
                _pausedTime = source->time();
                _pausedVolume = source->volume();
            }
        }
    }
    source->stop();
}

// A main track paused at 42 seconds and volume 0.3 starts again with those values. The memory is
// cleared before PlayMusic, so a second call does nothing; it is also lost if PlayMusic refuses,
// so call this only once the advert flag is down.
void SoundManager::resumeMusic() {
    if (_pausedTrack < 0) {
        return;
    }
    const auto track = static_cast<SoundMusicTypes>(_pausedTrack);
    _pausedTrack = -1;
    PlayMusic(track, _pausedVolume, _pausedTime);
}

float SoundManager::GetMusicTime() {
    engine::AudioSource* source = musicSource();
    return source != nullptr ? source->time() : 0.0f;
}

float SoundManager::getMusicVolume() {
    engine::AudioSource* source = musicSource();
    return source != nullptr ? source->volume() : 0.0f;
}

// Does nothing without a music channel. A fade in progress continues from the new volume, since
// update reads it from the source each time.
void SoundManager::setMusicVolume(float newVol) {
    if (engine::AudioSource* source = musicSource()) {
        source->setVolume(newVol);
    }
}

// Only records the request. speed is the volume taken off per update call, not per second: from
// 0.5 at 0.05 a fade to silence takes about ten calls.
void SoundManager::fadeMusic(float targetVol, float speed) {
    _musicFade = true;
    _fadeSpeed = speed;
    _fadeTargetVol = targetVol;
}

void SoundManager::toggleMusic() {
    // Flipped before the calls below because PlayMusic returns early while the flag is set.
    // Unmuting starts the menu music from its beginning, whatever track was playing before.
    _muteMusic = !_muteMusic;
    if (_muteMusic) {
        stopMusic();
    } else {
        restartMusic();
    }
}

// Unmuting restarts nothing; loops stopped here stay silent until PlaySFX is called again.
void SoundManager::toggleSFX() {
    _muteSFX = !_muteSFX;
    if (_muteSFX) {
        stopAllSFX();
    }
}

void SoundManager::update() {
    if (!_musicFade) {
        return;
    }
    engine::AudioSource* source = musicSource();
    // With no music channel there is nothing to fade, so the request is cancelled rather than left
    // for the next track.
    if (source == nullptr) {
        _musicFade = false;
        return;
    }
    float v = source->volume();
    // Only a fade to silence moves the volume; any other target leaves it and stays flagged.
    if (_fadeTargetVol == 0) {
        v -= _fadeSpeed;
        // The fade ends here but the source is not stopped: the track goes on silently, which is
        // why pauseMusic checks the volume.
        if (v <= 0) {
            _musicFade = false;
        }
    }
    source->setVolume(v);
}
