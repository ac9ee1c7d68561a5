/*
 * Carries the driver choice from enumeration to result: Load fills the combo list and selects
 * entry 0, SelectDriver rebuilds the device list, ClickDevice enables OK, and Ok writes the GUIDs.
 * Load must come first, since selecting needs its entries and enumeration. The outcome also serves
 * as the lock: once Unload moves it off Open, later actions change nothing.
 */
#include "render/dialog/driver_dialog_model.h"

#include <cassert>
#include <utility>

#include "render/platform_error.h"
#include "render/raster/device_guids.h"

namespace {

constexpr int kEnter = 13;

void CheckEntry(const char* call, int index, std::size_t count) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        // An empty list has its own wording because count - 1 would wrap round in unsigned
        // arithmetic.
        throw PlatformError(
            "DriverDialogModel." + std::string(call) + ": entry " + std::to_string(index) +
            (count == 0 ? std::string(" of an empty list") : " is outside 0.." + std::to_string(count - 1)));
    }
}

}  // namespace

DriverDialogModel::DriverDialogModel(ListDrivers listDrivers, ListDevices listDevices, AskYesNo askYesNo,
                                     EndProgram endProgram)
    : listDrivers_(std::move(listDrivers)),
      listDevices_(std::move(listDevices)),
      askYesNo_(std::move(askYesNo)),
      endProgram_(std::move(endProgram)) {
    assert(listDrivers_ && listDevices_ && askYesNo_ && endProgram_);
}

void DriverDialogModel::Load() {
    if (IsClosed()) {
        return;
    }
    auto drivers = listDrivers_();
    if (!drivers) {
        throw PlatformError("DriverDialogModel.Load: the driver enumeration is missing");
    }
    if (drivers->GetCount() < 1) {
        throw PlatformError("DriverDialogModel.Load: the driver enumeration lists no display driver");
    }
    // Taken over only after both checks, so a failed enumeration leaves the earlier drivers and
    // lists as they were.
    driverEnum_ = std::move(drivers);
    comboEntries_.clear();
    for (int i = 1; i <= driverEnum_->GetCount(); ++i) {
        comboEntries_.push_back(driverEnum_->GetDescription(i));
    }
    SelectDriver(0);
}

void DriverDialogModel::SelectDriver(int s) {
    if (IsClosed()) {
        return;
    }
    CheckEntry("SelectDriver", s, comboEntries_.size());
    comboSelection_ = s;
    comboText_ = comboEntries_[static_cast<std::size_t>(s)];
    // Entries count from 0 and enumerations from 1: entry 2 is driver 3.
    driverText_ = driverEnum_->GetName(s + 1);

    okEnabled_ = false;
    deviceEntries_.clear();
    deviceSelection_ = -1;

    if (s == 0) {
        // Only the first driver's own devices are listed; the others are offered as HAL.
        auto devices = listDevices_(driverEnum_->GetGuid(1));
        if (!devices) {
            throw PlatformError("DriverDialogModel.SelectDriver: the device enumeration of driver \"" +
                                driverEnum_->GetName(1) + "\" is missing");
        }
        deviceEnum_ = std::move(devices);
        for (int i = 1; i <= deviceEnum_->GetCount(); ++i) {
            deviceEntries_.push_back(deviceEnum_->GetDescription(i));
        }
    } else {
        deviceEntries_.emplace_back(kHalDeviceDescription);
    }
}

void DriverDialogModel::ClickDevice(int d) {
    if (IsClosed()) {
        return;
    }
    CheckEntry("ClickDevice", d, deviceEntries_.size());
    deviceSelection_ = d;
    okEnabled_ = true;
}

void DriverDialogModel::KeyInDeviceList(int character) {
    if (character == kEnter) {
        Ok();
    }
}

void DriverDialogModel::Ok() {
    if (IsClosed() || comboSelection_ < 0 || deviceSelection_ < 0) {
        return;
    }
    if (comboSelection_ == 0) {
        choice_.driverGuid.clear();
        // This enumeration matches the rows shown, because selecting entry 0 lists the devices
        // afresh; row 1 gives GUID 2.
        choice_.deviceGuid = deviceEnum_->GetGuid(deviceSelection_ + 1);
    } else {
        choice_.driverGuid = driverEnum_->GetGuid(comboSelection_ + 1);
        // The single HAL row has no enumeration behind it, so its GUID is this constant.
        choice_.deviceGuid = std::string(kThreadedDeviceGuid);
    }
    Unload(DialogOutcome::Accepted);
}

void DriverDialogModel::Cancel() {
    if (IsClosed()) {
        return;
    }
    if (askYesNo_(kCancelQuestion, kCancelQuestionTitle) == Answer::Yes) {
        // Closed before the callback runs, so any operation it triggers on the model finds the
        // dialog already ended.
        Unload(DialogOutcome::CancelConfirmed);
        endProgram_();
    }
}

void DriverDialogModel::CloseByFrame() {
    if (IsClosed()) {
        return;
    }
    Unload(DialogOutcome::ClosedByFrame);
}

// The entry texts and selections are kept, since the view redraws from them after the closing
// action.
void DriverDialogModel::Unload(DialogOutcome outcome) {
    outcome_ = outcome;
    driverEnum_.reset();
    deviceEnum_.reset();
}
