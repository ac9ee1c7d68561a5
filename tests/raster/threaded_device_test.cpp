// The threaded device against the reference device: seeded random scenes, bit for bit, for
// several worker counts; and the thread pool they run on.

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "render/platform_error.h"
#include "render/raster/render_pipeline.h"
#include "render/raster/thread_pool.h"
#include "render/raster/threaded_rasterizer.h"
#include "render/raster/triangle_source.h"
#include "render/raster/usable_cores.h"
#include "tests/raster/scene_helpers.h"

namespace {

struct RandomScene {
    std::vector<TextureImage> textures;
    std::vector<CameraTriangle> triangles;
};

// Many triangles of all sizes in and around the view, a quarter of them crossing the front
// plane, some beyond the back plane, textured with powers of two, odd sizes or not at all;
// one in ten repeats the corners of an earlier one, and one in twenty puts them at half their
// distance from the eye: the same corners on screen, bit for bit, but nearer.
RandomScene MakeScene(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    RandomScene scene;
    for (const auto& [width, height] : {std::pair{8, 8}, std::pair{5, 3}, std::pair{64, 16}, std::pair{1, 7}}) {
        TextureImage texture{width, height, {}};
        for (int i = 0; i < width * height; ++i) texture.texels.push_back(random() & 0xFFFFFF);
        scene.textures.push_back(std::move(texture));
    }
    for (int i = 0; i < count; ++i) {
        const float kind = unit(random);
        glm::vec3 centre;
        float size;
        if (kind < 0.25f) {  // crossing the front plane
            centre = {unit(random) * 6 - 3, unit(random) * 6 - 3, unit(random) * 2};
            size = 1 + unit(random) * 8;
        } else if (kind < 0.3f) {  // huge
            centre = {unit(random) * 400 - 200, unit(random) * 400 - 200, unit(random) * 100};
            size = 500;
        } else {
            centre = {unit(random) * 40 - 20, unit(random) * 30 - 15, 2 + unit(random) * 60};
            size = 0.2f + unit(random) * unit(random) * 10;
        }
        CameraTriangle triangle{};
        for (CameraVertex& corner : triangle.corner) {
            corner.position = centre + size * glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
            corner.uv = {unit(random) * 6 - 3, unit(random) * 6 - 3};
        }
        if (!raster_test::FrontFacing(triangle.corner[0].position, triangle.corner[1].position,
                                      triangle.corner[2].position) &&
            unit(random) < 0.8f) {
            std::swap(triangle.corner[1], triangle.corner[2]);  // mostly front faces, some back faces
        }
        triangle.color = {unit(random) * 1.3f, unit(random) * 1.3f, unit(random) * 1.3f};
        const int texture = int(unit(random) * 5);
        triangle.texture = texture < 4 ? &scene.textures[std::size_t(texture)] : nullptr;
        const float repeat = unit(random);
        if (!scene.triangles.empty() && repeat < 0.15f) {
            // The same corners as an earlier triangle, in another colour: at equal depth the
            // earlier one stays, so this catches any device that changes the drawing order. At
            // half the distance the copy covers the same pixels nearer, and must show: a device
            // that passes over copies of triangles it has drawn must tell them apart by depth.
            const CameraTriangle& earlier = scene.triangles[std::size_t(unit(random) * float(scene.triangles.size()))];
            std::copy(std::begin(earlier.corner), std::end(earlier.corner), std::begin(triangle.corner));
            if (repeat < 0.05f) {
                for (CameraVertex& corner : triangle.corner) corner.position *= 0.5f;
            }
        }
        scene.triangles.push_back(triangle);
    }
    return scene;
}

struct Frame {
    ColorBuffer image;
    RenderStatistics statistics;
};

Frame RenderFrame(RenderPipeline& pipeline, const std::vector<CameraTriangle>& triangles, Dither dither) {
    // A viewport inside a larger surface, over a pattern it must not clear; back plane at 50.
    ColorBuffer image(203, 141);
    for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
    Projection projection = Projection::ForViewport(9, 6, 181, 127, 50.0f);
    const RenderStatistics statistics = pipeline.Render(triangles, projection, image, dither);
    return {std::move(image), statistics};
}

TEST(ThreadedDeviceTest, MatchesTheReferenceDeviceBitForBit) {
    RenderPipeline reference(RasterDevice::Reference);
    for (const int workers : {1, 2, 3, 7, 16}) {
        RenderPipeline threaded(RasterDevice::Threaded, workers);
        for (const unsigned seed : {1u, 2u, 3u}) {
            const RandomScene scene = MakeScene(seed, 3000);
            for (const Dither dither : {Dither::Off, Dither::On}) {
                const Frame expected = RenderFrame(reference, scene.triangles, dither);
                const Frame actual = RenderFrame(threaded, scene.triangles, dither);
                ASSERT_EQ(actual.statistics, expected.statistics) << workers << " workers, seed " << seed;
                EXPECT_GT(expected.statistics.drawn, 800);
                EXPECT_GT(expected.statistics.clipped, 500);
                std::size_t differing = 0;
                for (std::size_t i = 0; i < expected.image.Pixels().size(); ++i) {
                    differing += expected.image.Pixels()[i] != actual.image.Pixels()[i];
                }
                ASSERT_EQ(differing, 0u) << workers << " workers, seed " << seed << ", dither "
                                         << (dither == Dither::On);
            }
        }
    }
}

TEST(ThreadedDeviceTest, FramesSizedToTheirWorkMatchTheReferenceDevice) {
    // A light frame is drawn by one worker, a heavy one by all eight, in tiles and runs sized to
    // them; frames of either kind in turn on one pipeline reuse what the other left.
    RenderPipeline reference(RasterDevice::Reference);
    RenderPipeline sized(RasterDevice::Threaded, 8, ThreadedRasterizer::Share::SizedToWork);
    EXPECT_EQ(sized.LastFrameWorkers(), 0);
    const RandomScene light = MakeScene(21, 10);
    const RandomScene middle = MakeScene(22, 3000);
    const RandomScene heavy = MakeScene(23, 40000);
    struct Case {
        const RandomScene* scene;
        int fewestWorkers, mostWorkers;
    };
    for (const Case& c :
         {Case{&heavy, 8, 8}, Case{&light, 1, 1}, Case{&middle, 2, 7}, Case{&heavy, 8, 8}, Case{&light, 1, 1}}) {
        const std::size_t count = c.scene->triangles.size();
        const Frame expected = RenderFrame(reference, c.scene->triangles, Dither::On);
        const Frame actual = RenderFrame(sized, c.scene->triangles, Dither::On);
        EXPECT_EQ(actual.statistics, expected.statistics) << count << " triangles";
        EXPECT_TRUE(actual.image.Pixels() == expected.image.Pixels()) << count << " triangles";
        EXPECT_GE(sized.LastFrameWorkers(), c.fewestWorkers) << count << " triangles";
        EXPECT_LE(sized.LastFrameWorkers(), c.mostWorkers) << count << " triangles";
    }
    // Asked for a number of workers, the device draws even a light frame on all of them.
    RenderPipeline all(RasterDevice::Threaded, 8);
    RenderFrame(all, light.triangles, Dither::On);
    EXPECT_EQ(all.LastFrameWorkers(), 8);
}

TEST(ThreadedDeviceTest, RepeatedFramesAreIdentical) {
    // The pool and the per-run buffers are reused; nothing may leak from one frame into the next.
    const RandomScene first = MakeScene(11, 2000);
    const RandomScene second = MakeScene(12, 50);
    RenderPipeline threaded(RasterDevice::Threaded, 4);
    const Frame a = RenderFrame(threaded, first.triangles, Dither::On);
    RenderFrame(threaded, second.triangles, Dither::On);
    const Frame b = RenderFrame(threaded, first.triangles, Dither::On);
    EXPECT_EQ(a.image.Pixels(), b.image.Pixels());
    EXPECT_EQ(a.statistics, b.statistics);
}

TEST(ThreadedDeviceTest, TrianglesInSeveralListsDrawAsOneList) {
    // As the scene hands them over: slices of one order, of uneven sizes, some empty.
    const RandomScene scene = MakeScene(5, 3000);
    const std::span<const CameraTriangle> all(scene.triangles);
    std::vector<std::span<const CameraTriangle>> lists;
    std::mt19937 random(9);
    for (std::size_t begin = 0; begin < all.size();) {
        const std::size_t size = std::min<std::size_t>(all.size() - begin, random() % 700);
        lists.push_back(all.subspan(begin, size));
        begin += size;
    }
    RenderPipeline reference(RasterDevice::Reference);
    const Frame expected = RenderFrame(reference, scene.triangles, Dither::On);
    for (const int workers : {0, 1, 4}) {
        RenderPipeline pipeline =
            workers == 0 ? RenderPipeline(RasterDevice::Reference) : RenderPipeline(RasterDevice::Threaded, workers);
        ColorBuffer image(203, 141);
        for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
        const RenderStatistics statistics =
            pipeline.Render(TriangleBatches(lists), Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
        EXPECT_EQ(statistics, expected.statistics) << workers << " workers";
        EXPECT_EQ(image.Pixels(), expected.image.Pixels()) << workers << " workers";
    }
}

// A source over a list that leaves out every triangle whose number is 2 modulo 5, and notes
// how often each number was asked for.
class ListSource : public TriangleSource {
public:
    explicit ListSource(const std::vector<CameraTriangle>& all) : all_(all), asked_(all.size()) {}
    std::size_t Count() const override { return all_.size(); }
    std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                     std::vector<SourceNumber>& numbers) const override {
        std::size_t leftOut = 0;
        for (std::size_t i = begin; i < end; ++i) {
            ++asked_[i];
            if (i % 5 == 2) {
                ++leftOut;
                continue;
            }
            triangles.push_back(all_[i]);
            numbers.push_back({i, 1});
        }
        return leftOut;
    }
    // The triangles it hands over, in order.
    std::vector<CameraTriangle> HandedOver() const {
        std::vector<CameraTriangle> kept;
        for (std::size_t i = 0; i < all_.size(); ++i) {
            if (i % 5 != 2) kept.push_back(all_[i]);
        }
        return kept;
    }
    bool EachAskedOnce() const {
        return std::all_of(asked_.begin(), asked_.end(), [](const std::atomic<int>& n) { return n.load() == 1; });
    }
    void Reset() {
        for (auto& n : asked_) n = 0;
    }

private:
    const std::vector<CameraTriangle>& all_;
    mutable std::vector<std::atomic<int>> asked_;
};

TEST(ThreadedDeviceTest, TrianglesFromASourceDrawAsTheListOfThoseItKeeps) {
    RandomScene scene = MakeScene(21, 5000);
    ListSource source(scene.triangles);
    RenderPipeline reference(RasterDevice::Reference);
    Frame expected = RenderFrame(reference, source.HandedOver(), Dither::On);
    // What the source left out counts as culled.
    expected.statistics.trianglesIn += 1000;
    expected.statistics.culled += 1000;
    for (const int workers : {0, 1, 3, 8}) {
        RenderPipeline pipeline =
            workers == 0 ? RenderPipeline(RasterDevice::Reference) : RenderPipeline(RasterDevice::Threaded, workers);
        ColorBuffer image(203, 141);
        for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
        source.Reset();
        const RenderStatistics statistics =
            pipeline.Render(source, Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
        EXPECT_TRUE(source.EachAskedOnce()) << workers << " workers";
        EXPECT_EQ(statistics, expected.statistics) << workers << " workers";
        EXPECT_EQ(image.Pixels(), expected.image.Pixels()) << workers << " workers";
    }
    // An error names the triangle by the source's number; one the source leaves out is never
    // looked at.
    scene.triangles[3338].corner[1].position.y = std::nanf("");
    scene.triangles[1002].color.g = std::nanf("");
    for (const int workers : {0, 1, 3, 8}) {
        RenderPipeline pipeline =
            workers == 0 ? RenderPipeline(RasterDevice::Reference) : RenderPipeline(RasterDevice::Threaded, workers);
        ColorBuffer image(203, 141);
        try {
            pipeline.Render(source, Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
            ADD_FAILURE() << "no error, " << workers << " workers";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find("triangle 3338 corner 1 is not a finite point"), std::string::npos)
                << error.what() << ", " << workers << " workers";
        }
    }
}

// A source over a list made of blocks of 1,000 triangles, each beginning with kCopies - 1 copies
// of its first after it, which it leaves out, handing the first over standing for them; it says
// which it keeps, so that the device shares those out.
class CopyingSource : public TriangleSource {
public:
    static constexpr std::size_t kBlock = 1000;
    static constexpr std::size_t kCopies = 700;
    static constexpr std::size_t kKeptInBlock = kBlock - kCopies + 1;

    // Makes the copies in all.
    explicit CopyingSource(std::vector<CameraTriangle>& all) : all_(all), asked_(all.size()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (IsCopy(i)) all[i] = all[i - i % kBlock];
        }
    }
    std::size_t Count() const override { return all_.size(); }
    std::size_t Kept() const override {
        return all_.size() / kBlock * kKeptInBlock + KeptOfBlockBefore(all_.size() % kBlock);
    }
    std::size_t NumberOfKept(std::size_t kept) const override {
        const std::size_t inBlock = kept % kKeptInBlock;
        return kept / kKeptInBlock * kBlock + (inBlock == 0 ? 0 : kCopies - 1 + inBlock);
    }
    std::size_t Make(std::size_t begin, std::size_t end, std::vector<CameraTriangle>& triangles,
                     std::vector<SourceNumber>& numbers) const override {
        for (std::size_t i = begin; i < end; ++i) {
            ++asked_[i];
            if (IsCopy(i)) continue;
            triangles.push_back(all_[i]);
            const std::size_t blockEnd = std::min(all_.size(), i + kBlock);
            numbers.push_back({i, i % kBlock == 0 ? std::int64_t(std::min(kCopies, blockEnd - i)) : 1});
        }
        return 0;
    }
    bool EachAskedOnce() const {
        return std::all_of(asked_.begin(), asked_.end(), [](const std::atomic<int>& n) { return n.load() == 1; });
    }
    void Reset() {
        for (auto& n : asked_) n = 0;
    }

private:
    static bool IsCopy(std::size_t i) { return i % kBlock != 0 && i % kBlock < kCopies; }
    // The kept among the first n of a block.
    static std::size_t KeptOfBlockBefore(std::size_t n) { return n == 0 ? 0 : n <= kCopies ? 1 : n - kCopies + 1; }

    const std::vector<CameraTriangle>& all_;
    mutable std::vector<std::atomic<int>> asked_;
};

TEST(ThreadedDeviceTest, ASourceOfManyCopiesSharesOutWhatItKeepsAndDrawsAsTheWholeList) {
    // Enough kept triangles for three chunks, among three times as many copies, and a last
    // block cut short among its copies.
    RandomScene scene = MakeScene(41, int(CopyingSource::kBlock * 121 + 350));
    CopyingSource source(scene.triangles);
    ASSERT_GT(source.Kept(), 2 * ThreadedRasterizer::kChunkTriangles);
    RenderPipeline reference(RasterDevice::Reference);
    const Frame expected = RenderFrame(reference, scene.triangles, Dither::On);
    for (const int workers : {0, 1, 3, 8}) {
        RenderPipeline pipeline =
            workers == 0 ? RenderPipeline(RasterDevice::Reference) : RenderPipeline(RasterDevice::Threaded, workers);
        ColorBuffer image(203, 141);
        for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
        const RenderStatistics statistics =
            pipeline.Render(source, Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
        EXPECT_TRUE(source.EachAskedOnce()) << workers << " workers";
        EXPECT_EQ(statistics, expected.statistics) << workers << " workers";
        EXPECT_EQ(image.Pixels(), expected.image.Pixels()) << workers << " workers";
        source.Reset();
    }
}

TEST(ThreadedDeviceTest, AFrameOfSeveralChunksDrawsAsOne) {
    // Two and a half chunks: the last smaller, each drawn while the next is set up.
    const int count = int(ThreadedRasterizer::kChunkTriangles * 5 / 2 + 123);
    RandomScene scene = MakeScene(31, count);
    ListSource source(scene.triangles);
    const std::span<const CameraTriangle> all(scene.triangles);
    const std::size_t third = all.size() / 3;
    const std::vector<std::span<const CameraTriangle>> lists = {all.first(third), all.subspan(third, 5),
                                                                all.subspan(third + 5)};
    RenderPipeline reference(RasterDevice::Reference);
    Frame fromSource = RenderFrame(reference, source.HandedOver(), Dither::On);
    fromSource.statistics.trianglesIn += count / 5 + (count % 5 > 2);
    fromSource.statistics.culled += count / 5 + (count % 5 > 2);
    const Frame fromLists = RenderFrame(reference, scene.triangles, Dither::On);
    for (const int workers : {1, 3, 8}) {
        RenderPipeline threaded(RasterDevice::Threaded, workers);
        for (int frame = 0; frame < 2; ++frame) {  // the banks reused
            ColorBuffer image(203, 141);
            for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
            source.Reset();
            RenderStatistics statistics =
                threaded.Render(source, Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
            EXPECT_TRUE(source.EachAskedOnce()) << workers << " workers";
            EXPECT_EQ(statistics, fromSource.statistics) << workers << " workers";
            EXPECT_EQ(image.Pixels(), fromSource.image.Pixels()) << workers << " workers";
            for (std::size_t i = 0; i < image.Pixels().size(); ++i) image.Pixels()[i] = Rgb565(i * 2654435761u >> 16);
            statistics = threaded.Render(TriangleBatches(lists), Projection::ForViewport(9, 6, 181, 127, 50.0f), image,
                                         Dither::On);
            EXPECT_EQ(statistics, fromLists.statistics) << workers << " workers";
            EXPECT_EQ(image.Pixels(), fromLists.image.Pixels()) << workers << " workers";
        }
    }
    // An error in the last chunk names its triangle by its number in the frame.
    const std::size_t bad = all.size() - 7;
    scene.triangles[bad].corner[2].position.x = std::nanf("");
    RenderPipeline threaded(RasterDevice::Threaded, 3);
    ColorBuffer image(203, 141);
    try {
        threaded.Render(TriangleBatches(lists), Projection::ForViewport(9, 6, 181, 127, 50.0f), image, Dither::On);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("triangle " + std::to_string(bad) + " corner 2 is not a finite point"),
                  std::string::npos)
            << error.what();
    }
}

// The threaded device passes over a triangle equal in corners and depth to one drawn before it
// in the chunk, as no pixel of it could pass the depth test: set-up leaves it out when the two
// share a run, a tile passes it over otherwise. Copies that differ only a little must still be
// drawn: nearer (the same corners on screen at half the distance), or with one corner moved on
// the screen at the same depth (a triangle facing the eye, whose depth is the same at every
// corner). Each comes after its original, in another colour, right after it and again some
// hundreds of triangles later (in another run), in a frame of several chunks, and the image is
// the reference device's.
TEST(ThreadedDeviceTest, OnlyExactCopiesOfADrawnTriangleArePassedOver) {
    std::vector<CameraTriangle> triangles;
    auto facing = [](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color) {
        if (!raster_test::FrontFacing(a, b, c)) std::swap(b, c);
        return raster_test::Triangle(a, b, c, color);
    };
    const float pixel = 0.2f;  // about a pixel at depth 20 in this view
    while (triangles.size() < ThreadedRasterizer::kChunkTriangles * 2 + 500) {
        const std::size_t i = triangles.size();
        const glm::vec3 at(float(int(i % 13)) * 2.5f - 15.0f, float(int(i / 13 % 9)) * 2.5f - 10.0f, 20.0f);
        const CameraTriangle original = facing(at, at + glm::vec3(2, 0, 0), at + glm::vec3(0, 2, 0), {1, 0, 0});
        triangles.push_back(original);
        CameraTriangle copy = original;
        copy.color = {0, 1, 0};
        triangles.push_back(copy);  // hidden: passed over
        CameraTriangle nearer = copy;
        for (CameraVertex& corner : nearer.corner) corner.position *= 0.5f;
        nearer.color = {0, 0, 1};
        triangles.push_back(nearer);
        for (int corner = 0; corner < 3; ++corner) {
            for (const int axis : {0, 1}) {
                CameraTriangle moved = original;
                moved.corner[corner].position[axis] += (corner == 0 ? -3.0f : 3.0f) * pixel;
                moved.color = {1, 1, float(corner) / 3};
                triangles.push_back(moved);
            }
        }
        constexpr std::size_t kLater = 500;
        if (triangles.size() > kLater) {
            CameraTriangle late = triangles[triangles.size() - kLater];
            late.color = {0, 1, 1};
            triangles.push_back(late);
            for (CameraVertex& corner : late.corner) corner.position *= 0.75f;
            late.color = {1, 0, 1};
            triangles.push_back(late);
        }
    }
    RenderPipeline reference(RasterDevice::Reference);
    const Frame expected = RenderFrame(reference, triangles, Dither::Off);
    for (const int workers : {1, 2, 7}) {
        RenderPipeline threaded(RasterDevice::Threaded, workers);
        const Frame actual = RenderFrame(threaded, triangles, Dither::Off);
        EXPECT_EQ(actual.statistics, expected.statistics) << workers << " workers";
        EXPECT_EQ(actual.image.Pixels(), expected.image.Pixels()) << workers << " workers";
    }
}

// The threaded device passes over a triangle wholly behind what the tiles it reaches have
// drawn. A wall facing the eye comes first; then, over several chunks, small triangles about its
// depth: some a little behind it (passed over), some at its very depth (hidden by the depth
// test's strict order), some a few roundings of z nearer at a corner, which must show, and
// slivers nearly edge-on whose steep depth planes poke through it. The image is the reference
// device's.
TEST(ThreadedDeviceTest, TrianglesBehindWhatIsDrawnArePassedOverExactly) {
    std::vector<CameraTriangle> triangles;
    auto facing = [](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 color) {
        if (!raster_test::FrontFacing(a, b, c)) std::swap(b, c);
        return raster_test::Triangle(a, b, c, color);
    };
    constexpr float kWall = 10.0f;
    for (int row = -12; row < 12; ++row) {
        for (int column = -16; column < 16; ++column) {
            const glm::vec3 at(float(column), float(row), kWall);
            triangles.push_back(facing(at, at + glm::vec3(1, 0, 0), at + glm::vec3(0, 1, 0), {0.5f, 0.5f, 0.5f}));
            triangles.push_back(
                facing(at + glm::vec3(1, 0, 0), at + glm::vec3(1, 1, 0), at + glm::vec3(0, 1, 0), {0.5f, 0.5f, 0.5f}));
        }
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    while (triangles.size() < ThreadedRasterizer::kChunkTriangles * 4) {
        const glm::vec3 centre(unit(random) * 16 - 8, unit(random) * 12 - 6, kWall);
        const float size = 0.02f + unit(random) * 0.3f;
        CameraTriangle triangle{};
        const float kind = unit(random);
        for (CameraVertex& corner : triangle.corner) {
            corner.position = centre + size * glm::vec3(unit(random) - 0.5f, unit(random) - 0.5f, 0.0f);
            if (kind < 0.3f) {
                corner.position.z = kWall * 1.001f;  // behind
            } else if (kind < 0.6f) {
                corner.position.z = kWall;  // at the wall's depth
            } else if (kind < 0.9f) {       // a few roundings nearer or farther at each corner
                corner.position.z = std::nextafter(kWall, 0.0f);
                for (int step = int(unit(random) * 6); step > 0; --step) {
                    corner.position.z = std::nextafter(corner.position.z, 2 * kWall);
                }
            } else {  // nearly edge-on, through the wall
                corner.position.z = kWall + (unit(random) - 0.5f) * 20.0f * size;
            }
        }
        if (!raster_test::FrontFacing(triangle.corner[0].position, triangle.corner[1].position,
                                      triangle.corner[2].position)) {
            std::swap(triangle.corner[1], triangle.corner[2]);
        }
        triangle.color = {unit(random), unit(random), 1.0f};
        triangles.push_back(triangle);
    }
    RenderPipeline reference(RasterDevice::Reference);
    const Frame expected = RenderFrame(reference, triangles, Dither::On);
    for (const int workers : {1, 2, 5}) {
        RenderPipeline threaded(RasterDevice::Threaded, workers);
        const Frame actual = RenderFrame(threaded, triangles, Dither::On);
        EXPECT_EQ(actual.statistics, expected.statistics) << workers << " workers";
        EXPECT_EQ(actual.image.Pixels(), expected.image.Pixels()) << workers << " workers";
    }
}

TEST(UsableCores, FollowTheAffinityMask) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(UsableCoreCount(), CPU_COUNT(&original));
    int first = 0;
    while (!CPU_ISSET(first, &original)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int restricted = UsableCoreCount();
    const int workers = RenderPipeline(RasterDevice::Threaded).WorkerCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(restricted, 1);
    EXPECT_EQ(workers, 1) << "the threaded device starts one worker per usable core";
}

TEST(ThreadPoolTest, WakesWorkersThatHaveGoneToSleep) {
    // Between these jobs the workers have long stopped spinning and sleep. Each job needs two
    // threads at once: its two tasks wait for each other (a second at most, so a pool that
    // fails to wake its workers fails here rather than hangs).
    ThreadPool pool(2);
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::atomic<int> arrived{0};
        std::atomic<bool> met{true};
        pool.Run(2, [&](int) {
            arrived.fetch_add(1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            while (arrived.load() < 2) {
                if (std::chrono::steady_clock::now() > until) {
                    met = false;
                    return;
                }
                std::this_thread::yield();
            }
        });
        EXPECT_TRUE(met.load()) << "round " << round << ": no second thread came";
    }
}

TEST(ThreadPoolTest, RunsEveryTaskOnceOnSeveralThreads) {
    ThreadPool pool(4);
    EXPECT_EQ(pool.WorkerCount(), 4);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int round = 0; round < 200; ++round) {
        const int tasks = round % 37;
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(tasks));
        pool.Run(tasks, [&](int task) {
            runs[std::size_t(task)].fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (int task = 0; task < tasks; ++task) {
            ASSERT_EQ(runs[std::size_t(task)].load(), 1) << "round " << round << ", task " << task;
        }
    }
    EXPECT_GT(threads.size(), 1u);
}

TEST(ThreadPoolTest, AJobRunsOnNoMoreWorkersThanItIsGiven) {
    // Each task waits a little, so that every worker free to take part would.
    ThreadPool pool(6);
    struct Case {
        int workers, tasks, most;
    };
    for (const Case& c :
         {Case{1, 20, 1}, Case{0, 5, 1}, Case{2, 40, 2}, Case{3, 2, 2}, Case{4, 40, 4}, Case{99, 40, 6}}) {
        for (int round = 0; round < 10; ++round) {
            std::mutex mutex;
            std::set<std::thread::id> threads;
            std::atomic<int> runs{0};
            pool.Run(
                c.tasks,
                [&](int) {
                    runs.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                },
                c.workers);
            ASSERT_EQ(runs.load(), c.tasks) << c.workers << " workers";
            ASSERT_LE(int(threads.size()), c.most) << c.workers << " workers, " << c.tasks << " tasks";
            if (c.most == 1) {
                EXPECT_EQ(*threads.begin(), std::this_thread::get_id()) << "a one-worker job runs on the caller";
            }
        }
    }
}

TEST(ThreadPoolTest, RethrowsTheLowestFailingTaskAndKeepsWorking) {
    ThreadPool pool(3);
    for (int round = 0; round < 20; ++round) {
        try {
            pool.Run(40, [](int task) {
                if (task == 5 || task == 9 || task == 30) throw std::runtime_error("task " + std::to_string(task));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "task 5");
        }
        std::atomic<int> done{0};
        pool.Run(10, [&](int) { done.fetch_add(1); });
        EXPECT_EQ(done.load(), 10);
    }
}

TEST(ThreadPoolTest, RefusesAnEmptyPool) { EXPECT_THROW(ThreadPool(0), PlatformError); }

}  // namespace
