#pragma once
// Whether a submitted replay earns its score: the score server's checkers
// read the replay the game sent with a score and play it back in the game
// itself, headless and as fast as the machine allows. A replay proves a score
// when it was recorded by this version and build of the game, its frames step
// the way a real frame loop steps them, it lasts no longer than the limit, and
// it plays to the same game over it recorded, at full speed all the way.
//
// What that proves: the score is what the game's own rules make of the
// inputs in the replay. What it does not: that a person pressed them. A bot
// that plays well, or a player who shares a replay, still plays.

#include "engine/Replay.h"
#include "verify/VerifyWire.h"

#include <cstddef>
#include <string>

namespace verify {

struct SubmitLimits {
    // The largest replay file taken with a score.
    std::size_t maxBytes = 256 * 1024;
    // The most game time a replay may hold.
    double maxSeconds = 2 * 60 * 60;
    // The shortest and longest time step a frame may have. The desktop loop
    // waits for the next 60 Hz frame and the page leaves out display ticks
    // under three quarters of one (12.5 ms, 24 steps of the 1/1920 s grid,
    // one less where the rounding carried over takes it); both cap a step at 0.1 s.
    float minStepSeconds = 23.0f / 1920.0f;
    float maxStepSeconds = 0.1f;
    // What the run's steps average, at least: a run played with the clock
    // slowed down (every step claimed shorter than it was) is easier, and
    // steps on average shorter than the fastest loop's give it away.
    double minMeanStepSeconds = 1.0 / 80.0;
};

// The most base64url text a replay of `maxBytes` bytes takes.
std::size_t maxReplayText(const SubmitLimits& limits = SubmitLimits{});

// Reads a submitted replay (base64url without padding) and checks everything
// that needs no playing: size, the file itself, version and build, the game
// speed, the game time and the steps. Proven here means "worth playing";
// anything else is the refusal.
verifywire::Verdict readSubmittedReplay(const std::string& text, engine::Recording& out,
                                        const SubmitLimits& limits = SubmitLimits{});

// Reads and plays it. The game's pictures must be at the engine's asset root
// (the obstacles' sizes are their pictures' sizes).
verifywire::Verdict verifySubmittedReplay(const std::string& text, const SubmitLimits& limits = SubmitLimits{});

// The game's assets as the server finds them: beside the program, then where
// an install puts them (the same places the game looks).
std::string findGameAssets();

}  // namespace verify
