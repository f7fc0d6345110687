// What goes with the creatures but is not an obstacle: the snow wave in front
// of the ball, the tutorial hint, the warning sign before a rolling snowball,
// the "look here" bubble, and the pop-up text with its character slot.

#include "content/Builders.h"
#include "engine/Input.h"
#include "obstacles/AttentionControl.h"
#include "obstacles/HelpControl.h"
#include "player/SnowWaveControl.h"
#include "ui/CharFrame.h"
#include "ui/NumberFrame.h"
#include "ui/TextMessage.h"
#include "ui/WarningAlert.h"

namespace content {

namespace {

// The wave rides on the ball's layer, in front of the ball's overlay.
constexpr int WAVE_ORDER = 3;
// The same number as the wave's order does not make the two compete: the wave is drawn on the
// ball's layer, while the hint, the text and the alerts are on the GUI layer and are ordered among
// themselves.
constexpr int HINT_ORDER = 3;
constexpr int TEXT_ORDER = 6;
constexpr int ALERT_ORDER = 10;

template <std::size_t N>
void fill(std::shared_ptr<engine::Sprite>* const (&slots)[N], const std::string& prefix, bool schemedToo = false) {
    const auto pictures = schemedToo ? schemedFrames(prefix, static_cast<int>(N)) : frames(prefix, static_cast<int>(N));
    for (std::size_t i = 0; i < N && i < pictures.size(); ++i) {
        *slots[i] = pictures[i];
    }
}

engine::GameObject& buildSnowWave(engine::Scene& scene) {
    engine::GameObject& wave = scene.createObject("SnowWave");
    auto& control = wave.addComponent<SnowWaveControl>();
    std::shared_ptr<engine::Sprite>* const run[] = {&control.sf_00, &control.sf_01, &control.sf_02, &control.sf_03,
                                                    &control.sf_04, &control.sf_05, &control.sf_06, &control.sf_07,
                                                    &control.sf_08, &control.sf_09};
    std::shared_ptr<engine::Sprite>* const rise[] = {&control.sf_rise_00, &control.sf_rise_01, &control.sf_rise_02,
                                                     &control.sf_rise_03, &control.sf_rise_04, &control.sf_rise_05,
                                                     &control.sf_rise_06, &control.sf_rise_07, &control.sf_rise_08};
    fill(run, "Sprites/World/SnowWave/sf_", true);
    fill(rise, "Sprites/World/SnowWave/sf_rise_", true);
    addSprite(wave, control.sf_00, LAYER_BALL, WAVE_ORDER);
    return wave;
}

engine::GameObject& buildHelp(engine::Scene& scene) {
    engine::GameObject& help = scene.createObject("Help");
    auto& control = help.addComponent<HelpControl>();
    std::shared_ptr<engine::Sprite>* const single[] = {
        &control.touch_single_00, &control.touch_single_01, &control.touch_single_02,
        &control.touch_single_03, &control.touch_single_04, &control.touch_single_05,
        &control.touch_single_06, &control.touch_single_07, &control.touch_single_08};
    std::shared_ptr<engine::Sprite>* const twice[] = {
        &control.touch_double_00, &control.touch_double_01, &control.touch_double_02, &control.touch_double_03,
        &control.touch_double_04, &control.touch_double_05, &control.touch_double_06, &control.touch_double_07,
        &control.touch_double_08, &control.touch_double_09, &control.touch_double_10, &control.touch_double_11,
        &control.touch_double_12, &control.touch_double_13};
    // A hand taps where there is a touch screen; elsewhere the caption names the mouse and the space bar.
    const bool touch = engine::Input::touchScreen();
    fill(single, touch ? "Sprites/UI/Hints/touch_single_" : "Sprites/UI/Hints/click_single_");
    fill(twice, touch ? "Sprites/UI/Hints/touch_double_" : "Sprites/UI/Hints/click_double_");
    addSprite(help, control.touch_single_00, LAYER_GUI, HINT_ORDER);
    return help;
}

// A single still picture, so there are no slots to fill and the behaviour keeps its default
// settings.
engine::GameObject& buildWarning(engine::Scene& scene) {
    engine::GameObject& sign = scene.createObject("Warning");
    addSprite(sign, art("Sprites/UI/Warning/sign"), LAYER_GUI, ALERT_ORDER);
    sign.addComponent<WarningAlert>();
    return sign;
}

engine::GameObject& buildAttention(engine::Scene& scene) {
    engine::GameObject& bubble = scene.createObject("Attention");
    auto& control = bubble.addComponent<AttentionControl>();
    control.sprites = frames("Sprites/UI/Attention/sf_", 8);
    // Calling front() on an empty list is undefined, so with no frames loaded the bubble gets a
    // drawer without a picture instead.
    addSprite(bubble, control.sprites.empty() ? nullptr : control.sprites.front(), LAYER_GUI, ALERT_ORDER);
    return bubble;
}

// One character of a pop-up text: a letter or a digit on the same drawer.
engine::GameObject& buildTextChar(engine::Scene& scene) {
    engine::GameObject& slot = scene.createObject("TextChar");
    // The drawer starts without a picture, so a new slot is blank until a character is chosen.
    addSprite(slot, nullptr, LAYER_GUI, TEXT_ORDER);
    auto& letter = slot.addComponent<CharFrame>();
    std::shared_ptr<engine::Sprite>* const letters[] = {
        &letter.char_a, &letter.char_b, &letter.char_c, &letter.char_d, &letter.char_e, &letter.char_f,
        &letter.char_g, &letter.char_h, &letter.char_i, &letter.char_j, &letter.char_k, &letter.char_l,
        &letter.char_m, &letter.char_n, &letter.char_o, &letter.char_p, &letter.char_q, &letter.char_r,
        &letter.char_s, &letter.char_t, &letter.char_u, &letter.char_v, &letter.char_w, &letter.char_x,
        &letter.char_y, &letter.char_z};
    // Index and letter run together: 0 loads "Letters/a" and 25 loads "Letters/z". The array above
    // must therefore stay alphabetical and keep 26 entries.
    for (int i = 0; i < 26; ++i) {
        *letters[i] = art("Sprites/UI/Letters/" + std::string(1, static_cast<char>('a' + i)));
    }
    auto& digit = slot.addComponent<NumberFrame>();
    std::shared_ptr<engine::Sprite>* const digits[] = {&digit.sf_00, &digit.sf_01, &digit.sf_02, &digit.sf_03,
                                                       &digit.sf_04, &digit.sf_05, &digit.sf_06, &digit.sf_07,
                                                       &digit.sf_08, &digit.sf_09};
    // File names here are the bare digit, so 7 loads "Small/7" into sf_07. Only the small set is
    // filled; the HUD's digit template fills the large lsf_ fields as well.
    for (int n = 0; n < 10; ++n) {
        *digits[n] = art("Sprites/UI/Digits/Small/" + std::to_string(n));
    }
    return slot;
}

engine::GameObject& buildTextMessage(engine::Scene& scene) {
    engine::GameObject& message = scene.createObject("TextMessage");
    auto& text = message.addComponent<TextMessage>();
    // Only a name is stored, and no character is built here. It must match the name registered for
    // buildTextChar below, which the compiler cannot check.
    text.digitPF = "textCharPF";
    text.type = TextMessage::FADE_UP;
    return message;
}

}  // namespace

// Hands over each builder under its name without building anything. The builders are local to this
// file, so these names are how other code reaches them, and renaming one means changing each place
// that uses the string.
void registerCreatureTemplates() {
    engine::Templates::add("snowWavePF", &buildSnowWave);
    engine::Templates::add("helpPF", &buildHelp);
    engine::Templates::add("warningPF", &buildWarning);
    engine::Templates::add("attentionPF", &buildAttention);
    engine::Templates::add("textCharPF", &buildTextChar);
    engine::Templates::add("textMessagePF", &buildTextMessage);
}

}  // namespace content
