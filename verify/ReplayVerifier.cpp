#include "verify/ReplayVerifier.h"

#include "content/AssetsPlace.h"
#include "content/BuildSettings.h"
#include "engine/platform/Backends.h"
#include "game/GameOptions.h"
#include "replay/ReplayDirector.h"
#include "replay/RunState.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace verify {

namespace {

using verifywire::Kind;
using verifywire::Verdict;

// Whether a step is one the loop's frame grid gives (a whole number of 1/1920 s).
bool onGrid(float seconds) {
    const float steps = std::round(seconds * engine::FRAME_GRID);
    return steps / engine::FRAME_GRID == seconds;
}

std::string secondsText(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", s);
    return text;
}

}  // namespace

std::size_t maxReplayText(const SubmitLimits& limits) {
    return (limits.maxBytes * 4 + 2) / 3;
}

Verdict readSubmittedReplay(const std::string& text, engine::Recording& out, const SubmitLimits& limits) {
    if (text.empty()) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay is empty");
    }
    if (text.size() > maxReplayText(limits)) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay is larger than " + std::to_string(limits.maxBytes / 1024) + " KB");
    }
    std::string bytes;
    if (!engine::ReplayFile::fromBase64Url(text, bytes, limits.maxBytes)) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay is not base64url text");
    }
    engine::ReplayLimits read;
    read.maxFileBytes = limits.maxBytes;
    read.maxFrames = static_cast<std::size_t>(limits.maxSeconds / limits.minMeanStepSeconds) + 1;
    // Steps are judged below, with a reason of their own.
    read.maxFrameSeconds = 60.0f;
    std::string why;
    if (!engine::ReplayFile::decode(bytes, out, &why, read)) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay cannot be read: " + why);
    }
    if (out.gameVersion != content::build::VERSION || out.buildDigest != replay::buildDigest()) {
        replay::playableHere(out, &why);
        return verifywire::unproven(Kind::OtherVersion, why);
    }
    if (out.gameSpeed != GameOptions::FULL_SPEED) {
        return verifywire::unproven(Kind::DoesNotMatch, "the run was played at " + std::to_string(out.gameSpeed) +
                                               " % of the pace; a slower run goes to no table");
    }
    if (out.frames.empty()) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay has no frames");
    }
    const double seconds = out.seconds();
    if (seconds > limits.maxSeconds) {
        return verifywire::unproven(Kind::DoesNotMatch, "the replay holds " + secondsText(seconds) + " s of play, more than " +
                                               secondsText(limits.maxSeconds) + " s");
    }
    for (std::size_t i = 0; i < out.frames.size(); ++i) {
        const float s = out.frames[i].seconds;
        if (s >= 0 && s < limits.minStepSeconds && onGrid(s)) {
            return verifywire::unproven(Kind::DoesNotMatch, "frame " + std::to_string(i) + " steps " + secondsText(s) +
                                                   " s, shorter than the game's frame loops make: a run slowed down");
        }
        if (!(s >= limits.minStepSeconds && s <= limits.maxStepSeconds) || !onGrid(s)) {
            return verifywire::unproven(Kind::DoesNotMatch, "frame " + std::to_string(i) + " steps " + secondsText(s) +
                                                   " s, a time step no frame loop of the game makes");
        }
    }
    const double mean = seconds / static_cast<double>(out.frames.size());
    if (mean < limits.minMeanStepSeconds) {
        return verifywire::unproven(Kind::DoesNotMatch, "the time steps average " + secondsText(mean) +
                                               " s, shorter than any frame loop of the game: a run slowed down");
    }
    Verdict v;
    v.kind = Kind::Proven;
    v.score = out.score;
    v.frames = static_cast<long>(out.frames.size());
    v.seconds = seconds;
    return v;
}

Verdict verifySubmittedReplay(const std::string& text, const SubmitLimits& limits) {
    engine::Recording recording;
    Verdict read = readSubmittedReplay(text, recording, limits);
    if (read.kind != Kind::Proven) {
        return read;
    }
    const replay::ReplayCheck check = replay::playHeadless(recording, engine::platform::createSdlDecoders());
    Verdict v;
    v.frames = check.frames;
    v.seconds = check.seconds;
    if (!check.valid) {
        v.kind = Kind::DoesNotMatch;
        v.why = "it does not play as recorded: " + check.why;
        return v;
    }
    if (recording.value("finished", 1) == 0) {
        v.kind = Kind::DoesNotMatch;
        v.why = "the run was left before its game over";
        return v;
    }
    // The player may slow the game down during a run; such a run goes to no table.
    if (GameOptions::runSpeed != GameOptions::FULL_SPEED) {
        v.kind = Kind::DoesNotMatch;
        v.why = "the run was slowed to " + std::to_string(GameOptions::runSpeed) + " % of the pace";
        return v;
    }
    v.kind = Kind::Proven;
    v.score = check.score;
    return v;
}

std::string findGameAssets() {
    return content::findAssets();
}

}  // namespace verify
