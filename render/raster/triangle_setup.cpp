#include "render/raster/triangle_setup.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "render/platform_error.h"
#include "render/raster/coarse_depth.h"
#include "render/raster/floor_divide.h"
#include "render/raster/recent_triangles.h"

static_assert(TriangleSetup::kMaxViewportSide <= INT16_MAX, "screen triangles keep their rows in 16 bits");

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
static_assert(TriangleSetup::kMaxPieces == kMaxPolygon - 2, "a fan of n corners has n - 2 triangles");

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
            BadTriangle(index, "corner " + std::to_string(i) +
                                   " is not a finite point: " + Describe(c.position.x, c.position.y, c.position.z));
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
        const bool sized =
            texture->width >= 1 && texture->height >= 1 && texture->width <= 65536 && texture->height <= 65536;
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

// The attribute plane through three values at the snapped corners; e1 and e2 are the edges
// from corner 0 to corners 1 and 2 in pixels, inverseArea 1 / cross(e1, e2).
AttributePlane PlaneThrough(const double value[3], double e1x, double e1y, double e2x, double e2y, double inverseArea) {
    const double d1 = value[1] - value[0];
    const double d2 = value[2] - value[0];
    return AttributePlane{static_cast<float>(value[0]), static_cast<float>((d1 * e2y - d2 * e1y) * inverseArea),
                          static_cast<float>((d2 * e1x - d1 * e2x) * inverseArea)};
}

// The planes a triangle is clipped against, with the projection's constants as doubles.
struct ClipPlanes {
    double front, back, focal;

    // The signed distance of p from the plane, scaled; >= 0 inside.
    double Distance(const ClipVertex& p, unsigned plane) const {
        constexpr double kGuardBand = TriangleSetup::kGuardBand;
        switch (plane) {
            case kFront: return p.z - front;
            case kBack: return back - p.z;
            case kGuardLeft: return kGuardBand * p.z + focal * p.x;
            case kGuardRight: return kGuardBand * p.z - focal * p.x;
            case kGuardTop: return kGuardBand * p.z - focal * p.y;
            default: return kGuardBand * p.z + focal * p.y;
        }
    }

    // Bit n is set when p lies outside plane n.
    unsigned Outcode(const ClipVertex& p) const {
        unsigned code = 0;
        for (unsigned plane = 0; plane < kPlaneCount; ++plane) {
            if (Distance(p, plane) < 0.0) {
                code |= 1u << plane;
            }
        }
        return code;
    }
};

// The triangle's corners as the polygon to clip. Shifting u and v by whole numbers does not
// change what repeats; it keeps s and t small and non-negative inside the triangle.
Polygon CornersOf(const CameraTriangle& triangle) {
    const TextureImage* texture = triangle.texture;
    const CameraVertex* c = triangle.corner;
    double uShift = 0.0;
    double vShift = 0.0;
    if (texture) {
        uShift = std::floor(std::min({double(c[0].uv.x), double(c[1].uv.x), double(c[2].uv.x)}));
        vShift = std::floor(std::min({double(c[0].uv.y), double(c[1].uv.y), double(c[2].uv.y)}));
    }
    Polygon polygon;
    polygon.count = 3;
    for (int i = 0; i < 3; ++i) {
        polygon.corner[i] = ClipVertex{c[i].position.x, c[i].position.y, c[i].position.z,
                                       texture ? c[i].uv.x - uShift : 0.0, texture ? c[i].uv.y - vShift : 0.0};
    }
    return polygon;
}

// Front-facing: clockwise as the camera sees it, i.e. the normal by the left-hand rule points
// back towards the camera.
bool FacesCamera(const Polygon& triangle) {
    const ClipVertex& p0 = triangle.corner[0];
    const ClipVertex& p1 = triangle.corner[1];
    const ClipVertex& p2 = triangle.corner[2];
    const double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    const double bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
    const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    return nx * p0.x + ny * p0.y + nz * p0.z < 0.0;
}

