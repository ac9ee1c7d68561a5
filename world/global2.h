#pragma once
// Global2: the world's constants that the bodies read. t is the world temperature, which the
// world set-up sets to -10; a worn item warmer than t keeps a body warm.

#include <cstdint>

class Global2 {
public:
    std::int32_t t = 0;
};
