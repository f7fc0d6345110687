// The command line as people type it: "--option value" and "--option=value"
// mean the same, and the help text (and the man page made from it) tells a
// new player what they need.
#include "app/CommandLine.h"
#include "content/BuildSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

app::ParseResult parse(std::vector<std::string> args) { return app::parseCommandLine(args); }

}  // namespace

TEST(CommandLine, AValueAfterAnEqualsSignIsTheNextArgument) {
    struct Case {
        std::vector<std::string> joined;
        std::vector<std::string> apart;
    };
    const Case cases[] = {
        {{"--seed=42"}, {"--seed", "42"}},
        {{"--frames=0"}, {"--frames", "0"}},
        {{"--window=800x600"}, {"--window", "800x600"}},
        {{"--renderer=software"}, {"--renderer", "software"}},
        {{"--platform=web", "--ads=house"}, {"--platform", "web", "--ads", "house"}},
        {{"--data-dir=/tmp/a=b"}, {"--data-dir", "/tmp/a=b"}},
        {{"--score-server=http://127.0.0.1:9/x?a=1"}, {"--score-server", "http://127.0.0.1:9/x?a=1"}},
    };
    for (const Case& c : cases) {
        const app::ParseResult joined = parse(c.joined);
        const app::ParseResult apart = parse(c.apart);
        ASSERT_TRUE(joined.ok) << c.joined[0] << ": " << joined.error;
        ASSERT_TRUE(apart.ok) << c.apart[0];
        EXPECT_EQ(joined.options.seed, apart.options.seed);
        EXPECT_EQ(joined.options.frames, apart.options.frames);
        EXPECT_EQ(joined.options.windowWidth, apart.options.windowWidth);
        EXPECT_EQ(joined.options.platform, apart.options.platform);
        EXPECT_EQ(joined.options.ads, apart.options.ads);
        EXPECT_EQ(joined.options.dataDir, apart.options.dataDir);
        EXPECT_EQ(joined.options.scoreServer, apart.options.scoreServer);
        EXPECT_EQ(joined.options.renderer, apart.options.renderer);
    }
}

TEST(CommandLine, RefusesEmptyOrUnwantedValuesAfterAnEqualsSign) {
    const char* bad[] = {"--seed=", "--seed=x", "--headless=1", "--verbose=yes", "--frames=-3", "--bogus=1", "--=3",
                         "--renderer=vulkan", "--renderer="};
    for (const char* arg : bad) {
        const app::ParseResult r = parse({arg});
        EXPECT_FALSE(r.ok) << arg;
        EXPECT_FALSE(r.error.empty()) << arg;
    }
}

TEST(CommandLine, VerboseIsOffUnlessAsked) {
    EXPECT_FALSE(parse({}).options.verbose);
    EXPECT_TRUE(parse({"--verbose"}).options.verbose);
}

TEST(CommandLine, HelpNamesControlsSavesPlatformAndAssetFolders) {
    const std::string help = app::usage();
    for (const char* needed : {"Controls:", "space", "Escape", "F11", "Saves live in", "~/.local/share/skellow-brumb",
                               "prefs.ini", "--verbose", "--seed=42", "the install"}) {
        EXPECT_NE(help.find(needed), std::string::npos) << needed;
    }
    // These two texts come from the build settings, so the help has to follow the build and not a
    // fixed wording.
    EXPECT_NE(help.find(content::build::INSTALLED_ASSETS), std::string::npos);
    EXPECT_NE(help.find(std::string("behaves as ") + content::build::DEFAULT_PLATFORM), std::string::npos);
}

TEST(CommandLine, TheManPageCarriesEveryOptionOfTheHelp) {
    const std::string man = app::manPage("1.2.3");
    // Searching backwards from position 0 can only match at position 0, which makes this a test
    // that the page starts with the title line.
    EXPECT_EQ(man.rfind(".TH SKELLOW\\-BRUMB 6 ", 0), 0u);
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH CONTROLS", ".SH FILES", ".SH ASSETS"}) {
        EXPECT_NE(man.find(section), std::string::npos) << section;
    }
    // Every option line of --help, hyphens escaped the roff way.
    const std::string help = app::usage();
    size_t at = 0;
    int options = 0;
    while ((at = help.find("\n  --", at)) != std::string::npos) {
        // Skips the newline and the two spaces, so start is at the first hyphen. The flag then
        // runs to the next space or newline: a line "  --seed N" yields "--seed".
        const size_t start = at + 3;
        const size_t end = help.find_first_of(" \n", start);
        std::string flag = help.substr(start, end - start);
        std::string escaped;
        for (const char c : flag) {
            // Turns "--data-dir" into "\-\-data\-dir", the form in which the page has to print it.
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(man.find(".B " + escaped), std::string::npos) << flag;
        ++options;
        at = end;
    }
    // Guards the loop above: if the layout of the help changed and no line matched, the test would
    // otherwise pass without comparing anything.
    EXPECT_GE(options, 10);
    // No line may start as a roff request by accident.
    size_t line = 0;
    // The size check stops at a newline that ends the page, where no next character exists. An
    // apostrophe at the start of a line is a roff control character like the dot; dots are not
    // tested, since the page's own requests begin with them.
    while ((line = man.find('\n', line)) != std::string::npos && line + 1 < man.size()) {
        const char next = man[line + 1];
        EXPECT_NE(next, '\'') << man.substr(line + 1, 40);
        ++line;
    }
}
