#include "content/Content.h"

#include "audio/SoundManager.h"
#include "content/Builders.h"
#include "engine/Sprite.h"
#include "game/GameController.h"
#include "game/GameOptions.h"
#include "game/GameSettings.h"
#include "game/InputHandler.h"
#include "player/PlayerControl.h"
#include "progress/Achievements.h"
#include "scores/HighScore.h"
#include "services/AdMediationBridge.h"
#include "services/AdsManager.h"
#include "services/GameServices.h"
#include "services/ZentavoUtils.h"
#include "ui/GamepadNavigator.h"
#include "ui/OptionsControl.h"
#include "ui/ShopBearAnimControl.h"
#include "ui/ShopControl.h"

namespace content {

void resetLaunchState() {
    GameController::resetStatics();
    GameSettings::resetStatics();
    InputHandler::resetStatics();
    SoundManager::resetStatics();
    // After the sound manager: the player's volumes go onto it.
    GameOptions::resetStatics();
    OptionsControl::resetStatics();
    PlayerControl::resetStatics();
    Achievements::resetStatics();
    ShopControl::resetStatics();
    ShopBearAnimControl::resetStatics();
    GameServices::resetStatics();
    ZentavoUtils::resetStatics();
    AdsManager::resetStatics();
    AdMediationBridge::resetStatics();
    HighScore::resetStatics();
    GamepadNavigator::resetStatics();
}

// Position in the layer list sets the depth, so a new LAYER_ constant also needs its place in it.
void registerAll() {
    // Back to front: scenery and spray behind the ball, obstacles, the ball, the
    // bear, flakes and effects, then every screen and number on top.
    engine::SortingLayers::set(
        {LAYER_BG, LAYER_DEFAULT, LAYER_OBSTICALS, LAYER_BALL, LAYER_PLAYER, LAYER_FOREGROUND, LAYER_GUI});
    registerWorldTemplates();
    registerCreatureTemplates();
    registerPlayerTemplates();
    registerSnowTemplates();
    registerObstacleTemplates();
    registerTitleTemplates();
    registerHudTemplates();
    registerMenusTemplates();
    registerIntroTemplates();
    registerShopTemplates();
    registerScoresTemplates();
    // This hands over the scene builders without running them. They name their templates by
    // string, such as "skyPF", so those must be registered by the time a scene is built.
    registerScenes();
}

}  // namespace content
