// Ray picks: what they search, in which coordinates they answer, in which order, and that the
// accelerated search finds exactly what a plain search of every triangle finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "render/scene/child_index.h"
#include "render/scene/frame.h"
#include "render/scene/pick_array.h"
#include "render/scene/root.h"
#include "render/scene/triangle_bvh.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_meshes.h"

namespace {

std::vector<std::string> PathNames(const PickArray& picks, int i) {
    PickDesc desc;
    const auto path = picks.GetPickFrame(i, desc);
    std::vector<std::string> names;
    for (int j = 0; j < path->GetSize(); ++j) names.push_back(path->GetElement(j)->GetName());
    return names;
}

class PickTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene->SetName("Scene");
        world = root.CreateFrame(scene);
        world->SetName("World");
        world->AddScale(Combine::Replace, 15, 15, 15);
        world->SetPosition(scene, 0, 37.5f, 200);
        world->AddVisual(FloorMesh(root, 10));
        cube = root.CreateFrame(scene);
        cube->SetPosition(scene, 0, 100, 200);
        cube->AddVisual(CubeMesh(root, 2));
    }
    Root root;
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr world;
    FramePtr cube;
};

TEST_F(PickTest, NearestPrimitivePerVisualSortedNearestFirstWithPaths) {
    const auto picks = scene->RayPick(scene, Ray{{0, -1, 0}, {0, 500, 200}}, kPickNearestPrimitive);
    ASSERT_EQ(picks->GetSize(), 2);
    PickDesc desc;
    picks->GetPickFrame(0, desc);
    ExpectNear(desc.position, {0, 102, 200});  // the cube's top face, not its bottom
    picks->GetPickFrame(1, desc);
    ExpectNear(desc.position, {0, 37.5f, 200});
    EXPECT_EQ(desc.position.y, 37.5f);  // a level face reports its own height exactly, under the scale too
    ExpectNear(desc.normal, {0, 1, 0});
    EXPECT_EQ(PathNames(*picks, 0), (std::vector<std::string>{"Scene", ""}));
    EXPECT_EQ(PathNames(*picks, 1), (std::vector<std::string>{"Scene", "World"}));
}

TEST_F(PickTest, WithoutFlagsEveryFaceHitIsReportedOnce) {
    // Straight through the middle of each quad, on the edge between its two triangles.
    const auto picks = scene->RayPick(scene, Ray{{0, -1, 0}, {0, 500, 200}}, 0);
    ASSERT_EQ(picks->GetSize(), 3);
    PickDesc desc;
    picks->GetPickFrame(1, desc);
    ExpectNear(desc.position, {0, 98, 200});
}

TEST_F(PickTest, OnlyTheSearchedFrameAndThoseBelowItAreSearched) {
    EXPECT_EQ(cube->RayPick(cube, Ray{{0, -1, 0}, {0, 400, 0}}, kPickNearestPrimitive)->GetSize(), 1);
    EXPECT_EQ(world->RayPick(world, Ray{{0, -1, 0}, {0, 4, 0}}, kPickNearestPrimitive)->GetSize(), 1);
    // A ray from between the floor and the cube, upwards: the cube is not below the floor frame.
    EXPECT_EQ(world->RayPick(scene, Ray{{0, 1, 0}, {0, 50, 200}}, kPickNearestPrimitive)->GetSize(), 0);
    EXPECT_EQ(scene->RayPick(scene, Ray{{0, 1, 0}, {0, 50, 200}}, kPickNearestPrimitive)->GetSize(), 1);
}

TEST_F(PickTest, RayAndHitPositionsAreInTheReferenceCoordinates) {
    // The floor seen from its own (scaled) coordinates: 37.5 below the cube frame is y 0 there.
    const auto picks = world->RayPick(world, Ray{{0, -1, 0}, {1, 3, 0}}, kPickNearestPrimitive);
    ASSERT_EQ(picks->GetSize(), 1);
    PickDesc desc;
    picks->GetPickFrame(0, desc);
    ExpectNear(desc.position, {1, 0, 0});
    // The same ray given in a turned and moved frame's coordinates.
    auto turned = root.CreateFrame(scene);
    turned->SetPosition(scene, 0, 50, 200);
    turned->SetOrientation(scene, 0, -1, 0, 0, 0, 1);  // its z axis points down
    const auto fromTurned = scene->RayPick(turned, Ray{{0, 0, 1}, {0, 0, 0}}, kPickNearestPrimitive);
    ASSERT_EQ(fromTurned->GetSize(), 1);
    fromTurned->GetPickFrame(0, desc);
    ExpectNear(desc.position, {0, 0, 12.5f});
}

TEST_F(PickTest, BoundingBoxPicksReportEntryOrExitFromInside) {
    auto picks = cube->RayPick(cube, Ray{{0, 2, 0}, {0, -10, 0}}, kPickBoundingBoxes);
    ASSERT_EQ(picks->GetSize(), 1);
    PickDesc desc;
    picks->GetPickFrame(0, desc);
    ExpectNear(desc.position, {0, -2, 0});
    EXPECT_EQ(desc.faceIndex, -1);
    // From the box's centre the ray leaves through the top.
    picks = cube->RayPick(cube, Ray{{0, 2, 0}, {0, 0, 0}}, kPickBoundingBoxes);
    ASSERT_EQ(picks->GetSize(), 1);
    picks->GetPickFrame(0, desc);
    ExpectNear(desc.position, {0, 2, 0});
    // A flat visual (no thickness in y) is still met by its box.
    auto flat = root.CreateFrame(scene);
    flat->AddVisual(FloorMesh(root, 1));
    picks = flat->RayPick(flat, Ray{{0, 2, 0}, {0.5f, 0, 0}}, kPickBoundingBoxes);
    ASSERT_EQ(picks->GetSize(), 1);
}

TEST_F(PickTest, ARayThatMeetsNothingAndAZeroDirectionGiveNoHits) {
    EXPECT_EQ(scene->RayPick(scene, Ray{{0, 1, 0}, {0, 500, 200}}, kPickNearestPrimitive)->GetSize(), 0);
    EXPECT_EQ(scene->RayPick(scene, Ray{{0, 0, 0}, {0, 500, 200}}, kPickNearestPrimitive)->GetSize(), 0);
}

TEST_F(PickTest, BoundsFollowFramesThatMoveAndVisualsThatChange) {
    const Ray down{{0, -1, 0}, {300, 500, 300}};
    EXPECT_EQ(scene->RayPick(scene, down, kPickNearestPrimitive)->GetSize(), 0);
    cube->SetPosition(scene, 300, 100, 300);
    EXPECT_EQ(scene->RayPick(scene, down, kPickNearestPrimitive)->GetSize(), 1);
    // Moving the parent of a child moves the child's bounds too.
    auto holder = root.CreateFrame(scene);
    holder->AddChild(cube);
    holder->SetPosition(scene, 50, 0, 0);
    EXPECT_EQ(scene->RayPick(scene, down, kPickNearestPrimitive)->GetSize(), 0);
    holder->SetPosition(scene, 0, 0, 0);
    EXPECT_EQ(scene->RayPick(scene, down, kPickNearestPrimitive)->GetSize(), 1);
    // A visual that loses its faces is not hit any more.
    const auto mesh = cube->Visuals().front();
    while (mesh->GetFaceCount() > 0) mesh->DeleteFace(mesh->GetFace(0));
    EXPECT_EQ(scene->RayPick(scene, down, kPickNearestPrimitive)->GetSize(), 0);
}

