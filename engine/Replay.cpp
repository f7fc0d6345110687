#include "engine/Replay.h"

#include "engine/AtomicFile.h"
#include "engine/SmallTextFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if SB_HAVE_ZLIB
#include <zlib.h>
#endif

// The body, in order (varints are LEB128; signed ones zigzag):
//   varint game speed (percent), u64 seed, varints year month day hour minute second,
//   f64 time, f64 level load time, f64 unscaled time, f32 time scale, f64 fixed backlog, f32 clock rate,
//   varint value count, then (string name, signed varint value) each,
//   varint pref count, then (string key, signed varint value) each,
//   signed varint score, varint frame count, varint width, varint height,
//   then per frame a flags byte:
//     bit 0  the time step changes: varint code (even: 2 * steps of 1/1920 s; 1: f32 follows)
//     bit 1  the drawable size changes: varint width, varint height
//     bit 2  events: varint count, then per event a type byte (bit 7: a touch) and
//            pointer: coordinate x, coordinate y (varint: even: 2 * zigzag whole pixels; 1: f32 follows)
//            key down or up, text: string; gamepad removed: varint gamepads left
//     bit 3  signals: varint count, then (varint what, signed varint value) each
namespace engine {

namespace {

constexpr char MAGIC[4] = {'S', 'B', 'R', 'P'};
constexpr std::size_t MAX_VERSION_BYTES = 32;
constexpr std::size_t MAX_DIGEST_BYTES = 64;
constexpr int METHOD_STORED = 0;
constexpr int METHOD_ZLIB = 1;

using Type = platform::InputEvent::Type;
constexpr int TYPE_COUNT = static_cast<int>(Type::GamepadRemoved) + 1;

class Writer final {
public:
    std::string bytes;
    void u8(int v) { bytes.push_back(static_cast<char>(v & 0xff)); }
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<int>(v & 0x7f) | 0x80);
            v >>= 7;
        }
        u8(static_cast<int>(v));
    }
    void svarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            u8(static_cast<int>(v >> (8 * i)));
        }
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            u8(static_cast<int>(v >> (8 * i)));
        }
    }
    void f32(float v) {
        std::uint32_t b = 0;
        std::memcpy(&b, &v, 4);
        u32(b);
    }
    void f64(double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, 8);
        u64(b);
    }
    void string(const std::string& s) {
        varint(s.size());
        bytes += s;
    }
    // Whole pixels in a varint, anything else exactly.
    void coordinate(float v) {
        const float r = std::nearbyint(v);
        if (r == v && std::fabs(v) < 1e6f && !std::signbit(v)) {
            varint(static_cast<std::uint64_t>(r) * 2);
        } else {
            varint(1);
            f32(v);
        }
    }
};

class Reader final {
public:
    Reader(const std::string& bytes, std::size_t at) : _b(bytes), _at(at) {}
    std::string error;
    bool ok() const { return error.empty(); }
    std::size_t at() const { return _at; }
    bool fail(const char* why) {
        if (error.empty()) {
            error = why;
        }
        return false;
    }
    int u8() {
        if (_at >= _b.size()) {
            fail("truncated");
            return 0;
        }
        return static_cast<unsigned char>(_b[_at++]);
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const int byte = u8();
            if (!ok()) {
                return 0;
            }
            v |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) {
                return v;
            }
        }
        fail("a number is too long");
        return 0;
    }
    std::int64_t svarint() {
        const std::uint64_t z = varint();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    // A count no larger than `limit`.
    std::size_t count(std::size_t limit, const char* why) {
        const std::uint64_t n = varint();
        if (n > limit) {
            fail(why);
            return 0;
        }
        return static_cast<std::size_t>(n);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        }
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        }
        return v;
    }
    float f32() {
        const std::uint32_t b = u32();
        float v = 0;
        std::memcpy(&v, &b, 4);
        return v;
    }
    double f64() {
        const std::uint64_t b = u64();
        double v = 0;
        std::memcpy(&v, &b, 8);
        return v;
    }
    std::string string(std::size_t limit) {
        const std::size_t n = count(limit, "a text is too long");
        if (!ok()) {
            return {};
        }
        if (n > _b.size() - _at) {
            fail("truncated");
            return {};
        }
        std::string s = _b.substr(_at, n);
        _at += n;
        return s;
    }
    float coordinate() {
        const std::uint64_t code = varint();
        if (code == 1) {
            return f32();
        }
        if ((code & 1) != 0 || code > 2000000) {
            fail("a position is out of range");
            return 0;
        }
        return static_cast<float>(code / 2);
    }

private:
    const std::string& _b;
    std::size_t _at;
};

