// The gait table reader: the file format, record access, and bad gait files, with tiny
// fixtures written to a temporary folder.

#include "characters/step_desk.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "characters/character_state.h"
#include "render/platform_error.h"

namespace {

using ::testing::HasSubstr;

// The numbers 1, 2, ..., count written six to a line, comma-separated, with the given line end.
std::string Counting(int count, const std::string& lineEnd) {
    // The last number is followed by the line end instead of a comma, since a file ending in a
    // comma is refused. Counting(191, "\r\n") gives 31 lines of six and a last one of five.
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i);
        text += (i % 6 == 0 || i == count) ? lineEnd : ",";
    }
    return text;
}

// Each test works in a folder of its own, made in SetUp and removed with everything in it in
// TearDown. Tests write their fixtures with Write, and those about bad content go through
// ReadError, which does the writing and the reading in one step.
class GaitFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep test programs that run at the same time
        // from writing into each other's folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("walker_gait_test_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Write(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        // Binary mode keeps the line ends byte for byte, which the CR LF and CR cases rely on. The
        // temporary stream is closed at the end of this statement, so the file is complete before
        // its path is handed out. An existing file of that name is replaced, so a loop over cases
        // can reuse "desk.txt".
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    // The error message that reading content gives, or "" when it reads.
    std::string ReadError(const std::string& content) {
        const std::string path = Write("desk.txt", content);
        // The table is new on each call, so a count other than 0 after a failure can only come
        // from numbers of the refused file.
        StepDesk desk;
        try {
            desk.ReadDesk(path);
        } catch (const PlatformError& error) {
            // This has to be an EXPECT, because the ASSERT macros return without a value and do
            // not compile in a function that returns a string.
            EXPECT_EQ(desk.Count(), 0) << "a bad file must leave the table unchanged";
            return error.what();
        }
        return "";
    }

    std::filesystem::path folder_;
};

TEST_F(GaitFileTest, ReadsNumbersInFileOrderWhateverTheSeparators) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<float> expected;
    };
    // The values are compared exactly, so each number must be rounded to the same float as the
    // literal beside it. 1e-40 lies below the smallest normal float, about 1.18e-38, yet must be
    // read as a subnormal and not be refused as out of range. Line ends separate numbers just as
    // commas do, and blank lines do not count as empty fields.
    const std::vector<Case> cases = {
        {"commas", "1,2,3", {1, 2, 3}},
        {"blanks and tabs", "1 2\t3", {1, 2, 3}},
        {"LF line ends", "1,2\n3,4\n", {1, 2, 3, 4}},
        {"CR LF line ends", "1,2\r\n3,4\r\n", {1, 2, 3, 4}},
        {"blanks round commas", " 1 , 2 ,\r\n  3", {1, 2, 3}},
        {"blank lines", "\r\n1\r\n\r\n2\n\n", {1, 2}},
        {"no line end after the last number", "5,6", {5, 6}},
        {"signs and points", "+1,-2,.5,-.25,3.,-0.75,+.125", {1, -2, 0.5f, -0.25f, 3, -0.75f, 0.125f}},
        {"exponents", "1E-05,2e3,-1.5E+2,.5e1", {1e-5f, 2000, -150, 5}},
        {"single precision", "0.1,0.9492354", {0.1f, 0.9492354f}},
        {"a subnormal", "1e-40", {1e-40f}},
    };
    for (const auto& c : cases) {
        StepDesk desk;
        desk.ReadDesk(Write("desk.txt", c.content));
        EXPECT_EQ(desk.Values(), c.expected) << c.name;
    }
}

