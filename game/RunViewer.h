#pragma once
// What the menus may ask of the kept runs: whether there is one to watch, to
// watch it again in the window, and the best run as something to share. The
// replay floor keeps the runs and answers; with nobody to answer (a test
// scene, a launch that keeps no runs) there is nothing to watch.

#include <string>

class RunViewer {
public:
    // The run just played (the game-over menu's), or the best one kept (the title's).
    enum class Run { Last, Best };

    virtual ~RunViewer() = default;
    virtual bool canWatch(Run run) const = 0;
    // Starts watching at the end of this frame; the screen the player came
    // from is back as it was when the run is over or left.
    virtual void watch(Run run) = 0;
    // Whether a run is being watched now.
    virtual bool watching() const = 0;
    // The best run for the share text: a line with a link to the page that
    // plays it, or with the path of a file that holds it; empty when there is none to offer.
    virtual std::string bestRunToShare() = 0;

    // The one of this launch; not owned, may be null.
    static inline RunViewer* instance = nullptr;
};
