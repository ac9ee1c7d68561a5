#pragma once
// PlatformError: the one error type of the platform layer. A failing platform call or a bad
// file throws it with what failed and where (the call, the path, the line, the value).
// Nothing in the game catches it; main reports it and exits with status 1.

#include <stdexcept>
#include <string>

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};
