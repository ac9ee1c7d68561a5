// The recording header: what it writes reads back as the same values, bit for bit in the time
// of day, and a recording of another version or other data says which differs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/recording_header.h"

namespace {

std::vector<std::string_view> Words(const std::string& line) {
    std::vector<std::string_view> words;
    std::string_view rest(line);
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        words.push_back(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return words;
}

TEST(RecordingHeaderTest, ALineReadsBackAsTheSameHeader) {
    // Times of day that a short decimal form would round: just below midnight, a tiny
    // fraction, the float next to noon.
    const float times[] = {0.0f, 86399.99f, 1.0e-7f, std::nextafter(43200.0f, 86400.0f), 47978.72f};
    for (const float time : times) {
        for (const auto& seed :
             {std::optional<std::uint64_t>(), std::optional<std::uint64_t>(18446744073709551615ull)}) {
            const RecordingHeader header{"1.0.0", 0x0123456789abcdefull, time, seed};
            const std::string line = header.Line();
            SCOPED_TRACE(line);
            std::string error;
            const auto read = RecordingHeader::FromWords(Words(line), error);
            ASSERT_TRUE(read.has_value()) << error;
            EXPECT_EQ(read->version, "1.0.0");
            EXPECT_EQ(read->dataHash, header.dataHash);
            EXPECT_EQ(std::memcmp(&read->startTimeOfDay, &time, sizeof time), 0) << read->startTimeOfDay;
            EXPECT_EQ(read->seed, seed);
        }
    }
}

TEST(RecordingHeaderTest, AMismatchNamesWhatDiffers) {
    const RecordingHeader header{"1.0.0", 0xabull, 5.0f, std::nullopt};
    EXPECT_EQ(header.MismatchWith("1.0.0", 0xab), "");
    const std::string version = header.MismatchWith("1.1.0", 0xab);
    EXPECT_NE(version.find("recorded by walker 1.0.0, this is walker 1.1.0"), std::string::npos) << version;
    EXPECT_EQ(version.find("data"), std::string::npos) << version;
    const std::string data = header.MismatchWith("1.0.0", 0xac);
    EXPECT_NE(data.find("data hash 00000000000000ab, this program's data 00000000000000ac"), std::string::npos) << data;
    EXPECT_EQ(data.find("walker 1"), std::string::npos) << data;
    const std::string both = header.MismatchWith("2.0.0", 0xac);
    EXPECT_NE(both.find("walker 2.0.0"), std::string::npos) << both;
    EXPECT_NE(both.find("00000000000000ac"), std::string::npos) << both;
}

}  // namespace
