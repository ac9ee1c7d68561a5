// Fuzzes the X file reader: any input either parses into records whose every index is in
// range (what the scene code relies on without checks of its own) or throws PlatformError
// naming the file and line. Anything else (a crash, a sanitizer report, another exception,
// a record that breaks its invariants) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "render/model/xfile.h"
#include "render/platform_error.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckMesh(const XMesh& mesh) {
    const std::size_t vertexCount = mesh.vertices.size();
    for (const auto& face : mesh.faces) {
        Require(face.size() >= 3);
        for (const std::uint32_t index : face) Require(index < vertexCount);
    }
    Require(mesh.texcoords.empty() || mesh.texcoords.size() == vertexCount);
    Require(mesh.vertexColors.empty() || mesh.vertexColors.size() == vertexCount);
    Require(mesh.faceMaterial.empty() || mesh.faceMaterial.size() == mesh.faces.size());
    for (const std::uint32_t material : mesh.faceMaterial) Require(material < mesh.materials.size());
}

void CheckFrame(const XFrame& frame) {
    for (const auto& mesh : frame.meshes) CheckMesh(mesh);
    for (const auto& child : frame.children) CheckFrame(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const XFileData parsed = ParseXFile(text, "fuzz.x");
        for (const auto& mesh : parsed.meshes) CheckMesh(mesh);
        for (const auto& frame : parsed.frames) CheckFrame(frame);
    } catch (const PlatformError& error) {
        Require(std::string_view(error.what()).substr(0, 21) == "LoadFromFile: fuzz.x:");
    }
    return 0;
}
