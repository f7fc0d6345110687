#include "server/RequestReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace scoreserver {

namespace {

bool isTokenChar(unsigned char c) {
    return std::isalnum(c) != 0 || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return isTokenChar(static_cast<unsigned char>(c)); });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Each comma-separated element of a field's value, trimmed; empty ones left out.
std::vector<std::string_view> listElements(std::string_view value) {
    std::vector<std::string_view> out;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view element = trim(value.substr(0, comma));
        if (!element.empty()) {
            out.push_back(element);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        value.remove_prefix(comma + 1);
    }
    return out;
}

// The path of a request target, without its query, percent-decoded; false when it cannot be.
bool decodePath(std::string_view target, std::string& path) {
    // The absolute form ("http://host/path") names the same path.
    if (target.size() > 7 && (sameText(target.substr(0, 7), "http://") || sameText(target.substr(0, 8), "https://"))) {
        const std::size_t slash = target.find('/', target.find("//") + 2);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    if (target == "*") {
        path.assign(1, '*');
        return true;
    }
    if (target.empty() || target.front() != '/') {
        return false;
    }
    target = target.substr(0, target.find_first_of("?#"));
    path.clear();
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        if (c != '%') {
            path += c;
            continue;
        }
        const int hi = i + 1 < target.size() ? hexValue(target[i + 1]) : -1;
        const int lo = i + 2 < target.size() ? hexValue(target[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
            return false;
        }
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// The next line in `in` from `from`, without its line end (CRLF or a bare LF);
// npos when no whole line has come. A CR anywhere else makes the line bad.
std::size_t lineEnd(const std::string& in, std::size_t from, std::string_view& line, bool& bad) {
    const std::size_t lf = in.find('\n', from);
    if (lf == std::string::npos) {
        return std::string::npos;
    }
    std::size_t end = lf;
    if (end > from && in[end - 1] == '\r') {
        --end;
    }
    line = std::string_view(in).substr(from, end - from);
    bad = line.find('\r') != std::string_view::npos;
    return lf + 1;
}

}  // namespace

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return status < 300 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

RequestReader::Step RequestReader::refuse(int status, std::string reason) {
    _refusal = {status, std::move(reason)};
    _state = State::Done;
    _in.clear();
    return Step::Refused;
}

RequestReader::Step RequestReader::next() {
    if (_state == State::Done && !_refusal.reason.empty()) {
        return Step::Refused;  // a refused connection reads nothing more
    }
    if (_state == State::Done) {
        _state = State::Head;
    }
    Step step = Step::NeedMore;
    if (_state == State::Head) {
        step = readHead();
        if (step != Step::NeedMore || _state == State::Head) {
            return step;
        }
    }
    if (_state == State::Body) {
        return readBody();
    }
    if (_state == State::Chunks) {
        return readChunks();
    }
    return step;
}

RequestReader::Step RequestReader::readHead() {
    // Empty lines before a request line are passed over.
    while (!_in.empty() && (_in.front() == '\n' || (_in.size() >= 2 && _in[0] == '\r' && _in[1] == '\n'))) {
        _in.erase(0, _in.front() == '\n' ? 1 : 2);
    }
    if (_in.empty()) {
        return Step::NeedMore;
    }
    // Where the head ends: the first empty line.
    std::size_t at = 0;
    std::vector<std::string_view> lines;
    std::size_t headEnd = std::string::npos;
    while (true) {
        std::string_view line;
        bool bad = false;
        const std::size_t after = lineEnd(_in, at, line, bad);
        if (after == std::string::npos) {
            break;
        }
        if (bad) {
            return refuse(400, "a bare carriage return in the request head");
        }
        if (line.empty()) {
            headEnd = after;
            break;
        }
        lines.push_back(line);
        at = after;
        if (at > MAX_HEAD_BYTES) {
            break;
        }
    }
    if (headEnd == std::string::npos) {
        if (_in.size() > MAX_HEAD_BYTES || at > MAX_HEAD_BYTES) {
            return refuse(431, "the request head is too large");
        }
        return Step::NeedMore;
    }
    if (headEnd > MAX_HEAD_BYTES + 2) {
        return refuse(431, "the request head is too large");
    }
    if (static_cast<int>(lines.size()) - 1 > MAX_FIELDS) {
        return refuse(431, "too many header fields");
    }

    // The request line: method, target, version, one space apart.
    const std::string_view requestLine = lines.front();
    const std::size_t sp1 = requestLine.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || requestLine.find(' ', sp2 + 1) != std::string_view::npos) {
        return refuse(400, "a malformed request line");
    }
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    if (!isToken(method)) {
        return refuse(400, "a malformed request method");
    }
    bool http10 = false;
    if (version == "HTTP/1.0") {
        http10 = true;
    } else if (version != "HTTP/1.1") {
        const bool looksLikeHttp = version.size() == 8 && version.substr(0, 5) == "HTTP/" &&
                                   std::isdigit(static_cast<unsigned char>(version[5])) != 0 && version[6] == '.' &&
                                   std::isdigit(static_cast<unsigned char>(version[7])) != 0;
        return looksLikeHttp ? refuse(505, "only HTTP/1.0 and HTTP/1.1 are spoken here")
                             : refuse(400, "a malformed HTTP version");
    }
    HttpRequest request;
    request.method = std::string(method);
    request.head = method == "HEAD";
    request.keepAlive = !http10;
    if (!decodePath(target, request.path)) {
        return refuse(400, "a malformed request target");
    }

    int lengths = 0;
    int codings = 0;
    std::string_view length;
    std::string_view coding;
    bool expectContinue = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.front() == ' ' || line.front() == '\t') {
            return refuse(400, "a folded header line");
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            return refuse(400, "a malformed header line");
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (std::any_of(value.begin(), value.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return (u < 0x20 && u != '\t') || u == 0x7f;
            })) {
            return refuse(400, "a control character in a header value");
        }
        if (sameText(name, "content-length")) {
            ++lengths;
            length = value;
        } else if (sameText(name, "transfer-encoding")) {
            ++codings;
            coding = value;
        } else if (sameText(name, "connection")) {
            for (const std::string_view option : listElements(value)) {
                if (sameText(option, "close")) {
                    request.keepAlive = false;
                } else if (sameText(option, "keep-alive") && http10) {
                    request.keepAlive = true;
                }
            }
        } else if (sameText(name, "expect")) {
            expectContinue = sameText(value, "100-continue") && !http10;
        }
    }
    // One framing of the body only: two (RFC 9112, section 6.3) would let a
    // proxy and this server read different requests out of the same bytes.
    if (lengths > 0 && codings > 0) {
        return refuse(400, "both Content-Length and Transfer-Encoding");
    }
    if (lengths > 1) {
        return refuse(400, "more than one Content-Length");
    }
    if (codings > 1) {
        return refuse(400, "more than one Transfer-Encoding");
    }
    if (codings == 1 && (http10 || !sameText(coding, "chunked"))) {
        return refuse(400, "a Transfer-Encoding other than chunked");
    }
    _bodyCap = _capFor != nullptr ? std::min(_maxBody, _capFor(request.path)) : _maxBody;
    std::size_t declared = 0;
    if (lengths == 1) {
        if (length.empty() || !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return refuse(400, "a malformed Content-Length");
        }
        // More digits than any body this server takes is too large, whatever their value.
        const std::size_t significant = length.size() - std::min(length.find_first_not_of('0'), length.size());
        if (significant > 12) {
            return refuse(413, "the request is too large");
        }
        for (const char c : length) {
            declared = declared * 10 + static_cast<std::size_t>(c - '0');
        }
        if (declared > _bodyCap) {
            return refuse(413, "the request is too large");
        }
    }

    _in.erase(0, headEnd);
    _request = std::move(request);
    _expectContinue = expectContinue;
    _continueAnswered = false;
    if (codings == 1) {
        _state = State::Chunks;
        _inChunk = false;
        _inTrailers = false;
        return Step::NeedMore;
    }
    _length = declared;
    _state = State::Body;
    return Step::NeedMore;
}

