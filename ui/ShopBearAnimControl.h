#pragma once
// The bear on the shop's stage, running on the spot. It shows the bear the
// shop is on (GameController.bearType): in full colour when it is owned, as a
// dark silhouette when it still has to be bought. It follows the bear when
// the curtain swaps it, and refreshes its colour when the buy button raises
// bearPurchaseUpdate.

#include "engine/GameObject.h"
#include "engine/Sprite.h"

#include <memory>
#include <vector>

class ShopBearAnimControl final : public engine::Component {
public:
    using Frames = std::vector<std::shared_ptr<engine::Sprite>>;

    // One run loop per bear type.
    Frames bearSprites;
    Frames kualaSprites;
    Frames gummySprites;
    Frames teddySprites;
    Frames pandaSprites;
    Frames grizzlySprites;
    Frames bareSprites;
    std::vector<Frames> _sprites;  // the seven loops in bear-type order
    int _typeIndex = 0;
    int _index = 0;
    float _fGap = 0;
    float _t = 0;
    engine::Ref<engine::SpriteRenderer> _sr;

    // A purchase has just happened: the bear on stage takes its colours.
    static inline bool bearPurchaseUpdate = false;

    // The colour of a bear not owned yet.
    static constexpr float LOCKED_SHADE = 0.05f;

    void awake() override;
    void update() override;

    // Full colour for an owned bear, the silhouette for one not owned.
    void setTint();

    static void resetStatics() { bearPurchaseUpdate = false; }

private:
    int fps = 10;

    const Frames* currentFrames() const;
    void showFrame();
};