// Where the edge from the inside corner to the outside one crosses the plane; dInside and
// dOutside are their distances. Always going from inside to outside gives two triangles that
// share the edge the very same new corner.
ClipVertex Crossing(const ClipVertex& inside, const ClipVertex& outside, double dInside, double dOutside,
                    unsigned plane, const ClipPlanes& planes) {
    const double f = dInside / (dInside - dOutside);
    ClipVertex made{inside.x + f * (outside.x - inside.x), inside.y + f * (outside.y - inside.y),
                    inside.z + f * (outside.z - inside.z), inside.u + f * (outside.u - inside.u),
                    inside.v + f * (outside.v - inside.v)};
    if (plane == kFront) {
        made.z = planes.front;
    } else if (plane == kBack) {
        made.z = planes.back;
    }
    return made;
}

// The part of the polygon inside one plane.
Polygon CutByPlane(const Polygon& polygon, unsigned plane, const ClipPlanes& planes) {
    Polygon cut;
    for (int i = 0; i < polygon.count; ++i) {
        const ClipVertex& current = polygon.corner[i];
        const ClipVertex& next = polygon.corner[(i + 1) % polygon.count];
        const double dCurrent = planes.Distance(current, plane);
        const double dNext = planes.Distance(next, plane);
        if (dCurrent >= 0.0) {
            cut.corner[cut.count++] = current;
            if (dNext < 0.0) {
                cut.corner[cut.count++] = Crossing(current, next, dCurrent, dNext, plane, planes);
            }
        } else if (dNext >= 0.0) {
            cut.corner[cut.count++] = Crossing(next, current, dNext, dCurrent, plane, planes);
        }
    }
    assert(cut.count <= kMaxPolygon);
    return cut;
}

// Cuts the polygon by each plane whose bit is set in planeBits, in plane order; it may end
// with fewer than three corners.
void Clip(Polygon& polygon, unsigned planeBits, const ClipPlanes& planes) {
    for (unsigned plane = 0; plane < kPlaneCount && polygon.count > 0; ++plane) {
        if (planeBits & (1u << plane)) {
            polygon = CutByPlane(polygon, plane, planes);
        }
    }
}

// A clipped polygon projected to the viewport: corners snapped to 1/256 pixel, and the values
// that vary linearly on screen (1/z, and the texel coordinates s/z and t/z).
struct ScreenPolygon {
    std::array<std::int32_t, kMaxPolygon> x, y;
    std::array<double, kMaxPolygon> w, s, t;
    int count = 0;
};

// After clipping every corner lies between the front and back planes and inside the guard
// band, so the fixed-point values are small: edge functions of 1/256-pixel coordinates within
// 2^15 pixels stay far inside 64 bits.
// kCorners: the polygon's corners when known where it is called (an unclipped triangle's three),
// else 0.
template <int kCorners>
ScreenPolygon Snap(const Polygon& polygon, const Projection& projection, const ClipPlanes& planes,
                   const TextureImage* texture) {
    const double halfWidth = projection.width * 0.5;
    const double halfHeight = projection.height * 0.5;
    const double textureWidth = texture ? texture->width : 0.0;
    const double textureHeight = texture ? texture->height : 0.0;
    ScreenPolygon screen;
    const int count = kCorners > 0 ? kCorners : polygon.count;
    screen.count = count;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& c = polygon.corner[i];
        assert(c.z >= planes.front * 0.999 && c.z <= planes.back * 1.001);
        const double reciprocal = 1.0 / c.z;
        // Clipping keeps every point inside the guard band up to rounding; the clamp only makes
        // overflow of the edge functions impossible whatever the projection's constants.
        constexpr double kLimit = 4 * TriangleSetup::kGuardBand;
        static_assert(kLimit * kSubpixelScale <= double(1 << 24), "a float must hold every snapped corner exactly");
        const double px = std::clamp(halfWidth + planes.focal * c.x * reciprocal, -kLimit, kLimit);
        const double py = std::clamp(halfHeight - planes.focal * c.y * reciprocal, -kLimit, kLimit);
        screen.x[i] = static_cast<std::int32_t>(RoundToInteger(px * kSubpixelScale));
        screen.y[i] = static_cast<std::int32_t>(RoundToInteger(py * kSubpixelScale));
        screen.w[i] = reciprocal;
        screen.s[i] = c.u * textureWidth * reciprocal;
        screen.t[i] = c.v * textureHeight * reciprocal;
    }
    return screen;
}

