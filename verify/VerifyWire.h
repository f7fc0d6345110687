#pragma once
// What the score server and its replay checkers say to each other. A checker
// is a process of its own (the server started again with --verify-worker),
// so that a replay that crashes the game, or runs for too long, takes down a
// checker and never the server. Both ends speak frames on a pipe: four bytes
// of length (little-endian), then that many bytes. The server sends a
// submitted replay as it came (base64url); the checker answers one line:
//
//   KIND SCORE FRAMES SECONDS WHY...      e.g. "proven 42 5310 88.50 "
//
// This header needs nothing but the C++ library and POSIX, so both ends use it.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace verifywire {

enum class Kind {
    Proven,        // the replay plays to a game over at full speed, as recorded
    DoesNotMatch,  // it does not: unreadable, tampered, slowed down, too long, another run's ending
    OtherVersion,  // recorded by another version of the game or another build of it
    Unchecked,     // no verdict: the checker could not run it (stopping, or it broke)
};

struct Verdict {
    Kind kind = Kind::Unchecked;
    int score = 0;        // the score the replay reached (proven only)
    long frames = 0;      // frames it played
    double seconds = 0;   // seconds of play
    std::string why;      // for anything but proven
};

// A verdict that proves nothing, and why.
inline Verdict unproven(Kind kind, std::string why) {
    Verdict v;
    v.kind = kind;
    v.why = std::move(why);
    return v;
}

inline const char* kindName(Kind k) {
    switch (k) {
    case Kind::Proven: return "proven";
    case Kind::DoesNotMatch: return "nomatch";
    case Kind::OtherVersion: return "otherversion";
    case Kind::Unchecked: break;
    }
    return "unchecked";
}

inline std::string encode(const Verdict& v) {
    char head[96];
    std::snprintf(head, sizeof head, "%s %d %ld %.2f ", kindName(v.kind), v.score, v.frames, v.seconds);
    std::string line = head;
    for (const char c : v.why) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return line;
}

inline bool decode(const std::string& line, Verdict& out) {
    out = Verdict{};
    const std::size_t sp = line.find(' ');
    if (sp == std::string::npos) {
        return false;
    }
    const std::string kind = line.substr(0, sp);
    if (kind == "proven") {
        out.kind = Kind::Proven;
    } else if (kind == "nomatch") {
        out.kind = Kind::DoesNotMatch;
    } else if (kind == "otherversion") {
        out.kind = Kind::OtherVersion;
    } else if (kind == "unchecked") {
        out.kind = Kind::Unchecked;
    } else {
        return false;
    }
    int used = 0;
    if (std::sscanf(line.c_str() + sp + 1, "%d %ld %lf %n", &out.score, &out.frames, &out.seconds, &used) != 3) {
        return false;
    }
    out.why = line.substr(sp + 1 + static_cast<std::size_t>(used));
    return true;
}

// Writes all of `bytes` as one frame; false when the other end has gone.
inline bool writeFrame(int fd, const std::string& bytes) {
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    std::string frame(4, '\0');
    for (int i = 0; i < 4; ++i) {
        frame[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xff);
    }
    frame += bytes;
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t w = ::write(fd, frame.data() + sent, frame.size() - sent);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(w);
    }
    return true;
}

enum class ReadResult { Ok, Ended, TooLong, TimedOut };

// Reads one frame of at most `maxBytes`, waiting at most `timeoutMillis` for
// all of it (negative: as long as it takes).
inline ReadResult readFrame(int fd, std::string& out, std::size_t maxBytes, int timeoutMillis = -1) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMillis < 0 ? 0 : timeoutMillis);
    auto readExactly = [&](char* into, std::size_t want) -> ReadResult {
        std::size_t got = 0;
        while (got < want) {
            if (timeoutMillis >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
                if (left <= 0) {
                    return ReadResult::TimedOut;
                }
                pollfd p{fd, POLLIN, 0};
                const int ready = ::poll(&p, 1, static_cast<int>(left));
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                if (ready == 0) {
                    return ReadResult::TimedOut;
                }
            }
            const ssize_t r = ::read(fd, into + got, want - got);
            if (r < 0 && errno == EINTR) {
                continue;
            }
            if (r <= 0) {
                return ReadResult::Ended;
            }
            got += static_cast<std::size_t>(r);
        }
        return ReadResult::Ok;
    };
    unsigned char head[4];
    if (const ReadResult r = readExactly(reinterpret_cast<char*>(head), 4); r != ReadResult::Ok) {
        return r;
    }
    const std::uint32_t n = std::uint32_t(head[0]) | std::uint32_t(head[1]) << 8 | std::uint32_t(head[2]) << 16 |
                            std::uint32_t(head[3]) << 24;
    if (n > maxBytes) {
        return ReadResult::TooLong;
    }
    out.assign(n, '\0');
    return n == 0 ? ReadResult::Ok : readExactly(out.data(), n);
}

}  // namespace verifywire
