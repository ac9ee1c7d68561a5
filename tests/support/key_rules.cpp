#include "tests/support/key_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVector(const nlohmann::json& actual, double x, double y, double z, double tolerance = 1e-4) {
    ASSERT_TRUE(actual.is_array()) << actual;
    EXPECT_NEAR(double(actual[0]), x, tolerance) << actual;
    EXPECT_NEAR(double(actual[1]), y, tolerance) << actual;
    EXPECT_NEAR(double(actual[2]), z, tolerance) << actual;
}

// The man's facing (his torso's z axis) after turning by angle about +y from (0, 0, 1).
void ExpectTurnedBy(const nlohmann::json& dump, double angle) {
    ExpectVector(dump["man"]["dir"], std::sin(angle), 0, std::cos(angle));
}

}  // namespace

const std::vector<KeyRule>& KeyRules() {
    static const std::vector<KeyRule> rules = {
        {"UpHeldForEightStepsWalksEightyUnitsAndCompletesTheCycle", "1 down 38\n10 up 38\n", 12,
         [](const nlohmann::json& d) {
             // The first step lands the man on the ground; each step carries him 10 along -z.
             ExpectVector(d["man"]["tors"], 0, double(d["man"]["tors"][1]), -80, 1e-3);
             EXPECT_EQ(d["man"]["pose"], nlohmann::json::array({1, 5}));
             EXPECT_LT(double(d["man"]["tors"][1]), 100.0);
             ExpectVector(d["man"]["dir"], 0, 0, 1);
         }},
        {"ThePosesFollowTheCycle", "1 down 38\n5 up 38\n", 6,
         [](const nlohmann::json& d) {
             EXPECT_EQ(d["man"]["pose"], nlohmann::json::array({4, 8}));  // three steps from 1 and 5
             EXPECT_NEAR(double(d["man"]["tors"][2]), -30, 1e-3);
         }},
        {"ReleasingAKeyWithoutAnActionStopsWalking", "1 down 38\n4 up 65\n", 8,
         [](const nlohmann::json& d) { EXPECT_NEAR(double(d["man"]["tors"][2]), -20, 1e-3); }},
        // An arrow key's turn lasts while the key is held: the cursor at rest does not end it.
        // Pressed in pass 1 and released in pass 31, it turns in the Ticks of passes 1 to 30.
        {"LeftHeldForThirtyPassesTurnsThirtySteps", "1 down 37\n31 up 37\n", 40,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 30 * -0.017); }},
        {"LeftRepeatingWhileHeldTurnsTheSame", "1 down 37\n8 down 37\n15 down 37\n22 down 37\n29 down 37\n31 up 37\n",
         40, [](const nlohmann::json& d) { ExpectTurnedBy(d, 30 * -0.017); }},
        {"RightHeldForThirtyPassesTurnsTheOtherWay", "1 down 39\n31 up 39\n", 40,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 30 * 0.017); }},
        {"TheOtherArrowReplacesTheTurn", "1 down 37\n11 down 39\n31 up 39\n", 40,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 10 * -0.017 + 20 * 0.017); }},
        // A cursor move in pass 11 replaces the key's turn with the mouse's (0.1 for 80 pixels) for
        // one Tick; the cursor at rest in pass 12 ends the mouse's turn.
        {"ACursorMoveReplacesTheArrowsTurn", "1 down 37\n11 cursor 400 240\n31 up 37\n", 40,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 10 * -0.017 + 0.1); }},
        // The key's next repeat (pass 12, before the mouse look runs) takes the turn back.
        {"TheNextRepeatAfterACursorMoveTurnsAgain", "1 down 37\n11 cursor 400 240\n12 down 37\n31 up 37\n", 40,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 10 * -0.017 + 0.1 + 19 * -0.017); }},
        {"ReleasingAnyKeyEndsTheArrowsTurn", "1 down 37\n6 up 65\n", 20,
         [](const nlohmann::json& d) { ExpectTurnedBy(d, 5 * -0.017); }},
        {"ACursorEightyPixelsRightTurnsByATenth", "1 cursor 400 240\n", 6,
         [](const nlohmann::json& d) {
             ExpectVector(d["man"]["dir"], std::sin(0.1), 0, std::cos(0.1));
             EXPECT_EQ(d["caption"], "320");  // re-centred, and the caption shows the cursor's x
         }},
        {"ACursorEightyPixelsLeftTurnsByMinusATenth", "1 cursor 240 240\n", 6,
         [](const nlohmann::json& d) {
             ExpectVector(d["man"]["dir"], std::sin(-0.1), 0, std::cos(0.1));
             EXPECT_EQ(d["caption"], "320");
         }},
        {"TheCursorOffCentreVerticallyStepsTheCameraByAHalfTenth", "1 cursor 320 470\n3 cursor 320 0\n4 cursor 320 1\n",
         6, [](const nlohmann::json& d) { EXPECT_NEAR(double(d["camera"]["arcxy"]), -0.05 + 0.05 + 0.05, 1e-9); }},
        {"CameraKeys",
         "1 down 67\n2 down 67\n3 down 86\n4 down 70\n5 down 82\n6 down 82\n7 down 219\n8 down 221\n9 down 221\n", 11,
         [](const nlohmann::json& d) {
             EXPECT_NEAR(double(d["camera"]["arcxz"]), 1.6 - 0.1 - 0.1 + 0.1, 1e-9);
             EXPECT_NEAR(double(d["camera"]["arcxy"]), -0.1 + 0.1 + 0.1, 1e-9);
             EXPECT_EQ(d["camera"]["len"], 100 - 6 + 6 + 6);
         }},
        {"MinusSetsTheArrowSinkingBackslashRollsItAndPutsItBack", "1 down 40\n2 down 189\n10 down 220\n", 10,
         [](const nlohmann::json& d) {
             EXPECT_EQ(d["arrow"]["speed"], 1.0);
             // Put back at (7, 10, 0) in step 1 of pass 10, then sunk 0.2 along its own tilted -y.
             ExpectVector(d["arrow"]["position"], 7 - 0.2 * std::sqrt(0.5), 10 - 0.2 * std::sqrt(0.5), 0);
             // A roll of 45 degrees about the arrow's z axis: up (1, 1, 0) made unit length.
             ExpectVector(d["arrow"]["up"], std::sqrt(0.5), std::sqrt(0.5), 0);
             ExpectVector(d["arrow"]["dir"], 0, 0, 1);
         }},
        {"ThreeUsSpawnThreeBodiesWhereTheManStarted", "1 down 85\n2 down 85\n2 down 85\n", 4,
         [](const nlohmann::json& d) {
             ASSERT_EQ(d["npcs"].size(), 3u);
             for (const auto& npc : d["npcs"]) {
                 ExpectVector(npc["tors"], 0, 508, 0);
                 EXPECT_EQ(npc["state"], 0);
                 EXPECT_EQ(npc["satiety"], 32);
                 EXPECT_EQ(npc["warmth"], 55);
             }
         }},
        {"DownTogglesTheWorld", "1 down 40\n2 down 40\n3 down 40\n", 5,
         [](const nlohmann::json& d) {
             EXPECT_EQ(d["worldOn"], true);
             EXPECT_EQ(d["cube"][1], 500.0 - 2 * 4);  // the world ran in passes 1, 3, 4 and 5 but not 2
         }},
        {"TheCaptionIsTheCursorsXWhileTheWorldIsOff", "", 3,
         [](const nlohmann::json& d) { EXPECT_EQ(d["caption"], "320"); }},
        {"TheCaptionIsTheArrowsSelfPickOnceTheWorldIsOn", "1 down 40\n", 3,
         [](const nlohmann::json& d) { EXPECT_EQ(d["caption"], "0   0.09   0"); }},
        {"TheSelfPickCaptionStaysExactAfterEightRollsAndSinking",
         "1 down 40\n2 down 189\n3 down 220\n4 down 220\n5 down 220\n6 down 220\n7 down 220\n8 down 220\n9 down 220\n"
         "10 down 220\n",
         40, [](const nlohmann::json& d) { EXPECT_EQ(d["caption"], "0   0.09   0"); }},
        {"WalkingToTheTerrainsEdgeStopsThereOnTheGround", "1 down 40\n2 down 38\n", 1000,
         [](const nlohmann::json& d) {
             // The terrain ends at z -8768 ahead of the man (its model reaches -597.87 at a scale
             // of 15, placed at z 200): he stops before it, 13 above it, after about 876 steps.
             const double z = d["man"]["tors"][2];
             EXPECT_GT(z, -8768.0);
             EXPECT_LT(z, -8755.0);
             EXPECT_GT(double(d["man"]["tors"][1]), 25.0);
         }},
        {"EscapeLeavesWalkingAsItIsAndEndsAfterThePass", "1 down 38\n3 down 27\n", 50,
         [](const nlohmann::json& d) {
             EXPECT_EQ(d["pass"], 3);
             EXPECT_NEAR(double(d["man"]["tors"][2]), -20, 1e-3);  // steps in passes 2 and 3
         }},
    };
    return rules;
}