// Brute force: every triangle of the list against the ray.
float NearestByBruteForce(const std::vector<MeshTriangle>& triangles, const glm::vec3& origin, const glm::vec3& dir) {
    float best = std::numeric_limits<float>::max();
    for (const auto& tri : triangles) {
        float t, b1, b2;
        if (IntersectTriangle(origin, dir, tri.corner[0], tri.corner[1], tri.corner[2], t, b1, b2))
            best = std::min(best, t);
    }
    return best;
}

TEST(PickAcceleration, HierarchyFindsWhatBruteForceFindsOnSeededMeshes) {
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    std::uniform_real_distribution<float> small(-3.0f, 3.0f);
    for (int scene = 0; scene < 5; ++scene) {
        std::vector<MeshTriangle> triangles(500);
        for (auto& tri : triangles) {
            const glm::vec3 centre(place(random), place(random), place(random));
            for (auto& corner : tri.corner) corner = centre + glm::vec3(small(random), small(random), small(random));
        }
        TriangleBvh bvh;
        bvh.Build(triangles);
        ASSERT_FALSE(bvh.Empty());
        for (int ray = 0; ray < 400; ++ray) {
            const glm::vec3 origin(place(random), place(random), place(random));
            const glm::vec3 dir(small(random), small(random), small(random));
            float best = std::numeric_limits<float>::max();
            bvh.Traverse(origin, dir, best, [&](std::uint32_t i, float tMax) {
                float t, b1, b2;
                const auto& tri = triangles[i];
                if (IntersectTriangle(origin, dir, tri.corner[0], tri.corner[1], tri.corner[2], t, b1, b2) &&
                    t < tMax) {
                    best = t;
                    return t;
                }
                return tMax;
            });
            EXPECT_EQ(best, NearestByBruteForce(triangles, origin, dir)) << "scene " << scene << " ray " << ray;
        }
    }
}

}  // namespace

namespace {

// The hits of a whole-scene pick against the hits of picking each child of the scene alone
// (which never uses the scene's child index), as sorted (distance, frame) pairs.
std::vector<std::pair<float, const Frame*>> Hits(const PickArray& picks) {
    std::vector<std::pair<float, const Frame*>> hits;
    for (const auto& hit : picks.Hits()) hits.emplace_back(hit.t, picks.Path(hit).back().get());
    std::sort(hits.begin(), hits.end());
    return hits;
}

// The hits of picking each child of scene on its own, sorted as Hits sorts them.
std::vector<std::pair<float, const Frame*>> EachChildAlone(const FramePtr& scene, const Ray& ray, int flags) {
    std::vector<std::pair<float, const Frame*>> expected;
    for (const auto& child : scene->Children()) {
        const auto alone = Hits(*child->RayPick(scene, ray, flags));
        expected.insert(expected.end(), alone.begin(), alone.end());
    }
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST(PickAcceleration, ManyMovingChildrenArePickedAsIfEachWereSearched) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-300.0f, 300.0f);
    std::vector<FramePtr> bodies;
    for (int i = 0; i < 300; ++i) {
        auto body = root.CreateFrame(scene);
        body->SetPosition(scene, place(random), place(random) * 0.1f, place(random));
        body->AddVisual(CubeMesh(root, 3));
        auto arm = root.CreateFrame(body);  // moving a child moves its parent's box
        arm->SetPosition(body, 0, 5, 0);
        arm->AddVisual(CubeMesh(root, 1));
        // A turned hand below the arm: its box in the scene comes through two transforms.
        auto hand = root.CreateFrame(arm);
        hand->SetPosition(arm, 4, 0, 0);
        hand->SetOrientation(arm, place(random), place(random), place(random), 0, 1, 0);
        hand->AddVisual(CubeMesh(root, 1));
        bodies.push_back(body);
    }
    auto ground = root.CreateFrame(scene);
    ground->AddVisual(FloorMesh(root, 400));  // one large box, seen by every ray
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 40; ++i) {  // move some bodies, some arms, between picks
            auto& body = bodies[std::size_t(random() % bodies.size())];
            body->SetPosition(body, place(random) * 0.05f, 0, place(random) * 0.05f);
            body->Children().front()->SetPosition(body, place(random) * 0.02f, 5, 0);
            body->SetOrientation(scene, place(random), 0.0f, place(random), 0, 1, 0);
        }
        if (round == 10) scene->DeleteChild(bodies[0]);  // a child leaves
        for (int ray = 0; ray < 45; ++ray) {
            const bool down = ray % 3 == 0;
            // Every third ray starts beside a body, inside its box but between its parts.
            const bool beside = ray % 3 == 2;
            const Vector at = bodies[std::size_t(random() % bodies.size())]->GetPosition(scene);
            const glm::vec3 start =
                beside ? glm::vec3(at.x + 2.5f, at.y + 4.0f, at.z + 2.5f) : glm::vec3(place(random), 20, place(random));
            const Ray pick{down ? glm::vec3(0, -1, 0) : glm::vec3(place(random), place(random) * 0.01f, place(random)),
                           start};
            for (const int flags : {kPickNearestPrimitive, kPickBoundingBoxes}) {
                ASSERT_EQ(Hits(*scene->RayPick(scene, pick, flags)), EachChildAlone(scene, pick, flags))
                    << "round " << round << " ray " << ray;
            }
        }
    }
}

// Children far wider or farther than the grid of a frame with many children can number its
// cells (a model scaled by 1e10, one placed at 1e12, rays from 1e30): the pick still finds what
// searching each child alone finds, with no overflowing cell number on the way.
TEST(PickAcceleration, HugeAndFarChildrenArePickedAsIfEachWereSearched) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    for (int i = 0; i < 30; ++i) {
        auto cube = root.CreateFrame(scene);
        cube->SetPosition(scene, float(i % 6) * 40.0f - 100.0f, 0, float(i / 6) * 40.0f - 100.0f);
        cube->AddVisual(CubeMesh(root, 3));
    }
    auto huge = root.CreateFrame(scene);
    huge->AddVisual(CubeMesh(root, 2));
    huge->AddScale(Combine::Replace, 1e10f, 1e10f, 1e10f);
    huge->SetPosition(scene, 10, -3e10f, 10);
    auto far = root.CreateFrame(scene);
    far->AddVisual(CubeMesh(root, 2));
    far->SetPosition(scene, 1e12f, 0, -1e12f);
    const Ray rays[] = {
        {{0, -1, 0}, {-100, 20, -100}},       {{1, 0, 0.5f}, {-300, 0, -100}}, {{-1, 0, 1}, {1e12f, 0, -1e12f - 5}},
        {{1, 0, -1}, {-1e30f, 0, 1e30f}},     {{0, 0, 1}, {0, 0, -1e38f}},     {{1e-30f, -1, 1e-30f}, {-60, 50, -60}},
        {{1e30f, 0, 1e30f}, {-200, 0, -200}},
    };
    for (const Ray& ray : rays) {
        for (const int flags : {kPickNearestPrimitive, kPickBoundingBoxes}) {
            EXPECT_EQ(Hits(*scene->RayPick(scene, ray, flags)), EachChildAlone(scene, ray, flags))
                << "ray from " << ray.pos.x << ", " << ray.pos.y << ", " << ray.pos.z << " flags " << flags;
        }
    }
}

}  // namespace

