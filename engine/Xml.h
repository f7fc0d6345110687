#pragma once
// A small read-only XML document: elements with their name, attributes (in
// document order), text and child elements. Enough to read the advert
// configuration the game fetches at start-up; comments, processing
// instructions and the like are left out.
//
//     engine::XmlParseResult parsed = engine::Xml::parse(body);
//     if (!parsed.document) { log(parsed.error); return; }
//     const engine::XmlElement* ads = parsed.document->findFirst("ads");
//     for (const engine::XmlElement* block : ads->childrenNamed("config")) { ... }

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class XmlElement final {
public:
    using Attribute = std::pair<std::string, std::string>;

    const std::string& name() const { return _name; }
    // The attribute's value; null when the element has no such attribute.
    const std::string* attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const { return attribute(name) != nullptr; }
    const std::vector<Attribute>& attributes() const { return _attributes; }

    // The element's own text (its text and CDATA pieces, joined, as written:
    // not trimmed). Text inside child elements is not included.
    const std::string& text() const { return _text; }
    // All the text inside the element, child elements' text included, in order.
    std::string innerText() const;

    const std::vector<XmlElement>& children() const { return _children; }
    // Direct children with that name, in document order.
    std::vector<const XmlElement*> childrenNamed(std::string_view name) const;
    // The first direct child with that name, or null.
    const XmlElement* child(std::string_view name) const;
    // This element or the first descendant with that name, in document order; or null.
    const XmlElement* findFirst(std::string_view name) const;

    // The parser's side.
    XmlElement() = default;
    explicit XmlElement(std::string name) : _name(std::move(name)) {}
    void addAttribute(std::string name, std::string value) {
        _attributes.emplace_back(std::move(name), std::move(value));
    }
    void appendText(std::string_view text);
    XmlElement& addChild(std::string name);

private:
    std::string _name;
    std::vector<Attribute> _attributes;
    std::string _text;
    // Text and child elements in order, so innerText keeps the document's order:
    // each entry is either a child's index or a piece of text.
    struct Piece {
        int child = -1;
        std::string text;
    };
    std::vector<Piece> _pieces;
    std::vector<XmlElement> _children;
};

class XmlDocument final {
public:
    explicit XmlDocument(XmlElement root) : _root(std::move(root)) {}
    const XmlElement& root() const { return _root; }
    // The first element with that name anywhere in the document (the root included).
    const XmlElement* findFirst(std::string_view name) const { return _root.findFirst(name); }

private:
    XmlElement _root;
};

struct XmlParseResult {
    std::optional<XmlDocument> document;  // empty when the text is not a well-formed document
    std::string error;                    // why not, with the byte offset
};

class Xml final {
public:
    // Documents nest at most this deep; deeper ones fail to parse.
    static constexpr int MAX_DEPTH = 256;
    static XmlParseResult parse(std::string_view text);
};

}  // namespace engine
