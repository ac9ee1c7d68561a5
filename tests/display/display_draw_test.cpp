// The display object and its flipping surfaces, headless: the values the game passes work,
// every other value is refused naming it, and Flip shows the back buffer and keeps the frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/display/display_draw.h"
#include "render/platform/window.h"
#include "tests/support/error_of.h"

namespace {

// The refusal texts below show the first three values to be the flags, the caps and the back
// buffer count.
constexpr SurfaceDesc kPrimaryRequest{33, 8728, 1, 0, 0};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DisplayDrawTest : public ::testing::Test {
protected:
    // The fixture keeps its own reference to the window, so a test can ask it for the last frame
    // after the display has presented.
    std::shared_ptr<Window> window = std::make_shared<Window>(WindowMode::Headless);
    DisplayDraw display{""};

    // The order matters: before a cooperative level is set, both SetDisplayMode and CreateSurface
    // are refused with "SetCooperativeLevel first". Tests of a refusal in an earlier step make the
    // calls themselves instead.
    std::shared_ptr<Surface> StartUp() {
        display.SetCooperativeLevel(window, 19);
        display.SetDisplayMode(640, 480, 16, 0, 0);
        return display.CreateSurface(kPrimaryRequest);
    }
};

TEST_F(DisplayDrawTest, TheGamesStartUpGivesAPrimarySurfaceWithOneBackBuffer) {
    const std::shared_ptr<Surface> primary = StartUp();
    ASSERT_NE(primary, nullptr);
    EXPECT_TRUE(primary->IsPrimary());
    const std::shared_ptr<Surface> back = primary->GetAttachedSurface(8196);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, primary);
    EXPECT_EQ(primary->GetAttachedSurface(8196), back);  // the same buffer every time
    EXPECT_FALSE(back->IsPrimary());
    // The flags start non-zero, so a GetSurfaceDesc that cleared or rewrote them would show, while
    // the size can only come from the call.
    SurfaceDesc desc{33, 8728, 1, 0, 0};
    back->GetSurfaceDesc(desc);
    EXPECT_EQ(desc.width, 640);
    EXPECT_EQ(desc.height, 480);
    EXPECT_EQ(desc.flags, 33u);  // only the size is filled in
    EXPECT_EQ(back->Color().Width(), 640);
    EXPECT_EQ(back->Color().Height(), 480);
}

TEST_F(DisplayDrawTest, OtherCooperativeLevelsAndModesAreRefusedNamingTheValues) {
    EXPECT_TRUE(Contains(ErrorOf([&] { display.SetCooperativeLevel(window, 8); }), "SetCooperativeLevel: flags 8"));
    EXPECT_TRUE(Contains(ErrorOf([&] { display.SetCooperativeLevel(window, 17); }), "flags 17"));
    EXPECT_TRUE(Contains(ErrorOf([&] { display.SetCooperativeLevel(nullptr, 19); }), "SetCooperativeLevel: no window"));
    // The three refused calls above must not count as setting a level: with arguments that are
    // otherwise accepted, the display still asks for SetCooperativeLevel.
    EXPECT_TRUE(Contains(ErrorOf([&] { display.SetDisplayMode(640, 480, 16, 0, 0); }), "SetCooperativeLevel first"));
    EXPECT_TRUE(Contains(ErrorOf([&] { display.CreateSurface(kPrimaryRequest); }), "SetCooperativeLevel first"));

    display.SetCooperativeLevel(window, 19);
    struct Mode {
        int width, height, bits, refresh, flags;
        const char* named;
    };
    // Most rows change one value of the accepted 640, 480, 16, 0, 0. The last swaps width and
    // height, so both have to be compared in their own place. The expected text lists all five
    // values in call order.
    const Mode modes[] = {
        {800, 600, 16, 0, 0, "SetDisplayMode: 800, 600, 16, 0, 0"},
        {640, 480, 32, 0, 0, "640, 480, 32, 0, 0"},
        {640, 480, 8, 0, 0, "640, 480, 8, 0, 0"},
        {640, 480, 16, 60, 0, "640, 480, 16, 60, 0"},
        {640, 480, 16, 0, 1, "640, 480, 16, 0, 1"},
        {480, 640, 16, 0, 0, "480, 640, 16, 0, 0"},
    };
    for (const Mode& m : modes) {
        EXPECT_TRUE(
            Contains(ErrorOf([&] { display.SetDisplayMode(m.width, m.height, m.bits, m.refresh, m.flags); }), m.named))
            << m.named;
    }
    // After six refusals the accepted mode must still go through, so a refused mode may not leave
    // the display unusable.
    display.SetDisplayMode(640, 480, 16, 0, 0);
}

