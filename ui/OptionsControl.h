#pragma once
// OptionsControl: the options panel, opened by the cog on the title and the
// game-over screen and by the options button of the pause panel. It lays a dim
// backdrop over the screen under it (which takes every tap meant for that
// screen) and puts its controls on the panel: the music and effects volumes as
// sliders with a minus and a plus, the game speeds, less motion, the sound
// cues, the keyboard's and the gamepad's keys for jump and pause, "reset" for
// the keys, the credits and back. Every control is a button, so the pointer,
// touch, the keyboard's space and a gamepad's d-pad reach them all; every
// change goes to GameOptions at once.
//
// To give an action another key the player taps its box, which then asks for
// the key; the next key pressed is taken, Escape (a gamepad's Back, or a tap)
// calls it off, and a key that cannot be had says why in the box for a moment.

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/GameOptions.h"

#include <memory>
#include <string>
#include <vector>

class BasicButton;

class OptionsControl final : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "optionsPF";
    // The kind every control of the panel carries: its click comes back here.
    static constexpr const char* CONTROL_KIND = "option";

    // Opens the panel over whatever screen is up; nothing when it is open already.
    static void open(engine::Scene& scene);
    static bool isOpen() { return GameOptions::panelOpen; }
    // Closes the panel at the end of this frame.
    static void close(engine::Scene& scene);
    // Whether a key is being waited for (and on the frame that one was taken):
    // the gamepad's highlight and the menus' keys keep still meanwhile.
    static bool waitingForKey();
    static void resetStatics();

    // Templates set by the designers.
    std::string minusPF;
    std::string plusPF;
    std::string trackPF;
    std::string choicePF;  // a pill the panel writes a word on (speeds, on/off)
    std::string keyPF;     // a key's box
    std::string resetPF;
    std::string creditsPF;
    std::string backPF;
    std::shared_ptr<engine::Sprite> knob;
    // The panel's picture on a touch screen, its rows laid out for a finger.
    std::shared_ptr<engine::Sprite> touchPanel;
    std::string sortingLayer;
    int controlOrder = 0;  // the buttons; their words and the knobs draw one above

    // Where the controls sit on the panel (local units), in the rows the art labels.
    static constexpr float ROW_MUSIC = 0.56f;
    static constexpr float ROW_EFFECTS = 0.37f;
    static constexpr float ROW_SPEED = 0.18f;
    static constexpr float ROW_MOTION = -0.01f;
    static constexpr float ROW_JUMP = -0.35f;
    static constexpr float ROW_PAUSE = -0.54f;
    static constexpr float ROW_BOTTOM = -0.76f;

    void start() override;
    void update() override;
    void onDestroy() override;
    void onScreenResize() override;

    // A control of the panel was clicked (the command the panel handed it).
    void clicked(BasicButton& button);

    // What each control does, for the panel and its tests.
    enum class What { MusicDown, MusicUp, MusicTrack, EffectsDown, EffectsUp, EffectsTrack, Speed, Motion, Cues,
                      Key, Reset, Credits, Back };
    struct Control {
        engine::Ref<engine::GameObject> object;
        What what = What::Back;
        int speed = 100;  // Speed: which
        GameOptions::Action action = GameOptions::Action::Jump;
        GameOptions::Device device = GameOptions::Device::Keyboard;
        engine::Ref<engine::GameObject> text;  // the word on it, if any
        engine::Ref<engine::GameObject> knobObject;  // a track's knob
    };
    const std::vector<Control>& controls() const { return _controls; }
    // The control of that kind (the first), or null.
    const Control* find(What what, int speed = 0, GameOptions::Action action = GameOptions::Action::Jump,
                        GameOptions::Device device = GameOptions::Device::Keyboard) const;

private:
    Control& add(What what, const std::string& templateName, engine::Vec3 at, bool withText);
    engine::GameObject& addText(engine::Vec3 at, engine::GameObject* parent, int pixels);
    void refresh();
    void fitToScreen();
    // On a touch screen: every control's hit area a finger's size, as the panel is scaled now.
    void fitFingers();
    void setFromTrack(const Control& c, float worldX);
    void finishWaiting();

    std::vector<Control> _controls;
    engine::Ref<engine::GameObject> _musicValue;
    engine::Ref<engine::GameObject> _effectsValue;
    bool _fromPause = false;  // opened over a paused run: no credits from here
    bool _forFingers = false; // laid out for a touch screen
    int _waiting = -1;        // the control whose key is being asked for
    float _refusedFor = 0;    // seconds the refusal stays in the box
    std::string _refusal;
    static inline long _waitEndedFrame = -1;
};
