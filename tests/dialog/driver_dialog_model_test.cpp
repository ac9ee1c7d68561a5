// The driver dialog's behaviour without a display: fake driver and device enumerations, a
// scripted answer to the cancel question and a recorded end of the program.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "render/dialog/driver_dialog_model.h"
#include "render/platform_error.h"

namespace {

// Drives DriverDialogModel as a window would and compares its visible state, its outcome and the
// chosen identifiers with expected values. The fixture owns the driver and device data, and the
// callbacks handed to the model read that data when they are called and record queries, questions
// and end calls. Load has to come before selecting or clicking, since the model has no entries
// until then. Step sequences run through one parameterized test fed from kPaths; separate tests
// cover released enumerations, relisting and errors. This constant must stay above kPaths, which
// copies it during static initialization in file order.
const std::string kHalGuid = "IID_IDirect3DHALDevice";

// Everything a user can see of the dialog, compared as a whole.
struct ModelState {
    std::vector<std::string> comboEntries;
    int comboSelection;
    std::string comboText;
    std::string driverText;
    std::vector<std::string> deviceEntries;
    int deviceSelection;
    bool okEnabled;
    DialogOutcome outcome;
    DriverChoice choice;

    // Compares the members one by one, so a field added to the struct joins the comparison by
    // itself but must also be filled in StateOf and printed in PrintTo.
    bool operator==(const ModelState&) const = default;
};

// Fills the aggregate by position, so the order here must follow the member order of ModelState.
// The result is a snapshot that stays as it was when the model changes later.
ModelState StateOf(const DriverDialogModel& model) {
    return {model.ComboEntries(), model.ComboSelection(), model.ComboText(),
            model.DriverText(),   model.DeviceEntries(),  model.DeviceSelection(),
            model.IsOkEnabled(),  model.Outcome(),        model.Choice()};
}

std::ostream& operator<<(std::ostream& out, DialogOutcome outcome) {
    switch (outcome) {
        case DialogOutcome::Open: return out << "Open";
        case DialogOutcome::Accepted: return out << "Accepted";
        case DialogOutcome::ClosedByFrame: return out << "ClosedByFrame";
        case DialogOutcome::CancelConfirmed: return out << "CancelConfirmed";
    }
    // Reached only by a value outside the four enumerators. With no default label above, a
    // compiler can warn when a new outcome is not handled.
    return out << "?";
}

// GoogleTest finds this through the namespace of ModelState and calls it when a comparison fails,
// so the message shows both states as text. It relies on the DialogOutcome operator above for the
// outcome's name.
void PrintTo(const ModelState& state, std::ostream* out) {
    *out << "combo [";
    for (const auto& entry : state.comboEntries) *out << '"' << entry << "\" ";
    *out << "] selected " << state.comboSelection << " text \"" << state.comboText << "\", driver text \""
         << state.driverText << "\", devices [";
    for (const auto& entry : state.deviceEntries) *out << '"' << entry << "\" ";
    *out << "] selected " << state.deviceSelection << ", OK " << (state.okEnabled ? "enabled" : "disabled") << ", "
         << state.outcome << ", DriverGuid \"" << state.choice.driverGuid << "\" DeviceGuid \""
         << state.choice.deviceGuid << '"';
}

// Three drivers, two devices on the first. The first driver's GUID is not empty here, so that
// a test sees which GUID the device enumeration is asked for and that OK still leaves "".
class DriverDialogModelTest : public ::testing::Test {
protected:
    std::vector<DriverEntry> drivers{
        {"Primary Display Driver", "display", "{primary}"},
        {"Second display", "DISPLAY2", "{guid-2}"},
        {"Third display", "DISPLAY3", "{guid-3}"},
    };
    std::vector<DeviceEntry> firstDevices{
        {"Reference rasterizer", "IID_Reference"},
        {"Threaded rasterizer", "IID_Threaded"},
    };

    std::vector<std::string> deviceQueries;                      // driver GUIDs asked for
    std::vector<std::pair<std::string, std::string>> questions;  // text, title
    // Read by the question callback at the moment of the call, so a test sets it before Cancel.
    Answer answer = Answer::No;
    int endProgramCalls = 0;
    // Weak pointers do not keep the enumerations alive. They expire as soon as the last owner lets
    // go, which is how a test sees whether the model still holds a list.
    std::weak_ptr<DirectDrawEnum> lastDriverEnum;
    std::weak_ptr<Direct3DEnumDevices> lastDeviceEnum;
    // Copies the current content of drivers into a new enumeration at each call. A later change to
    // drivers therefore affects the next listing, not one already handed out.
    std::function<std::shared_ptr<DirectDrawEnum>()> listDrivers = [this] {
        auto list = std::make_shared<DirectDrawEnum>(drivers);
        lastDriverEnum = list;
        return list;
    };
    std::function<std::shared_ptr<Direct3DEnumDevices>(const std::string&)> listDevices =
        [this](const std::string& guid) {
            // Recorded before the list is built, so deviceQueries keeps both the number and the
            // order of the requests. The devices returned are the same whatever GUID is asked for.
            deviceQueries.push_back(guid);
            auto list = std::make_shared<Direct3DEnumDevices>(firstDevices);
            lastDeviceEnum = list;
            return list;
        };

