#pragma once
// VirtualCamera: keeps CameraFrame on an orbit around a reference frame and aims it at a
// target frame. The orbit is an upright cylinder of radius |Len| about the reference's y axis:
// Arcxz is the azimuth in the reference's x-z plane (0 on its +x axis, pi/2 on its +z axis),
// and Arcxy lifts the camera by Len * sin(Arcxy). Angles are radians and are never clamped or
// wrapped; a negative Len mirrors the camera through the reference origin. It holds the two
// frames without owning them. Setters only store: nothing moves until the next Turn.

#include <cstdint>

#include "render/scene/frame.h"

class VirtualCamera {
public:
    void SetLen(std::int32_t n);
    void SetArcxz(double a);
    void SetArcxy(double a);
    void PludArcxZ(double a);  // Arcxz += a
    void PludArcxY(double a);  // Arcxy += a
    // Places CameraFrame at (Len cos Arcxz, Len sin Arcxy, Len sin Arcxz) in the reference's
    // coordinates and turns it towards the target without roll. Does nothing until both a
    // reference and a target are set.
    void Turn();
    void SetTarget(const FramePtr& a);
    void SetReference(const FramePtr& a);
    void PlusL(std::int32_t a);  // Len += a

    std::int32_t Len() const { return len_; }
    double Arcxz() const { return arcxz_; }
    double Arcxy() const { return arcxy_; }

private:
    FramePtr target_;
    FramePtr reference_;
    std::int32_t len_ = 0;
    double arcxz_ = 0.0;
    double arcxy_ = 0.0;
};
