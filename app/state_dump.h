#pragma once
// StateDump: the world's state as JSON, taken when the main loop has ended and written when the
// program ends (--dump). Positions are scene coordinates, as arrays [x, y, z]. Eaten items stay
// listed, with "eaten" true.

#include <string>

#include <nlohmann/json.hpp>

class FrmMain;

namespace StateDump {

// The state of the form's world now; the display and scene must still be set up.
nlohmann::json Build(FrmMain& form);
// Writes state (from Build) to path; throws PlatformError naming the path when it cannot.
void Write(const nlohmann::json& state, const std::string& path);

}  // namespace StateDump