RequestReader::Step RequestReader::readBody() {
    const std::size_t take = std::min(_length - _request.body.size(), _in.size());
    _request.body.append(_in, 0, take);
    _in.erase(0, take);
    if (_request.body.size() < _length) {
        return Step::NeedMore;
    }
    _state = State::Done;
    return Step::Request;
}

RequestReader::Step RequestReader::readChunks() {
    while (true) {
        if (_inTrailers) {
            // Trailer fields are read past and not used.
            std::string_view line;
            bool bad = false;
            const std::size_t after = lineEnd(_in, 0, line, bad);
            if (after == std::string::npos) {
                return _in.size() > MAX_HEAD_BYTES ? refuse(431, "the request's trailers are too large") : Step::NeedMore;
            }
            if (bad) {
                return refuse(400, "a bare carriage return in the trailers");
            }
            _in.erase(0, after);
            if (line.empty()) {
                _state = State::Done;
                return Step::Request;
            }
            continue;
        }
        if (_inChunk) {
            const std::size_t take = std::min(_chunkLeft, _in.size());
            _request.body.append(_in, 0, take);
            _in.erase(0, take);
            _chunkLeft -= take;
            if (_chunkLeft > 0) {
                return Step::NeedMore;
            }
            // The chunk's data ends with a line end of its own.
            if (_in.empty() || (_in[0] == '\r' && _in.size() < 2)) {
                return Step::NeedMore;
            }
            if (_in.compare(0, 2, "\r\n") == 0) {
                _in.erase(0, 2);
            } else if (_in[0] == '\n') {
                _in.erase(0, 1);
            } else {
                return refuse(400, "a chunk longer than its size");
            }
            _inChunk = false;
            continue;
        }
        std::string_view line;
        bool bad = false;
        const std::size_t after = lineEnd(_in, 0, line, bad);
        if (after == std::string::npos) {
            return _in.size() > 1024 ? refuse(400, "a malformed chunk size") : Step::NeedMore;
        }
        const std::string_view size = trim(line.substr(0, line.find(';')));
        if (bad || size.empty() || size.size() > 8 ||
            !std::all_of(size.begin(), size.end(), [](char c) { return hexValue(c) >= 0; })) {
            return refuse(400, "a malformed chunk size");
        }
        std::size_t n = 0;
        for (const char c : size) {
            n = n * 16 + static_cast<std::size_t>(hexValue(c));
        }
        _in.erase(0, after);
        if (n == 0) {
            _inTrailers = true;
            continue;
        }
        // Counted as it decodes, so a chunked body meets the same cap as one with a length.
        if (_request.body.size() + n > _bodyCap) {
            return refuse(413, "the request is too large");
        }
        _chunkLeft = n;
        _inChunk = true;
    }
}

}  // namespace scoreserver