TEST_F(GaitFileTest, RecordsOneAndEightOfAFileOfExactly192Numbers) {
    // 192 is 8 records of 24 numbers, the least that makes a walk cycle, so record 8 ends on the
    // very last number of the table.
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        StepDesk desk;
        desk.ReadDesk(Write("desk.txt", Counting(192, lineEnd)));
        ASSERT_EQ(desk.Count(), 192);
        EXPECT_NO_THROW(desk.EnsureWalkCycle());
        // Record n holds the numbers (n - 1) * 24 + 1 ... n * 24 in the order Golen1Dir,
        // Golen1Up, Golen2Dir, Golen2Up, Noga1Dir, Noga1Up, Noga2dir, Noga2Up, which is not
        // the order of GetSKon's parameters.
        for (const int record : {1, 8}) {
            Vector g1d, g1u, n1d, n1u, g2d, g2u, n2d, n2u;
            desk.GetSKon(record, g1d, g1u, n1d, n1u, g2d, g2u, n2d, n2u);
            // The numbers in front of the record: 0 for record 1 and 168 for record 8. Record 8
            // therefore starts with Golen1Dir at (169, 170, 171) and ends with Noga2Up at (190,
            // 191, 192).
            const float b = static_cast<float>((record - 1) * 24);
            EXPECT_EQ(g1d, Vector(b + 1, b + 2, b + 3)) << record;
            EXPECT_EQ(g1u, Vector(b + 4, b + 5, b + 6)) << record;
            EXPECT_EQ(g2d, Vector(b + 7, b + 8, b + 9)) << record;
            EXPECT_EQ(g2u, Vector(b + 10, b + 11, b + 12)) << record;
            EXPECT_EQ(n1d, Vector(b + 13, b + 14, b + 15)) << record;
            EXPECT_EQ(n1u, Vector(b + 16, b + 17, b + 18)) << record;
            EXPECT_EQ(n2d, Vector(b + 19, b + 20, b + 21)) << record;
            EXPECT_EQ(n2u, Vector(b + 22, b + 23, b + 24)) << record;
        }
    }
}

TEST_F(GaitFileTest, TheGamesPathFormFindsTheFile) {
    Write("desk.txt", "1,2,3\r\n");
    StepDesk desk;
    // The path has a backslash before the name and other letter case than the file just written.
    // Opened as it stands on a case-sensitive POSIX system, it would name a different file, so the
    // reader has to translate it.
    desk.ReadDesk(folder_.string() + "\\DESK.txt");
    EXPECT_EQ(desk.Values(), (std::vector<float>{1, 2, 3}));
}

TEST_F(GaitFileTest, ASecondReadAppendsBehindTheFirst) {
    StepDesk desk;
    // 180 numbers fill the indices 0 to 179, and the 12 negative ones follow at 180 to 191. The
    // change of sign shows where the second file begins, so a read that replaced or reordered the
    // first would be noticed.
    desk.ReadDesk(Write("a.txt", Counting(180, "\r\n")));
    desk.ReadDesk(Write("b.txt", "-1,-2,-3,-4,-5,-6\r\n-7,-8,-9,-10,-11,-12\r\n"));
    ASSERT_EQ(desk.Count(), 192);
    EXPECT_EQ(desk.Values()[179], 180.0f);
    EXPECT_EQ(desk.Values()[180], -1.0f);
    EXPECT_EQ(desk.Values()[191], -12.0f);
}

TEST_F(GaitFileTest, TheUsersLocaleDoesNotChangeHowNumbersRead) {
    // A locale whose decimal separator is a comma, as many users have.
    struct CommaDecimals : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
    };
    // The locale owns the facet, whose reference count starts at 0, and deletes it with its last
    // copy. Streams created from here on take the comma as their decimal point unless they are
    // given another locale.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    StepDesk desk;
    EXPECT_NO_THROW(desk.ReadDesk(Write("desk.txt", "1.5,2.25\r\n")));
    // The global locale belongs to the whole process, so it is put back before anything else
    // happens. EXPECT_NO_THROW catches what the read throws and carries on, so this line is
    // reached even when reading fails.
    std::locale::global(previous);
    EXPECT_EQ(desk.Values(), (std::vector<float>{1.5f, 2.25f}));
}

