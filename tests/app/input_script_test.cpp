// The script reader: what a good script delivers, and the line a bad one is refused at.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/input_script.h"
#include "render/platform_error.h"

namespace {

// Feeds script text to InputScript::Parse and paths to InputScript::Load, then checks what comes
// back: events grouped by pass number, an optional recording header, the clock readings and
// whether the recording was cut off. Plain scripts and recordings go through the same Parse, and
// the recording tests build most of their text with Recording, which puts a header before the
// body. Refusals are checked by a fragment of the PlatformError message, so the rest of its
// wording is free to change.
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
    // A pass that no line mentions gives an empty list, not an error.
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
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

// The hash is padded to 16 digits because the reader refuses a shorter one. The line break at the
// end makes it a whole line that a body can follow directly.
const char* const kHeader = "recording walker 1.0.0 data 00000000000000ff timeofday 43200.5 seed 9\n";

std::string Recording(const std::string& body) { return "# a session\n" + std::string(kHeader) + body; }

TEST(InputScriptTest, ARecordingGivesItsHeaderClockReadingsAndEventsByPass) {
    // A clock line closes its pass, so the events of pass 2 have to stand between "1 clock 0" and
    // "2 clock 16".
    const auto script = InputScript::Parse(Recording("1 clock 0\n"
                                                     "2 down 38\n"
                                                     "2 cursor 330 240\n"
                                                     "2 clock 16\n"
                                                     "3 up 38\n"
                                                     "3 clock 16\n"
                                                     "end\n"),
                                           "rec.txt");
    ASSERT_TRUE(script.Header().has_value());
    EXPECT_EQ(script.Header()->version, "1.0.0");
    EXPECT_EQ(script.Header()->dataHash, 0xffu);
    // 43200.5 has an exact float value, so a plain comparison is enough.
    EXPECT_EQ(script.Header()->startTimeOfDay, 43200.5f);
    EXPECT_EQ(script.Header()->seed, std::optional<std::uint64_t>(9));
    // The reading of pass n is at index n - 1. Passes 2 and 3 both read 16: the clock may stand
    // still between passes, it only may not go back.
    EXPECT_EQ(script.ClockReadings(), (std::vector<std::int64_t>{0, 16, 16}));
    EXPECT_FALSE(script.CutOff());
    EXPECT_TRUE(script.EventsOf(1).empty());
    ASSERT_EQ(script.EventsOf(2).size(), 2u);
    EXPECT_EQ(script.EventsOf(2)[1].kind, ScriptEvent::Kind::Cursor);
    ASSERT_EQ(script.EventsOf(3).size(), 1u);
}

// A recording cut off anywhere replays its whole passes: a pass is whole once its clock line
// is in; an unterminated last line was written only in part, even when it would read.
TEST(InputScriptTest, ACutOffRecordingKeepsItsWholePasses) {
    struct Case {
        const char* body;
        std::vector<std::int64_t> readings;
        // False where the cut falls before the clock line of pass 2: its "down 38" was read in
        // full but belongs to a pass that was never closed, so it must not be delivered.
        bool passTwoHasEvents;
    };
    // Read as it stands, "3 clock 3" would be 3 ms after 16 ms and refused as a clock going
    // backwards. The unfinished line therefore has to be dropped before its value is judged.
    const Case cases[] = {
        {"1 clock 0\n2 down 38\n2 clock 16\n3 down 85\n", {0, 16}, true},  // pass 3 unclosed
        {"1 clock 0\n2 down 38\n2 clock 16\n3 clock 3", {0, 16}, true},    // "3 clock 32" cut short
        {"1 clock 0\n2 down 38\n2 clo", {0}, false},                       // mid-word
        {"1 clock 0\n2 down 38\n2 clock 16\n", {0, 16}, true},             // cut after a whole pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto script = InputScript::Parse(Recording(c.body), "rec.txt");
        EXPECT_TRUE(script.CutOff());
        EXPECT_EQ(script.ClockReadings(), c.readings);
        EXPECT_EQ(script.EventsOf(2).empty(), !c.passTwoHasEvents);
        // In the first case "3 down 85" is a complete line, yet it is dropped with its unclosed
        // pass.
        EXPECT_TRUE(script.EventsOf(3).empty());
    }
    // The end line needs no line break after it.
    EXPECT_FALSE(InputScript::Parse(Recording("1 clock 0\nend"), "rec.txt").CutOff());
}

// A recording whose line ends were turned into CR LF or CR alone on the way reads as it was
// written, not as one long comment: lines end in LF, CR LF or a CR alone.
TEST(InputScriptTest, LinesEndInLineFeedCarriageReturnOrBoth) {
    const std::string written = Recording("1 clock 0\n2 down 38\n2 cursor 330 240\n2 clock 16\nend\n");
    for (const std::string lineEnd : {"\r\n", "\r"}) {
        SCOPED_TRACE(lineEnd == "\r" ? "CR" : "CR LF");
        std::string text;
        // Each line feed becomes the ending under test and every other character is copied, so the
        // content stays the same.
        for (const char c : written) text += c == '\n' ? lineEnd : std::string(1, c);
        const auto script = InputScript::Parse(text, "rec.txt");
        ASSERT_TRUE(script.Header().has_value());
        EXPECT_EQ(script.ClockReadings(), (std::vector<std::int64_t>{0, 16}));
        EXPECT_EQ(script.EventsOf(2).size(), 2u);
        EXPECT_FALSE(script.CutOff());
        try {
            InputScript::Parse(text + "3 clock 4" + lineEnd + "x", "rec.txt");
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("rec.txt:8: a line after the end line"), std::string::npos)
                << error.what();
        }
    }
}

