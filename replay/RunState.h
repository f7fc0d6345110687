#pragma once
// What a run reads from before it began, by name: the shared game values
// (best score, coins, the bear, this launch's hints), the session's own
// bookkeeping that outlives a run (the menus' wind, the music's place),
// the achievements' counters and flags of this launch, and the platform and
// colours. A recorded run keeps them; a played-back run puts them back.

#include "engine/Replay.h"

class AdsManager;
class GameController;

namespace replay {

void captureRunState(const GameController& gc, engine::Recording& into);
// Puts the values back, before the run is started again.
void applyRunState(GameController& gc, const engine::Recording& from);
// Whether the run's launch had the advert policy, and putting its state back.
bool hadAdsManager(const engine::Recording& from);
void applyAdsState(AdsManager& ads, const engine::Recording& from);
// The launch option "platform" the run was played on.
std::string platformOf(const engine::Recording& recording);

// The play-changing build settings, as one digest (a replay of another build is refused).
std::string buildDigest();

// What the recording's frames carry besides input (ReplayFrame::signals).
enum Signal : int {
    ADVERT_SHOWN = 1,  // the advert flag changed: value 1 shown, 0 gone
};

}  // namespace replay
