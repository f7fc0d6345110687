// A replay as the score server receives it with a score: base64url text from
// anyone. The server's reader either refuses it with a reason in one line or
// takes it as worth playing, in which case it is a recording within every
// limit. Each input is tried as the text itself and as the text of its bytes,
// so that the file's reader is reached, not only the text's.

#include "engine/Replay.h"
#include "verify/ReplayVerifier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(const std::string& text) {
    engine::Recording r;
    const verifywire::Verdict v = verify::readSubmittedReplay(text, r);
    if (v.kind != verifywire::Kind::Proven) {
        if (v.why.empty() || v.why.find('\n') != std::string::npos) {
            std::abort();  // a refusal says why, in one line
        }
        return;
    }
    const verify::SubmitLimits limits;
    if (r.frames.empty() || r.seconds() > limits.maxSeconds) {
        std::abort();
    }
    for (const engine::ReplayFrame& f : r.frames) {
        if (!(f.seconds >= limits.minStepSeconds && f.seconds <= limits.maxStepSeconds)) {
            std::abort();
        }
    }
    verifywire::Verdict back;
    if (!verifywire::decode(verifywire::encode(v), back) || back.kind != v.kind || back.score != v.score) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(engine::ReplayFile::toBase64Url(bytes));
    return 0;
}
