// The XML reader: what the advert configuration needs from a document, and
// that anything else (broken, empty, hostile) is a reasoned failure.

#include "engine/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Xml;
using engine::XmlElement;

// Two "ads" blocks, the first with two "config" children and a "note" between them, let the tests
// tell a search of the whole document from a walk over direct children.
constexpr const char* CONFIG = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- the maker's advert settings -->
<root>
  <ads>
    <config>
      <mode>games</mode>
      <display delay="1.5">onEndScreen</display>
      <enabled>true</enabled>
      <start>2</start>
      <frequency>3</frequency>
    </config>
    <note>ignored</note>
    <config platform="android" extra="x">
      <frequency session="5">2</frequency>
    </config>
  </ads>
  <ads><config/></ads>
</root>)";

TEST(Xml, FindsTheFirstElementAnywhereAndWalksItsChildren) {
    const auto parsed = Xml::parse(CONFIG);
    ASSERT_TRUE(parsed.document) << parsed.error;
    EXPECT_EQ(parsed.document->root().name(), "root");

    const XmlElement* ads = parsed.document->findFirst("ads");
    ASSERT_NE(ads, nullptr);
    const auto blocks = ads->childrenNamed("config");
    ASSERT_EQ(blocks.size(), 2u);  // the second "ads" is not the first one's child

    const XmlElement& first = *blocks[0];
    EXPECT_FALSE(first.hasAttribute("platform"));
    // The line breaks and indentation between the elements are text and don't count as children.
    ASSERT_EQ(first.children().size(), 5u);
    EXPECT_EQ(first.children()[0].name(), "mode");
    EXPECT_EQ(first.child("mode")->text(), "games");
    const XmlElement* display = first.child("display");
    ASSERT_NE(display, nullptr);
    // A missing attribute is a null pointer, unlike an empty value, so it is checked before it is
    // read.
    ASSERT_NE(display->attribute("delay"), nullptr);
    EXPECT_EQ(*display->attribute("delay"), "1.5");
    EXPECT_EQ(display->text(), "onEndScreen");
    EXPECT_EQ(first.child("useAppleAds"), nullptr);

    const XmlElement& second = *blocks[1];
    ASSERT_EQ(second.attributes().size(), 2u);
    // Attributes keep the order in which they were written.
    EXPECT_EQ(second.attributes()[0], (XmlElement::Attribute{"platform", "android"}));
    EXPECT_EQ(second.attributes()[1], (XmlElement::Attribute{"extra", "x"}));
    EXPECT_EQ(*second.child("frequency")->attribute("session"), "5");
    EXPECT_EQ(second.child("frequency")->text(), "2");
}

TEST(Xml, TheRootItselfCanBeTheElementLookedFor) {
    const auto parsed = Xml::parse("<ads><config platform='ios'/></ads>");
    ASSERT_TRUE(parsed.document) << parsed.error;
    // Comparing addresses shows that the search begins with the root and hands out the element
    // itself, not a copy.
    EXPECT_EQ(parsed.document->findFirst("ads"), &parsed.document->root());
    EXPECT_EQ(parsed.document->findFirst("Ads"), nullptr);  // names are case-sensitive
}

TEST(Xml, TextIsKeptAsWrittenWithEntitiesAndCdata) {
    // "text" is what stands directly in the element, "inner" also takes in its descendants in
    // document order. They differ only for the case with a nested element: "xz" against "xyz".
    struct Case {
        const char* xml;
        std::string text;
        std::string inner;
    };
    const Case cases[] = {
        {"<a>time</a>", "time", "time"},
        {"<a> time </a>", " time ", " time "},
        {"<a>&lt;b&gt; &amp; &#233;</a>", "<b> & \xc3\xa9", "<b> & \xc3\xa9"},
        {"<a><![CDATA[1 < 2]]></a>", "1 < 2", "1 < 2"},
        {"<a>x<b>y</b>z</a>", "xz", "xyz"},
        {"<a/>", "", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = Xml::parse(c.xml);
        ASSERT_TRUE(parsed.document) << c.xml << ": " << parsed.error;
        EXPECT_EQ(parsed.document->root().text(), c.text) << c.xml;
        EXPECT_EQ(parsed.document->root().innerText(), c.inner) << c.xml;
    }
}

TEST(Xml, MalformedDocumentsGiveNothingAndAReason) {
    // Passed as C strings, so the last case ends at its zero byte and the parser sees just the two
    // bytes before it.
    const char* cases[] = {
        "",
        "   ",
        "just text",
        "<ads><config></ads>",
        "<ads>",
        "<ads attr=unquoted/>",
        "<ads></sda>",
        "<a><b></a></b>",
        "<!-- only a comment -->",
        "\xff\xfe\x00<",
    };
    for (const char* xml : cases) {
        const auto parsed = Xml::parse(xml);
        EXPECT_FALSE(parsed.document) << xml;
        EXPECT_FALSE(parsed.error.empty()) << xml;
    }
}

TEST(Xml, DeepNestingFailsInsteadOfExhaustingTheStack) {
    std::string deep;
    // Nested 100000 deep and otherwise well formed, so only the depth limit can turn it down.
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        deep += "</a>";
    }
    const auto parsed = Xml::parse(deep);
    EXPECT_FALSE(parsed.document);
    EXPECT_FALSE(parsed.error.empty());

    std::string fine;
    // MAX_DEPTH wrappers around one "ads" element make MAX_DEPTH + 1 levels.
    for (int i = 0; i < Xml::MAX_DEPTH; ++i) {
        fine += "<a>";
    }
    fine += "<ads/>";
    for (int i = 0; i < Xml::MAX_DEPTH; ++i) {
        fine += "</a>";
    }
    EXPECT_FALSE(Xml::parse(fine).document);  // one deeper than allowed
    // Cuts the first "<a>" (3 characters) and the last "</a>" (4), 7 in all. That takes away one
    // level and leaves exactly MAX_DEPTH, which must still parse.
    EXPECT_TRUE(Xml::parse(fine.substr(3, fine.size() - 7)).document);
}

TEST(Xml, ArbitraryBytesNeverCrash) {
    std::string bytes;
    // A fixed start makes every run produce the same inputs, so a failing round can be repeated.
    unsigned seed = 12345;
    for (int round = 0; round < 300; ++round) {
        bytes.clear();
        const int length = static_cast<int>(seed % 200);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Mostly markup characters, so that the input often looks enough like XML to get past
            // the first checks.
            const char pool[] = "<>/=\"' abc!?[]-&;\x00\xff";
            // The higher bits are used because the low bits of such a generator repeat after a
            // short cycle. Subtracting 1 leaves out the literal's closing zero but keeps the zero
            // byte written in the pool.
            bytes.push_back(pool[(seed >> 16) % (sizeof pool - 1)]);
        }
        const auto parsed = Xml::parse(bytes);
        // Exactly one of the two must be present: a document without an error, or an error without
        // a document.
        EXPECT_EQ(parsed.document.has_value(), parsed.error.empty());
    }
}

}  // namespace
