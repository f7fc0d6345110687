#include "engine/Trace.h"

#include "engine/Time.h"
#include "engine/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

bool Trace::open(const std::string& path) {
    close();
    if (path == "-") {
        _out = stdout;
        _ownsFile = false;
        return true;
    }
    _out = std::fopen(path.c_str(), "w");
    _ownsFile = _out != nullptr;
    return _out != nullptr;
}

void Trace::close() {
    if (_out != nullptr) {
        std::fflush(_out);
        if (_ownsFile) {
            std::fclose(_out);
        }
    }
    _out = nullptr;
    _ownsFile = false;
}

void Trace::appendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A trace line must stay valid JSON whatever a server sent: a byte that
            // is not part of well-formed UTF-8 becomes the replacement character.
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

#if !defined(__cpp_lib_to_chars)
namespace {

// What std::to_chars(float) writes, for standard libraries that lack it (the
// browser build's): the fewest significant digits that read back as the same
// float, laid out fixed or with an exponent, whichever is shorter (fixed on a tie).
std::string shortestFloat(float value) {
    if (value == 0.0f) {
        return std::signbit(value) ? "-0" : "0";
    }
    char buf[48];
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(value));
        if (std::strtof(buf, nullptr) == value) {
            break;
        }
    }
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, double(value));
    // buf is "[-]d[.ddd]e(+|-)xx": split it into sign, digits and exponent.
    const std::string text = buf;
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') {
            digits += text[i];
        }
    }
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int count = int(digits.size());

    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written with all its digits, as it is exactly.
        std::snprintf(buf, sizeof buf, "%.0f", double(std::fabs(value)));
        fixed = buf;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
    } else {
        fixed = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    std::string scientific = digits.substr(0, 1);
    if (count > 1) {
        scientific += "." + digits.substr(1);
    }
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += exp;
    const std::string& shortest = scientific.size() < fixed.size() ? scientific : fixed;
    return negative ? "-" + shortest : shortest;
}

}  // namespace
#endif

std::string Trace::formatFloat(float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
#if defined(__cpp_lib_to_chars)
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
#else
    return shortestFloat(value);
#endif
}

Trace::Event::Event(std::string_view name) : _live(Trace::enabled()) {
    if (!_live) {
        return;
    }
    _line.reserve(96);
    _line = "{\"frame\":";
    _line += std::to_string(Time::frameCount());
    _line += ",\"event\":";
    appendQuoted(_line, name);
}

void Trace::Event::key(std::string_view k) {
    _line += ',';
    appendQuoted(_line, k);
    _line += ':';
}

Trace::Event& Trace::Event::field(std::string_view k, std::string_view value) {
    if (_live) {
        key(k);
        appendQuoted(_line, value);
    }
    return *this;
}

Trace::Event& Trace::Event::field(std::string_view k, int value) {
    if (_live) {
        key(k);
        _line += std::to_string(value);
    }
    return *this;
}

Trace::Event& Trace::Event::field(std::string_view k, long value) {
    if (_live) {
        key(k);
        _line += std::to_string(value);
    }
    return *this;
}

Trace::Event& Trace::Event::field(std::string_view k, float value) {
    if (_live) {
        key(k);
        _line += formatFloat(value);
    }
    return *this;
}

Trace::Event& Trace::Event::field(std::string_view k, bool value) {
    if (_live) {
        key(k);
        _line += value ? "true" : "false";
    }
    return *this;
}

void Trace::Event::emit() {
    if (!_live) {
        return;
    }
    _line += '}';
    if (_listener) {
        _listener(_line);
    }
    if (_out == nullptr) {
        _live = false;
        return;
    }
    _line += '\n';
    std::fwrite(_line.data(), 1, _line.size(), _out);
    // A trace file is read while the game runs and after it is killed, so each
    // line goes out whole as soon as it is written: nothing the game reported
    // is lost in a buffer when the process dies.
    if (_ownsFile) {
        std::fflush(_out);
    }
    _live = false;
}

}  // namespace engine
