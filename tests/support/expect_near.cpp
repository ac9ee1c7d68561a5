/*
 * Checks each coordinate with its own EXPECT_NEAR, which does not stop the test, so one call can
 * report up to three failures; the shorter overload passes an empty label.
 */
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

void ExpectNear(const Vector& actual, const Vector& expected, float tolerance) {
    ExpectNear(actual, expected, std::string(), tolerance);
}

void ExpectNear(const Vector& actual, const Vector& expected, const std::string& what, float tolerance) {
    const std::string prefix = what.empty() ? "" : what + ": ";
    EXPECT_NEAR(actual.x, expected.x, tolerance) << prefix << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << prefix << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << prefix << "z";
}