namespace {

// A ground under scene, named "World" as the game's is: a floor of side 2 * half.
FramePtr NamedGround(Root& root, const FramePtr& scene, float half) {
    auto ground = root.CreateFrame(scene);
    ground->SetName("World");
    ground->AddVisual(FloorMesh(root, half));
    return ground;
}

}  // namespace

namespace {

// What a search of every hit, nearest first, for the first with the name on its path finds.
const PickHit* FirstNamed(const PickArray& picks, const std::string& name) {
    for (const auto& hit : picks.Hits()) {
        for (const auto& frame : picks.Path(hit)) {
            if (frame->GetName() == name) return &hit;
        }
    }
    return nullptr;
}

// Whether the full pick holds a hit nearer than limit that a pick of frame alone would take:
// one whose path runs through frame and holds name at frame or below it.
bool HitInBefore(const PickArray& all, const Frame& frame, const std::string& name, float limit) {
    for (const auto& hit : all.Hits()) {
        if (!(hit.t < limit)) continue;
        const auto path = all.Path(hit);
        const auto at = std::find_if(path.begin(), path.end(), [&](const FramePtr& f) { return f.get() == &frame; });
        if (std::any_of(at, path.end(), [&](const FramePtr& f) { return f->GetName() == name; })) return true;
    }
    return false;
}

// Every named pick of ray against scene agrees with a search of the full pick's hits, and so
// does the question whether there is a named hit nearer than a limit: below, at and just
// beyond the nearest hit's t, and with no limit; so does a named pick given those limits. The frame of the name that
// answers it answers again on its own, and so do the frames in the scene asked alone, however deep they lie.
void ExpectNamedPicksAsFullPick(const FramePtr& scene, const Ray& pick, const std::string& context,
                                const std::vector<FramePtr>& alone = {}) {
    const std::string names[] = {"World", "Tors", "Other", "Scene", "", "world", "nothing", "Name70"};
    for (const int flags : {kPickNearestPrimitive, 0, kPickBoundingBoxes}) {
        const auto all = scene->RayPick(scene, pick, flags);
        for (const auto& name : names) {
            const auto named = scene->RayPickNamed(scene, pick, flags, name);
            const PickHit* expected = FirstNamed(*all, name);
            ASSERT_EQ(named->GetSize(), expected ? 1 : 0) << "'" << name << "' " << context << " flags " << flags;
            const float nearest = expected ? expected->t : std::numeric_limits<float>::infinity();
            for (const float limit : {nearest * 0.5f, nearest, std::nextafter(nearest, INFINITY), 1e30f}) {
                if (!std::isfinite(limit)) continue;
                const std::string where =
                    "'" + name + "' " + context + " flags " + std::to_string(flags) + " limit " + std::to_string(limit);
                const auto within = scene->RayPickNamed(scene, pick, flags, name, limit);
                ASSERT_EQ(within->GetSize(), nearest < limit ? 1 : 0) << where << " named pick with the limit";
                if (nearest < limit) {
                    EXPECT_EQ(within->Hits().front().t, expected->t) << where;
                    EXPECT_EQ(within->Hits().front().desc.position, expected->desc.position) << where;
                }
                FramePtr answering;
                EXPECT_EQ(scene->RayPickNamedBefore(scene, pick, flags, name, limit, &answering), nearest < limit)
                    << where;
                if (nearest < limit) {
                    ASSERT_TRUE(answering) << where;
                    EXPECT_EQ(answering->GetName(), name) << where;
                    EXPECT_TRUE(HitInBefore(*all, *answering, name, limit)) << where;
                    EXPECT_TRUE(answering->RayPickNamedBefore(scene, pick, flags, name, limit)) << where;
                } else {
                    EXPECT_FALSE(answering) << where;
                }
                for (const auto& frame : alone) {
                    if (!frame->GetParent()) continue;  // off the scene
                    EXPECT_EQ(frame->RayPickNamedBefore(scene, pick, flags, name, limit),
                              HitInBefore(*all, *frame, name, limit))
                        << where << " asked of one frame alone";
                }
            }
            if (!expected) continue;
            const PickHit& hit = named->Hits().front();
            EXPECT_EQ(hit.t, expected->t);
            EXPECT_EQ(hit.desc.position, expected->desc.position);
            EXPECT_EQ(named->Path(hit).back(), all->Path(*expected).back()) << "'" << name << "' " << context;
        }
    }
}

// A crowd as the game makes one: bodies of a named torso with unnamed limbs, many piled on one
// spot (a quarter of them alike), the rest scattered, over a named ground. Between rounds of rays bodies walk, frames
// are renamed (to names searched for, to the empty name, to names beyond the 64 that have a bit of their own) and
// limbs, torsos and items move from parent to parent.
TEST(PickAcceleration, ANamedPickFindsWhatASearchOfAllHitsFinds) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    scene->SetName("Scene");
    std::mt19937 random(99);
    std::uniform_real_distribution<float> place(-200.0f, 200.0f);
    auto ground = NamedGround(root, scene, 300);
    std::vector<FramePtr> torsos;
    std::vector<FramePtr> limbs;
    for (int i = 0; i < 160; ++i) {
        auto torso = root.CreateFrame(scene);
        torso->SetName(i % 3 == 0 ? "Other" : "Tors");
        // Half of them on one spot, as spawned bodies land, and of those half at one height:
        // copies of each other until their limbs move or are renamed.
        const bool piled = i % 2 == 0;
        const bool alike = i % 4 == 0;
        const float height = 10 + place(random) * 0.05f;
        torso->SetPosition(scene, piled ? 0.0f : place(random), alike ? 10.0f : height, piled ? 0.0f : place(random));
        torso->AddVisual(CubeMesh(root, 3));
        torsos.push_back(torso);
        for (int part = 0; part < 4; ++part) {
            auto limb = root.CreateFrame(torso);
            limb->SetPosition(torso, float(part) * 2 - 3, -4, 0);
            limb->AddVisual(CubeMesh(root, 1));
            limbs.push_back(limb);
        }
    }
    auto pick = [&] {
        // Straight down through the pile or anywhere, and level through it (the way-ahead probe).
        switch (random() % 3) {
            case 0: return Ray{{0, -1, 0}, {place(random) * 0.02f, 40, place(random) * 0.02f}};
            case 1: return Ray{{0, -1, 0}, {place(random), 12, place(random)}};
            default:
                return Ray{{place(random), place(random) * 0.02f, place(random)}, {place(random), 12, place(random)}};
        }
    };
    auto any = [&random](const std::vector<FramePtr>& frames) { return frames[random() % frames.size()]; };
    auto below = [](const FramePtr& frame, const FramePtr& top) {
        for (auto f = frame; f; f = f->GetParent()) {
            if (f == top) return true;
        }
        return false;
    };
    const std::string renames[] = {"World", "Tors", "Other", "", "world", "Name70"};
    for (int round = 0; round < 30; ++round) {
        for (int ray = 0; ray < 20; ++ray) {
            // Torsos and limbs asked alone: some of them carried by another torso, so deep in the scene.
            const std::vector<FramePtr> alone{any(torsos), any(torsos), any(limbs)};
            ExpectNamedPicksAsFullPick(scene, pick(), "round " + std::to_string(round) + " ray " + std::to_string(ray),
                                       alone);
            if (HasFatalFailure()) return;
        }
        if (round == 10) {
            // More names than bits: from now on names share bits with earlier ones.
            for (int i = 0; i < 70; ++i) root.CreateFrame(nullptr)->SetName("Spare" + std::to_string(i));
        }
        for (int change = 0; change < 12; ++change) {
            switch (random() % 5) {
                case 0: any(torsos)->SetPosition(nullptr, place(random) * 0.1f, 10, place(random) * 0.1f); break;
                case 1: any(limbs)->SetName(renames[random() % std::size(renames)]); break;
                case 2: any(torsos)->SetName(renames[random() % std::size(renames)]); break;
                case 3: any(torsos)->AddChild(any(limbs)); break;  // a limb changes bodies
                default: {                                         // a body carried by another, or set down again
                    const auto torso = any(torsos);
                    const auto carrier = any(torsos);
                    if (torso->GetParent() == scene && !below(carrier, torso))
                        carrier->AddChild(torso);
                    else
                        scene->AddChild(torso);
                    break;
                }
            }
        }
        if (round == 15) {
            scene->DeleteChild(torsos.front());  // a body leaves the scene, and comes back
            scene->AddChild(torsos.front());
            ground->SetName("Ground");
            ExpectNamedPicksAsFullPick(scene, Ray{{0, -1, 0}, {1, 40, 1}}, "the ground renamed");
            ground->SetName("World");
        }
    }
}

}  // namespace

