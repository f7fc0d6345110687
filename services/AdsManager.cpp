#include "services/AdsManager.h"

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Saturating.h"
#include "engine/Scene.h"
#include "engine/SmallTextFile.h"
#include "engine/Time.h"
#include "engine/Xml.h"
#include "services/GameServices.h"
#include "services/PlatformTypes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

engine::Ref<AdsManager> AdsManager::instance;

namespace {

// The policy's epoch is eight hours after the Unix one.
constexpr double EPOCH_OFFSET = 8 * 60 * 60;
constexpr const char* SESSION_KEY = "sessionNumber";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result points into the caller's text and is valid only as long as that text is. Text of
// white space alone gives an empty view.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Whole text as a decimal integer (surrounding white space allowed).
bool parseInt(std::string_view text, int& out) {
    const std::string_view t = trimmed(text);
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // Trailing characters and values outside int's range are refused. `out` may have been written
    // all the same: "12a" leaves 12 there and returns false, so callers must test the result
    // first.
    return !t.empty() && ec == std::errc() && ptr == end;
}

bool parseFloat(std::string_view text, float& out) {
    const std::string_view t = trimmed(text);
    const char* begin = t.data();
    const char* end = t.data() + t.size();
    if (begin != end && *begin == '+') {
        ++begin;
    }
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::fixed);
    // The fixed format takes no exponent, so "1e3" stops at the 'e' and fails. from_chars does
    // read "inf" and "nan", which isfinite turns away.
    return !t.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
#else
    // The browser build's standard library reads no floats with from_chars: check
    // the same shape ([-]digits[.digits], no exponent) and let strtof round.
    const char* p = begin;
    if (p != end && *p == '-') {
        ++p;
    }
    int digitCount = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        ++digitCount;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p) {
            ++digitCount;
        }
    }
    // "5." and ".5" pass, while "-" and "." have no digit and fail.
    if (t.empty() || digitCount == 0 || p != end) {
        return false;
    }
    errno = 0;
    // strtof needs a terminating zero, which a view does not promise, hence the copy. It sets
    // errno only on an error, so errno is cleared first.
    const float value = std::strtof(std::string(begin, end).c_str(), nullptr);
    if (errno == ERANGE || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
#endif
}

// The value of the pair with the largest session not above `session`.
bool lookUp(const std::map<int, int>& table, int session, int& out) {
    // upper_bound finds the first key above `session`, so the one before it is the match. With
    // keys 0 and 5, session 4 takes the value of 0 and session 7 that of 5. If no key is low
    // enough, or the table is empty, `out` keeps its value.
    auto it = table.upper_bound(session);
    if (it == table.begin()) {
        return false;
    }
    out = std::prev(it)->second;
    return true;
}

// What a log line may show of a reply: the start, printable only.
std::string preview(const std::string& body) {
    std::string out;
    // Line breaks and other control characters become spaces, so a reply stays on one log line.
    // Bytes from 0x80 up pass, which keeps non-ASCII text; the cut counts bytes, not characters.
    for (char c : body.substr(0, 160)) {
        out.push_back(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : ' ');
    }
    return out;
}

}  // namespace

double AdsManager::secondsSinceEpoch() {
    if (unixClock) {
        return unixClock() - EPOCH_OFFSET;
    }
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count() - EPOCH_OFFSET;
}

void AdsManager::awake() {
    // A second copy leaves before Init, otherwise one launch would be counted twice.
    if (instance && instance.get() != this) {
        scene().destroy(gameObject());
        return;
    }
    Init();
    instance.reset(this);
    gameObject().dontDestroyOnLoad = true;
}

void AdsManager::onDestroy() {
    // A surplus copy is destroyed too and must not clear the reference to the one in use.
    if (instance.get() == this) {
        instance.reset();
    }
    if (_request) {
        engine::Http::cancel(_request);
    }
}

