// Numbers and little flourishes over the game: the digit glyph every number
// display is made of, the "NEW BEST!" pop-up, the sparkle after a purchase
// and the flash of a collected coin.

#include "content/Builders.h"
#include "game/SoundCue.h"
#include "ui/BasicAnim.h"
#include "ui/NumberFrame.h"
#include "ui/PopAndSlide.h"

namespace content {

namespace {

constexpr int DIGIT_ORDER = 5;
constexpr int EFFECT_FPS = 15;
constexpr int SPARKLE_FRAMES = 6;
constexpr int COIN_FLASH_FRAMES = 6;
// Over the run and its warning signs, under the menus laid over it.
constexpr int SOUND_CUE_ORDER = 7;

// One digit; blank until its display gives it a number.
engine::GameObject& buildDigit(engine::Scene& scene) {
    engine::GameObject& digit = scene.createObject("Digit");
    addSprite(digit, nullptr, LAYER_GUI, DIGIT_ORDER);
    auto& glyph = digit.addComponent<NumberFrame>();
    std::shared_ptr<engine::Sprite>* small[] = {&glyph.sf_00, &glyph.sf_01, &glyph.sf_02, &glyph.sf_03, &glyph.sf_04,
                                                &glyph.sf_05, &glyph.sf_06, &glyph.sf_07, &glyph.sf_08, &glyph.sf_09};
    std::shared_ptr<engine::Sprite>* large[] = {&glyph.lsf_00, &glyph.lsf_01, &glyph.lsf_02, &glyph.lsf_03,
                                                &glyph.lsf_04, &glyph.lsf_05, &glyph.lsf_06, &glyph.lsf_07,
                                                &glyph.lsf_08, &glyph.lsf_09};
    for (int n = 0; n < 10; ++n) {
        *small[n] = art("Sprites/UI/Digits/Small/" + std::to_string(n));
        *large[n] = art("Sprites/UI/Digits/Large/" + std::to_string(n));
    }
    return digit;
}

// Drifts up, fades and goes.
engine::GameObject& buildNewHighScorePopUp(engine::Scene& scene) {
    engine::GameObject& popUp = scene.createObject("NewHighScorePopUp");
    addSprite(popUp, art("Sprites/UI/GameOver/new_best_popup"), LAYER_GUI, 8);
    popUp.addComponent<PopAndSlide>();
    return popUp;
}

// A frame animation that plays once and removes its object.
engine::GameObject& buildOneShot(engine::Scene& scene, const std::string& name, const std::string& prefix, int count,
                                 const std::string& layer, int order) {
    engine::GameObject& effect = scene.createObject(name);
    auto& anim = effect.addComponent<BasicAnim>();
    anim.sprites = frames(prefix, count);
    anim.oneShot = true;
    anim.fps = EFFECT_FPS;
    addSprite(effect, anim.sprites.empty() ? nullptr : anim.sprites.front(), layer, order);
    return effect;
}

engine::GameObject& buildSparkle(engine::Scene& scene) {
    return buildOneShot(scene, "Sparkle", "Sprites/Obstacles/Sparkle/sf_", SPARKLE_FRAMES, LAYER_GUI, 9);
}

engine::GameObject& buildCoinCollectAnim(engine::Scene& scene) {
    return buildOneShot(scene, "CoinCollectAnim", "Sprites/Obstacles/CoinFlash/sf_", COIN_FLASH_FRAMES,
                        LAYER_FOREGROUND, 1);
}

// A sound shown as a picture: the bubble and its word, over the run and under the menus.
engine::GameObject& buildSoundCue(engine::Scene& scene) {
    engine::GameObject& cue = scene.createObject("SoundCue");
    addSprite(cue, art("Sprites/UI/Cues/badge"), LAYER_GUI, SOUND_CUE_ORDER);
    engine::GameObject& word = scene.createObject("SoundCueWord", &cue);
    word.transform().localPosition = {0.03f, 0, 0};
    auto& text = word.addComponent<engine::TextMesh>();
    text.fontSize = 30;
    text.color = {0.12f, 0.2f, 0.36f, 1};
    text.setSortingLayerName(LAYER_GUI);
    text.sortingOrder = SOUND_CUE_ORDER + 1;
    cue.addComponent<SoundCue>();
    return cue;
}

}  // namespace

void registerHudTemplates() {
    engine::Templates::add("soundCuePF", &buildSoundCue);
    engine::Templates::add("digitPF", &buildDigit);
    engine::Templates::add("newHighScorePopUpPF", &buildNewHighScorePopUp);
    engine::Templates::add("SparklePF", &buildSparkle);
    engine::Templates::add("CoinCollectAnimPF", &buildCoinCollectAnim);
}

}  // namespace content