// The rows [rowBegin, rowEnd) that the box of corners k of the screen polygon spans in the
// width x height viewport; false when the box holds no pixel centre of the viewport.
bool CoveredRows(const ScreenPolygon& screen, const int k[3], std::int64_t width, std::int64_t height,
                 std::int64_t& rowBegin, std::int64_t& rowEnd) {
    const std::int32_t minX = std::min({screen.x[k[0]], screen.x[k[1]], screen.x[k[2]]});
    const std::int32_t maxX = std::max({screen.x[k[0]], screen.x[k[1]], screen.x[k[2]]});
    const std::int32_t minY = std::min({screen.y[k[0]], screen.y[k[1]], screen.y[k[2]]});
    const std::int32_t maxY = std::max({screen.y[k[0]], screen.y[k[1]], screen.y[k[2]]});
    // Pixel n has its centre at n * 256 + 128.
    const std::int64_t columnBegin = std::max<std::int64_t>(0, FloorDivide(minX - 128 + 255, kSubpixelScale));
    const std::int64_t columnEnd = std::min<std::int64_t>(width, FloorDivide(maxX - 128, kSubpixelScale) + 1);
    rowBegin = std::max<std::int64_t>(0, FloorDivide(minY - 128 + 255, kSubpixelScale));
    rowEnd = std::min<std::int64_t>(height, FloorDivide(maxY - 128, kSubpixelScale) + 1);
    return columnBegin < columnEnd && rowBegin < rowEnd;
}

// What became of one triangle of a fan.
enum class Piece { kDrawn, kHidden, kDegenerate, kOffScreen };

// What a piece is tested against before it is kept: the coarse depth that may hide it and the
// triangles lately kept that it may repeat, either of them null.
struct Hiders {
    const CoarseDepth* behind;
    const RecentTriangles* recent;
};

// Fills made (whose colour and texture are set, its other fields anything) with the fan's
// triangle of corners 0, i and i + 1 when it has an area and covers a pixel centre of the
// width x height viewport; hidden when it repeats one of hiders' recent triangles or their
// coarse depth hides it in all its rows, its texture planes then left unset.
Piece MakePiece(const ScreenPolygon& screen, int i, std::int64_t width, std::int64_t height, const Hiders& hiders,
                ScreenTriangle& made) {
    const int k[3] = {0, i, i + 1};
    const std::int64_t e1x = std::int64_t(screen.x[k[1]]) - screen.x[k[0]];
    const std::int64_t e1y = std::int64_t(screen.y[k[1]]) - screen.y[k[0]];
    const std::int64_t e2x = std::int64_t(screen.x[k[2]]) - screen.x[k[0]];
    const std::int64_t e2y = std::int64_t(screen.y[k[2]]) - screen.y[k[0]];
    const std::int64_t area = e1x * e2y - e2x * e1y;  // > 0: clockwise on screen (y down)
    if (area <= 0) {
        return Piece::kDegenerate;
    }
    std::int64_t rowBegin = 0;
    std::int64_t rowEnd = 0;
    if (!CoveredRows(screen, k, width, height, rowBegin, rowEnd)) {
        return Piece::kOffScreen;
    }
    for (int j = 0; j < 3; ++j) {
        made.x[j] = screen.x[k[j]];
        made.y[j] = screen.y[k[j]];
    }
    // Rows lie within the viewport, at most kMaxViewportSide of them.
    made.rowBegin = static_cast<std::int16_t>(rowBegin);
    made.rowEnd = static_cast<std::int16_t>(rowEnd);
    const double scale = 1.0 / kSubpixelScale;
    const double fe1x = e1x * scale, fe1y = e1y * scale, fe2x = e2x * scale, fe2y = e2y * scale;
    const double inverseArea = 1.0 / (double(area) * scale * scale);
    const auto plane = [&](const std::array<double, kMaxPolygon>& value) {
        const double corner[3] = {value[k[0]], value[k[1]], value[k[2]]};
        return PlaneThrough(corner, fe1x, fe1y, fe2x, fe2y, inverseArea);
    };
    made.w = plane(screen.w);
    if (hiders.recent && hiders.recent->Holds(made)) return Piece::kHidden;
    if (hiders.behind && hiders.behind->Hides(made, made.rowBegin, made.rowEnd)) return Piece::kHidden;
    if (made.texture) {
        made.s = plane(screen.s);
        made.t = plane(screen.t);
    } else {
        made.s = made.t = AttributePlane{};
    }
    return Piece::kDrawn;
}

