// The XML reader behind engine/Xml.h: pugixml parses, and the result is
// copied into the engine's own small DOM so no pugixml type leaves this file.

#include "engine/Xml.h"

#include <pugixml.hpp>

namespace engine {

namespace {

// Copies `from` and its subtree; false when it nests deeper than MAX_DEPTH.
bool copyElement(const pugi::xml_node& from, XmlElement& to, int depth) {
    if (depth > Xml::MAX_DEPTH) {
        return false;
    }
    for (const pugi::xml_attribute& a : from.attributes()) {
        to.addAttribute(a.name(), a.value());
    }
    for (const pugi::xml_node& n : from.children()) {
        switch (n.type()) {
        case pugi::node_element:
            if (!copyElement(n, to.addChild(n.name()), depth + 1)) {
                return false;
            }
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            to.appendText(n.value());
            break;
        default:
            break;  // comments, processing instructions, declarations
        }
    }
    return true;
}

}  // namespace

XmlParseResult Xml::parse(std::string_view text) {
    XmlParseResult result;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return result;
    }
    const pugi::xml_node rootNode = doc.document_element();
    if (!rootNode) {
        result.error = "no root element";
        return result;
    }
    XmlElement root(rootNode.name());
    if (!copyElement(rootNode, root, 1)) {
        result.error = "elements nested deeper than " + std::to_string(MAX_DEPTH);
        return result;
    }
    result.document.emplace(std::move(root));
    return result;
}

}  // namespace engine