namespace {

// A search for any hit through a crowd follows bodies that step, turn and move their limbs,
// and limbs that are renamed, between rays, with no body coming or going: the crowd's parts are
// looked up in a tree that is refitted, not built again, as they move (a crowd large enough
// for the tree).
TEST(PickAcceleration, ASearchForAnyHitFollowsACrowdThatMoves) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-100.0f, 100.0f);
    auto ground = NamedGround(root, scene, 300);
    std::vector<FramePtr> torsos;
    std::vector<FramePtr> limbs;
    for (std::size_t i = 0; i < ChildIndex::kTreeChildren + 40; ++i) {
        auto torso = root.CreateFrame(scene);
        torso->SetName("Tors");
        // Half of them piled round one spot, and a quarter on the spot itself: copies of each
        // other until they move.
        const bool piled = i % 2 == 0;
        const bool alike = i % 4 == 0;
        const float x = piled ? place(random) * 0.03f : place(random);
        const float z = piled ? place(random) * 0.03f : place(random);
        torso->SetPosition(scene, alike ? 0.0f : x, 10, alike ? 0.0f : z);
        torso->AddVisual(CubeMesh(root, 2));
        torsos.push_back(torso);
        for (int part = 0; part < 3; ++part) {
            auto limb = root.CreateFrame(torso);
            limb->SetPosition(torso, float(part) * 3 - 3, 4, 0);
            limb->AddVisual(CubeMesh(root, 1));
            limbs.push_back(limb);
        }
    }
    auto any = [&random](const std::vector<FramePtr>& frames) { return frames[random() % frames.size()]; };
    for (int round = 0; round < 60; ++round) {
        for (int change = 0; change < 6; ++change) {
            switch (random() % 4) {
                case 0: any(torsos)->SetPosition(any(torsos), place(random) * 0.05f, 0, place(random) * 0.05f); break;
                case 1: any(torsos)->SetOrientation(scene, place(random), 0, place(random), 0, 1, 0); break;
                case 2: any(limbs)->SetPosition(nullptr, place(random) * 0.1f, 14, place(random) * 0.1f); break;
                default: any(limbs)->SetName(random() % 2 == 0 ? "" : "Other"); break;
            }
        }
        for (int ray = 0; ray < 10; ++ray) {
            // Level through the pile, at the height of the limbs or the torsos, or down into it.
            const glm::vec3 from(place(random) * 0.1f, ray % 2 == 0 ? 14.0f : 10.0f, place(random) * 0.1f);
            const Ray pick = ray % 3 == 0 ? Ray{{0, -1, 0}, from + glm::vec3(0, 20, 0)}
                                          : Ray{{place(random), 0, place(random)}, from};
            ExpectNamedPicksAsFullPick(scene, pick, "round " + std::to_string(round) + " ray " + std::to_string(ray));
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace

namespace {

// Past the slots a frame's own note can hold, the index looks its children up: the last of
// 65,540 children, moved, is found where it went and no longer where it was.
TEST(PickAcceleration, ChildrenBeyondTheSlotsAFrameNotesAreFollowedAsTheyMove) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    const auto cube = CubeMesh(root, 0.25f);
    std::vector<FramePtr> children;
    for (int i = 0; i < 65540; ++i) {
        children.push_back(root.CreateFrame(scene));
        children.back()->SetPosition(scene, float(i % 256), 0, float(i / 256));
        children.back()->AddVisual(cube);
    }
    const auto down = [&](float x, float z) { return Ray{{0, -1, 0}, {x, 10, z}}; };
    for (const std::size_t moved : {children.size() - 1, std::size_t(65535), std::size_t(7)}) {
        const FramePtr& child = children[moved];
        const Vector was = child->GetPosition(nullptr);
        ASSERT_EQ(scene->RayPick(scene, down(was.x, was.z), kPickNearestPrimitive)->GetSize(), 1) << moved;
        child->SetPosition(scene, -50, 0, -50);  // off the grid of the others
        EXPECT_EQ(scene->RayPick(scene, down(was.x, was.z), kPickNearestPrimitive)->GetSize(), 0) << moved;
        const auto there = scene->RayPick(scene, down(-50, -50), kPickNearestPrimitive);
        ASSERT_EQ(there->GetSize(), 1) << moved;
        EXPECT_EQ(there->Path(there->Hits().front()).back(), child) << moved;
        child->SetPosition(scene, was.x, was.y, was.z);
    }
}

// A pile of bodies alike, one of which changes in a way its box does not show (a limb moved
// forward within it): a search that passes over copies must see that the body is one no more.
// With few bodies for the grid alone and with enough for the tree.
TEST(PickAcceleration, ABodyThatIsNoLongerACopyIsSearchedAgain) {
    for (const std::size_t count : {std::size_t(100), ChildIndex::kTreeChildren + 10}) {
        Root root;
        auto scene = root.CreateFrame(nullptr);
        std::vector<FramePtr> forward;  // by body, the limb that moves
        for (std::size_t i = 0; i < count; ++i) {
            auto torso = root.CreateFrame(scene);
            torso->SetName("Tors");
            torso->SetPosition(scene, 0, 10, 0);
            torso->AddVisual(CubeMesh(root, 2));
            for (int part = 0; part < 3; ++part) {
                auto limb = root.CreateFrame(torso);
                limb->SetPosition(torso, float(part) * 3 - 3, 4, 0);
                limb->AddVisual(CubeMesh(root, 1));
                if (part == 2) forward.push_back(limb);
            }
        }
        const Ray level{{0, 0, -1}, {3, 14, 50}};  // at the moving limbs, along -z
        const std::string context = std::to_string(count) + " bodies";
        for (const std::size_t moved : {count - 1, count / 2, std::size_t(0)}) {
            const auto before = scene->RayPickNamed(scene, level, kPickNearestPrimitive, "Tors");
            ASSERT_EQ(before->GetSize(), 1) << context;
            const float was = before->Hits().front().t;
            // Half a unit nearer the ray, and still within the body's box.
            forward[moved]->SetPosition(forward[moved]->GetParent(), 3, 4, 0.5f);
            const auto after = scene->RayPickNamed(scene, level, kPickNearestPrimitive, "Tors");
            ASSERT_EQ(after->GetSize(), 1) << context;
            EXPECT_FLOAT_EQ(after->Hits().front().t, was - 0.5f) << context << ", body " << moved << " moved";
            const auto path = after->Path(after->Hits().front());  // the scene, the torso, the limb
            ASSERT_EQ(path.size(), 3u) << context;
            EXPECT_EQ(path[1], forward[moved]->GetParent()) << context;
            FramePtr answering;
            EXPECT_TRUE(scene->RayPickNamedBefore(scene, level, kPickNearestPrimitive, "Tors", was - 0.25f, &answering))
                << context << ", body " << moved << " moved";
            EXPECT_EQ(answering, forward[moved]->GetParent()) << context;
            forward[moved]->SetPosition(forward[moved]->GetParent(), 3, 4, 0);  // alike again
        }
    }
}

// A crowd large enough for the tree, which grows and thins as the game's does: bodies built at
// the end of the scene's list (their limbs made in the scene, then handed to the torso), bodies
// leaving from near the end and from the front, carried by others and set down again. Between
// the changes, every named pick and every search for a hit before a limit through the scene
// answers as the scene's children asked one by one do: the index takes in each body that came,
// offers it before the tree is built again, and forgets each one that went.
TEST(PickAcceleration, ACrowdThatGrowsAndThinsIsPickedAsItsBodiesAskedOneByOne) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-1.0f, 1.0f);
    const auto torsoMesh = CubeMesh(root, 2);
    const auto limbMesh = CubeMesh(root, 1);
    std::vector<FramePtr> bodies;
    // Bodies come in a column of their own beside the pile, falling: a ray there meets only them.
    auto spawn = [&](float height) {
        auto torso = root.CreateFrame(scene);
        torso->SetName("Tors");
        torso->SetPosition(scene, 40, height, 40);
        torso->AddVisual(torsoMesh);
        for (int part = 0; part < 3; ++part) {
            auto limb = root.CreateFrame(scene);
            limb->SetPosition(torso, float(part) * 3 - 3, -4, 0);
            limb->AddVisual(limbMesh);
            torso->AddChild(limb);
        }
        bodies.push_back(torso);
    };
    for (std::size_t i = 0; i < ChildIndex::kTreeChildren + 20; ++i) {
        spawn(10);
        // The pile: a quarter on one spot, copies of each other, the rest round it.
        const bool alike = i % 4 == 0;
        bodies.back()->SetPosition(scene, alike ? 0 : place(random) * 30, 10, alike ? 0 : place(random) * 30);
    }
    auto onScene = [&] {
        std::vector<FramePtr> children(scene->Children().begin(), scene->Children().end());
        return children;
    };
    // The nearest hit of a torso, from every child of the scene asked alone.
    auto nearestAlone = [&](const Ray& ray) {
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& child : onScene()) {
            const auto named = child->RayPickNamed(scene, ray, kPickNearestPrimitive, "Tors");
            if (named->GetSize() == 1) nearest = std::min(nearest, named->Hits().front().t);
        }
        return nearest;
    };
    // Level along -x at a body's torso.
    auto level = [&](const FramePtr& body) {
        const Vector at = body->GetPosition(scene);
        return Ray{{-1, 0, 0}, {at.x + 60, at.y, at.z}};
    };
    auto expectAsAlone = [&](const std::string& context) {
        const Ray rays[] = {
            {{0, 0, -1}, {place(random) * 30, 10 + place(random) * 4, 60}},       // level through the pile
            {{0, -1, 0}, {place(random) * 30, 40, place(random) * 30}},           // down into it
            {{0, -1, 0}, {40 + place(random) * 2, 200, 40 + place(random) * 2}},  // down the column
            {{-1, 0, 0}, {60, 10 + place(random) * 100, 40}},                     // across it
            level(scene->Children().back()),  // at the last of the list, which may have just moved along it
            level(scene->Children()[scene->Children().size() - 2]),
        };
        for (const Ray& ray : rays) {
            const float nearest = nearestAlone(ray);
            const auto named = scene->RayPickNamed(scene, ray, kPickNearestPrimitive, "Tors");
            ASSERT_EQ(named->GetSize(), std::isfinite(nearest) ? 1 : 0) << context;
            if (std::isfinite(nearest)) {
                EXPECT_EQ(named->Hits().front().t, nearest) << context;
            }
            const float limits[] = {nearest * 0.5f, std::nextafter(nearest, INFINITY), 1e30f};
            for (const float limit : limits) {
                if (!std::isfinite(limit)) continue;
                EXPECT_EQ(scene->RayPickNamedBefore(scene, ray, kPickNearestPrimitive, "Tors", limit), nearest < limit)
                    << context << " limit " << limit;
            }
        }
    };
    auto any = [&] { return bodies[random() % bodies.size()]; };
    for (int round = 0; round < 40; ++round) {
        const std::string context = "round " + std::to_string(round);
        // A few bodies at a time, or a long run of them held: more than the tree is built again for.
        const int come = round == 20 ? 100 : 1 + int(random() % 3);
        for (int i = 0; i < come; ++i) spawn(10 + float(random() % 100));
        expectAsAlone(context + ", bodies came");
        if (HasFatalFailure()) return;
        scene->DeleteChild(scene->Children()[scene->Children().size() - 2]);  // one of the newest leaves
        expectAsAlone(context + ", a new body left");
        if (HasFatalFailure()) return;
        const auto carrier = any();
        const auto carried = any();
        if (carried != carrier && carried->GetParent() == scene && carrier->GetParent() == scene) {
            carrier->AddChild(carried);  // from anywhere in the scene's list
            expectAsAlone(context + ", a body carried");
            if (HasFatalFailure()) return;
        }
        for (int i = 0; i < 5; ++i) {
            const auto body = any();
            if (body->GetParent() != scene) scene->AddChild(body);  // set down again, at the end
            body->SetPosition(scene, place(random) * 30, 10, place(random) * 30);
        }
        if (round % 10 == 5) scene->DeleteChild(scene->Children()[1]);  // one from the front
        expectAsAlone(context + ", bodies moved");
        if (HasFatalFailure()) return;
    }
}

