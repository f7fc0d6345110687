/*
 * On waking in a night launch, overwrites the three pictures of the ObsticalBasic on the same
 * object, corrects the renderer if needed and hands any creature frames to the animation component
 * it finds.
 */
#include "obstacles/ObsticalNightSprites.h"

#include "game/GameSettings.h"
#include "obstacles/BeaverControl.h"
#include "obstacles/ObsticalBasic.h"
#include "obstacles/SlopeRunAnim.h"

void ObsticalNightSprites::awake() {
    _ob = gameObject().getComponent<ObsticalBasic>();
    ObsticalBasic* ob = _ob.get();
    if (ob == nullptr || GameSettings::colourScheme != GameSettings::SCHEME_NIGHT) {
        return;
    }
    // Kept before the overwrite, because the check below compares the renderer's picture with the
    // day one.
    const std::shared_ptr<engine::Sprite> dayNorm = ob->spriteNorm;
    ob->spriteNorm = spriteNorm;
    ob->spriteAroundBall = spriteAroundBall;
    ob->spriteExit = spriteExit;
    // Whichever woke first, the obstacle never shows its day picture at night.
    if (auto* sr = gameObject().getComponent<engine::SpriteRenderer>(); sr != nullptr && dayNorm && sr->sprite == dayNorm) {
        sr->sprite = spriteNorm;
    }
    if (!frames.empty()) {
        if (auto* run = gameObject().getComponent<SlopeRunAnim>()) {
            run->useFrames(frames);
        } else if (auto* beaver = gameObject().getComponent<BeaverControl>()) {
            beaver->useFrames(frames);
        }
    }
}