TEST_F(GaitFileTest, BadFilesStopWithTheFileLineColumnAndText) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> messageParts;
    };
    // Lines and columns count from 1, and the column is that of the field's first character after
    // any blanks: in "1, -" the sign stands at column 4. An empty field is reported at the comma
    // that closes it, column 3 in "1,,2", and a trailing comma at its own place. 3.5e38 would fit
    // a double but exceeds the largest float, about 3.4e38. Bytes that cannot be printed appear as
    // \x and two hexadecimal digits.
    const std::vector<Case> cases = {
        {"a word", "1,2,x3\r\n", {"desk.txt:1:5:", "\"x3\"", "not a number"}},
        {"on a later line", "1,2\r\n3,abc,4\r\n", {"desk.txt:2:3:", "\"abc\"", "not a number"}},
        {"on a line with LF only", "1\n2\n  3;4\n", {"desk.txt:3:3:", "\"3;4\""}},
        {"two points", "1.2.3", {"desk.txt:1:1:", "\"1.2.3\""}},
        {"an exponent without digits", "1e", {"\"1e\""}},
        {"a lone sign", "1, -", {"desk.txt:1:4:", "\"-\""}},
        {"a lone point", "1 . 2", {"desk.txt:1:3:", "\".\""}},
        {"two signs", "--1", {"\"--1\""}},
        {"a hexadecimal number", "0x10", {"\"0x10\""}},
        {"infinity", "inf", {"\"inf\""}},
        {"not a number", "nan", {"\"nan\""}},
        {"a decimal comma", "1;5", {"\"1;5\""}},
        {"bytes that are not text", std::string("1,\x01\xff", 4), {"desk.txt:1:3:", "\"\\x01\\xFF\""}},
        {"an empty field", "1,,2", {"desk.txt:1:3:", "empty field"}},
        {"an empty field across a line end", "1,\r\n,2", {"desk.txt:2:1:", "empty field"}},
        {"a comma first", ",1", {"desk.txt:1:1:", "empty field"}},
        {"a comma last", "1,2,\r\n", {"desk.txt:1:4:", "ends after a comma"}},
        {"a number too large", "1,3.5e38", {"desk.txt:1:3:", "\"3.5e38\"", "out of the range"}},
        {"a number too small even for a double", "1e-400", {"\"1e-400\"", "out of the range"}},
    };
    for (const auto& c : cases) {
        const std::string message = ReadError(c.content);
        // An empty message means the content was read, and the checks below would then have
        // nothing to look at, so the test ends here.
        ASSERT_FALSE(message.empty()) << c.name << " was read as numbers";
        EXPECT_THAT(message, HasSubstr("StepDesk.ReadDesk")) << c.name;
        for (const auto& part : c.messageParts) EXPECT_THAT(message, HasSubstr(part)) << c.name;
    }
}

// A line with a number too many or too few would shift every pose after it: a table written in
// lines holds as many numbers on each as on its first; only the last may hold fewer.
TEST_F(GaitFileTest, EveryLineButTheLastHoldsAsManyNumbersAsTheFirst) {
    // The table of 192 numbers, six to a line, with line 5 given count numbers instead.
    const auto withLineFive = [](int count) {
        std::string text;
        for (int line = 1; line <= 32; ++line) {
            const int numbers = line == 5 ? count : 6;
            for (int i = 0; i < numbers; ++i) {
                if (i > 0) text += ',';
                text += std::to_string(line);
            }
            text += "\r\n";
        }
        return text;
    };
    struct Case {
        const char* name;
        std::string content;
        std::string message;  // "" when it reads
    };
    // The last line may be shorter than the first but not longer. Blank lines are left out of the
    // comparison, while line numbers in messages count the lines of the file. A comma at a line's
    // end joins the next line to it, so "1,2,\n3" counts as one line of three. A CR alone ends a
    // line too.
    const std::vector<Case> cases = {
        {"seven on a line", withLineFive(7), "desk.txt:5: the line holds 7 numbers and line 1 holds 6"},
        {"eight on a line", withLineFive(8), "desk.txt:5: the line holds 8 numbers and line 1 holds 6"},
        {"five on a line", withLineFive(5), "desk.txt:5: the line holds 5 numbers and line 1 holds 6"},
        {"six on every line", withLineFive(6), ""},
        {"a longer first line", "1,2,3\n4,5\n6,7\n", "desk.txt:2: the line holds 2 numbers and line 1 holds 3"},
        {"a shorter last line", Counting(191, "\r\n"), ""},
        {"a longer last line", "1,2\n3,4\n5,6,7\n", "desk.txt:3: the line holds 3 numbers and line 1 holds 2"},
        {"all on one line", Counting(192, "") + "\n", ""},
        {"twelve to a line", "1,2,3,4,5,6,7,8,9,10,11,12\n\n1,2,3,4,5,6,7,8,9,10,11,12\n", ""},
        {"a comma at a line's end carries it on", "1,2,\n3\n4,5,6\n", ""},
        {"CR line ends", "1,2\r3,4\r5\r", ""},
        {"CR line ends, a line too long", "1,2\r3,4,5\r", "desk.txt:2: the line holds 3 numbers"},
    };
    for (const auto& c : cases) {
        // The trace also names the case when the expectation inside ReadError fails, which knows
        // nothing of the cases.
        SCOPED_TRACE(c.name);
        const std::string error = ReadError(c.content);
        // Cases that must read are compared for equality, because every string contains the empty
        // string and HasSubstr("") would accept any error.
        if (c.message.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_THAT(error, HasSubstr(c.message));
        }
    }
}