    // A dialog on the fakes above; they are read at each call, so a test may change them.
    DriverDialogModel MakeModel() {
        return DriverDialogModel([this] { return listDrivers(); },
                                 [this](const std::string& guid) { return listDevices(guid); },
                                 [this](std::string_view text, std::string_view title) {
                                     // Stores copies as strings, because the views are only sure
                                     // to be valid during the call.
                                     questions.emplace_back(text, title);
                                     return answer;
                                 },
                                 [this] { ++endProgramCalls; });
    }

    // Declared last so that the members its callbacks use are constructed before it and destroyed
    // after it.
    DriverDialogModel model = MakeModel();

    std::vector<std::string> FirstDeviceDescriptions() const {
        std::vector<std::string> result;
        for (const auto& device : firstDevices) result.push_back(device.description);
        return result;
    }
};

TEST_F(DriverDialogModelTest, ControlsStartAsDesignedBeforeLoad) {
    // Before Load both lists are empty, -1 stands for no selection, and the two texts are
    // placeholders that Load replaces.
    EXPECT_EQ(StateOf(model), (ModelState{{}, -1, "Combo1", "Text1", {}, -1, false, DialogOutcome::Open, {}}));
    EXPECT_EQ(DriverDialogModel::kCaption, "Выберите драйвер");
    EXPECT_EQ(DriverDialogModel::kCancelCaption, "cansel");
    EXPECT_EQ(DriverDialogModel::kOkCaption, "&OK");
    EXPECT_TRUE(deviceQueries.empty()) << "nothing is enumerated before Load";
}

TEST_F(DriverDialogModelTest, LoadSelectsTheFirstDriverAndListsItsOwnDevices) {
    model.Load();
    // Load behaves like choosing entry 0: its description and name are shown and its devices
    // listed, but no device is preselected. OK therefore starts disabled even though devices are
    // there.
    EXPECT_EQ(StateOf(model), (ModelState{{"Primary Display Driver", "Second display", "Third display"},
                                          0,
                                          "Primary Display Driver",
                                          "display",
                                          FirstDeviceDescriptions(),
                                          -1,
                                          false,
                                          DialogOutcome::Open,
                                          {}}));
    EXPECT_EQ(deviceQueries, std::vector<std::string>{"{primary}"});
}

TEST_F(DriverDialogModelTest, EveryDriverChangeEmptiesTheListAndDisablesOk) {
    model.Load();
    // To each driver in turn, from a state where a device is selected and OK is enabled.
    for (int s : {1, 2, 0, 2, 1, 0}) {
        SCOPED_TRACE("driver entry " + std::to_string(s));
        model.ClickDevice(0);
        // Without this check the disabled OK expected below could pass merely because it had never
        // been enabled.
        ASSERT_TRUE(model.IsOkEnabled());
        model.SelectDriver(s);
        const auto& driver = drivers[static_cast<std::size_t>(s)];
        const std::vector<std::string> devices =
            s == 0 ? FirstDeviceDescriptions() : std::vector<std::string>{"3D Acceleration through Direct3D HAL"};
        // The combo entries are taken from the model itself, as the Load test already pins them;
        // the other fields have independent expected values.
        EXPECT_EQ(StateOf(model), (ModelState{model.ComboEntries(),
                                              s,
                                              driver.description,
                                              driver.name,
                                              devices,
                                              -1,
                                              false,
                                              DialogOutcome::Open,
                                              {}}));
    }
    // Only the first driver is asked for its devices, each time it is selected; the others get
    // the HAL entry whatever they would offer.
    EXPECT_EQ(deviceQueries, (std::vector<std::string>{"{primary}", "{primary}", "{primary}"}));
}

// A user's path through the dialog, and what it leaves.
struct Step {
    enum Kind { SelectDriver, ClickDevice, Key, OkButton, Cancel, CloseByFrame } kind;
    // A driver entry, a device entry or a key code, depending on kind. The kinds without an
    // argument leave it at 0, and the test does not read it for them.
    int value = 0;
};

struct PathCase {
    const char* name;
    std::vector<Step> steps;  // after Load
    // Matters only where the path contains a Cancel that reaches the question.
    Answer cancelAnswer;
    DialogOutcome outcome;
    DriverChoice choice;
    int endProgramCalls;
};

std::ostream& operator<<(std::ostream& out, const PathCase& path) { return out << path.name; }

// The one key code these tests expect to accept a selected device. OtherKeysDoNothing sends 10, 32
// and 'O' with a device selected and expects the dialog to stay open.
constexpr int kEnter = 13;

// Accepting on the first driver is expected to give an empty driver GUID, not "{primary}": device
// 1 and OK leave "" and "IID_Threaded". The NothingAfter paths use Answer::Yes on purpose, because
// a Cancel that still worked after closing would then change the outcome and raise endProgramCalls
// to 1. Paths that end open, closed by the frame or cancelled expect both identifiers empty, even
// when a device had been clicked.
const PathCase kPaths[] = {
    {"FirstDriverDeviceTwoOk",
     {{Step::ClickDevice, 1}, {Step::OkButton}},
     Answer::No,
     DialogOutcome::Accepted,
     {"", "IID_Threaded"},
     0},
    {"FirstDriverDeviceOneEnter",
     {{Step::ClickDevice, 0}, {Step::Key, kEnter}},
     Answer::No,
     DialogOutcome::Accepted,
     {"", "IID_Reference"},
     0},
    {"LastClickCounts",
     {{Step::ClickDevice, 0}, {Step::ClickDevice, 1}, {Step::Key, kEnter}},
     Answer::No,
     DialogOutcome::Accepted,
     {"", "IID_Threaded"},
     0},
    {"SecondDriverHalOk",
     {{Step::SelectDriver, 1}, {Step::ClickDevice, 0}, {Step::OkButton}},
     Answer::No,
     DialogOutcome::Accepted,
     {"{guid-2}", kHalGuid},
     0},
    {"ThirdDriverHalEnter",
     {{Step::SelectDriver, 2}, {Step::ClickDevice, 0}, {Step::Key, kEnter}},
     Answer::No,
     DialogOutcome::Accepted,
     {"{guid-3}", kHalGuid},
     0},
    {"BackToFirstDriver",
     {{Step::SelectDriver, 2}, {Step::SelectDriver, 0}, {Step::ClickDevice, 1}, {Step::OkButton}},
     Answer::No,
     DialogOutcome::Accepted,
     {"", "IID_Threaded"},
     0},
    {"EnterWithoutSelectionStaysOpen", {{Step::Key, kEnter}}, Answer::No, DialogOutcome::Open, {}, 0},
    {"OkWithoutSelectionStaysOpen", {{Step::OkButton}}, Answer::No, DialogOutcome::Open, {}, 0},
    {"DriverChangeDropsTheSelection",
     {{Step::ClickDevice, 1}, {Step::SelectDriver, 1}, {Step::Key, kEnter}},
     Answer::No,
     DialogOutcome::Open,
     {},
     0},
    {"OtherKeysDoNothing",
     {{Step::ClickDevice, 0}, {Step::Key, 10}, {Step::Key, 32}, {Step::Key, 'O'}},
     Answer::No,
     DialogOutcome::Open,
     {},
     0},
    {"ClosedByFrameLeavesBothEmpty",
     {{Step::SelectDriver, 1}, {Step::ClickDevice, 0}, {Step::CloseByFrame}},
     Answer::No,
     DialogOutcome::ClosedByFrame,
     {},
     0},
    {"CancelNoThenOk",
     {{Step::ClickDevice, 1}, {Step::Cancel}, {Step::OkButton}},
     Answer::No,
     DialogOutcome::Accepted,
     {"", "IID_Threaded"},
     0},
    {"CancelYesEnds", {{Step::ClickDevice, 1}, {Step::Cancel}}, Answer::Yes, DialogOutcome::CancelConfirmed, {}, 1},
    {"NothingAfterOk",
     {{Step::ClickDevice, 0},
      {Step::OkButton},
      {Step::SelectDriver, 1},
      {Step::ClickDevice, 0},
      {Step::Key, kEnter},
      {Step::Cancel},
      {Step::CloseByFrame}},
     Answer::Yes,
     DialogOutcome::Accepted,
     {"", "IID_Reference"},
     0},
    {"NothingAfterCloseByFrame",
     {{Step::CloseByFrame}, {Step::ClickDevice, 0}, {Step::OkButton}, {Step::Cancel}},
     Answer::Yes,
     DialogOutcome::ClosedByFrame,
     {},
     0},
};

// Adds the parameter to the common fixture, so each path starts with its own model, fakes and
// counters.
class DriverDialogPathTest : public DriverDialogModelTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DriverDialogPathTest, LeavesTheIdentifiersOfItsPath) {
    const PathCase& path = GetParam();
    answer = path.cancelAnswer;
    model.Load();
    for (const Step& step : path.steps) {
        switch (step.kind) {
            case Step::SelectDriver: model.SelectDriver(step.value); break;
            case Step::ClickDevice: model.ClickDevice(step.value); break;
            case Step::Key: model.KeyInDeviceList(step.value); break;
            case Step::OkButton: model.Ok(); break;
            case Step::Cancel: model.Cancel(); break;
            case Step::CloseByFrame: model.CloseByFrame(); break;
        }
    }
    EXPECT_EQ(model.Outcome(), path.outcome);
    // Ties the two queries together: any outcome other than Open has to count as closed.
    EXPECT_EQ(model.IsClosed(), path.outcome != DialogOutcome::Open);
    EXPECT_EQ(model.Choice().driverGuid, path.choice.driverGuid);
    EXPECT_EQ(model.Choice().deviceGuid, path.choice.deviceGuid);
    EXPECT_EQ(endProgramCalls, path.endProgramCalls);
}

