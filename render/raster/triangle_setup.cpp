#include "render/raster/triangle_setup.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "render/platform_error.h"

namespace {

// Camera-space corner during clipping. Doubles, so that the cull test and the plane distances
// of any finite float input neither overflow nor lose their sign.
struct ClipVertex {
    double x, y, z, u, v;
};

// The clip planes, in the order they are applied. A point is inside a plane when its distance
// is >= 0.
enum Plane : unsigned { kFront, kBack, kGuardLeft, kGuardRight, kGuardTop, kGuardBottom, kPlaneCount };

// A triangle cut by all six planes has at most 3 + 6 corners.
constexpr int kMaxPolygon = 9;

struct Polygon {
    std::array<ClipVertex, kMaxPolygon> corner;
    int count = 0;
};

std::string Describe(double x, double y, double z) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ", " << z << ")";
    return text.str();
}

[[noreturn]] void BadTriangle(std::size_t index, const std::string& what) {
    throw PlatformError("Render: triangle " + std::to_string(index) + " " + what);
}

void CheckTriangle(const CameraTriangle& triangle, std::size_t index) {
    for (int i = 0; i < 3; ++i) {
        const CameraVertex& c = triangle.corner[i];
        const float limit = TriangleSetup::kMaxCoordinate;
        if (std::abs(c.position.x) <= limit && std::abs(c.position.y) <= limit && std::abs(c.position.z) <= limit &&
            (!triangle.texture || (std::isfinite(c.uv.x) && std::isfinite(c.uv.y)))) {
            continue;  // the usual case, decided at once
        }
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y) || !std::isfinite(c.position.z)) {
            BadTriangle(index, "corner " + std::to_string(i) + " is not a finite point: " +
                                   Describe(c.position.x, c.position.y, c.position.z));
        }
        if (std::abs(c.position.x) > limit || std::abs(c.position.y) > limit || std::abs(c.position.z) > limit) {
            BadTriangle(index, "corner " + std::to_string(i) + " lies farther than " + Describe(limit, limit, limit) +
                                   ": " + Describe(c.position.x, c.position.y, c.position.z));
        }
        if (triangle.texture && (!std::isfinite(c.uv.x) || !std::isfinite(c.uv.y))) {
            BadTriangle(index, "corner " + std::to_string(i) + " has texture coordinates that are not finite: (" +
                                   std::to_string(c.uv.x) + ", " + std::to_string(c.uv.y) + ")");
        }
    }
    const glm::vec3& color = triangle.color;
    if (!std::isfinite(color.r) || !std::isfinite(color.g) || !std::isfinite(color.b)) {
        BadTriangle(index, "has a colour that is not finite: " + Describe(color.r, color.g, color.b));
    }
    if (const TextureImage* texture = triangle.texture) {
        const bool sized = texture->width >= 1 && texture->height >= 1 && texture->width <= 65536 &&
                           texture->height <= 65536;
        if (!sized || texture->texels.size() != std::size_t(texture->width) * std::size_t(texture->height)) {
            BadTriangle(index, "has a texture of " + std::to_string(texture->width) + " x " +
                                   std::to_string(texture->height) + " pixels holding " +
                                   std::to_string(texture->texels.size()) + " texels");
        }
    }
}

// Nearest whole number, halves up; |value| < 2^62. (Inline, unlike std::lround.)
std::int64_t RoundToInteger(double value) {
    const double shifted = value + 0.5;
    const auto truncated = static_cast<std::int64_t>(shifted);
    return truncated - (shifted < double(truncated) ? 1 : 0);
}

std::uint16_t ColorMultiplier(float channel) {
    return static_cast<std::uint16_t>(RoundToInteger(std::clamp(channel, 0.0f, 1.0f) * 256.0));
}

std::int64_t FloorDiv(std::int64_t numerator, std::int64_t denominator) {
    assert(denominator > 0);
    std::int64_t quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0) {
        --quotient;
    }
    return quotient;
}

