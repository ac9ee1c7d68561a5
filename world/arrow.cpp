#include "world/arrow.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "render/d3drmm.h"
#include "render/scene/root.h"
#include "spatial/objects3d.h"
#include "spatial/ray_pic1.h"

namespace {

constexpr int kCaptionDigits = 7;  // significant digits of a caption value, at most

// value in scientific notation ("d.ddde+XX"), shortest round trip if that needs no more than
// seven digits, else rounded to seven.
std::string Scientific(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    const std::size_t exponentAt = text.find('e');
    std::size_t digits = 0;
    for (std::size_t i = 0; i < exponentAt; ++i) digits += (text[i] >= '0' && text[i] <= '9') ? 1 : 0;
    if (digits <= kCaptionDigits) return text;
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, kCaptionDigits - 1);
    return std::string(buffer, result.ptr);
}

}  // namespace

Arrow::Arrow() {
    arrowFrame_ = D3dRMm::RetainedRoot->CreateFrame(D3dRMm::SceneFrame);
    arrowMesh_ = D3dRMm::RetainedRoot->CreateMeshBuilder();
    const FacePtr bar = Objects3d::CreateQuad(0, 0.01f, 0, 3, -0.01f, 0);
    const FacePtr barBack = Objects3d::CreateQuadBack(0, 0.01f, 0, 3, -0.01f, 0);
    const FacePtr head = Objects3d::CreateTriangle(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0);
    const FacePtr headBack = Objects3d::CreateTriangleBack(0, 0.09f, 0, 0.3f, 0, 0, 0, -0.1f, 0);
    arrowMesh_->AddFace(bar);
    arrowMesh_->AddFace(barBack);
    arrowMesh_->AddFace(head);
    arrowMesh_->AddFace(headBack);
    bar->SetColorRGB(1, 0.7f, 0.2f);
    barBack->SetColorRGB(1, 0.7f, 0.2f);
    arrowFrame_->AddVisual(arrowMesh_);
}

void Arrow::SetSpeed(double a) { speed_ = a; }

void Arrow::SetCenter(float x, float y, float z) { arrowFrame_->SetPosition(nullptr, x, y, z); }

void Arrow::SetArcxz(double a) {
    Vector dir;
    Vector up;
    arrowFrame_->GetOrientation(D3dRMm::SceneFrame, dir, up);
    arrowFrame_->SetOrientation(D3dRMm::SceneFrame, dir.x, dir.y, dir.z, static_cast<float>(a), up.y, up.z);
}

void Arrow::Turn() {
    RayPic1 picker;
    picker.SetPos(Vector(0, 0, 0));
    picker.SetDir(Vector(0, 2, 0));
    picker.GetErstFrame(arrowFrame_);
    if (picker.NonZero) {
        D3dRMm::SetMainCaption(CaptionNumber(picker.VpositionX) + "   " + CaptionNumber(picker.VpositionY) + "   " +
                               CaptionNumber(picker.VpositionZ));
    }
    if (speed_ != 0.0) arrowFrame_->SetPosition(arrowFrame_, 0, -0.2f, 0);
}

std::string Arrow::CaptionNumber(float value) {
    if (value == 0.0f) return "0";  // -0 too
    if (!std::isfinite(value)) {
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    }
    const std::string text = Scientific(value);
    const std::size_t exponentAt = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    const std::string_view exponentText(text.data() + exponentAt + 1, text.size() - exponentAt - 1);
    const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);

    std::string out = negative ? "-" : "";
    if (exponent >= -4 && exponent < kCaptionDigits) {
        if (exponent < 0) {
            out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out.append(digits).append(whole - digits.size(), '0');
            } else {
                out.append(digits, 0, whole).append(1, '.').append(digits, whole);
            }
        }
        return out;
    }
    out.append(digits, 0, 1);
    if (digits.size() > 1) out.append(1, '.').append(digits, 1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}
