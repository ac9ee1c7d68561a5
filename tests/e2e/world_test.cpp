// The world switched on for 400 passes: the cube and every item come to rest on the terrain
// as the game's rules say, checked against ground heights this test works out itself from
// the terrain model (its own triangle lookup, not the program's ray picks).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "render/model/xfile.h"
#include "tests/support/walker_run.h"

namespace {

// The terrain as the game places it: the model scaled by 15, its origin at (0, 0, 200).
class TerrainHeights {
public:
    TerrainHeights() {
        const std::string path = std::string(WALKER_BINARY_DIR) + "/objects/haus1.x";
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const XFileData data = ParseXFile(text.str(), path);
        for (const auto& mesh : data.meshes) {
            for (const auto& face : mesh.faces) {
                for (std::size_t i = 2; i < face.size(); ++i) {
                    triangles_.push_back({Place(mesh.vertices[face[0]]), Place(mesh.vertices[face[i - 1]]),
                                          Place(mesh.vertices[face[i]])});
                }
            }
        }
    }

    // The highest terrain surface straight below (x, z), if any.
    std::optional<double> At(double x, double z) const {
        std::optional<double> best;
        for (const auto& t : triangles_) {
            const double d = (t[1].z - t[2].z) * (t[0].x - t[2].x) + (t[2].x - t[1].x) * (t[0].z - t[2].z);
            if (std::abs(d) < 1e-12) continue;
            const double a = ((t[1].z - t[2].z) * (x - t[2].x) + (t[2].x - t[1].x) * (z - t[2].z)) / d;
            const double b = ((t[2].z - t[0].z) * (x - t[2].x) + (t[0].x - t[2].x) * (z - t[2].z)) / d;
            const double c = 1.0 - a - b;
            constexpr double kEdge = -1e-9;
            if (a < kEdge || b < kEdge || c < kEdge) continue;
            const double y = a * t[0].y + b * t[1].y + c * t[2].y;
            if (!best || y > *best) best = y;
        }
        return best;
    }

private:
    struct Point {
        double x, y, z;
    };
    static Point Place(const glm::vec3& v) { return {15.0 * v.x, 15.0 * v.y, 15.0 * v.z + 200.0}; }
    std::vector<std::array<Point, 3>> triangles_;
};

TEST(World, TheCubeAndTheItemsComeToRestOnTheTerrain) {
    const auto run = RunWalker({{"--headless", "--seed", "11", "--passes", "400"}, "1 down 40\n"});
    ASSERT_EQ(run.exitStatus, 0) << run.errorOutput;
    const auto& dump = run.dump;
    ASSERT_EQ(dump["worldOn"], true);
    const TerrainHeights terrain;

    // The cube: dropped at (100, 500, 100), two units a tick, until its centre is less than 3
    // above the ground: it rests from 1 to 3 above it.
    const double cubeX = dump["cube"][0], cubeY = dump["cube"][1], cubeZ = dump["cube"][2];
    EXPECT_EQ(cubeX, 100.0);
    EXPECT_EQ(cubeZ, 100.0);
    const auto ground = terrain.At(100, 100);
    ASSERT_TRUE(ground);
    EXPECT_GE(cubeY, *ground + 1 - 1e-3);
    EXPECT_LT(cubeY, *ground + 3 + 1e-3);
    EXPECT_EQ(std::fmod(500.0 - cubeY, 2.0), 0.0) << "the cube falls in steps of 2";

    // The items: fifty, each above a spot from 0 to 999; the ground height found once and
    // rounded, half to even; each rests 1 or 2 above it.
    ASSERT_EQ(dump["items"].size(), 50u);
    int index = 0;
    for (const auto& item : dump["items"]) {
        SCOPED_TRACE("item " + std::to_string(int(item["index"])));
        EXPECT_EQ(item["index"], ++index);
        EXPECT_EQ(item["falling"], false);
        const double x = item["scenePos"][0], y = item["scenePos"][1], z = item["scenePos"][2];
        EXPECT_EQ(x, std::floor(x));
        EXPECT_EQ(z, std::floor(z));
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 999);
        const auto height = terrain.At(x, z);
        ASSERT_TRUE(height);
        const int groundY = item["groundY"];
        EXPECT_LE(std::abs(groundY - *height), 0.5 + 1e-3);
        EXPECT_TRUE(y == groundY + 1 || y == groundY + 2) << y << " above ground " << groundY;
        EXPECT_EQ(item["position"][1], y);  // the frame is where its scene place says
        const int kind = item["was"];
        EXPECT_GE(kind, 0);
        EXPECT_LE(kind, 4);
        // Only food has a food value, only kind 3 damage, only clothing warmth.
        if (kind != 2) {
            EXPECT_EQ(item["food"], 0);
        }
        if (kind != 3) {
            EXPECT_EQ(item["demage"], 0);
        }
        if (kind != 4) {
            EXPECT_EQ(item["warme"], 0);
        }
        EXPECT_LE(int(item["food"]), 99);
        EXPECT_LE(int(item["demage"]), 99);
        EXPECT_LE(int(item["warme"]), 29);
    }

    // Thirty trees stand on the terrain, the house below (10, 10), the terrain where it was put.
    ASSERT_EQ(dump["trees"].size(), 30u);
    for (const auto& tree : dump["trees"]) {
        const auto height = terrain.At(double(tree[0]), double(tree[2]));
        ASSERT_TRUE(height);
        EXPECT_NEAR(double(tree[1]), *height, 1e-3);
    }
    EXPECT_NEAR(double(dump["house"][1]), *terrain.At(10, 10), 1e-3);
    EXPECT_EQ(dump["terrain"], nlohmann::json::array({0.0, 0.0, 200.0}));
    EXPECT_EQ(dump["t"], -10);
}

TEST(World, WithTheWorldOffNothingFallsAndASeedRepeatsTheWorld) {
    const auto first = RunWalker({{"--headless", "--seed", "5", "--passes", "30"}});
    const auto second = RunWalker({{"--headless", "--seed", "5", "--passes", "30"}});
    ASSERT_EQ(first.exitStatus, 0) << first.errorOutput;
    ASSERT_EQ(second.exitStatus, 0) << second.errorOutput;
    EXPECT_EQ(first.dump["cube"], nlohmann::json::array({100.0, 500.0, 100.0}));
    EXPECT_EQ(first.dump["man"]["tors"], nlohmann::json::array({0.0, 508.0, 0.0}));
    for (const auto& item : first.dump["items"]) EXPECT_EQ(item["scenePos"][1], 500.0);
    EXPECT_EQ(first.dump["trees"], second.dump["trees"]);
    EXPECT_EQ(first.dump["items"], second.dump["items"]);
    const auto other = RunWalker({{"--headless", "--seed", "6", "--passes", "30"}});
    EXPECT_NE(first.dump["trees"], other.dump["trees"]);
}

}  // namespace
