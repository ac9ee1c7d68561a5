/*
 * Keeps an orbit's length, angles and two frames, and turns them into a camera placement when Turn
 * is called.
 */
#include "spatial/virtual_camera.h"

#include <cmath>

#include "render/d3drmm.h"

void VirtualCamera::SetLen(std::int32_t n) { len_ = n; }

void VirtualCamera::SetArcxz(double a) { arcxz_ = a; }

void VirtualCamera::SetArcxy(double a) { arcxy_ = a; }

void VirtualCamera::PludArcxZ(double a) { arcxz_ += a; }

void VirtualCamera::PludArcxY(double a) { arcxy_ += a; }

void VirtualCamera::Turn() {
    if (!reference_ || !target_) return;
    const double len = static_cast<double>(len_);
    // The height does not shrink the x-z radius: with Len 100 and Arcxz 0, raising Arcxy from 0 to
    // pi/2 moves the camera from (100, 0, 0) to (100, 100, 0).
    const double x = len * std::cos(arcxz_);
    const double y = len * std::sin(arcxy_);
    const double z = len * std::sin(arcxz_);
    D3dRMm::CameraFrame()->SetPosition(reference_, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // Aiming comes after placing, because the direction to the target depends on where the camera
    // stands.
    D3dRMm::CameraFrame()->LookAt(target_, D3dRMm::SceneFrame(), 0);
}

void VirtualCamera::SetTarget(const FramePtr& a) { target_ = a; }

void VirtualCamera::SetReference(const FramePtr& a) { reference_ = a; }

void VirtualCamera::PlusL(std::int32_t a) { len_ += a; }
