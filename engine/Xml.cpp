/*
 * Builds and searches a tree of elements. appendText and addChild each note in _pieces what came
 * next, and innerText replays that list, so for `a<b>c</b>d` it gives "acd" where the outer text()
 * holds "ad". The search methods return pointers into the tree itself, with null or an empty list
 * when nothing matches.
 */
#include "engine/Xml.h"

namespace engine {

const std::string* XmlElement::attribute(std::string_view name) const {
    for (const auto& [key, value] : _attributes) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::string XmlElement::innerText() const {
    std::string out;
    for (const Piece& p : _pieces) {
        if (p.child >= 0) {
            out += _children[size_t(p.child)].innerText();
        } else {
            out += p.text;
        }
    }
    return out;
}

std::vector<const XmlElement*> XmlElement::childrenNamed(std::string_view name) const {
    std::vector<const XmlElement*> out;
    for (const XmlElement& c : _children) {
        if (c._name == name) {
            out.push_back(&c);
        }
    }
    return out;
}

const XmlElement* XmlElement::child(std::string_view name) const {
    for (const XmlElement& c : _children) {
        if (c._name == name) {
            return &c;
        }
    }
    return nullptr;
}

const XmlElement* XmlElement::findFirst(std::string_view name) const {
    if (_name == name) {
        return this;
    }
    for (const XmlElement& c : _children) {
        if (const XmlElement* found = c.findFirst(name)) {
            return found;
        }
    }
    return nullptr;
}

void XmlElement::appendText(std::string_view text) {
    _text += text;
    _pieces.push_back({-1, std::string(text)});
}

// The index is noted before the child is stored, so the first child gets 0. The returned reference
// holds only until the next addChild on this element, which may move _children to new storage.
XmlElement& XmlElement::addChild(std::string name) {
    _pieces.push_back({int(_children.size()), {}});
    _children.emplace_back(std::move(name));
    return _children.back();
}

}  // namespace engine
