#pragma once
// ExpectNear: a GoogleTest expectation that two vectors agree coordinate by coordinate, for the
// suites that compare positions and directions.

#include <string>

#include "render/scene/vector.h"

// Expects |actual - expected| <= tolerance in x, y and z; a failure names the coordinate.
void ExpectNear(const Vector& actual, const Vector& expected, float tolerance = 1e-4f);
// The same, naming what is compared in a failure.
void ExpectNear(const Vector& actual, const Vector& expected, const std::string& what, float tolerance = 1e-4f);
