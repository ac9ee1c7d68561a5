#pragma once
// Vector: three single-precision values x, y, z for positions, directions and up vectors, in
// the left-handed coordinates of the scene (x right, y up, z away from the viewer).

#include <glm/vec3.hpp>

using Vector = glm::vec3;