bool finiteAll(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

void encodeFrameSeconds(Writer& w, float seconds) {
    const float steps = std::nearbyint(seconds * FRAME_GRID);
    if (steps >= 0 && steps < 1e6f && steps / FRAME_GRID == seconds) {
        w.varint(static_cast<std::uint64_t>(steps) * 2);
    } else {
        w.varint(1);
        w.f32(seconds);
    }
}

std::string encodeBody(const Recording& r) {
    Writer w;
    w.varint(static_cast<std::uint64_t>(std::max(0, r.gameSpeed)));
    w.u64(r.seed);
    for (int v : {r.localTime.year, r.localTime.month, r.localTime.day, r.localTime.hour, r.localTime.minute,
                  r.localTime.second}) {
        w.varint(static_cast<std::uint64_t>(std::max(0, v)));
    }
    w.f64(r.clock.time);
    w.f64(r.clock.levelLoadTime);
    w.f64(r.clock.unscaledTime);
    w.f32(r.clock.timeScale);
    w.f64(r.clock.fixedBacklog);
    w.f32(r.clock.clockRate);
    w.varint(r.values.size());
    for (const auto& [name, value] : r.values) {
        w.string(name);
        w.svarint(value);
    }
    w.varint(r.prefs.size());
    for (const auto& [key, value] : r.prefs) {
        w.string(key);
        w.svarint(value);
    }
    w.svarint(r.score);
    w.varint(r.frames.size());
    const int w0 = r.frames.empty() ? 0 : r.frames.front().outputWidth;
    const int h0 = r.frames.empty() ? 0 : r.frames.front().outputHeight;
    w.varint(static_cast<std::uint64_t>(std::max(0, w0)));
    w.varint(static_cast<std::uint64_t>(std::max(0, h0)));
    float seconds = 1.0f / 60.0f;
    int width = w0;
    int height = h0;
    for (const ReplayFrame& f : r.frames) {
        int flags = 0;
        if (f.seconds != seconds || std::signbit(f.seconds) != std::signbit(seconds)) {
            flags |= 1;
        }
        if (f.outputWidth != width || f.outputHeight != height) {
            flags |= 2;
        }
        if (!f.events.empty()) {
            flags |= 4;
        }
        if (!f.signals.empty()) {
            flags |= 8;
        }
        w.u8(flags);
        if ((flags & 1) != 0) {
            encodeFrameSeconds(w, f.seconds);
            seconds = f.seconds;
        }
        if ((flags & 2) != 0) {
            w.varint(static_cast<std::uint64_t>(std::max(0, f.outputWidth)));
            w.varint(static_cast<std::uint64_t>(std::max(0, f.outputHeight)));
            width = f.outputWidth;
            height = f.outputHeight;
        }
        if ((flags & 4) != 0) {
            w.varint(f.events.size());
            for (const platform::InputEvent& e : f.events) {
                w.u8(static_cast<int>(e.type) | (e.touch ? 0x80 : 0));
                switch (e.type) {
                case Type::PointerDown:
                case Type::PointerUp:
                case Type::PointerMove:
                    w.coordinate(e.x);
                    w.coordinate(e.y);
                    break;
                case Type::KeyDown:
                case Type::KeyUp: w.string(e.name); break;
                case Type::Text: w.string(e.text); break;
                case Type::GamepadRemoved: w.varint(static_cast<std::uint64_t>(std::max(0, e.gamepads))); break;
                case Type::Quit:
                case Type::FocusLost:
                case Type::FocusGained: break;
                }
            }
        }
        if ((flags & 8) != 0) {
            w.varint(f.signals.size());
            for (const auto& [what, value] : f.signals) {
                w.varint(static_cast<std::uint64_t>(std::max(0, what)));
                w.svarint(value);
            }
        }
    }
    return w.bytes;
}

bool decodeBody(const std::string& body, Recording& r, const ReplayLimits& limits, std::string& error) {
    Reader in(body, 0);
    const std::uint64_t speed = in.varint();
    if (in.ok() && (speed < 10 || speed > 200)) {
        in.fail("the game speed is out of range");
    }
    r.gameSpeed = static_cast<int>(speed);
    r.seed = in.u64();
    int* fields[] = {&r.localTime.year,   &r.localTime.month,  &r.localTime.day,
                     &r.localTime.hour,   &r.localTime.minute, &r.localTime.second};
    for (int* field : fields) {
        const std::uint64_t v = in.varint();
        *field = v > 100000 ? 0 : static_cast<int>(v);
    }
    const LocalTime& t = r.localTime;
    if (in.ok() && (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
                    t.second > 60 || t.year > 9999)) {
        in.fail("the local time is out of range");
    }
    r.clock.time = in.f64();
    r.clock.levelLoadTime = in.f64();
    r.clock.unscaledTime = in.f64();
    r.clock.timeScale = in.f32();
    r.clock.fixedBacklog = in.f64();
    r.clock.clockRate = in.f32();
    if (in.ok() && (!finiteAll({r.clock.time, r.clock.levelLoadTime, r.clock.unscaledTime, r.clock.timeScale,
                                r.clock.fixedBacklog, r.clock.clockRate}) ||
                    r.clock.timeScale < 0 || r.clock.timeScale > 1 || r.clock.fixedBacklog < 0 ||
                    r.clock.fixedBacklog > 1 || r.clock.clockRate <= 0 || r.clock.clockRate > 2)) {
        in.fail("the clock is out of range");
    }
    const std::size_t values = in.count(limits.maxValues, "too many values");
    for (std::size_t i = 0; i < values && in.ok(); ++i) {
        std::string name = in.string(limits.maxKeyBytes);
        const std::int64_t value = in.svarint();
        r.values.emplace_back(std::move(name), value);
    }
    const std::size_t prefs = in.count(limits.maxPrefs, "too many saved values");
    for (std::size_t i = 0; i < prefs && in.ok(); ++i) {
        std::string key = in.string(limits.maxKeyBytes);
        const std::int64_t value = in.svarint();
        if (value < INT32_MIN || value > INT32_MAX) {
            in.fail("a saved value is out of range");
        }
        r.prefs.emplace_back(std::move(key), static_cast<int>(value));
    }
    const std::int64_t score = in.svarint();
    if (in.ok() && (score < 0 || score > 1000000000)) {
        in.fail("the score is out of range");
    }
    r.score = static_cast<int>(score);
    const std::size_t frames = in.count(limits.maxFrames, "too many frames");
    int width = static_cast<int>(in.count(static_cast<std::size_t>(limits.maxOutputSide), "the size is out of range"));
    int height = static_cast<int>(in.count(static_cast<std::size_t>(limits.maxOutputSide), "the size is out of range"));
    float seconds = 1.0f / 60.0f;
    // Each frame takes at least its flags byte: a count beyond the bytes left is a lie.
    if (in.ok() && frames > body.size() - in.at()) {
        in.fail("truncated");
    }
    if (in.ok()) {
        r.frames.reserve(frames);
    }
    for (std::size_t i = 0; i < frames && in.ok(); ++i) {
        ReplayFrame f;
        const int flags = in.u8();
        if ((flags & ~0xf) != 0) {
            in.fail("a frame is damaged");
            break;
        }
        if ((flags & 1) != 0) {
            const std::uint64_t code = in.varint();
            if (code == 1) {
                seconds = in.f32();
            } else if ((code & 1) == 0 && code < 2000000) {
                seconds = static_cast<float>(code / 2) / FRAME_GRID;
            } else {
                in.fail("a time step is damaged");
            }
            if (!(seconds >= 0.0f && seconds <= limits.maxFrameSeconds)) {
                in.fail("a time step is out of range");
            }
        }
        if ((flags & 2) != 0) {
            width = static_cast<int>(in.count(static_cast<std::size_t>(limits.maxOutputSide), "the size is out of range"));
            height = static_cast<int>(in.count(static_cast<std::size_t>(limits.maxOutputSide), "the size is out of range"));
        }
        f.seconds = seconds;
        f.outputWidth = width;
        f.outputHeight = height;
        if ((flags & 4) != 0) {
            const std::size_t n = in.count(limits.maxEventsPerFrame, "too many events in a frame");
            for (std::size_t k = 0; k < n && in.ok(); ++k) {
                platform::InputEvent e;
                const int type = in.u8();
                if ((type & 0x7f) >= TYPE_COUNT || (type & 0x7f) == static_cast<int>(Type::Quit)) {
                    in.fail("an event is damaged");
                    break;
                }
                e.type = static_cast<Type>(type & 0x7f);
                e.touch = (type & 0x80) != 0;
                switch (e.type) {
                case Type::PointerDown:
                case Type::PointerUp:
                case Type::PointerMove:
                    e.x = in.coordinate();
                    e.y = in.coordinate();
                    if (in.ok() && !(std::isfinite(e.x) && std::isfinite(e.y))) {
                        in.fail("a position is out of range");
                    }
                    break;
                case Type::KeyDown:
                case Type::KeyUp: e.name = in.string(limits.maxKeyBytes); break;
                case Type::Text: e.text = in.string(limits.maxTextBytes); break;
                case Type::GamepadRemoved: e.gamepads = static_cast<int>(in.count(64, "an event is damaged")); break;
                case Type::Quit:
                case Type::FocusLost:
                case Type::FocusGained: break;
                }
                f.events.push_back(std::move(e));
            }
        }
        if ((flags & 8) != 0) {
            const std::size_t n = in.count(limits.maxSignalsPerFrame, "too many signals in a frame");
            for (std::size_t k = 0; k < n && in.ok(); ++k) {
                const std::size_t what = in.count(255, "a signal is damaged");
                const std::int64_t value = in.svarint();
                if (value < INT32_MIN || value > INT32_MAX) {
                    in.fail("a signal is damaged");
                }
                f.signals.emplace_back(static_cast<int>(what), static_cast<int>(value));
            }
        }
        r.frames.push_back(std::move(f));
    }
    if (in.ok() && in.at() != body.size()) {
        in.fail("bytes after the last frame");
    }
    if (!in.ok()) {
        error = in.error;
        return false;
    }
    return true;
}

bool readHeader(Reader& in, const std::string& bytes, int& method, std::string& version, std::string& digest,
                std::uint64_t& bodyLength, std::uint32_t& crc, std::string& error) {
    if (bytes.size() < 6 || std::memcmp(bytes.data(), MAGIC, 4) != 0) {
        error = "not a replay file";
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        in.u8();
    }
    const int format = in.u8();
    if (format != Recording::FORMAT_VERSION) {
        error = "a replay of another format (version " + std::to_string(format) + ")";
        return false;
    }
    method = in.u8();
    if (method != METHOD_STORED && method != METHOD_ZLIB) {
        error = "an unknown compression";
        return false;
    }
    version = in.string(MAX_VERSION_BYTES);
    digest = in.string(MAX_DIGEST_BYTES);
    bodyLength = in.varint();
    crc = in.u32();
    if (!in.ok()) {
        error = in.error;
        return false;
    }
    return true;
}

#if SB_HAVE_ZLIB
bool inflateBody(const std::string& compressed, std::size_t length, std::string& out) {
    out.assign(length, '\0');
    uLongf outLength = static_cast<uLongf>(length);
    uLong inLength = static_cast<uLong>(compressed.size());
    const int rc = ::uncompress2(reinterpret_cast<Bytef*>(out.data()), &outLength,
                                 reinterpret_cast<const Bytef*>(compressed.data()), &inLength);
    // The stream must fill the body exactly and end where the file does.
    return rc == Z_OK && outLength == length && inLength == compressed.size();
}
#endif

}  // namespace