// A body noted as a copy of the last body of the list, which then leaves: the body that comes
// in its place, alike in its box but not within it, is no copy of the first.
TEST(PickAcceleration, ACopyOfABodyThatLeftIsNoCopyOfTheOneInItsPlace) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    const auto cube = CubeMesh(root, 1);
    const auto small = CubeMesh(root, 0.25f);
    // A torso, a limb beside it and a hand beyond, which may move half a unit along z within the
    // body's box.
    auto body = [&](float x, float handZ) {
        auto torso = root.CreateFrame(scene);
        torso->SetName("Tors");
        torso->SetPosition(scene, x, 0, 0);
        torso->AddVisual(cube);
        auto limb = root.CreateFrame(torso);
        limb->SetPosition(torso, 3, 0, 0);
        limb->AddVisual(cube);
        auto hand = root.CreateFrame(torso);
        hand->SetPosition(torso, 6, 0, handZ);
        hand->AddVisual(small);
        return torso;
    };
    const auto first = body(0, 0);
    for (int i = 1; i < int(ChildIndex::kMinChildren); ++i) body(float(i) * 20 + 40, 0);
    const auto last = body(0, 0);
    const Ray atHands{{0, 0, -1}, {6, 0, 50}};
    auto nearest = [&] {
        const auto named = scene->RayPickNamed(scene, atHands, kPickNearestPrimitive, "Tors");
        EXPECT_EQ(named->GetSize(), 1);
        return named->GetSize() == 1 ? named->Hits().front().t : 0.0f;
    };
    EXPECT_FLOAT_EQ(nearest(), 49.75f);
    // The first body stepped away and back is met after the last: it is noted as the last's copy.
    first->SetPosition(scene, 100, 0, 100);
    EXPECT_FLOAT_EQ(nearest(), 49.75f);
    first->SetPosition(scene, 0, 0, 0);
    EXPECT_FLOAT_EQ(nearest(), 49.75f);
    // The last leaves, and one comes in its place whose hand stands forward.
    scene->DeleteChild(last);
    body(0, 0.5f);
    EXPECT_FLOAT_EQ(nearest(), 49.25f) << "the new body's hand is the nearer";
    EXPECT_TRUE(scene->RayPickNamedBefore(scene, atHands, kPickNearestPrimitive, "Tors", 49.5f));
}

