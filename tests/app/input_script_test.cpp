// The script reader: what a good script delivers, and the line a bad one is refused at.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

TEST(InputScriptTest, WhatStandsInPlaceOfTheFileIsNamed) {
    const auto folder = std::filesystem::temp_directory_path() / ("walker-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a folder");
    std::filesystem::create_symlink("loop.txt", folder / "loop.txt");
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"/nonexistent/walk.txt", "--script: /nonexistent/walk.txt: no such file"},
        {(folder / "a folder").string(), "a folder: is a folder, not a file"},
        {(folder / "loop.txt").string(), "loop.txt: is a loop of symbolic links"},
        {(folder / "pipe.txt").string(), "pipe.txt: is a named pipe (FIFO), not a file"},
        {(folder / "new\nline.txt").string(), "new\\x0Aline.txt: no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            InputScript::Load(c.path);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(InputScriptTest, BytesThatAreNotTextAreShownEscaped) {
    try {
        InputScript::Parse("1 do\x1b[2Jwn 38\n", "walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("unknown event 'do\\x1B[2Jwn'"), std::string::npos) << message;
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
    }
    try {
        InputScript::Parse("1 down \xff\xfe\n", "walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("the key code '\\xFF\\xFE'"), std::string::npos) << error.what();
    }
}

}  // namespace
