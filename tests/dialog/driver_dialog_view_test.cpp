// The driver dialog's GTK window on a private X server: real clicks and key presses through
// xdotool, screenshots through ImageMagick. Each test runs the dialog in a forked child with the
// stop signals installed, as the game has them, which prints what RunDriverDialog returned; the
// test reads it and the child's exit status.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/dialog/run_driver_dialog.h"
#include "render/platform/stop_signals.h"
#include "render/platform_error.h"
#include "render/raster/device_guids.h"
#include "tests/support/child_process.h"
#include "tests/support/send_close_request.h"
#include "tests/support/xvfb_server.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kCommandTimeout = 10s;
constexpr auto kDialogTimeout = 15s;
constexpr int kReturned = 3;  // the child's status after RunDriverDialog returned
constexpr int kThrew = 4;     // ... after it threw PlatformError
const std::string kCaption = "Выберите драйвер";
const std::string kQuestionTitle = "Выбор устройства";

// Where the controls are, in pixels from the window's top-left corner.
constexpr int kSecondDeviceX = 100, kSecondDeviceY = 94;  // inside the second row of lstDevice, any row height 15..29
constexpr int kFirstDeviceX = 100, kFirstDeviceY = 70;    // inside the first row
constexpr int kComboButtonX = 272, kComboButtonY = 18;
constexpr int kCancelX = 32 + 64, kCancelY = 152 + 20;
constexpr int kOkX = 184 + 48, kOkY = 152 + 20;

enum class SecondListing { Works, Fails };

// The child: the dialog on two drivers, two devices on the first.
int RunDialog(SecondListing secondListing) {
    int listings = 0;
    try {
        StopSignals::Install();
        const std::optional<DriverChoice> choice = RunDriverDialog(
            "test_dialog",
            [] {
                return std::make_shared<DirectDrawEnum>(std::vector<DriverEntry>{
                    {"Primary Display Driver", "display", ""}, {"Second display", "DISPLAY2", "{guid-2}"}});
            },
            [&](const std::string&) {
                if (++listings > 1 && secondListing == SecondListing::Fails) {
                    throw PlatformError("DirectDrawCreate: the display went away");
                }
                return std::make_shared<Direct3DEnumDevices>(std::vector<DeviceEntry>{
                    {std::string(kReferenceDeviceDescription), std::string(kReferenceDeviceGuid)},
                    {std::string(kThreadedDeviceDescription), std::string(kThreadedDeviceGuid)}});
            });
        if (choice) {
            std::printf("choice [%s] [%s]\n", choice->driverGuid.c_str(), choice->deviceGuid.c_str());
        } else {
            std::printf("end, signal %d\n", StopSignals::Received());
        }
        return kReturned;
    } catch (const PlatformError& error) {
        std::printf("error %s\n", error.what());
        return kThrew;
    }
}

class DriverDialogViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!IsOnPath("xdotool")) {
            whyNot_ = "xdotool is not installed";
        } else if (!IsOnPath("import")) {
            whyNot_ = "ImageMagick's import is not installed";
        } else {
            server_ = XvfbServer::Start(whyNot_);
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) {
            GTEST_FAIL() << "no X server for the dialog: " << whyNot_;
        }
    }

    std::vector<std::string> Environment() const {
        return {"DISPLAY=" + server_->Display(), "GDK_BACKEND=x11", "WAYLAND_DISPLAY", "NO_AT_BRIDGE=1",
                "GSETTINGS_BACKEND=memory",      "LC_ALL=C.UTF-8",  "LANGUAGE"};
    }

    ChildProcess StartDialog(SecondListing secondListing = SecondListing::Works) {
        return ChildProcess::Fork([secondListing] { return RunDialog(secondListing); }, Environment());
    }

    // Runs xdotool with these arguments; returns its output, or fails the test.
    std::string Xdotool(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess command = ChildProcess::Exec(argv, Environment());
        const auto status = command.Wait(kCommandTimeout);
        std::string line;
        for (const auto& argument : argv) line += argument + " ";
        EXPECT_EQ(status, 0) << line << "\n" << command.Errors();
        return command.Output();
    }

    // The id of the visible window with exactly this title, waiting for it to appear.
    std::string FindWindow(const std::string& title) {
        const std::string found = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"});
        return found.substr(0, found.find('\n'));
    }

    // The window with keyboard focus, as a key press would reach it.
    void Focus(const std::string& window) { Xdotool({"windowfocus", "--sync", window}); }

    void Click(const std::string& window, int x, int y, int button = 1) {
        Xdotool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", std::to_string(button)});
    }

    // Opens the combo box's list and moves its highlight one entry with this key, then picks it.
    void ChooseDriver(const std::string& window, const std::string& key) {
        // Keys reach the list only once its popup is mapped and holds the keyboard; a popup
        // from before must be gone first, or it would be taken for the new one.
        ASSERT_TRUE(WaitForVisibleWindows([](int count) { return count == 1; })) << "a popup stays open";
        Click(window, kComboButtonX, kComboButtonY);
        ASSERT_TRUE(WaitForVisibleWindows([](int count) { return count >= 2; })) << "the list did not open";
        Xdotool({"key", key, "Return"});
    }

    bool WaitForVisibleWindows(const std::function<bool(int)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
        while (!wanted(VisibleWindowsOfThisProgram())) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    int VisibleWindowsOfThisProgram() {
        ChildProcess command = ChildProcess::Exec(
            {"xdotool", "search", "--onlyvisible", "--class", program_invocation_short_name}, Environment());
        command.Wait(kCommandTimeout);
        return static_cast<int>(std::count(command.Output().begin(), command.Output().end(), '\n'));
    }

    // A screenshot of the whole screen, kept in the build folder for a person to look at.
    std::string Screenshot(const std::string& name) {
        const auto folder = std::filesystem::path(WALKER_BINARY_DIR) / "dialog_screenshots";
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (name + ".png")).string();
        ChildProcess command = ChildProcess::Exec({"import", "-window", "root", path}, Environment());
        EXPECT_EQ(command.Wait(kCommandTimeout), 0) << command.Errors();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    }

    // Waits for the dialog's child to end; checks that GTK reported no programming error.
    std::optional<int> Finish(ChildProcess& dialog) {
        const auto status = dialog.Wait(kDialogTimeout);
        EXPECT_EQ(dialog.Errors().find("CRITICAL"), std::string::npos) << dialog.Errors();
        return status;
    }

    static inline std::unique_ptr<XvfbServer> server_;
    static inline std::string whyNot_;
};

TEST_F(DriverDialogViewTest, ClickingTheSecondDeviceAndPressingEnterChoosesIt) {
    ChildProcess dialog = StartDialog();
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 312x213"), std::string::npos);
    Focus(window);
    Screenshot("opened");
    Click(window, kSecondDeviceX, kSecondDeviceY);
    Screenshot("second_device_clicked");
    Xdotool({"key", "Return"});
    EXPECT_EQ(Finish(dialog), kReturned) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [] [" + std::string(kThreadedDeviceGuid) + "]\n");
}

TEST_F(DriverDialogViewTest, FocusIsOnTheDeviceListAndAltOPressesOk) {
    ChildProcess dialog = StartDialog();
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    // Enter with nothing selected and Alt+O on the disabled OK do nothing; Down selects the
    // first device, which enables OK, and Alt+O presses it.
    Xdotool({"key", "Return", "alt+o", "Down", "alt+o"});
    EXPECT_EQ(Finish(dialog), kReturned) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [] [" + std::string(kReferenceDeviceGuid) + "]\n");
}

TEST_F(DriverDialogViewTest, OkStaysDisabledUntilADeviceIsClickedAndTheSecondDriverOffersHal) {
    ChildProcess dialog = StartDialog();
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    Click(window, kOkX, kOkY);  // disabled: nothing happens
    ChooseDriver(window, "Down");
    Screenshot("second_driver");
    Click(window, kOkX, kOkY);  // disabled again after the driver change
    Click(window, kFirstDeviceX, kFirstDeviceY);
    Click(window, kOkX, kOkY);
    EXPECT_EQ(Finish(dialog), kReturned) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [{guid-2}] [IID_IDirect3DHALDevice]\n");
}

