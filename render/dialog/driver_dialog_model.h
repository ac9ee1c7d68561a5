#pragma once
// DriverDialogModel: the driver dialog frmDriver without any GUI. It owns the state of the
// controls (the driver combo box cmbVideo, the driver name text box txtDriver, the device list
// lstDevice, the OK button cmdOK), the driver enumeration and the first driver's device
// enumeration while the dialog is open, and the result: the driver and device GUID texts,
// empty until OK. Enumerations count from 1, combo and list entries from 0; -1 = no entry.
// Enumerations and the yes/no question come in through functions, so the model runs without a
// display; a view forwards the user's actions to it and redraws from it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/dialog/driver_choice.h"
#include "render/display/direct3d_enum_devices.h"
#include "render/display/direct_draw_enum.h"

// How the dialog ended, or Open while it is shown.
enum class DialogOutcome { Open, Accepted, ClosedByFrame, CancelConfirmed };

enum class Answer { Yes, No };

class DriverDialogModel {
public:
    // Returns the display drivers; nullptr is an error.
    using ListDrivers = std::function<std::shared_ptr<DirectDrawEnum>()>;
    // Returns the 3D devices of the driver with this GUID; nullptr is an error.
    using ListDevices = std::function<std::shared_ptr<Direct3DEnumDevices>(const std::string& driverGuid)>;
    // Asks a yes/no question (text, window title) and waits for the answer.
    using AskYesNo = std::function<Answer(std::string_view text, std::string_view title)>;
    // Asks for the program to end once the dialog has closed (exit status 0).
    using EndProgram = std::function<void()>;

    static constexpr std::string_view kCaption = "Выберите драйвер";
    static constexpr std::string_view kCancelCaption = "cansel";
    static constexpr std::string_view kOkCaption = "&OK";  // '&' marks the mnemonic letter
    static constexpr std::string_view kCancelQuestion = "Правда выйти?";
    static constexpr std::string_view kCancelQuestionTitle = "Выбор устройства";
    // The one device listed for every driver but the first.
    static constexpr std::string_view kHalDeviceDescription = "3D Acceleration through Direct3D HAL";

    DriverDialogModel(ListDrivers listDrivers, ListDevices listDevices, AskYesNo askYesNo, EndProgram endProgram);

    // Lists the drivers in the combo box and selects entry 0 (which lists its devices).
    // Throws PlatformError when there are no drivers or a source returns nullptr; whatever the
    // enumerations throw passes through.
    void Load();
    // The user picked combo entry s: shows its name, empties the device list, disables OK, then
    // lists the first driver's own devices (s = 0) or the one HAL entry (s > 0).
    // Throws PlatformError when s is not an entry.
    void SelectDriver(int s);
    // The user clicked device entry d: selects it and enables OK. Throws PlatformError when d
    // is not an entry.
    void ClickDevice(int d);
    // A character typed in the device list; Enter (13) runs the OK action even while OK is
    // disabled. Other characters do nothing.
    void KeyInDeviceList(int character);
    // The OK action: with a driver and a device selected, sets the result and closes the
    // dialog; otherwise does nothing and the dialog stays open.
    void Ok();
    // Asks whether to leave; Yes closes the dialog and ends the program, No changes nothing.
    void Cancel();
    // The window was closed by its frame: closes the dialog, the result stays empty.
    void CloseByFrame();
    // Every operation above does nothing once the dialog is closed.

    const std::vector<std::string>& ComboEntries() const { return comboEntries_; }
    int ComboSelection() const { return comboSelection_; }
    const std::string& ComboText() const { return comboText_; }
    const std::string& DriverText() const { return driverText_; }
    const std::vector<std::string>& DeviceEntries() const { return deviceEntries_; }
    int DeviceSelection() const { return deviceSelection_; }
    bool IsOkEnabled() const { return okEnabled_; }

    DialogOutcome Outcome() const { return outcome_; }
    bool IsClosed() const { return outcome_ != DialogOutcome::Open; }
    // The GUID texts; both empty unless the outcome is Accepted.
    const DriverChoice& Choice() const { return choice_; }

private:
    void Unload(DialogOutcome outcome);

    ListDrivers listDrivers_;
    ListDevices listDevices_;
    AskYesNo askYesNo_;
    EndProgram endProgram_;

    std::shared_ptr<DirectDrawEnum> driverEnum_;       // from Load to unload
    std::shared_ptr<Direct3DEnumDevices> deviceEnum_;  // the first driver's, from its listing to unload

    std::vector<std::string> comboEntries_;
    int comboSelection_ = -1;
    std::string comboText_ = "Combo1";
    std::string driverText_ = "Text1";
    std::vector<std::string> deviceEntries_;
    int deviceSelection_ = -1;
    bool okEnabled_ = false;

    DialogOutcome outcome_ = DialogOutcome::Open;
    DriverChoice choice_;
};