// A plain script may carry clock lines too; without them it is today's script.
TEST(InputScriptTest, APlainScriptMayCarryClockReadings) {
    const auto plain = InputScript::Parse("3 down 38\n1 down 40\n", "walk.txt");
    EXPECT_FALSE(plain.Header().has_value());
    EXPECT_TRUE(plain.ClockReadings().empty());
    EXPECT_FALSE(plain.CutOff());
    // Without a header only the clock lines have to be in pass order. Events may stand anywhere,
    // even after their own pass is closed: "1 down 40" comes after "1 clock 0" and still belongs
    // to pass 1.
    const auto clocked = InputScript::Parse("2 down 38\n1 clock 0\n2 clock 40\n1 down 40\n", "walk.txt");
    EXPECT_EQ(clocked.ClockReadings(), (std::vector<std::int64_t>{0, 40}));
    EXPECT_EQ(clocked.EventsOf(1).size(), 1u);
}

TEST(InputScriptTest, BadRecordingsAreRefusedWithFileAndLine) {
    struct Case {
        // The case owns its text because most texts are built by Recording at run time, and a
        // pointer into such a temporary would dangle once the list is made.
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {Recording("1 clock 16\n2 clock 15\nend\n"),
         "rec.txt:4: the clock goes backwards: 15 ms at pass 2 after 16 ms at pass 1"},
        {Recording("1 clock 0\n3 down 38\n2 clock 16\nend\n"),
         "rec.txt:4: pass 3 is out of order: the lines here belong to pass 2"},
        {Recording("1 clock 0\n2 clock 16\n1 down 38\nend\n"), "rec.txt:5: pass 1 is out of order"},
        {Recording("1 clock 0\n2 down 38\nend\n"), "rec.txt:5: the end line comes before pass 2 is closed"},
        {Recording("1 clock 0\nend\n2 clock 16\n"), "rec.txt:5: a line after the end line"},
        {Recording("1 clock -4\nend\n"), "rec.txt:3: the clock reading '-4' is not a whole number"},
        {Recording("1 clock 4 5\nend\n"), "rec.txt:3: 'clock' takes one number"},
        {"1 clock 0\n" + std::string(kHeader), "rec.txt:2: the recording header must be the first line"},
        {Recording(kHeader), "rec.txt:3: the recording header must be the first line"},
        {"recording walker 1.0.0 data ff timeofday 5\n", "rec.txt:1: the data hash 'ff' is not 16 hexadecimal digits"},
        {"recording walker 1.0.0 data 00000000000000ff timeofday 86400\n", "rec.txt:1: the time of day '86400'"},
        {"recording walker 1.0.0 data 00000000000000ff timeofday nan\n", "rec.txt:1: the time of day 'nan'"},
        {"recording walker 1.0.0 data 00000000000000ff timeofday 5 seed -1\n", "rec.txt:1: the seed '-1'"},
        {"recording walker 1.0.0 data 00000000000000ff\n", "rec.txt:1: the header is 'recording walker VERSION"},
        {"recording walker 1.0.0 hash 00000000000000ff timeofday 5\n", "rec.txt:1: the header is"},
        {Recording(""), "rec.txt: the recording holds no whole pass"},
        {"1 down 38\nend\n", "rec.txt:2: 'end' closes a recording, and this file has no recording header"},
        {"1 clock 0\n3 clock 16\n", "rec.txt:2: the clock line of pass 3 is out of order: the next one is pass 2's"},
        {"1 clock 0\n1 clock 0\n", "rec.txt:2: the clock line of pass 1 is out of order"},
        {"1 clock 0\n2 down 38\n", "rec.txt:2: pass 2 comes after the last clock reading (pass 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            InputScript::Parse(c.text, "rec.txt");
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
        }
    }
}

TEST(InputScriptTest, WhatStandsInPlaceOfTheFileIsNamed) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("walker-script-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "a folder");
    // The link's target is its own relative name, so following it never reaches a file.
    std::filesystem::create_symlink("loop.txt", folder / "loop.txt");
    // Load has to recognise the pipe without waiting on it: an ordinary open for reading blocks
    // until a writer comes, and here none does.
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string expected;
    };
    // The last path is never created. Its line break has to appear as the four characters \x0A,
    // which keeps the message on one line.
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
        // 0x1B starts a terminal control sequence, so an unescaped copy in the message would act
        // on the terminal that shows it.
        InputScript::Parse("1 do\x1b[2Jwn 38\n", "walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("unknown event 'do\\x1B[2Jwn'"), std::string::npos) << message;
        // The search covers the whole message, so the raw byte may not turn up outside the quoted
        // field either.
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
    }
    try {
        // Neither byte can occur in valid UTF-8, and each is escaped on its own.
        InputScript::Parse("1 down \xff\xfe\n", "walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("the key code '\\xFF\\xFE'"), std::string::npos) << error.what();
    }
    try {
        // The literal ends right after \x07 because a hex escape takes in every hex digit that
        // follows, and the nines would become part of it. The field is over 100,000 characters
        // long, while the message must stay under 300.
        InputScript::Parse("1 clock 1\x07" + std::string(100000, '9') + "\n", "walk.txt");
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("the clock reading '1\\x0799"), std::string::npos) << message;
        EXPECT_LT(message.size(), 300u) << "a long field is cut";
    }
}

}  // namespace