// The attribute plane through three values at the snapped corners; e1 and e2 are the edges
// from corner 0 to corners 1 and 2 in pixels, inverseArea 1 / cross(e1, e2).
AttributePlane PlaneThrough(const double value[3], double e1x, double e1y, double e2x, double e2y,
                            double inverseArea) {
    const double d1 = value[1] - value[0];
    const double d2 = value[2] - value[0];
    return AttributePlane{static_cast<float>(value[0]), static_cast<float>((d1 * e2y - d2 * e1y) * inverseArea),
                          static_cast<float>((d2 * e1x - d1 * e2x) * inverseArea)};
}

}  // namespace

TriangleSetup::TriangleSetup(const Projection& projection, int surfaceWidth, int surfaceHeight)
    : projection_(projection) {
    const Projection& p = projection;
    const auto rectangle = [&] {
        return std::to_string(p.width) + " x " + std::to_string(p.height) + " at (" + std::to_string(p.left) + ", " +
               std::to_string(p.top) + ")";
    };
    if (p.width < 1 || p.height < 1 || p.width > kMaxViewportSide || p.height > kMaxViewportSide) {
        throw PlatformError("Render: viewport " + rectangle() + " must be 1 to " +
                            std::to_string(kMaxViewportSide) + " pixels on each side");
    }
    if (p.left < 0 || p.top < 0 || p.left > surfaceWidth - p.width || p.top > surfaceHeight - p.height) {
        throw PlatformError("Render: viewport " + rectangle() + " does not fit the " + std::to_string(surfaceWidth) +
                            " x " + std::to_string(surfaceHeight) + " surface");
    }
    if (!(std::isfinite(p.front) && std::isfinite(p.back) && p.front > 0.0f && p.back > p.front)) {
        throw PlatformError("Render: front and back planes " + std::to_string(p.front) + " and " +
                            std::to_string(p.back) + " must be finite with 0 < front < back");
    }
    if (!(std::isfinite(p.focal) && p.focal > 0.0f && p.focal <= 1e6f)) {
        throw PlatformError("Render: focal length " + std::to_string(p.focal) + " must be in (0, 1e6]");
    }
}