TEST_F(DisplayDrawTest, OtherSurfaceRequestsAreRefusedNamingTheValues) {
    display.SetCooperativeLevel(window, 19);
    display.SetDisplayMode(640, 480, 16, 0, 0);
    struct Request {
        SurfaceDesc desc;
        const char* named;
    };
    // Each row changes one field of the accepted request. 8728 is 8192 + 512 + 16 + 8, so 512 and
    // 8720 hold only bits that belong to it: the caps must match as a whole. The count -1 must be
    // printed as a signed number.
    const Request requests[] = {
        {{1, 8728, 1, 0, 0}, "CreateSurface: flags 1, caps 8728, back buffer count 1"},
        {{33, 512, 1, 0, 0}, "flags 33, caps 512, back buffer count 1"},
        {{33, 8720, 1, 0, 0}, "caps 8720"},
        {{33, 8728, 2, 0, 0}, "back buffer count 2"},
        {{33, 8728, 0, 0, 0}, "back buffer count 0"},
        {{33, 8728, -1, 0, 0}, "back buffer count -1"},
    };
    for (const Request& r : requests) {
        EXPECT_TRUE(Contains(ErrorOf([&] { display.CreateSurface(r.desc); }), r.named)) << r.named;
    }
}

TEST_F(DisplayDrawTest, OnlyTheBackBufferIsAttached) {
    const std::shared_ptr<Surface> primary = StartUp();
    // The accepted 8196 is 8192 + 4. Here 4 and 8192 stand alone, 8200 has 8 in place of 4, and
    // 8728 lacks the 4, so a test for a single bit would let one of them through.
    for (std::uint32_t caps : {0u, 4u, 8192u, 8200u, 8728u}) {
        EXPECT_TRUE(Contains(ErrorOf([&] { primary->GetAttachedSurface(caps); }),
                             "GetAttachedSurface: caps " + std::to_string(caps)))
            << caps;
    }
    const std::shared_ptr<Surface> back = primary->GetAttachedSurface(8196);
    // The caps are the accepted ones, so this refusal comes from the back buffer itself having
    // nothing attached.
    EXPECT_TRUE(Contains(ErrorOf([&] { back->GetAttachedSurface(8196); }), "has no attached surface"));
}

TEST_F(DisplayDrawTest, FlipShowsTheBackBufferAndKeepsTheFrame) {
    const std::shared_ptr<Surface> primary = StartUp();
    const std::shared_ptr<Surface> back = primary->GetAttachedSurface(8196);
    for (int y = 0; y < 480; ++y) {
        // The cast keeps the low 16 bits: at (639, 479) the sum 506954 becomes 48202. No value
        // repeats within a row, because 639 * 37 is below 65536, so a frame shifted sideways would
        // not compare equal.
        for (int x = 0; x < 640; ++x) back->Color().At(x, y) = static_cast<Rgb565>(x * 37 + y * 1009);
    }
    // This is a copy taken before the flip. Comparing the live buffers with each other would miss
    // a Flip that changed them all alike.
    const ColorBuffer drawn = back->Color();
    primary->Flip(nullptr, 1);
    EXPECT_EQ(window->LastFrame().Pixels(), drawn.Pixels());
    EXPECT_EQ(primary->Color().Pixels(), drawn.Pixels());  // the primary holds what is shown
    EXPECT_EQ(back->Color().Pixels(), drawn.Pixels());

    // The next frame does not reach the shown one until it is flipped.
    back->BltColorFill({0, 0, 640, 480}, 0);
    EXPECT_EQ(window->LastFrame().Pixels(), drawn.Pixels());
    primary->Flip(nullptr, 1);
    // The first frame held 39064 at this point (3700 + 100900, less 65536), so a 0 can only come
    // from the second one.
    EXPECT_EQ(window->LastFrame().At(100, 100), 0);
}

TEST_F(DisplayDrawTest, FlipRefusesWhatItCannotDo) {
    const std::shared_ptr<Surface> primary = StartUp();
    const std::shared_ptr<Surface> back = primary->GetAttachedSurface(8196);
    EXPECT_TRUE(Contains(ErrorOf([&] { primary->Flip(nullptr, 0); }), "Flip: flags 0"));
    EXPECT_TRUE(Contains(ErrorOf([&] { primary->Flip(nullptr, 2); }), "Flip: flags 2"));
    // The flags are the accepted 1 and the target is the primary's own back buffer, yet naming a
    // target at all is refused.
    EXPECT_TRUE(Contains(ErrorOf([&] { primary->Flip(back, 1); }), "Flip: a target surface"));
    EXPECT_TRUE(Contains(ErrorOf([&] { back->Flip(nullptr, 1); }), "not a flipping primary surface"));
    // The refusals have to come before anything is presented, so after four failed flips the
    // window has still shown nothing.
    EXPECT_FALSE(window->HasPresentedFrame());
}

TEST_F(DisplayDrawTest, AFurtherDisplayThatIsNotThereIsNamed) {
    // The constructor takes a well-formed text without checking that the display exists. The
    // missing display only surfaces in SetDisplayMode, where headless leaves index 0 as the whole
    // range. A text of another form is already refused in the constructor.
    DisplayDraw second("display-2");
    EXPECT_EQ(second.DisplayIndex(), 1);
    second.SetCooperativeLevel(window, 19);
    EXPECT_TRUE(
        Contains(ErrorOf([&] { second.SetDisplayMode(640, 480, 16, 0, 0); }), "display index 1 is outside 0..0"));
    EXPECT_TRUE(Contains(ErrorOf([] { DisplayDraw("{6C14DB80-A733-11CE}"); }), "'{6C14DB80-A733-11CE}'"));
}

}  // namespace