// The case name becomes the end of the test name, so names in kPaths must be unique and hold only
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Paths, DriverDialogPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriverDialogModelTest, CancelAnsweredNoChangesNothing) {
    model.Load();
    model.SelectDriver(1);
    model.ClickDevice(0);
    // Taken with the second driver and its HAL device selected, so a Cancel that reset the
    // selection or disabled OK would show up in the comparison.
    const ModelState before = StateOf(model);
    answer = Answer::No;
    model.Cancel();
    EXPECT_EQ(StateOf(model), before);
    EXPECT_EQ(endProgramCalls, 0);
    // Stops the test here if the question was not asked exactly once, since the next lines index
    // the first entry.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].first, "Правда выйти?");
    EXPECT_EQ(questions[0].second, "Выбор устройства");
}

TEST_F(DriverDialogModelTest, ClosingDropsBothEnumerations) {
    const std::pair<const char*, std::function<void(DriverDialogModel&)>> closings[] = {
        {"OK",
         [](DriverDialogModel& m) {
             m.ClickDevice(0);
             m.Ok();
         }},
        {"frame", [](DriverDialogModel& m) { m.CloseByFrame(); }},
        {"cancel yes",
         [this](DriverDialogModel& m) {
             // Set inside the closing action because the loop puts the answer back to No before
             // each round.
             answer = Answer::Yes;
             m.Cancel();
         }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        answer = Answer::No;
        // A fresh dialog per round, because a closed one ignores further steps. The fixture's own
        // model is never loaded in this test, so it owns no enumeration that could keep a pointer
        // alive.
        DriverDialogModel dialog = MakeModel();
        dialog.Load();
        // Shows that the open dialog really owns the lists. Otherwise the expired checks after
        // closing would also pass for a model that had never kept them.
        ASSERT_FALSE(lastDriverEnum.expired());
        ASSERT_FALSE(lastDeviceEnum.expired());
        close(dialog);
        EXPECT_TRUE(dialog.IsClosed());
        // Checked while the dialog object still exists, so the release must come from closing and
        // not from its destructor.
        EXPECT_TRUE(lastDriverEnum.expired());
        EXPECT_TRUE(lastDeviceEnum.expired());
    }
}

TEST_F(DriverDialogModelTest, OkTakesTheGuidFromTheLatestListingOfTheFirstDriver) {
    model.Load();
    model.SelectDriver(1);
    // The hardware changed while another driver was selected: the next listing differs.
    firstDevices = {{"Only device now", "IID_Only"}, {"Another", "IID_Another"}};
    // Selecting the first driver again asks for its devices anew. Clicking entry 1 must then give
    // "IID_Another"; a list kept from Load would give "IID_Threaded".
    model.SelectDriver(0);
    EXPECT_EQ(model.DeviceEntries(), (std::vector<std::string>{"Only device now", "Another"}));
    model.ClickDevice(1);
    model.Ok();
    EXPECT_EQ(model.Choice(), (DriverChoice{"", "IID_Another"}));
}

TEST_F(DriverDialogModelTest, FirstDriverWithoutDevicesCannotBeAccepted) {
    firstDevices.clear();
    model.Load();
    EXPECT_TRUE(model.DeviceEntries().empty());
    // With nothing selected, Enter and OK are ignored without an error, whereas clicking an entry
    // that does not exist throws. The steps after the throw show that the model stays usable.
    model.KeyInDeviceList(kEnter);
    model.Ok();
    EXPECT_FALSE(model.IsClosed());
    EXPECT_THROW(model.ClickDevice(0), PlatformError);
    // Another driver still offers the HAL device.
    model.SelectDriver(1);
    model.ClickDevice(0);
    model.Ok();
    EXPECT_EQ(model.Choice(), (DriverChoice{"{guid-2}", kHalGuid}));
}

TEST_F(DriverDialogModelTest, OkBeforeLoadDoesNothing) {
    model.Ok();
    model.KeyInDeviceList(kEnter);
    EXPECT_FALSE(model.IsClosed());
    EXPECT_EQ(model.Choice(), DriverChoice{});
}

TEST_F(DriverDialogModelTest, BadInputIsAClearError) {
    using Model = DriverDialogModel;
    // One failing call: breakFakes changes the fixture's fakes, run makes the call on a new
    // dialog, and messagePart must occur somewhere in the PlatformError text. The ranges in those
    // texts follow the lists: three drivers give 0..2, two devices 0..1 and the single HAL entry
    // 0..0.
    struct ErrorCase {
        const char* name;
        std::function<void()> breakFakes;
        std::function<void(Model&)> run;
        const char* messagePart;
    };
    const ErrorCase cases[] = {
        {"no driver enumeration", [this] { listDrivers = [] { return std::shared_ptr<DirectDrawEnum>(); }; },
         [](Model& m) { m.Load(); }, "DriverDialogModel.Load: the driver enumeration is missing"},
        {"no drivers", [this] { drivers.clear(); }, [](Model& m) { m.Load(); },
         "DriverDialogModel.Load: the driver enumeration lists no display driver"},
        {"no device enumeration",
         [this] { listDevices = [](const std::string&) { return std::shared_ptr<Direct3DEnumDevices>(); }; },
         [](Model& m) { m.Load(); }, "device enumeration of driver \"display\" is missing"},
        {"enumeration failure passes through",
         [this] {
             // The return type has to be written out: the body only throws, so it would be deduced
             // as void and the lambda would not fit listDevices.
             listDevices = [](const std::string&) -> std::shared_ptr<Direct3DEnumDevices> {
                 throw PlatformError("DirectDrawCreate: no such driver");
             };
         },
         [](Model& m) { m.Load(); }, "DirectDrawCreate: no such driver"},
        {"driver entry past the end", [] {},
         [](Model& m) {
             m.Load();
             m.SelectDriver(3);
         },
         "SelectDriver: entry 3 is outside 0..2"},
        {"negative driver entry", [] {},
         [](Model& m) {
             m.Load();
             m.SelectDriver(-1);
         },
         "SelectDriver: entry -1 is outside 0..2"},
        {"device entry past the end", [] {},
         [](Model& m) {
             m.Load();
             m.ClickDevice(2);
         },
         "ClickDevice: entry 2 is outside 0..1"},
        {"HAL list has one entry", [] {},
         [](Model& m) {
             m.Load();
             m.SelectDriver(1);
             m.ClickDevice(1);
         },
         "ClickDevice: entry 1 is outside 0..0"},
        {"driver before Load", [] {}, [](Model& m) { m.SelectDriver(0); }, "SelectDriver: entry 0 of an empty list"},
        {"device before Load", [] {}, [](Model& m) { m.ClickDevice(0); }, "ClickDevice: entry 0 of an empty list"},
    };
    // The cases overwrite these members, so each round restores them from the copies first.
    // Otherwise the cleared drivers of one case would also break those that follow.
    const auto savedDrivers = drivers;
    const auto savedListDrivers = listDrivers;
    const auto savedListDevices = listDevices;
    for (const ErrorCase& errorCase : cases) {
        SCOPED_TRACE(errorCase.name);
        drivers = savedDrivers;
        listDrivers = savedListDrivers;
        listDevices = savedListDevices;
        errorCase.breakFakes();
        DriverDialogModel dialog = MakeModel();
        try {
            errorCase.run(dialog);
            // Reached only when run returns normally, so a missing exception fails the case.
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(errorCase.messagePart), std::string::npos) << error.what();
        }
        // A failed call must leave the dialog open, whether it failed in Load or on a bad entry.
        EXPECT_FALSE(dialog.IsClosed()) << "an error is not an answer";
    }
}

}  // namespace