TEST_F(GaitFileTest, AFileLargerThanAGaitTableMayBeIsRefusedUnread) {
    std::string text = Counting(192, "\r\n");
    // Blanks are valid separators, so the padded text is a good table in all but its size, one
    // byte over the limit. Taking one blank off brings it to exactly kMaxFileBytes, which must
    // still be read.
    text += std::string(StepDesk::kMaxFileBytes + 1 - text.size(), ' ');
    EXPECT_THAT(ReadError(text), HasSubstr("desk.txt: the file is larger than the 4 MiB a gait table may have"));
    text.pop_back();
    EXPECT_EQ(ReadError(text), "");
}

TEST_F(GaitFileTest, ALongBadFieldIsShortenedInTheMessage) {
    // Without a separator the 10000 letters are a single field. The bound of 200 characters covers
    // the whole message, including the position and the explanation around the shortened text.
    const std::string message = ReadError(std::string(10000, 'q'));
    EXPECT_THAT(message, HasSubstr("qqq..."));
    EXPECT_LT(message.size(), 200u);
}

TEST_F(GaitFileTest, AMissingFileOrAFolderIsNamed) {
    StepDesk desk;
    // The folder "nothing" is never created, so the path fails at its parent already.
    const std::string missing = (folder_ / "nothing" / "desk.txt").string();
    try {
        desk.ReadDesk(missing);
        FAIL() << "a missing file was read";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr(missing));
        EXPECT_THAT(error.what(), HasSubstr("no such file"));
    }
    // On POSIX systems a folder can often be opened for reading and fails only when bytes are
    // asked of it, so a successful open does not yet prove that there is a file to read.
    EXPECT_THROW(desk.ReadDesk(folder_.string()), PlatformError);
    EXPECT_EQ(desk.Count(), 0);
}

TEST_F(GaitFileTest, FewerThan192NumbersDoNotMakeAWalkCycle) {
    StepDesk empty;
    // A table that has read nothing is refused as well, not only one that is too short.
    EXPECT_THROW(empty.EnsureWalkCycle(), PlatformError);

    StepDesk desk;
    const std::string path = Write("desk.txt", Counting(191, "\r\n"));
    desk.ReadDesk(path);
    try {
        desk.EnsureWalkCycle();
        FAIL() << "191 numbers passed as a walk cycle";
    } catch (const PlatformError& error) {
        // The whole text is compared, so the table must still know, after reading, the path its
        // numbers came from.
        EXPECT_EQ(std::string(error.what()),
                  path + ": the gait table holds 191 numbers; the walk cycle needs at least 192 (8 poses of 24)");
    }
}