float FrameSteps::next(float measuredSeconds) {
    const double wanted = static_cast<double>(measuredSeconds) + _carry;
    const double steps = std::max(0.0, std::floor(wanted * static_cast<double>(FRAME_GRID) + 0.5));
    const float seconds = static_cast<float>(steps) / FRAME_GRID;
    _carry = wanted - static_cast<double>(seconds);
    // A long stall is not made up for later.
    _carry = std::clamp(_carry, -0.05, 0.05);
    return seconds;
}

double Recording::seconds() const {
    double total = 0;
    for (const ReplayFrame& f : frames) {
        total += static_cast<double>(f.seconds);
    }
    return total;
}

std::int64_t Recording::value(const std::string& name, std::int64_t fallback) const {
    for (const auto& [key, v] : values) {
        if (key == name) {
            return v;
        }
    }
    return fallback;
}

bool ReplayFile::hasZlib() { return SB_HAVE_ZLIB != 0; }

std::uint32_t ReplayFile::crc32(const std::string& bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (char ch : bytes) {
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xff] ^ (c >> 8);
    }
    return c ^ 0xffffffffu;
}

std::string ReplayFile::encode(const Recording& recording) { return encode(recording, hasZlib()); }

std::string ReplayFile::encode(const Recording& recording, bool compress) {
    const std::string body = encodeBody(recording);
    Writer w;
    w.raw(MAGIC, 4);
    w.u8(Recording::FORMAT_VERSION);
    std::string stored = body;
    int method = METHOD_STORED;
#if SB_HAVE_ZLIB
    if (compress) {
        uLongf length = ::compressBound(static_cast<uLong>(body.size()));
        std::string packed(length, '\0');
        if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(body.data()),
                        static_cast<uLong>(body.size()), Z_BEST_COMPRESSION) == Z_OK) {
            packed.resize(length);
            stored = std::move(packed);
            method = METHOD_ZLIB;
        }
    }
