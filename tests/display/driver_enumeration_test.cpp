// The driver and device lists of the driver dialog, and the GUID texts that lead back to a
// display.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/display/direct_draw.h"
#include "render/display/driver_enumeration.h"
#include "render/raster/device_guids.h"
#include "tests/support/error_of.h"

namespace {

TEST(DriverEnumerationTest, ThePrimaryComesFirstThenEachFurtherDisplay) {
    struct Case {
        std::vector<std::string> displays;
        std::vector<DriverEntry> expected;
    };
    // The first display is listed under the fixed primary texts, not as "eDP-1", and the primary
    // entry is there even with no displays. Two monitors called "HDMI-1" share a description, so
    // the position, counted from 1, keeps their name and guid apart.
    const Case cases[] = {
        {{}, {{"Primary Display Driver", "display", ""}}},
        {{"eDP-1"}, {{"Primary Display Driver", "display", ""}}},
        {{"eDP-1", "HDMI-1", "HDMI-1"},
         {{"Primary Display Driver", "display", ""},
          {"HDMI-1", "display-2", "display-2"},
          {"HDMI-1", "display-3", "display-3"}}},
    };
    for (const Case& c : cases) {
        const std::vector<DriverEntry> entries = DriverEnumeration::EntriesForDisplays(c.displays);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].description, c.expected[i].description);
            EXPECT_EQ(entries[i].name, c.expected[i].name);
            EXPECT_EQ(entries[i].guid, c.expected[i].guid);
            EXPECT_EQ(DriverEnumeration::DisplayIndexOfGuid(entries[i].guid), int(i));  // the way back
        }
    }
}

TEST(DriverEnumerationTest, HeadlessThereIsOnlyThePrimary) {
    const auto drivers = DriverEnumeration::EnumerateDrivers();  // the tests run on the dummy driver
    ASSERT_EQ(drivers->GetCount(), 1);
    // Entries are counted from 1 in the list object, unlike the vector and the display index,
    // which start at 0.
    EXPECT_EQ(drivers->GetDescription(1), "Primary Display Driver");
    EXPECT_EQ(drivers->GetName(1), "display");
    EXPECT_EQ(drivers->GetGuid(1), "");
}

TEST(DriverEnumerationTest, GuidTexts) {
    EXPECT_EQ(DriverEnumeration::DisplayIndexOfGuid(""), 0);
    EXPECT_EQ(DriverEnumeration::DisplayIndexOfGuid("display-2"), 1);
    EXPECT_EQ(DriverEnumeration::DisplayIndexOfGuid("display-12"), 11);
    // After "display-" only a plain decimal number from 2 up is accepted: no sign, leading zero,
    // space or trailing letter. The long number does not fit a 32-bit int and must be refused, not
    // wrapped to some index.
    for (const char* bad : {"display", "display-", "display-1", "display-0", "display-02", "display-2x", "display--2",
                            " display-2", "Display-2", "display-99999999999999", "{6C14DB80-A733-11CE}"}) {
        // The quotes are part of the search, so the message must repeat the whole text, including
        // a leading space.
        const std::string named = std::string("'").append(bad).append("'");
        EXPECT_NE(ErrorOf([&] { DriverEnumeration::DisplayIndexOfGuid(bad); }).find(named), std::string::npos) << bad;
    }
}

TEST(DriverEnumerationTest, DevicesAreThreadedThenReferenceForEveryDriver) {
    for (const char* guid : {"", "display-2"}) {
        // The DirectDraw temporary ends with this statement, so the list must stay usable without
        // it.
        const auto devices = DirectDraw(guid).GetDirect3D()->GetDevicesEnum();
        ASSERT_EQ(devices->GetCount(), 2);
        EXPECT_EQ(devices->GetGuid(1), kThreadedDeviceGuid);
        EXPECT_EQ(devices->GetDescription(1), kThreadedDeviceDescription);
        EXPECT_EQ(devices->GetGuid(2), kReferenceDeviceGuid);
        EXPECT_EQ(devices->GetDescription(2), kReferenceDeviceDescription);
    }
    EXPECT_NE(ErrorOf([] { DirectDraw("nonsense"); }).find("'nonsense'"), std::string::npos);
}

}  // namespace