// The walk cycle is refused at start-up, with the file, the record and the field named, when a
// leg could not be turned by a pose: a zero or parallel direction and up vector.
TEST_F(GaitFileTest, AWalkCycleWithAnUnusableLegVectorIsRefusedNamingRecordAndField) {
    struct Case {
        const char* what;
        // The record counts from 1, as in GetSKon, while the offset counts from 0: offset 15 is
        // the 16th number, where Noga1Up begins.
        int record;
        int offset;  // of the first number changed, in the record
        std::vector<float> numbers;
        const char* message;  // empty: accepted
    };
    // The parallel cases follow from the counting numbers. Record 8 begins with Golen1Dir (169,
    // 170, 171), and (338, 340, 342) is twice that. Record 2 has Noga1Dir (37, 38, 39), and the up
    // vector put behind it is its negative. In record 4 the six zeros cover Golen2Dir and
    // Golen2Up, which may be unusable without the cycle being refused.
    const std::vector<Case> cases = {
        {"a zero thigh up vector",
         3,
         15,
         {0, 0, 0},
         "pose record 3, Noga1Up (numbers 16 to 18 of the record): the vector is zero"},
        {"a zero lower-leg direction",
         1,
         0,
         {0, 0, 0},
         "pose record 1, Golen1Dir (numbers 1 to 3 of the record): the vector is zero"},
        {"a vanishing thigh direction",
         5,
         12,
         {1e-20f, 0, 0},
         "pose record 5, Noga1Dir (numbers 13 to 15 of the record): the vector is zero"},
        {"an up vector along the direction",
         8,
         3,
         {338, 340, 342},
         "pose record 8, Golen1Up (numbers 4 to 6 of the record): the up vector is parallel to Golen1Dir"},
        {"an up vector against the direction",
         2,
         15,
         {-37, -38, -39},
         "pose record 2, Noga1Up (numbers 16 to 18 of the record): the up vector is parallel to Noga1Dir"},
        {"zeros in the vectors no body uses", 4, 6, {0, 0, 0, 0, 0, 0}, ""},
        {"zeros in the records behind the walk cycle", 9, 0, {0, 0, 0, 0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        std::vector<float> values;
        // 216 numbers make nine records, one more than the walk cycle. Left unchanged,
        // neighbouring vectors such as (1, 2, 3) and (4, 5, 6) are neither zero nor parallel, so
        // only the numbers a case puts in can cause a refusal.
        for (int i = 1; i <= 216; ++i) values.push_back(float(i));
        // Record 3 with offset 15 starts at index 2 * 24 + 15 = 63.
        std::copy(c.numbers.begin(), c.numbers.end(), values.begin() + (c.record - 1) * 24 + c.offset);
        std::string text;
        // One number to a line satisfies the rule of equally long lines for any count.
        for (const float value : values) text += std::to_string(value) + "\n";
        StepDesk desk;
        desk.AppendText(text, "desk.txt");
        try {
            desk.EnsureWalkCycle();
            // Reached only when nothing was thrown. A case that expects a refusal has a message
            // that is not empty and so fails here.
            EXPECT_EQ(std::string(c.message), "") << c.what << ": accepted";
        } catch (const PlatformError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("desk.txt: ") + c.message) << c.what;
        }
    }
}

TEST_F(GaitFileTest, GetSKonBeyondTheNumbersReadThrows) {
    struct Case {
        int numbers;
        std::int32_t record;
        bool served;
    };
    // A record is served only when all 24 of its numbers are there. 200 numbers hold eight whole
    // records, and record 9 would need the numbers 193 to 216. The two extreme records would
    // overflow 32-bit arithmetic in (record - 1) * 24, so they must be refused without relying on
    // that product.
    const std::vector<Case> cases = {
        {192, 1, true},   {192, 8, true},  {192, 9, false},       {192, 0, false},
        {192, -1, false}, {200, 9, false},  // record 9 would lie partly beyond the 200 numbers
        {216, 9, true},   {0, 1, false},   {192, INT_MAX, false}, {192, INT_MIN, false},
    };
    for (const auto& c : cases) {
        StepDesk desk;
        // With 0 numbers nothing is appended, so the case asks a table that was never filled.
        if (c.numbers > 0) desk.AppendText(Counting(c.numbers, "\n"), "desk.txt");
        Vector v[8];
        if (c.served) {
            EXPECT_NO_THROW(desk.GetSKon(c.record, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]))
                << c.numbers << " numbers, record " << c.record;
        } else {
            try {
                desk.GetSKon(c.record, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                // ADD_FAILURE records the failure and goes on, so the remaining cases still run;
                // FAIL would leave the test.
                ADD_FAILURE() << c.numbers << " numbers served record " << c.record;
            } catch (const PlatformError& error) {
                EXPECT_THAT(error.what(), HasSubstr("StepDesk.GetSKon: pose record " + std::to_string(c.record)));
                EXPECT_THAT(error.what(), HasSubstr(std::to_string(c.numbers) + " numbers"));
            }
        }
    }
}

TEST(GaitTableTest, TheShippedGaitTableHoldsTheWalkCycle) {
    {
        // GaitTable() works only while a CharacterState is alive. The inner block ends this one
        // before the next is made, since a second at the same time is refused.
        const CharacterState characters;
        GaitTable().ReadDesk(std::string(WALKER_BINARY_DIR) + "/desk.txt");
        EXPECT_NO_THROW(GaitTable().EnsureWalkCycle());
        // A remainder would mean that the file ends in the middle of a pose record.
        EXPECT_EQ(GaitTable().Count() % 24, 0);
    }
    const CharacterState characters;
    EXPECT_EQ(GaitTable().Count(), 0) << "a new game's table is fresh and empty";
}

TEST(GaitTableTest, NoTableWithoutAGame) {
    // This holds only if no earlier test in the process has left a CharacterState alive.
    EXPECT_THROW(GaitTable(), std::logic_error);
    const CharacterState characters;
    EXPECT_THROW(CharacterState(), std::logic_error) << "one game's characters at a time";
    // The refused second CharacterState must not have taken the first one's table away.
    EXPECT_NO_THROW(GaitTable());
}

}  // namespace
