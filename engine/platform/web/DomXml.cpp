// The XML reader behind engine/Xml.h in the browser: the page's DOMParser
// reads the text, and its tree comes back as a flat list of records that is
// built into the engine's own small DOM, so no browser object leaves this file.
// Records end with \x02 and their fields are split by \x01; neither byte may
// appear in a well-formed XML 1.0 document, so no text can break the list.
// Like the desktop's reader, text that is only white space between elements is
// left out; CDATA is kept as written.

#include "engine/Xml.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <string_view>

// clang-format off
EM_JS(char*, sb_parse_xml, (const char* text, int length), {
    var FIELD = String.fromCharCode(1);
    var RECORD = String.fromCharCode(2);
    var space = new RegExp("[" + String.fromCharCode(1, 2, 9, 10, 13, 32) + "]+", "g");
    var source = UTF8ToString(text, length);
    var out = [];
    try {
        var doc = new DOMParser().parseFromString(source, "application/xml");
        var errors = doc.getElementsByTagNameNS("http://www.w3.org/1999/xhtml", "parsererror");
        if (errors.length > 0 || !doc.documentElement) {
            // Chromium puts the message itself in the report's first div, between two headings.
            var detail = errors.length > 0 ? errors[0].getElementsByTagName("div")[0] : null;
            var why = detail ? detail.textContent : errors.length > 0 ? errors[0].textContent : "no root element";
            out.push("!" + why.replace(space, " ").trim());
        } else {
            var walk = function(node) {
                out.push("E" + node.nodeName);
                for (var i = 0; i < node.attributes.length; i++) {
                    out.push("A" + node.attributes[i].name + FIELD + node.attributes[i].value);
                }
                for (var child = node.firstChild; child; child = child.nextSibling) {
                    if (child.nodeType === 1) {
                        walk(child);
                    } else if (child.nodeType === 4) {
                        out.push("T" + child.data);
                    } else if (child.nodeType === 3 && child.data.replace(space, "").length > 0) {
                        out.push("T" + child.data);
                    }
                }
                out.push("U");
            };
            walk(doc.documentElement);
        }
    } catch (e) {
        out = ["!" + String(e).replace(space, " ")];
    }
    var joined = out.join(RECORD) + RECORD;
    var size = lengthBytesUTF8(joined) + 1;
    var ptr = _malloc(size);
    stringToUTF8(joined, ptr, size);
    return ptr;
});
// clang-format on

namespace engine {

namespace {

// Builds `into` from the records at `pos` (just after its own 'E' record) up to
// its 'U'; false when the list is cut short or nests deeper than MAX_DEPTH.
bool build(std::string_view records, std::size_t& pos, XmlElement& into, int depth) {
    if (depth > Xml::MAX_DEPTH) {
        return false;
    }
    while (pos < records.size()) {
        const std::size_t end = records.find('\x02', pos);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view record = records.substr(pos, end - pos);
        pos = end + 1;
        if (record.empty()) {
            continue;
        }
        const std::string_view body = record.substr(1);
        switch (record.front()) {
        case 'A': {
            const std::size_t split = body.find('\x01');
            if (split == std::string_view::npos) {
                return false;
            }
            into.addAttribute(std::string(body.substr(0, split)), std::string(body.substr(split + 1)));
            break;
        }
        case 'T':
            into.appendText(body);
            break;
        case 'E':
            if (!build(records, pos, into.addChild(std::string(body)), depth + 1)) {
                return false;
            }
            break;
        case 'U':
            return true;
        default:
            return false;
        }
    }
    return false;
}

}  // namespace

XmlParseResult Xml::parse(std::string_view text) {
    XmlParseResult result;
    char* raw = sb_parse_xml(text.data(), int(text.size()));
    const std::string records = raw != nullptr ? raw : "!the browser could not read it";
    std::free(raw);
    if (records.empty() || records.front() == '!') {
        const std::size_t end = records.find('\x02');
        result.error = records.empty() ? "empty reply" : records.substr(1, end == std::string::npos ? end : end - 1);
        return result;
    }
    const std::size_t end = records.find('\x02');
    if (records.front() != 'E' || end == std::string::npos) {
        result.error = "no root element";
        return result;
    }
    XmlElement root(records.substr(1, end - 1));
    std::size_t pos = end + 1;
    if (!build(records, pos, root, 1)) {
        result.error = "elements nested deeper than " + std::to_string(MAX_DEPTH);
        return result;
    }
    result.document.emplace(std::move(root));
    return result;
}

}  // namespace engine
