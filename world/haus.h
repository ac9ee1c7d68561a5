#pragma once
// Haus: the house, scenery only. It owns a frame under SceneFrame into which the house model
// is loaded as the file describes it (no scale, texture or name of its own); the frame's
// position is the house's placement in scene coordinates. The house is not ground: nothing
// stands on it.

#include <string>

#include "render/scene/frame.h"
#include "render/scene/vector.h"

class Haus {
public:
    Haus();
    Haus(const Haus&) = delete;
    Haus& operator=(const Haus&) = delete;

    // Loads ProgramFolder\objects\kub_house.x and stands the house where a ray from
    // (x28, y28, z28) straight down meets a frame named grund (at y = -1 when none). Throws
    // PlatformError when the model is bad.
    void GEG(float x28, float y28, float z28, const std::string& grund);
    // The house does nothing per tick.
    void Turn() {}

    FramePtr GetFrame() const { return houseFrame_; }
    // The house's placement in scene coordinates.
    Vector Position() const;

private:
    void LoadHouse();

    FramePtr houseFrame_;
};