TEST_F(DriverDialogViewTest, ClosingByTheFrameLeavesBothIdentifiersEmpty) {
    ChildProcess dialog = StartDialog();
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    Click(window, kSecondDeviceX, kSecondDeviceY);
    EXPECT_EQ(SendCloseRequest(server_->Display(), std::stoul(window)), "");
    EXPECT_EQ(Finish(dialog), kReturned) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [] []\n");
}

TEST_F(DriverDialogViewTest, AWindowDestroyedUnderTheDialogEndsItLikeAFrameClose) {
    // Inside the child, once the window is on the screen, something else destroys it.
    ChildProcess dialog = ChildProcess::Fork(
        [] {
            g_timeout_add(
                20,
                [](gpointer) -> gboolean {
                    GList* windows = gtk_window_list_toplevels();
                    bool destroyed = false;
                    for (GList* item = windows; item && !destroyed; item = item->next) {
                        GtkWidget* window = GTK_WIDGET(item->data);
                        if (std::string_view(gtk_widget_get_name(window)) == "frmDriver" &&
                            gtk_widget_get_mapped(window)) {
                            gtk_widget_destroy(window);
                            destroyed = true;
                        }
                    }
                    g_list_free(windows);
                    return destroyed ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
                },
                nullptr);
            return RunDialog(SecondListing::Works);
        },
        Environment());
    EXPECT_EQ(Finish(dialog), kReturned) << "the dialog waits for a window that is gone\n" << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [] []\n");
}

TEST_F(DriverDialogViewTest, CancelAnsweredNoKeepsTheDialogYesEndsTheProgram) {
    ChildProcess dialog = StartDialog();
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    Click(window, kFirstDeviceX, kFirstDeviceY);

    Click(window, kCancelX, kCancelY);
    std::string question = FindWindow(kQuestionTitle);
    ASSERT_FALSE(question.empty());
    Focus(question);
    Screenshot("cancel_question");
    Xdotool({"key", "alt+n"});
    Focus(window);
    Xdotool({"key", "Return"});  // still open and still with its device selected: this would accept
    ASSERT_EQ(Finish(dialog), kReturned) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "choice [] [" + std::string(kReferenceDeviceGuid) + "]\n");

    ChildProcess second = StartDialog();
    const std::string secondWindow = FindWindow(kCaption);
    ASSERT_FALSE(secondWindow.empty());
    Focus(secondWindow);
    Click(secondWindow, kCancelX, kCancelY);
    question = FindWindow(kQuestionTitle);
    ASSERT_FALSE(question.empty());
    Focus(question);
    Xdotool({"key", "alt+y"});
    EXPECT_EQ(Finish(second), kReturned) << "Yes closes the dialog and returns\n" << second.Errors();
    EXPECT_EQ(second.Output(), "end, signal 0\n") << "Yes asks for the program to end";
}

// In the child, once the question box is on the screen: prints its width and what its title
// needs, the title's width in bold in the box's own font and the height of a line of it.
gboolean ReportQuestionWidth(gpointer) {
    GList* windows = gtk_window_list_toplevels();
    bool reported = false;
    for (GList* item = windows; item && !reported; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (std::string_view(gtk_widget_get_name(window)) != "msgQuestion" || !gtk_widget_get_mapped(window)) {
            continue;
        }
        PangoLayout* layout = gtk_widget_create_pango_layout(window, gtk_window_get_title(GTK_WINDOW(window)));
        PangoFontDescription* bold =
            pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(layout)));
        pango_font_description_set_weight(bold, PANGO_WEIGHT_BOLD);
        pango_layout_set_font_description(layout, bold);
        pango_font_description_free(bold);
        int titleWidth = 0, lineHeight = 0;
        pango_layout_get_pixel_size(layout, &titleWidth, &lineHeight);
        g_object_unref(layout);
        std::printf("question %d title %d line %d\n", gtk_widget_get_allocated_width(window), titleWidth, lineHeight);
        reported = true;
    }
    g_list_free(windows);
    return reported ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Escape is the cancel button: it asks the question, where Escape answers No; the box is wide