void TriangleSetup::Add(const CameraTriangle& triangle, std::size_t index, std::vector<ScreenTriangle>& out,
                        RenderStatistics& statistics) const {
    CheckTriangle(triangle, index);
    ++statistics.trianglesIn;

    const TextureImage* texture = triangle.texture;
    // Shifting u and v by whole numbers does not change what repeats; it keeps s and t small
    // and non-negative inside the triangle.
    double uShift = 0.0;
    double vShift = 0.0;
    if (texture) {
        const CameraVertex* c = triangle.corner;
        uShift = std::floor(std::min({double(c[0].uv.x), double(c[1].uv.x), double(c[2].uv.x)}));
        vShift = std::floor(std::min({double(c[0].uv.y), double(c[1].uv.y), double(c[2].uv.y)}));
    }

    Polygon polygon;
    polygon.count = 3;
    for (int i = 0; i < 3; ++i) {
        const CameraVertex& c = triangle.corner[i];
        polygon.corner[i] = ClipVertex{c.position.x, c.position.y, c.position.z, texture ? c.uv.x - uShift : 0.0,
                                       texture ? c.uv.y - vShift : 0.0};
    }

    // Front-facing: clockwise as the camera sees it, i.e. the normal by the left-hand rule
    // points back towards the camera.
    {
        const ClipVertex& p0 = polygon.corner[0];
        const ClipVertex& p1 = polygon.corner[1];
        const ClipVertex& p2 = polygon.corner[2];
        const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
        const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        if (!(nx * p0.x + ny * p0.y + nz * p0.z < 0.0)) {
            ++statistics.culled;
            return;
        }
    }

    const double front = projection_.front;
    const double back = projection_.back;
    const double focal = projection_.focal;
    const auto distance = [&](const ClipVertex& p, unsigned plane) {
        switch (plane) {
            case kFront: return p.z - front;
            case kBack: return back - p.z;
            case kGuardLeft: return kGuardBand * p.z + focal * p.x;
            case kGuardRight: return kGuardBand * p.z - focal * p.x;
            case kGuardTop: return kGuardBand * p.z - focal * p.y;
            default: return kGuardBand * p.z + focal * p.y;
        }
    };
    unsigned outsideAll = (1u << kPlaneCount) - 1;
    unsigned outsideAny = 0;
    for (int i = 0; i < 3; ++i) {
        unsigned code = 0;
        for (unsigned plane = 0; plane < kPlaneCount; ++plane) {
            if (distance(polygon.corner[i], plane) < 0.0) {
                code |= 1u << plane;
            }
        }
        outsideAll &= code;
        outsideAny |= code;
    }
    if (outsideAll != 0) {
        ++statistics.outside;
        return;
    }

    if (outsideAny != 0) {
        ++statistics.clipped;
        for (unsigned plane = 0; plane < kPlaneCount && polygon.count > 0; ++plane) {
            if (!(outsideAny & (1u << plane))) {
                continue;
            }
            Polygon cut;
            for (int i = 0; i < polygon.count; ++i) {
                const ClipVertex& current = polygon.corner[i];
                const ClipVertex& next = polygon.corner[(i + 1) % polygon.count];
                const double dCurrent = distance(current, plane);
                const double dNext = distance(next, plane);
                if (dCurrent >= 0.0) {
                    cut.corner[cut.count++] = current;
                }
                if ((dCurrent >= 0.0) != (dNext >= 0.0)) {
                    // Always interpolate from the inside corner to the outside one, so that two
                    // triangles sharing this edge get the very same new corner.
                    const ClipVertex& in = dCurrent >= 0.0 ? current : next;
                    const ClipVertex& out = dCurrent >= 0.0 ? next : current;
                    const double dIn = dCurrent >= 0.0 ? dCurrent : dNext;
                    const double dOut = dCurrent >= 0.0 ? dNext : dCurrent;
                    const double f = dIn / (dIn - dOut);
                    ClipVertex made{in.x + f * (out.x - in.x), in.y + f * (out.y - in.y), in.z + f * (out.z - in.z),
                                    in.u + f * (out.u - in.u), in.v + f * (out.v - in.v)};
                    if (plane == kFront) {
                        made.z = front;
                    } else if (plane == kBack) {
                        made.z = back;
                    }
                    cut.corner[cut.count++] = made;
                }
            }
            assert(cut.count <= kMaxPolygon);
            polygon = cut;
        }
        if (polygon.count < 3) {
            ++statistics.outside;
            return;
        }
    }

    // Project and snap. After clipping every corner lies between the front and back planes
    // and inside the guard band, so the fixed-point values are small: edge functions of
    // 1/256-pixel coordinates within 2^15 pixels stay far inside 64 bits.
    const double halfWidth = projection_.width * 0.5;
    const double halfHeight = projection_.height * 0.5;
    const double textureWidth = texture ? texture->width : 0.0;
    const double textureHeight = texture ? texture->height : 0.0;
    std::array<std::int32_t, kMaxPolygon> sx, sy;
    std::array<double, kMaxPolygon> w, s, t;
    for (int i = 0; i < polygon.count; ++i) {
        const ClipVertex& c = polygon.corner[i];
        assert(c.z >= front * 0.999 && c.z <= back * 1.001);
        const double reciprocal = 1.0 / c.z;
        // Clipping keeps every point inside the guard band up to rounding; the clamp only makes
        // overflow of the edge functions impossible whatever the projection's constants.
        constexpr double kLimit = 4 * kGuardBand;
        const double px = std::clamp(halfWidth + focal * c.x * reciprocal, -kLimit, kLimit);
        const double py = std::clamp(halfHeight - focal * c.y * reciprocal, -kLimit, kLimit);
        sx[i] = static_cast<std::int32_t>(RoundToInteger(px * kSubpixelScale));
        sy[i] = static_cast<std::int32_t>(RoundToInteger(py * kSubpixelScale));
        w[i] = reciprocal;
        s[i] = c.u * textureWidth * reciprocal;
        t[i] = c.v * textureHeight * reciprocal;
    }

    ScreenTriangle made{};
    made.red = ColorMultiplier(triangle.color.r);
    made.green = ColorMultiplier(triangle.color.g);
    made.blue = ColorMultiplier(triangle.color.b);
    made.texture = texture;
    const std::int64_t width = projection_.width;
    const std::int64_t height = projection_.height;
    int pieces = 0;
    bool degenerate = false;
    for (int i = 1; i + 1 < polygon.count; ++i) {
        const int k[3] = {0, i, i + 1};
        const std::int64_t e1x = std::int64_t(sx[k[1]]) - sx[k[0]], e1y = std::int64_t(sy[k[1]]) - sy[k[0]];
        const std::int64_t e2x = std::int64_t(sx[k[2]]) - sx[k[0]], e2y = std::int64_t(sy[k[2]]) - sy[k[0]];
        const std::int64_t area = e1x * e2y - e2x * e1y;  // > 0: clockwise on screen (y down)
        if (area <= 0) {
            degenerate = true;
            continue;
        }
        const std::int32_t minX = std::min({sx[k[0]], sx[k[1]], sx[k[2]]});
        const std::int32_t maxX = std::max({sx[k[0]], sx[k[1]], sx[k[2]]});
        const std::int32_t minY = std::min({sy[k[0]], sy[k[1]], sy[k[2]]});
        const std::int32_t maxY = std::max({sy[k[0]], sy[k[1]], sy[k[2]]});
        // Pixel n has its centre at n * 256 + 128.
        const std::int64_t columnBegin = std::max<std::int64_t>(0, FloorDiv(minX - 128 + 255, kSubpixelScale));
        const std::int64_t columnEnd = std::min<std::int64_t>(width, FloorDiv(maxX - 128, kSubpixelScale) + 1);
        const std::int64_t rowBegin = std::max<std::int64_t>(0, FloorDiv(minY - 128 + 255, kSubpixelScale));
        const std::int64_t rowEnd = std::min<std::int64_t>(height, FloorDiv(maxY - 128, kSubpixelScale) + 1);
        if (columnBegin >= columnEnd || rowBegin >= rowEnd) {
            continue;
        }
        for (int j = 0; j < 3; ++j) {
            made.x[j] = sx[k[j]];
            made.y[j] = sy[k[j]];
        }
        made.rowBegin = static_cast<std::int32_t>(rowBegin);
        made.rowEnd = static_cast<std::int32_t>(rowEnd);
        made.originX = static_cast<float>(double(sx[k[0]]) / kSubpixelScale);
        made.originY = static_cast<float>(double(sy[k[0]]) / kSubpixelScale);
        const double scale = 1.0 / kSubpixelScale;
        const double fe1x = e1x * scale, fe1y = e1y * scale, fe2x = e2x * scale, fe2y = e2y * scale;
        const double inverseArea = 1.0 / (double(area) * scale * scale);
        const double wv[3] = {w[k[0]], w[k[1]], w[k[2]]};
        made.w = PlaneThrough(wv, fe1x, fe1y, fe2x, fe2y, inverseArea);
        if (texture) {
            const double sv[3] = {s[k[0]], s[k[1]], s[k[2]]};
            const double tv[3] = {t[k[0]], t[k[1]], t[k[2]]};
            made.s = PlaneThrough(sv, fe1x, fe1y, fe2x, fe2y, inverseArea);
            made.t = PlaneThrough(tv, fe1x, fe1y, fe2x, fe2y, inverseArea);
        }
        out.push_back(made);
        ++pieces;
    }
    if (pieces > 0) {
        statistics.drawn += pieces;
    } else if (degenerate) {
        ++statistics.culled;
    } else {
        ++statistics.outside;
    }
}
