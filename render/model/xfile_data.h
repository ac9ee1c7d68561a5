#pragma once
// The records of a parsed X model file: frames, meshes and materials, plain data with no
// behaviour. Coordinates are the file's own (left-handed, y up), exactly as written: no
// mirroring, no axis swap. Every index in them has been checked against what it indexes, so
// a consumer may use them without checks of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct XMaterial {
    std::string name;           // empty for an unnamed inline material
    glm::vec4 faceColor{1.0f};  // red, green, blue, alpha
    float power = 0.0f;
    glm::vec3 specular{0.0f};
    glm::vec3 emissive{0.0f};
    std::string textureFile;  // as written in the file (backslashes and case untouched); empty: none
};

struct XMesh {
    std::string name;
    int line = 0;  // where the mesh starts in its file, for messages
    std::vector<glm::vec3> vertices;
    // Corner indices into vertices, in the file's order; each face has at least 3 corners.
    std::vector<std::vector<std::uint32_t>> faces;
    std::vector<glm::vec2> texcoords;     // empty, or one (u, v) per vertex
    std::vector<glm::vec4> vertexColors;  // empty, or one per vertex (opaque white where the file gives none)
    std::vector<XMaterial> materials;
    // Empty, or one index into materials per face (a file's single index for all faces is
    // expanded to every face).
    std::vector<std::uint32_t> faceMaterial;
};

struct XFrame {
    std::string name;  // empty for an unnamed frame
    // Local transform relative to the parent frame: the file's 16 values in file order, so
    // that it equals glm::make_mat4(values) and the translation (elements 13 to 15) lands in
    // column 3. Identity when the frame has no FrameTransformMatrix.
    glm::mat4 transform{1.0f};
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;
};

struct XFileData {
    std::vector<XMesh> meshes;   // meshes outside any frame
    std::vector<XFrame> frames;  // top-level frames

    // True when the file holds at least one mesh, inside a frame or not (it may have no faces).
    bool HasMesh() const;
    // The number of faces of every mesh of the file together.
    std::size_t FaceCount() const;
};