// enough for a window manager to show its title whole beside the frame's buttons.
TEST_F(DriverDialogViewTest, EscapeAsksTheCancelQuestionInABoxWideEnoughForItsTitle) {
    ChildProcess dialog = ChildProcess::Fork(
        [] {
            g_timeout_add(20, ReportQuestionWidth, nullptr);
            return RunDialog(SecondListing::Works);
        },
        Environment());
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    Xdotool({"key", "Escape"});
    std::string question = FindWindow(kQuestionTitle);
    ASSERT_FALSE(question.empty()) << "Escape did not ask the question";
    Screenshot("escape_question");
    Focus(question);
    Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitForVisibleWindows([](int count) { return count == 1; })) << "Escape did not close the question";
    Focus(window);
    Xdotool({"key", "Escape"});  // the dialog is still open: the question comes again
    question = FindWindow(kQuestionTitle);
    ASSERT_FALSE(question.empty()) << "the dialog did not stay open after No";
    Focus(question);
    Xdotool({"key", "alt+y"});
    ASSERT_EQ(Finish(dialog), kReturned) << dialog.Errors();

    int width = 0, titleWidth = 0, lineHeight = 0;
    ASSERT_EQ(std::sscanf(dialog.Output().c_str(), "question %d title %d line %d", &width, &titleWidth, &lineHeight), 3)
        << dialog.Output();
    // A title bar holds the title and, beside it, buttons about a line high and wide or more.
    EXPECT_GE(width, titleWidth + 4 * lineHeight) << "title " << titleWidth << " px, line " << lineHeight << " px";
    EXPECT_NE(dialog.Output().find("\nend, signal 0\n"), std::string::npos) << "Yes ends the program\n"
                                                                            << dialog.Output();
}

// SIGTERM or SIGINT ends the dialog at once, also while its question box waits for an answer;
// RunDriverDialog returns so that the start-up ends normally with the signal's status.
TEST_F(DriverDialogViewTest, AStopSignalEndsTheDialogAndAnOpenQuestion) {
    for (const bool questionOpen : {false, true}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            ChildProcess dialog = StartDialog();
            const std::string window = FindWindow(kCaption);
            ASSERT_FALSE(window.empty());
            if (questionOpen) {
                Focus(window);
                Click(window, kCancelX, kCancelY);
                ASSERT_FALSE(FindWindow(kQuestionTitle).empty());
            }
            kill(dialog.Pid(), signal);
            EXPECT_EQ(Finish(dialog), kReturned) << "signal " << signal << "\n" << dialog.Errors();
            EXPECT_EQ(dialog.Output(), "end, signal " + std::to_string(signal) + "\n")
                << "question open " << questionOpen;
        }
    }
}

TEST_F(DriverDialogViewTest, AFailingEnumerationWhileOpenEndsTheDialogWithTheError) {
    ChildProcess dialog = StartDialog(SecondListing::Fails);
    const std::string window = FindWindow(kCaption);
    ASSERT_FALSE(window.empty());
    Focus(window);
    ChooseDriver(window, "Down");
    ChooseDriver(window, "Up");  // back to the first: its devices are listed again, and fail
    EXPECT_EQ(Finish(dialog), kThrew) << dialog.Errors();
    EXPECT_EQ(dialog.Output(), "error DirectDrawCreate: the display went away\n");
}

TEST(DriverDialogWithoutDisplay, SaysThatItNeedsOne) {
    ChildProcess dialog = ChildProcess::Fork([] { return RunDialog(SecondListing::Works); },
                                             {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND=x11", "NO_AT_BRIDGE=1"});
    EXPECT_EQ(dialog.Wait(kDialogTimeout), kThrew) << dialog.Errors();
    EXPECT_NE(dialog.Output().find("the driver dialog needs a display (or run with --headless or --no-dialog)"),
              std::string::npos)
        << dialog.Output();
}

}  // namespace
