#pragma once
// Light: a light of the scene; only the ambient kind exists. It lights every face of the scene
// it is attached to (through any frame of that scene) with its colour, packed 0xAARRGGBB.

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

class Light {
public:
    static constexpr int kAmbient = 0;

    explicit Light(std::uint32_t packedColor) : packedColor_(packedColor) {}

    // The colour as red, green, blue from 0 to 1.
    glm::vec3 Color() const {
        return {float((packedColor_ >> 16) & 0xFF) / 255.0f, float((packedColor_ >> 8) & 0xFF) / 255.0f,
                float(packedColor_ & 0xFF) / 255.0f};
    }

private:
    std::uint32_t packedColor_;
};

using LightPtr = std::shared_ptr<Light>;
