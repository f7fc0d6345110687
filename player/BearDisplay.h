#pragma once
// BearDisplay: the frame animation of the bear on the player object. The bear
// controller tells it which display state to show (running, rising, falling,
// the double jump, the three smacks); it picks the frames of the bear in use,
// clocks them and plays the footsteps while the bear runs.
//
// Every animation set has one frame array per bear variant, public so that the
// player template can fill them (loadAllFrames does it from the art:
// "Sprites/Bears/<Variant>/<set>_NN"). Field names are set + variant:
// runBear, runKualaBear, ..., smackBirdBareBear.
//
// Variant order (the variant index): 0 Bear, 1 KualaBear, 2 GummyGreenBear,
// 3 GummyOrangeBear, 4 GummyRedBear, 5 TeddyBear, 6 PandaBear, 7 GrizzlyBear,
// 8 BareBear. A bear type maps onto it once per bear object; the gummy bear
// draws one of its three colours then and keeps it for the object's life.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class BearDisplay final : public engine::Component {
public:
    using Frames = std::vector<std::shared_ptr<engine::Sprite>>;
    static constexpr int SET_COUNT = 9;
    static constexpr int VARIANT_COUNT = 9;

    // Set prefixes and variant names as the art folders spell them, in index order.
    static const std::array<std::string, SET_COUNT>& setNames();
    static const std::array<std::string, VARIANT_COUNT>& variantNames();

    // Running.
    Frames runBear, runKualaBear, runGummyGreenBear, runGummyOrangeBear, runGummyRedBear, runTeddyBear,
        runPandaBear, runGrizzlyBear, runBareBear;
    // Running while scared.
    Frames run2Bear, run2KualaBear, run2GummyGreenBear, run2GummyOrangeBear, run2GummyRedBear, run2TeddyBear,
        run2PandaBear, run2GrizzlyBear, run2BareBear;
    // Rising, the two alternatives.
    Frames jumpBear, jumpKualaBear, jumpGummyGreenBear, jumpGummyOrangeBear, jumpGummyRedBear, jumpTeddyBear,
        jumpPandaBear, jumpGrizzlyBear, jumpBareBear;
    Frames jump2Bear, jump2KualaBear, jump2GummyGreenBear, jump2GummyOrangeBear, jump2GummyRedBear, jump2TeddyBear,
        jump2PandaBear, jump2GrizzlyBear, jump2BareBear;
    // Falling.
    Frames jumpDownBear, jumpDownKualaBear, jumpDownGummyGreenBear, jumpDownGummyOrangeBear, jumpDownGummyRedBear,
        jumpDownTeddyBear, jumpDownPandaBear, jumpDownGrizzlyBear, jumpDownBareBear;
    // After the double jump.
    Frames doubleBear, doubleKualaBear, doubleGummyGreenBear, doubleGummyOrangeBear, doubleGummyRedBear,
        doubleTeddyBear, doublePandaBear, doubleGrizzlyBear, doubleBareBear;
    // Knocked forward (loops).
    Frames smackTreeBear, smackTreeKualaBear, smackTreeGummyGreenBear, smackTreeGummyOrangeBear,
        smackTreeGummyRedBear, smackTreeTeddyBear, smackTreePandaBear, smackTreeGrizzlyBear, smackTreeBareBear;
    // Caught by the ball (plays once).
    Frames smackRockBear, smackRockKualaBear, smackRockGummyGreenBear, smackRockGummyOrangeBear,
        smackRockGummyRedBear, smackRockTeddyBear, smackRockPandaBear, smackRockGrizzlyBear, smackRockBareBear;
    // Knocked backward by a bird (plays once).
    Frames smackBirdBear, smackBirdKualaBear, smackBirdGummyGreenBear, smackBirdGummyOrangeBear,
        smackBirdGummyRedBear, smackBirdTeddyBear, smackBirdPandaBear, smackBirdGrizzlyBear, smackBirdBareBear;

    // The frame array of a set (index into setNames) and a variant; null outside the table.
    Frames* frames(int set, int variant);

    // Fills the frame arrays of one variant from "Sprites/Bears/<Variant>/<set>_00",
    // _01, ... up to the first missing number. A bear loads its own variant
    // when it is made (when none of its arrays has frames yet): one bear shows
    // one variant, so the other eight stay on disk.
    static void loadVariantFrames(BearDisplay& display, int variant);
    // Every variant (for tests of the art).
    static void loadAllFrames(BearDisplay& display);
    // Starts decoding the frames of a bear type ahead of the bear (all three
    // colours of the gummy bear), so the run's start waits for none of them.
    static void preloadFrames(int bearType);
    // The same pictures' paths (file-system work only: safe beside the frame loop).
    static std::vector<std::string> framesToPreload(int bearType);

    // A one-shot animation has reached its last frame (the caught bear waits for it).
    bool animOver = false;

    // Starts the animation for a display state of the bear controller.
    void setAnim(int animType, float speed);
    // The frame rate for a game speed: ten frames per unit of speed, rounded down.
    void updateFPS(float gameSpeed);

    float getFps() const { return fps; }
    float getAnimTime() const { return animTime; }
    int variantIndex() const { return _index; }
    int currentFrame() const { return _f; }
    const Frames* currentAnim() const { return _curAnim; }
    bool isOneshot() const { return _oneshot; }
    bool isRunning() const { return _running; }

    void awake() override;
    void start() override;
    void update() override;

private:
    using VariantList = std::array<Frames*, VARIANT_COUNT>;
    // Picks the variant and collects the lists once per object, whoever asks first.
    void prepare();
    void show(int frame);

    VariantList _run{};
    VariantList _run2{};
    VariantList _jump{};
    VariantList _jump2{};
    VariantList _jumpDown{};
    VariantList _double{};
    VariantList _smackTree{};
    VariantList _smackRock{};
    VariantList _smackBird{};
    const Frames* _curAnim = nullptr;
    int _f = 0;
    float fps = 10;         // frames per second
    float animTime = 0;     // seconds since the animation started
    bool _oneshot = false;  // stops on its last frame
    bool _running = false;  // footsteps are on
    engine::Ref<engine::SpriteRenderer> sr;
    int _index = 0;
    bool footSFXAlt = false;  // which footstep comes next
    bool _prepared = false;
};