#else
    (void)compress;
#endif
    w.u8(method);
    w.string(recording.gameVersion.substr(0, MAX_VERSION_BYTES));
    w.string(recording.buildDigest.substr(0, MAX_DIGEST_BYTES));
    w.varint(body.size());
    w.u32(crc32(body));
    w.bytes += stored;
    return w.bytes;
}

bool ReplayFile::compressedBody(const std::string& bytes, std::size_t& bodyAt, std::size_t& bodyLength) {
    Reader in(bytes, 0);
    int method = 0;
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    std::string version, digest, why;
    if (!readHeader(in, bytes, method, version, digest, length, crc, why) || method != METHOD_ZLIB ||
        length > ReplayLimits{}.maxBodyBytes) {
        return false;
    }
    bodyAt = in.at();
    bodyLength = static_cast<std::size_t>(length);
    return true;
}

std::string ReplayFile::asStored(const std::string& bytes, std::size_t bodyAt, const std::string& body) {
    // The method is the byte after the magic and the format version.
    std::string out = bytes.substr(0, std::min(bodyAt, bytes.size())) + body;
    if (out.size() > 5) {
        out[5] = static_cast<char>(METHOD_STORED);
    }
    return out;
}

bool ReplayFile::peekHeader(const std::string& bytes, std::string& gameVersion, std::string& buildDigest,
                            std::string* error) {
    Reader in(bytes, 0);
    int method = 0;
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    std::string why;
    if (!readHeader(in, bytes, method, gameVersion, buildDigest, length, crc, why)) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    }
    return true;
}