// A named pick's stamp changes with every change that may change the pick's answer, and stays
// with changes that cannot: a crowd moving over the ground leaves the ground's stamp alone.
TEST(NamedPickStamp, ChangesWithWhatANamedPickMayMeetAndOnlyWithThat) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    scene->SetName("Scene");
    auto ground = root.CreateFrame(scene);
    ground->SetName("World");
    const auto floor = FloorMesh(root, 100);
    ground->AddVisual(floor);
    auto rock = root.CreateFrame(ground);  // unnamed, below the ground: part of it
    rock->AddVisual(CubeMesh(root, 2));
    auto torso = root.CreateFrame(scene);
    torso->SetName("Tors");
    const auto chest = CubeMesh(root, 3);
    torso->AddVisual(chest);
    auto limb = root.CreateFrame(torso);
    limb->AddVisual(CubeMesh(root, 1));
    auto otherTorso = root.CreateFrame(scene);
    otherTorso->SetName("Tors");
    otherTorso->AddVisual(CubeMesh(root, 3));
    EXPECT_EQ(scene->NamedPickStamp("Nothing"), 0u);
    const struct {
        const char* change;
        std::function<void()> make;
        bool groundChanges;
        bool torsoChanges;
    } changes[] = {
        {"the torso steps", [&] { torso->SetPosition(torso, 0, 0, -2); }, false, true},
        {"a limb swings", [&] { limb->SetOrientation(torso, 0, -1, 1, 0, 1, 0); }, false, true},
        {"the torso's colour", [&] { chest->SetColorRGB(1, 0, 0); }, false, true},
        {"a limb renamed, below the torso's name", [&] { limb->SetName("Other"); }, false, false},
        {"an unnamed body comes", [&] { root.CreateFrame(scene)->AddVisual(CubeMesh(root, 1)); }, false, false},
        {"another torso goes", [&] { scene->DeleteChild(otherTorso); }, false, true},
        {"the ground moves", [&] { ground->SetPosition(scene, 0, -1, 0); }, true, false},
        {"a rock on it moves", [&] { rock->SetPosition(ground, 5, 0, 5); }, true, false},
        {"the ground's colour", [&] { floor->SetColorRGB(0, 1, 0); }, true, false},
        {"a visual on the rock", [&] { rock->AddVisual(CubeMesh(root, 4)); }, true, false},
        {"a frame comes below the ground", [&] { ground->AddChild(root.CreateFrame(nullptr)); }, true, false},
        {"the rock goes", [&] { ground->DeleteChild(rock); }, true, false},
        {"the ground renamed", [&] { ground->SetName("Ground"); }, true, false},
        {"and named again", [&] { ground->SetName("World"); }, true, false},
        {"a limb named as the ground", [&] { limb->SetName("World"); }, true, false},
        {"the limb taken off onto the ground", [&] { ground->AddChild(limb); }, true, true},
        {"the torso carried onto the ground", [&] { ground->AddChild(torso); }, true, true},
        {"and set down beside it", [&] { scene->AddChild(torso); }, true, true},
        {"the scene moves", [&] { scene->SetPosition(nullptr, 1, 0, 0); }, true, true},
    };
    for (const auto& change : changes) {
        const auto groundBefore = scene->NamedPickStamp("World");
        const auto torsoBefore = scene->NamedPickStamp("Tors");
        EXPECT_EQ(scene->NamedPickStamp("World"), groundBefore) << "reading a stamp changes nothing";
        change.make();
        EXPECT_EQ(scene->NamedPickStamp("World") != groundBefore, change.groundChanges) << change.change;
        EXPECT_EQ(scene->NamedPickStamp("Tors") != torsoBefore, change.torsoChanges) << change.change;
    }
    auto stone = root.CreateFrame(scene);
    stone->SetName("Nothing");
    EXPECT_GT(scene->NamedPickStamp("Nothing"), 0u) << "a name first given";
}