// Writes the fan of triangles (0, i, i + 1) of the screen polygon to out, keeping each in recent
// (when given), and counts the source triangle times over: drawn once per piece, else culled
// when a piece had no area, else outside. Returns how many were written.
template <int kCorners>
int Fan(const ScreenPolygon& screen, const CameraTriangle& triangle, const Projection& projection,
        const CoarseDepth* behind, RecentTriangles* recent, ScreenTriangle* out, RenderStatistics& statistics,
        std::int64_t times) {
    const std::uint16_t red = ColorMultiplier(triangle.color.r);
    const std::uint16_t green = ColorMultiplier(triangle.color.g);
    const std::uint16_t blue = ColorMultiplier(triangle.color.b);
    int written = 0;
    int pieces = 0;
    bool degenerate = false;
    const int count = kCorners > 0 ? kCorners : screen.count;
    for (int i = 1; i + 1 < count; ++i) {
        ScreenTriangle& made = out[written];
        made.red = red;
        made.green = green;
        made.blue = blue;
        made.texture = triangle.texture;
        switch (MakePiece(screen, i, projection.width, projection.height, Hiders{behind, recent}, made)) {
            case Piece::kDrawn:
                if (recent) recent->Keep(made);
                ++written;
                ++pieces;
                break;
            case Piece::kHidden: ++pieces; break;
            case Piece::kDegenerate: degenerate = true; break;
            case Piece::kOffScreen: break;
        }
    }
    if (pieces > 0) {
        statistics.drawn += pieces * times;
    } else if (degenerate) {
        statistics.culled += times;
    } else {
        statistics.outside += times;
    }
    return written;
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
        throw PlatformError("Render: viewport " + rectangle() + " must be 1 to " + std::to_string(kMaxViewportSide) +
                            " pixels on each side");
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
                        RenderStatistics& statistics, const CoarseDepth* behind, std::int64_t times) const {
    const std::size_t before = out.size();
    out.resize(before + kMaxPieces);
    out.resize(before + std::size_t(Add(triangle, index, out.data() + before, statistics, behind, times)));
}

int TriangleSetup::Add(const CameraTriangle& triangle, std::size_t index, ScreenTriangle* out,
                       RenderStatistics& statistics, const CoarseDepth* behind, std::int64_t times,
                       RecentTriangles* recent) const {
    CheckTriangle(triangle, index);
    statistics.trianglesIn += times;

    Polygon polygon = CornersOf(triangle);
    if (!FacesCamera(polygon)) {
        statistics.culled += times;
        return 0;
    }

    const ClipPlanes planes{projection_.front, projection_.back, projection_.focal};
    unsigned outsideAll = (1u << kPlaneCount) - 1;
    unsigned outsideAny = 0;
    for (int i = 0; i < 3; ++i) {
        const unsigned code = planes.Outcode(polygon.corner[i]);
        outsideAll &= code;
        outsideAny |= code;
    }
    if (outsideAll != 0) {
        statistics.outside += times;
        return 0;
    }
    if (outsideAny == 0) {
        // The usual case, the triangle as it came: three corners, one piece.
        return Fan<3>(Snap<3>(polygon, projection_, planes, triangle.texture), triangle, projection_, behind, recent,
                      out, statistics, times);
    }
    statistics.clipped += times;
    Clip(polygon, outsideAny, planes);
    if (polygon.count < 3) {
        statistics.outside += times;
        return 0;
    }
    return Fan<0>(Snap<0>(polygon, projection_, planes, triangle.texture), triangle, projection_, behind, recent, out,
                  statistics, times);
}
