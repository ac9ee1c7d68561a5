#pragma once
// StateDump: the world's state as JSON, written when the program ends (--dump). Positions are
// scene coordinates, as arrays [x, y, z]. Eaten items stay listed, with "eaten" true.

#include <string>

#include <nlohmann/json.hpp>

class FrmMain;

namespace StateDump {

// The state of the form's world now.
nlohmann::json Build(FrmMain& form);
// Writes Build(form) to path; throws PlatformError naming the path when it cannot.
void Write(FrmMain& form, const std::string& path);

}  // namespace StateDump