void AdsManager::Init() {
    engine::Preferences& prefs = engine::Preferences::active();
    // A hand-edited store may hold anything; launches are counted from zero and
    // the count stops at the top of the range rather than wrapping negative.
    currentSession = std::max(0, prefs.getInt(SESSION_KEY, 0));
    prefs.setInt(SESSION_KEY, engine::addSaturating(currentSession, 1));
    // Saved by the frame loop as soon as the first frame is out: a durable
    // write waits on the disk, and the launch should not.
    prefs.saveSoon();

    if (launchPlatform() == PlatformTypes::android) {
        platformFilter = "android";
    } else if (launchPlatform() == PlatformTypes::ios) {
        platformFilter = "ios";
    }

    adsConfigURL = launchConfigURL;
    const double now = secondsSinceEpoch();
    const long long t = static_cast<long long>(std::floor(now));
    if (adsConfigURL.rfind("file://", 0) == 0) {
        // A local document (testing a policy): read now, taken in at the next frame like a reply.
        // Only a regular file: a pipe or a device would stall the start of the game.
        const std::string path = adsConfigURL.substr(7);
        engine::SmallTextFile file = engine::readSmallTextFile(path, MAX_CONFIG_BYTES);
        if (file.status != engine::SmallTextFile::Status::Read) {
            engine::logLine("AdsManager: cannot read %s (%s); the defaults stay",
                            engine::shortened(path, 200).c_str(),
                            file.status == engine::SmallTextFile::Status::Missing ? "no such file" : file.why.c_str());
        } else if (file.text.empty()) {
            engine::logLine("AdsManager: %s is empty; the defaults stay", engine::shortened(path, 200).c_str());
        } else {
            _fileReply = std::move(file.text);
            _fileReplyPending = true;
        }
    } else if (!adsConfigURL.empty()) {
        // Every launch asks with its own query, so no cache answers for an older document.
        const char joint = adsConfigURL.find('?') == std::string::npos ? '?' : '&';
        _request = engine::Http::get(adsConfigURL + joint + "t=" + std::to_string(t), *this,
                                     [this](const engine::HttpRequest& r) {
                                         _request.reset();
                                         if (!r.succeeded()) {
                                             engine::logDetail("AdsManager: no configuration (%s)", r.error().c_str());
                                             return;
                                         }
                                         if (r.text().size() > MAX_CONFIG_BYTES) {
                                             engine::logLine("AdsManager: configuration too large");
                                             return;
                                         }
                                         engine::logDetail("raw data = %s", preview(r.text()).c_str());
                                         SetAdsParameters(r.text());
                                     });
    }
    startTime = now;
    endOfGameCount = 0;
}

void AdsManager::SetAdsParameters(const std::string& data) {
    const engine::XmlParseResult parsed = engine::Xml::parse(data);
    if (!parsed.document) {
        engine::logLine("AdsManager: configuration is not XML (%s)", parsed.error.c_str());
        return;
    }
    const engine::XmlElement* ads = parsed.document->findFirst("ads");
    if (ads == nullptr) {
        engine::logLine("AdsManager: configuration has no \"ads\"");
        return;
    }
    // Both tables are shared by all matching blocks and used only after the whole document has
    // been read, so the order of the pairs does not matter.
    std::map<int, int> starts;
    std::map<int, int> frequencies;
    // A fault stops the reading where it is: what was set stays, the tables are dropped.
    const auto readBlocks = [&]() -> bool {
        for (const engine::XmlElement* block : ads->childrenNamed("config")) {
            const std::string* platform = block->attribute("platform");
            // A block without a platform applies everywhere. When several blocks match, the later
            // one overrides mode, display, delay and enabled.
            if (platform != nullptr && *platform != platformFilter) {
                continue;
            }
            for (const engine::XmlElement& e : block->children()) {
                const std::string& name = e.name();
                if (name == "mode") {
                    mode = e.text() == "time" ? AdsMode::TimeBased : AdsMode::GameBased;
                } else if (name == "display") {
                    displayMode = e.text() == "onRestart" ? AdsDisplayMode::OnRestart : AdsDisplayMode::OnEndScreen;
                    if (const std::string* delay = e.attribute("delay")) {
                        float seconds = 0;
                        if (!parseFloat(*delay, seconds)) {
                            return false;
                        }
                        delayBeforeDisplayingAd = seconds;
                    }
                } else if (name == "enabled") {
                    // Only the exact text "true" keeps adverts on; any other text switches them
                    // off.
                    isEnabled = e.text() == "true";
                } else if (name == "start" || name == "frequency") {
                    int session = 0;
                    int value = 0;
                    const std::string* s = e.attribute("session");
                    // A pair without a session counts as session 0 and so fits every launch that
                    // has no closer pair. A session that is present but unreadable is a fault.
                    if ((s != nullptr && !parseInt(*s, session)) || !parseInt(e.text(), value)) {
                        return false;
                    }
                    std::map<int, int>& table = name == "start" ? starts : frequencies;
                    // emplace does not overwrite, so the same session given twice for one setting
                    // is a fault, even across two blocks.
                    if (!table.emplace(session, value).second) {
                        return false;
                    }
                }
                // "useAppleAds" and anything else: not for this game.
            }
        }
        return true;
    };
    if (!readBlocks()) {
        engine::logLine("AdsManager: configuration stopped at a fault");
        return;
    }
    // Without a fitting pair the current value stays, so a document may set one of the two and
    // leave the other at its default.
    lookUp(frequencies, currentSession, frequency);
    lookUp(starts, currentSession, startThreshold);
}

