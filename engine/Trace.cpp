#include "engine/Trace.h"

#include "engine/Time.h"

#include <charconv>
#include <cmath>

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
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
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
                out += ch;
            }
        }
    }
    out += '"';
}

std::string Trace::formatFloat(float value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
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
    if (!_live || _out == nullptr) {
        return;
    }
    _line += "}\n";
    std::fwrite(_line.data(), 1, _line.size(), _out);
    _live = false;
}

}  // namespace engine