// Whatever changes, a named pick answers as before while its stamp stays: seeded changes of
// every kind to a crowd over a named ground, with rays down onto it and level through the crowd.
TEST(NamedPickStamp, AnUnchangedStampMeansAnUnchangedPick) {
    Root root;
    auto scene = root.CreateFrame(nullptr);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-20.0f, 20.0f);
    auto ground = NamedGround(root, scene, 50);
    std::vector<FramePtr> frames{ground};
    std::vector<MeshBuilderPtr> meshes;
    for (int i = 0; i < 30; ++i) {
        auto frame = root.CreateFrame(i % 2 == 0 ? scene : frames[random() % frames.size()]);
        frame->SetName(i % 3 == 0 ? "Tors" : "");
        frame->SetPosition(scene, place(random), place(random) * 0.2f, place(random));
        meshes.push_back(CubeMesh(root, 2));
        frame->AddVisual(meshes.back());
        frames.push_back(frame);
    }
    const std::vector<std::string> names{"World", "Tors", ""};
    auto picks = [&] {
        std::vector<std::tuple<float, glm::vec3, const Frame*>> found;
        for (int ray = 0; ray < 12; ++ray) {
            const float x = float(ray % 4) * 8 - 12;
            const float z = float(ray / 4) * 8 - 8;
            for (const Ray& pick : {Ray{{0, -1, 0}, {x, 40, z}}, Ray{{1, 0, 0.1f}, {-40, float(ray % 3) - 1, z}}}) {
                for (const auto& name : names) {
                    const auto hit = scene->RayPickNamed(scene, pick, kPickNearestPrimitive, name);
                    if (hit->GetSize() == 0) {
                        found.emplace_back(-1.0f, glm::vec3(0), nullptr);
                    } else {
                        const PickHit& first = hit->Hits().front();
                        found.emplace_back(first.t, first.desc.position, hit->Path(first).back().get());
                    }
                }
            }
        }
        return found;
    };
    auto stamps = [&] {
        std::vector<std::uint64_t> now;
        for (const auto& name : names) now.push_back(scene->NamedPickStamp(name));
        return now;
    };
    auto any = [&](const auto& list) { return list[random() % list.size()]; };
    auto below = [](const FramePtr& frame, const FramePtr& top) {
        for (auto f = frame; f; f = f->GetParent()) {
            if (f == top) return true;
        }
        return false;
    };
    auto before = picks();
    auto stamped = stamps();
    int kept = 0;
    for (int change = 0; change < 400; ++change) {
        const auto frame = any(frames);
        switch (random() % 7) {
            case 0: frame->SetPosition(scene, place(random), place(random) * 0.2f, place(random)); break;
            case 1: frame->SetOrientation(scene, place(random), 1, place(random), 0, 1, 0); break;
            case 2: frame->SetName(any(names)); break;
            case 3: any(meshes)->SetColorRGB(0.5f, float(random() % 2), 0); break;
            case 4: {  // carried by another frame, or set down in the scene
                const auto carrier = any(frames);
                if (!below(carrier, frame))
                    carrier->AddChild(frame);
                else
                    scene->AddChild(frame);
                break;
            }
            case 5: any(meshes)->ScaleMesh(1.0f, float(random() % 3) * 0.5f + 0.5f, 1.0f); break;
            default: frame->GetParent()->DeleteChild(frame), scene->AddChild(frame); break;
        }
        const auto after = picks();
        const auto now = stamps();
        for (std::size_t n = 0; n < names.size(); ++n) {
            if (now[n] != stamped[n]) continue;
            ++kept;
            for (std::size_t i = n; i < after.size(); i += names.size()) {
                ASSERT_EQ(after[i], before[i]) << "'" << names[n] << "' after change " << change;
            }
        }
        before = after;
        stamped = now;
    }
    EXPECT_GT(kept, 100) << "changes that leave a name's picks alone keep its stamp";
}

}  // namespace

namespace {

// Near the coordinate limit the loader accepts (a frame scaled by up to 1e8 with corners at up
// to 9, so that the scene holds coordinates near 9e8), the question whether a named hit lies
// nearer than a limit agrees with the named pick: false at the hit's own t, true just beyond
// it. Seeded scenes of nested scaled frames, rays through and along their boxes.
TEST(PickAcceleration, ANamedPickBeforeALimitAgreesWithTheNamedPickNearTheCoordinateLimit) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    int compared = 0;
    for (int round = 0; round < 60; ++round) {
        Root root;
        auto scene = root.CreateFrame(nullptr);
        auto holder = root.CreateFrame(scene);
        auto model = root.CreateFrame(holder);
        model->SetName("Model");
        const float scale = std::pow(10.0f, float(4 + random() % 5));  // 1e4 to 1e8
        model->AddScale(Combine::Replace, scale, scale, scale);
        const float half = 1.0f + 8.0f * (0.5f + 0.5f * unit(random));
        model->SetPosition(holder, unit(random) * 1e3f, unit(random) * 1e3f, unit(random) * 1e3f);
        model->AddVisual(CubeMesh(root, half));
        if (random() % 2 == 0) {
            auto inner = root.CreateFrame(model);
            inner->SetPosition(model, unit(random), unit(random), unit(random));
            inner->AddVisual(CubeMesh(root, half * 0.5f));
        }
        const Box& box = holder->ParentSpaceBounds();
        const glm::vec3 centre = 0.5f * (box.min + box.max);
        const glm::vec3 size = box.max - box.min;
        const float reach = std::max({size.x, size.y, size.z, 1.0f});
        const Ray rays[] = {
            {{0, -1, 0}, {centre.x, box.max.y + 1, centre.z}},
            {{0, -1, 0}, {box.min.x, box.max.y + 1, box.min.z}},
            {{1, 0, 0}, {box.min.x - reach, centre.y, centre.z}},
            {{0.3f, -1, 0.2f}, {centre.x, box.max.y + reach, centre.z}},
            {{unit(random), unit(random), unit(random)},
             centre + 0.4f * size * glm::vec3(unit(random), unit(random), unit(random))},
        };
        for (const Ray& ray : rays) {
            for (const int flags : {kPickNearestPrimitive, kPickBoundingBoxes}) {
                const auto named = scene->RayPickNamed(scene, ray, flags, "Model");
                if (named->GetSize() == 0) continue;
                const float t = named->Hits().front().t;
                if (!std::isfinite(t) || !(t > 0.0f)) continue;
                ++compared;
                const std::string where = "round " + std::to_string(round) + " scale " + std::to_string(scale) +
                                          " flags " + std::to_string(flags) + " t " + std::to_string(t);
                EXPECT_FALSE(scene->RayPickNamedBefore(scene, ray, flags, "Model", t)) << where;
                EXPECT_TRUE(scene->RayPickNamedBefore(scene, ray, flags, "Model", std::nextafter(t, INFINITY)))
                    << where;
                EXPECT_EQ(scene->RayPickNamed(scene, ray, flags, "Model", std::nextafter(t, INFINITY))->GetSize(), 1)
                    << where;
            }
        }
    }
    EXPECT_GT(compared, 200);
}

}  // namespace

namespace {

// A crowd on a named ground, as the game's: torsos named "Tors" with limbs, half of them piled.
struct SharedCrowd {
    Root root;
    FramePtr scene = root.CreateFrame(nullptr);
    FramePtr ground;
    std::vector<FramePtr> torsos;
    std::mt19937 random{17};
    std::uniform_real_distribution<float> place{-100.0f, 100.0f};