// Due at the threshold and then at every |frequency| games: with threshold 2 and frequency 3, at
// counts 2, 5 and 8, which are the 3rd, 6th and 9th games. Frequency -1 makes every game from the
// threshold on due.
bool AdsManager::gamesDue() const {
    // Widened to long long because the document may hold any int: a large negative threshold would
    // overflow the subtraction, and the lowest int has no positive counterpart in int.
    const long long c = endOfGameCount;
    const long long t = startThreshold;
    if (c < t) {
        return false;
    }
    const long long f = frequency;
    long long rest = 0;
    if (f == 0) {
        // Zero is handled apart, as it cannot be a divisor.
        rest = c - t;  // due only once, at the threshold
    } else if (f == -1) {
        rest = 0;
    } else {
        rest = (c - t) % std::llabs(f);
    }
    return rest == 0;
}

// The threshold is in seconds since launch, the frequency in seconds since the last advert.
// Started at 100.7 with threshold 10, whole seconds from 111 on pass; after an advert at 111 with
// frequency 30, the next is due at 142, since the second test is strict. lastAdDisplayedTime
// starts at 0, so the first advert waits for the threshold alone in practice.
bool AdsManager::timeDue(double now) const {
    return startTime + startThreshold <= now && now > lastAdDisplayedTime + frequency;
}

bool AdsManager::ShouldLoadAd() const {
    if (!isEnabled) {
        return false;
    }
    if (mode == AdsMode::GameBased) {
        return gamesDue();
    }
    // Rounded down as in DisplayAdsIfNeeded, so both give the same answer within one second.
    return timeDue(std::floor(secondsSinceEpoch()));
}

void AdsManager::DisplayAdsIfNeeded() {
    if (!isEnabled) {
        return;
    }
    if (mode == AdsMode::GameBased) {
        // Tested before the count goes up, so the first game of a launch is judged at count 0.
        // While adverts are disabled games are not counted at all.
        if (!gamesDue()) {
            endOfGameCount = engine::addSaturating(endOfGameCount, 1);
            return;
        }
        // A due advert that is not loaded yet leaves the count, so the next game is due again.
        if (GameServices::IsAdLoaded()) {
            adsDelayedFlag = true;
            _showIn.push_back(delayBeforeDisplayingAd);
            endOfGameCount = engine::addSaturating(endOfGameCount, 1);
        }
        return;
    }
    const double now = std::floor(secondsSinceEpoch());
    if (timeDue(now) && GameServices::IsAdLoaded()) {
        adsDelayedFlag = true;
        _showIn.push_back(delayBeforeDisplayingAd);
        // The time of scheduling, not of showing; the delay is not added. It moves only when an
        // advert was loaded, so a missed one stays due.
        lastAdDisplayedTime = now;
    }
}

// Only the trigger that matches displayMode reaches the policy, so a game that ends and is then
// restarted counts once.
void AdsManager::EndOfGame() {
    if (displayMode == AdsDisplayMode::OnEndScreen) {
        DisplayAdsIfNeeded();
    }
}

void AdsManager::RestartPressed() {
    if (displayMode == AdsDisplayMode::OnRestart) {
        DisplayAdsIfNeeded();
    }
}

// The policy is asked here, before fetching; the first fetch, at the SDK's initialisation, goes
// straight to GameServices::LoadAd.
void AdsManager::LoadAd() {
    loadRequests = engine::addSaturating(loadRequests, 1);
    engine::logDetail("LoadAd");
    if (ShouldLoadAd()) {
        GameServices::LoadAd("");
    }
}

// Tests nothing itself: whether an advert is due and loaded was settled when the show was
// scheduled.
void AdsManager::ShowAd() { GameServices::ShowAd(); }

void AdsManager::update() {
    if (_fileReplyPending) {
        _fileReplyPending = false;
        SetAdsParameters(_fileReply);
        _fileReply.clear();
    }
    if (_showIn.empty()) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    int due = 0;
    for (float& left : _showIn) {
        left -= dt;
        // A delay of 0 is due at the first update after scheduling. A delay of 0.5 with frames of
        // 0.2 leaves 0.3, 0.1 and -0.1, so it is due at the third.
        due += left <= 0 ? 1 : 0;
    }
    std::erase_if(_showIn, [](float left) { return left <= 0; });
    // Shown only after the list has been walked and trimmed, so nothing ShowAd sets off can
    // disturb the loop over _showIn.
    for (int i = 0; i < due; ++i) {
        ShowAd();
    }
}