bool ReplayFile::decode(const std::string& bytes, Recording& out, std::string* error, const ReplayLimits& limits) {
    out = Recording{};
    std::string why;
    const auto refuse = [&](const std::string& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        out = Recording{};
        return false;
    };
    if (bytes.size() > limits.maxFileBytes) {
        return refuse("the file is too large");
    }
    Reader in(bytes, 0);
    int method = 0;
    std::uint64_t length = 0;
    std::uint32_t crc = 0;
    if (!readHeader(in, bytes, method, out.gameVersion, out.buildDigest, length, crc, why)) {
        return refuse(why);
    }
    if (length > limits.maxBodyBytes) {
        return refuse("the recording is too large");
    }
    const std::string rest = bytes.substr(in.at());
    std::string body;
    if (method == METHOD_STORED) {
        if (rest.size() != length) {
            return refuse(rest.size() < length ? "truncated" : "bytes after the recording");
        }
        body = rest;
    } else {
#if SB_HAVE_ZLIB
        if (!inflateBody(rest, static_cast<std::size_t>(length), body)) {
            return refuse("the compressed recording is damaged");
        }
#else
        return refuse("this build cannot read a compressed replay");
#endif
    }
    if (crc32(body) != crc) {
        return refuse("the recording is damaged (its checksum does not match)");
    }
    const std::string version = out.gameVersion;
    const std::string digest = out.buildDigest;
    if (!decodeBody(body, out, limits, why)) {
        return refuse(why);
    }
    out.gameVersion = version;
    out.buildDigest = digest;
    return true;
}

bool ReplayFile::load(const std::string& path, Recording& out, std::string* error, const ReplayLimits& limits) {
    const SmallTextFile file = readSmallTextFile(path, limits.maxFileBytes + 1);
    if (file.status != SmallTextFile::Status::Read) {
        if (error != nullptr) {
            *error = file.status == SmallTextFile::Status::Missing ? "no such file"
                                                                     : "cannot be read (" + file.why + ")";
        }
        return false;
    }
    return decode(file.text, out, error, limits);
}

bool ReplayFile::save(const std::string& path, const Recording& recording, std::string* error) {
    const std::string failure = replaceFileAtomically(path, encode(recording));
    if (!failure.empty()) {
        if (error != nullptr) {
            *error = failure;
        }
        return false;
    }
    return true;
}

namespace {
constexpr char BASE64URL[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}
}  // namespace

std::string ReplayFile::toBase64Url(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) {
            out += BASE64URL[(v >> k) & 63];
        }
    }
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left == 2) {
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        }
        out += BASE64URL[(v >> 18) & 63];
        out += BASE64URL[(v >> 12) & 63];
        if (left == 2) {
            out += BASE64URL[(v >> 6) & 63];
        }
    }
    return out;
}

bool ReplayFile::fromBase64Url(const std::string& text, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::string t = text;
    while (!t.empty() && t.back() == '=') {
        t.pop_back();
    }
    if (t.size() % 4 == 1 || t.size() / 4 * 3 > maxBytes) {
        return false;
    }
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : t) {
        const int v = base64Value(c);
        if (v < 0) {
            bytes.clear();
            return false;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return true;
}

}  // namespace engine
