// The script reader: what a good script delivers, and the line a bad one is refused at.

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "render/platform_error.h"

namespace {

TEST(InputScriptTest, EventsArriveByPassInFileOrder) {
    const auto script = InputScript::Parse(
        "# walk, then look right\n"
        "1 down 38\r\n"
        "\n"
        "  1   cursor 400 240   # eighty pixels right\n"
        "3 up 38\n"
        "1 down 38",
        "walk.txt");
    const auto& first = script.EventsOf(1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(first[0].key, 38);
    EXPECT_EQ(first[1].kind, ScriptEvent::Kind::Cursor);
    EXPECT_EQ(first[1].x, 400);
    EXPECT_EQ(first[1].y, 240);
    EXPECT_EQ(first[2].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_TRUE(script.EventsOf(2).empty());
    ASSERT_EQ(script.EventsOf(3).size(), 1u);
    EXPECT_EQ(script.EventsOf(3)[0].kind, ScriptEvent::Kind::KeyUp);
}

TEST(InputScriptTest, BadLinesAreRefusedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1 down 38\n0 down 38\n", "walk.txt:2: the pass '0'"},
        {"x down 38\n", "walk.txt:1: the pass 'x'"},
        {"1 press 38\n", "walk.txt:1: unknown event 'press'"},
        {"1 down\n", "walk.txt:1: 'down' takes one virtual-key code"},
        {"1 up 38 39\n", "walk.txt:1: 'up' takes one virtual-key code"},
        {"1 down -5\n", "walk.txt:1: the key code '-5'"},
        {"1 down 3.5\n", "walk.txt:1: the key code '3.5'"},
        {"\n\n1 cursor 10\n", "walk.txt:3: 'cursor' takes two numbers"},
        {"1 cursor ten 5\n", "walk.txt:1: the cursor place 'ten 5'"},
        {"1\n", "walk.txt:1: an event"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputScript::Parse(c.text, "walk.txt");
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(InputScriptTest, AMissingFileIsNamed) {
    try {
        InputScript::Load("/nonexistent/walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/walk.txt"), std::string::npos);
    }
}

}  // namespace