    explicit SharedCrowd(std::size_t bodies) {
        ground = NamedGround(root, scene, 300);
        for (std::size_t i = 0; i < bodies; ++i) {
            auto torso = root.CreateFrame(scene);
            torso->SetName("Tors");
            // Half of them piled round one spot, and of those half on the spot itself: copies.
            const bool piled = i % 2 == 0;
            const float x = piled ? place(random) * 0.03f : place(random);
            const float z = piled ? place(random) * 0.03f : place(random);
            torso->SetPosition(scene, i % 4 == 0 ? 0.0f : x, 10, i % 4 == 0 ? 0.0f : z);
            torso->AddVisual(CubeMesh(root, 2));
            for (int part = 0; part < 3; ++part) {
                auto limb = root.CreateFrame(torso);
                limb->SetPosition(torso, float(part) * 3 - 3, 4, 0);
                limb->AddVisual(CubeMesh(root, 1));
            }
            torsos.push_back(torso);
        }
    }
    // Level through the crowd along -z, as the way-ahead probe, or down onto the ground.
    Ray AnyRay() {
        const glm::vec3 from(place(random) * 0.5f, random() % 2 == 0 ? 14.0f : 10.0f, place(random));
        return random() % 3 == 0 ? Ray{{0, -1, 0}, from + glm::vec3(0, 20, 0)} : Ray{{0, 0, -30}, from};
    }
    // count rays, each with its Answers now.
    std::vector<std::pair<Ray, std::vector<float>>> RaysAndAnswers(int count) {
        std::vector<std::pair<Ray, std::vector<float>>> rays;
        for (int i = 0; i < count; ++i) {
            const Ray ray = AnyRay();
            rays.emplace_back(ray, Answers(ray));
        }
        return rays;
    }
    // What the picks the bodies' tick makes find along ray: any torso before a limit, and the
    // nearest torso and ground hits.
    std::vector<float> Answers(const Ray& ray) {
        std::vector<float> answers;
        for (const float limit : {0.5f, 2.0f, std::numeric_limits<float>::max()}) {
            answers.push_back(scene->RayPickNamedBefore(scene, ray, kPickNearestPrimitive, "Tors", limit) ? 1.0f
                                                                                                          : 0.0f);
        }
        for (const char* name : {"Tors", "World"}) {
            const auto picks = scene->RayPickNamed(scene, ray, kPickNearestPrimitive, name);
            PickDesc desc;
            if (picks->GetSize() > 0) picks->GetPickFrame(0, desc);
            answers.push_back(picks->GetSize() > 0 ? desc.position.z + desc.position.y : -1.0f);
        }
        return answers;
    }
};

// Prepared once, the scene answers picks from several threads at once as it answers them one
// after another, for a crowd large enough for the box tree and one small enough for the grid;
// a change before the next preparation makes a shared pick throw, not read a stale index.
TEST(SharedPicks, ThreadsPickingAtOnceFindWhatOnePickingAloneFinds) {
    for (const std::size_t bodies : {std::size_t(300), ChildIndex::kTreeChildren + 40}) {
        SCOPED_TRACE(std::to_string(bodies) + " bodies");
        SharedCrowd crowd(bodies);
        const auto rays = crowd.RaysAndAnswers(400);  // each answered alone
        crowd.scene->PrepareSharedPicks();
        std::vector<std::vector<float>> shared(rays.size());
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                const Frame::SharedPicks picking;
                for (std::size_t i = std::size_t(t); i < rays.size(); i += 4) shared[i] = crowd.Answers(rays[i].first);
            });
        }
        for (auto& thread : threads) thread.join();
        for (std::size_t i = 0; i < rays.size(); ++i) EXPECT_EQ(shared[i], rays[i].second) << "ray " << i;

        crowd.torsos[3]->SetPosition(crowd.scene, 0, 10, 0);
        const Frame::SharedPicks picking;
        EXPECT_THROW(crowd.Answers(Ray{{0, 0, -30}, {0, 12, 50}}), std::logic_error);
    }
}

// A thread's shared searches outlive an index: once a child has come and the index is made
// again, the same thread's shared picks through a pile of copies still find what picks made
// one at a time find.
TEST(SharedPicks, AThreadsSearchesStartAfreshWithEachNewIndex) {
    for (const std::size_t bodies : {std::size_t(300), ChildIndex::kTreeChildren + 40}) {
        SCOPED_TRACE(std::to_string(bodies) + " bodies");
        SharedCrowd crowd(bodies);
        const auto rays = crowd.RaysAndAnswers(60);
        for (int round = 0; round < 3; ++round) {
            crowd.scene->PrepareSharedPicks();
            {
                const Frame::SharedPicks picking;  // on this thread, round after round
                for (std::size_t i = 0; i < rays.size(); ++i) {
                    EXPECT_EQ(crowd.Answers(rays[i].first), rays[i].second) << "round " << round << " ray " << i;
                }
            }
            // A child comes, far from every ray: the index is made again.
            crowd.root.CreateFrame(crowd.scene)->SetPosition(crowd.scene, 5000, 0, 5000);
        }
    }
}

// From the journal's start, a pick along a ray that no changed torso may meet finds what it
// found then; the children that changed are known, and a pick of the changed torsos alone tells
// whether one of them now lies on a ray.
TEST(SharedPicks, TheJournalKnowsWhatAChangeMayHaveReached) {
    for (const std::size_t bodies : {std::size_t(300), ChildIndex::kTreeChildren + 40}) {
        SCOPED_TRACE(std::to_string(bodies) + " bodies");
        SharedCrowd crowd(bodies);
        const auto rays = crowd.RaysAndAnswers(300);  // each answered before the journal
        crowd.scene->PrepareSharedPicks();
        crowd.scene->BeginChangeJournal();
        std::vector<FramePtr> moved;
        for (int change = 0; change < 40; ++change) {
            const FramePtr& torso = crowd.torsos[crowd.random() % crowd.torsos.size()];
            torso->SetPosition(torso, crowd.place(crowd.random) * 0.05f, 0, crowd.place(crowd.random) * 0.05f);
            moved.push_back(torso);
            if (change % 5 == 0) {
                EXPECT_FALSE(crowd.Answers(crowd.AnyRay()).empty());  // picks between changes
            }
        }
        EXPECT_TRUE(crowd.scene->ChangedSinceJournal(moved.front()));
        int kept = 0;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const Ray& ray = rays[i].first;
            const std::vector<float>& before = rays[i].second;
            const bool changed = crowd.scene->ChangedAlong(ray, std::numeric_limits<float>::max(), "Tors");
            if (!changed) {
                ++kept;
                EXPECT_EQ(crowd.Answers(ray)[2], before[2]) << "ray " << i;
                EXPECT_EQ(crowd.Answers(ray)[3], before[3]) << "ray " << i;
            }
            bool movedHit = false;
            for (const FramePtr& torso : moved) {
                movedHit = movedHit || torso->RayPickNamedBefore(crowd.scene, ray, kPickNearestPrimitive, "Tors",
                                                                 std::numeric_limits<float>::max());
            }
            EXPECT_EQ(crowd.scene->ChangedHitAlong(ray, std::numeric_limits<float>::max(), "Tors"), movedHit)
                << "ray " << i;
        }
        EXPECT_GT(kept, 100);  // most rays are far from the changes
        for (const FramePtr& torso : crowd.torsos) {
            const bool wasMoved = std::find(moved.begin(), moved.end(), torso) != moved.end();
            EXPECT_EQ(crowd.scene->ChangedSinceJournal(torso), wasMoved);
        }
        // A child coming makes the index anew: the journal is gone, and every ray may have changed.
        crowd.scene->AddChild(crowd.root.CreateFrame(nullptr));
        EXPECT_TRUE(crowd.scene->ChangedAlong(rays[0].first, 1.0f, "Tors"));
        EXPECT_TRUE(crowd.scene->ChangedSinceJournal(crowd.torsos[0]));
        crowd.scene->EndChangeJournal();
    }
}

}  // namespace
