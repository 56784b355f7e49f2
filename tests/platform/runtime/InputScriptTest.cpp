/*
 * Feeds literal scripts to InputScript::parse and literal argument lists to parseOptions, then
 * checks the fields that come back or the exception that bad input raises. Accepted scripts are
 * checked by position in the returned list, so those expectations depend on the parser's sorting
 * by time. The tests share no state and can run in any order.
 */
#include "platform/runtime/InputScript.hpp"
#include "platform/runtime/Options.hpp"

#include <gtest/gtest.h>

using namespace runtime;
using Kind = InputEvent::Kind;

// The shot at 2.5 stands first in the text but comes back at index 4, after the events at 1, 1,
// 1.1 and 1.2. The comment line and the blank line yield no event, so twelve lines give ten.
TEST(InputScript, ParsesEveryEventInTimeOrder) {
    auto events = InputScript::parse("# a comment\n"
                                     "2.5 shot home   # trailing comment\n"
                                     "\n"
                                     "1 tap 100 200.5\n"
                                     "1 down 1 2\n"
                                     "1.1 move 3 4\n"
                                     "1.2 up 5 6\n"
                                     "3 key back\n"
                                     "4 deactivate\n"
                                     "5 activate\n"
                                     "6 wait Home\n"
                                     "6 wait alert 2.5\n");
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events[0].kind, Kind::Tap); // equal times keep file order
    EXPECT_DOUBLE_EQ(events[0].y, 200.5);
    EXPECT_EQ(events[1].kind, Kind::Down);
    EXPECT_EQ(events[4].kind, Kind::Shot);
    EXPECT_EQ(events[4].name, "home");
    // Lines count from 1 and include comments, and the number stays with its event through the
    // sort.
    EXPECT_EQ(events[4].line, 2);
    EXPECT_EQ(events[5].kind, Kind::Key);
    EXPECT_EQ(events[6].kind, Kind::Deactivate);
    EXPECT_EQ(events[7].kind, Kind::Activate);
    EXPECT_EQ(events[8].kind, Kind::Wait);
    EXPECT_EQ(events[8].name, "Home");
    // A wait without a number takes the default limit; the next one gives its own.
    EXPECT_DOUBLE_EQ(events[8].limit, InputEvent::DEFAULT_WAIT_LIMIT);
    EXPECT_EQ(events[9].name, "alert");
    EXPECT_DOUBLE_EQ(events[9].limit, 2.5);
}

TEST(InputScript, MalformedLineNamesItsLine) {
    struct Case {
        const char* text;
        // The line expected in the error, with blank and valid lines counted: two empty lines
        // before a bad one give 3.
        int line;
    } cases[] = {
        {"1 tap 1\n", 1},        {"0 tap 1 2\nx tap 1 2\n", 2},
        {"1 jump 1 2\n", 1},     {"1 key home\n", 1},
        {"1 shot\n", 1},         {"1 shot ../x\n", 1},
        {"1 tap 1 2 3\n", 1},    {"-1 tap 1 2\n", 1},
        {"\n\n1 down a b\n", 3}, {"1\n", 1},
        {"1 wait\n", 1},         {"1 wait Home 0\n", 1},
        {"1 wait Home x\n", 1},  {"1 wait Home 2 3\n", 1},
    };
    for (auto& c : cases) {
        try {
            InputScript::parse(c.text, "in.txt");
            // Reached only when parse returns normally; the loop then goes on to the remaining
            // cases.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& e) {
            EXPECT_EQ(e.line, c.line) << c.text;
            EXPECT_EQ(std::string(e.what()).rfind("in.txt:" + std::to_string(c.line) + ":", 0), 0u);
        }
    }
}

TEST(Options, ParsesAndRejects) {
    auto o = parseOptions({"--window", "800x600", "--device", "phone", "--ppi", "441", "--headless",
                           "--until", "2.5", "--data", "/tmp/d", "--scene", "Anim",
                           "--draw-shots-only", "--seed", "18446744073709551615"});
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.isMobile());
    EXPECT_EQ(o.ppi, 441);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.until, 2.5);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.startScene, "Anim");
    EXPECT_TRUE(o.drawShotsOnly);
    // The largest unsigned 64-bit value, which a signed or floating-point conversion would not
    // preserve.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    // An absent seed must stay distinguishable from a given one.
    EXPECT_FALSE(parseOptions({}).seed);
    const std::vector<std::vector<std::string>> bad = {{"--nope"},
                                                       {"--window"},
                                                       {"--window", "800"},
                                                       {"--window", "0x600"},
                                                       {"--window", "8.5x6"},
                                                       {"--device", "watch"},
                                                       {"--ppi", "-3"},
                                                       {"--until", "soon"},
                                                       {"--seed", "-1"},
                                                       {"--seed", "7x"},
                                                       {"--seed", ""},
                                                       {"--scene"}};
    // The label is just the option's name, so rows for the same option fail with the same text.
    for (auto& args : bad)
        EXPECT_THROW(parseOptions(args), UsageError) << args[0];
}
