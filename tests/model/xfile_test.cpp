// The X file reader: what it keeps of a good file, the separator and comment variants it
// accepts, what it skips, and the message it gives for each kind of bad file.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/type_ptr.hpp>

#include "render/model/model_cache.h"
#include "render/model/xfile.h"
#include "render/platform_error.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using Corners = std::vector<std::uint32_t>;

const std::string kHeader = "xof 0302txt 0032\n";

std::string FixturePath(const std::string& name) { return std::string(WALKER_FIXTURES_DIR) + "/xfile/" + name; }

// The message of the PlatformError that parsing text throws ("" when it does not throw).
std::string ParseError(const std::string& text) {
    try {
        ParseXFile(text, "bad.x");
    } catch (const PlatformError& error) {
        return error.what();
    }
    // An empty text fails the StartsWith check of the bad-file test, so a bad text that parses is
    // reported.
    return "";
}

// Compares with gtest's tolerance of four units in the last place, so decimals such as 0.1 and
// 0.0025 need not come out bit for bit, and -0.0 passes as 0. A failure is reported at the lines
// below, not at the call.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(XFileTest, KeepsCornersMaterialsTexcoordsAndNestedFramesOfTheFixture) {
    const auto data = ModelCache().Load(FixturePath("two_frames.x"), "Frame.LoadFromFile");
    // The meshes of the fixture hang below frames, so the top-level list stays empty, and
    // FaceCount has to go down the frames: two faces of Quad and one of the mesh in Arm give 3.
    ASSERT_TRUE(data->meshes.empty());
    ASSERT_EQ(data->frames.size(), 1u);
    EXPECT_EQ(data->FaceCount(), 3u);

    const XFrame& body = data->frames[0];
    EXPECT_EQ(body.name, "Body");
    // The translation written in the last row lands in column 3, untouched (no mirroring).
    EXPECT_EQ(body.transform[3], glm::vec4(10.0f, 20.0f, 30.0f, 1.0f));
    EXPECT_EQ(body.transform[0], glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));

    ASSERT_EQ(body.meshes.size(), 1u);
    const XMesh& quad = body.meshes[0];
    EXPECT_EQ(quad.name, "Quad");
    ASSERT_EQ(quad.vertices.size(), 4u);
    ExpectVec(quad.vertices[0], {-1.0f, 0.0f, -1.0f});
    ExpectVec(quad.vertices[1], {-1.0f, 0.0f, 1.0f});
    ExpectVec(quad.vertices[3], {1.0f, 0.0f, -2.5f});
    EXPECT_EQ(quad.faces, (std::vector<Corners>{{0, 1, 2}, {0, 2, 3}}));
    ASSERT_EQ(quad.texcoords.size(), 4u);
    EXPECT_EQ(quad.texcoords[0], glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(quad.texcoords[3], glm::vec2(1.0f, 0.75f));
    EXPECT_TRUE(quad.vertexColors.empty());

    // Material 0 is the top-level Red by reference, material 1 the inline Green; the first
    // face uses Green, the second Red.
    ASSERT_EQ(quad.materials.size(), 2u);
    const XMaterial& red = quad.materials[0];
    EXPECT_EQ(red.name, "Red");
    EXPECT_EQ(red.faceColor, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(red.power, 5.0f);
    ExpectVec(red.specular, {0.5f, 0.5f, 0.5f});
    EXPECT_TRUE(red.textureFile.empty());
    const XMaterial& green = quad.materials[1];
    EXPECT_EQ(green.name, "Green");
    EXPECT_EQ(green.faceColor, glm::vec4(0.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(green.power, 10.0f);
    ExpectVec(green.emissive, {0.1f, 0.2f, 0.3f});
    // The reader hands the name on as written, backslash included; it does not turn it into a path
    // of this platform.
    EXPECT_EQ(green.textureFile, "textures\\grass.bmp");
    EXPECT_EQ(quad.faceMaterial, (Corners{1, 0}));

    ASSERT_EQ(body.children.size(), 1u);
    const XFrame& arm = body.children[0];
    EXPECT_EQ(arm.name, "Arm");
    // Row 0 of the file is the image of the x axis: x turns to -z, as written.
    EXPECT_EQ(arm.transform * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 5.0f, -1.0f, 1.0f));
    // Parents multiply from the left: Arm first moves its origin to (0, 5, 0), then Body adds (10,
    // 20, 30), which gives (10, 25, 30). The matrices are kept relative to the parent, so whoever
    // needs a final position has to multiply down the chain.
    EXPECT_EQ(body.transform * arm.transform * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(10.0f, 25.0f, 30.0f, 1.0f));
    ASSERT_EQ(arm.meshes.size(), 1u);
    EXPECT_EQ(arm.meshes[0].name, "");
    // A face of five corners stays one face with its corners in file order; the reader neither
    // splits it into triangles nor turns it round.
    EXPECT_EQ(arm.meshes[0].faces, (std::vector<Corners>{{4, 3, 2, 1, 0}}));
    ExpectVec(arm.meshes[0].vertices[4], {0.5f, 1.5f, 0.0f});
    // Without a material list both vectors stay empty, so code that looks up a face's material has
    // to check for that first.
    EXPECT_TRUE(arm.meshes[0].materials.empty());
    EXPECT_TRUE(arm.meshes[0].faceMaterial.empty());
}

TEST(XFileTest, MatrixKeepsTheFileOrderOfItsSixteenValues) {
    const auto data =
        ParseXFile(kHeader + "Frame { FrameTransformMatrix { 1,2,3,0, 5,6,7,0, 9,10,11,0, 13,14,15,1;; } }", "m.x");
    // glm stores a matrix column by column, so values[4] to values[7] are column 1 and hold the
    // file's second row, 5,6,7,0. The pointer looks into data, which therefore has to stay alive
    // through the loop.
    const float* values = glm::value_ptr(data.frames.at(0).transform);
    // A transposed read would show at once: element 1 would be 5 and not 2. The fourth values of
    // the rows are 0,0,0,1 because a matrix that is not affine is refused.
    const float expected[16] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(values[i], expected[i]) << "element " << i;
    EXPECT_EQ(data.frames[0].name, "");
    EXPECT_FALSE(data.HasMesh());
}

// One triangle written the ways writers write it; every variant reads the same.
TEST(XFileTest, AcceptsTheCommonSeparatorCommentAndHeaderVariants) {
    struct Variant {
        const char* name;
        std::string text;
    };
    // Each text spells the same three vertices and one face. 1.5 and -2 are exact in binary, so
    // spellings such as 15e-1 and -2.000000000000000 lead to the same float.
    const std::vector<Variant> variants = {
        {"standard", kHeader + "Mesh T {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.5;-2.0;;\n 1;\n 3;0,1,2;;\n}\n"},
        {"every element ends ';,'", kHeader + "Mesh T { 3; 0;0;0;, 1;0;0;, 0;1.5;-2;, 1; 3;0,1,2;, }"},
        {"commas inside vectors", kHeader + "Mesh T { 3; 0,0,0;, 1,0,0;, 0,1.5,-2;; 1; 3;0,1,2;; }"},
        {"semicolons between indices", kHeader + "Mesh T { 3; 0;0;0;; 1;0;0;; 0;1.5;-2;; 1; 3;0;1;2;; }"},
        {"no separator before the brace", kHeader + "Mesh T { 3; 0;0;0;, 1;0;0;, 0;1.5;-2;; 1; 3;0,1,2 }"},
        {"comments and CRLF",
         "xof 0302txt 0032\r\n# a comment\r\nMesh T { // vertices\r\n 3; 0;0;0;, 1;0;0;, # x\r\n 0;1.5;-2;;\r\n"
         " 1; 3;0,1,2;; }\r\n"},
        {"version 0303, double precision, exponents, plus signs",
         "xof 0303txt 0064\nMesh T { 3; 0.0e0;0;-0.0;, +1.0;0;0;, 0;15e-1;-2.000000000000000;; 1; 3;0,1,2;; }"},
        {"class GUID after the brace",
         kHeader + "Mesh T { <3D82AB44-62DA-11CF-AB39-0020AF71E433> 3; 0;0;0;, 1;0;0;, 0;1.5;-2;; 1; 3;0,1,2;; }"},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        XFileData data;
        // data is declared outside the macro because the macro runs its statement in a block of
        // its own. A variant that throws ends the whole test, so the ones after it are not tried.
        ASSERT_NO_THROW(data = ParseXFile(variant.text, "variant.x"));
        ASSERT_EQ(data.meshes.size(), 1u);
        const XMesh& mesh = data.meshes[0];
        EXPECT_EQ(mesh.name, "T");
        ASSERT_EQ(mesh.vertices.size(), 3u);
        ExpectVec(mesh.vertices[0], {0.0f, 0.0f, 0.0f});
        ExpectVec(mesh.vertices[1], {1.0f, 0.0f, 0.0f});
        ExpectVec(mesh.vertices[2], {0.0f, 1.5f, -2.0f});
        EXPECT_EQ(mesh.faces, (std::vector<Corners>{{0, 1, 2}}));
    }
}

TEST(XFileTest, SkipsTemplatesAndUnknownObjectsByBalancedBraces) {
    // The traps are braces that must not be counted. Counting the one in the string 'a { b' would
    // leave the skipped object open past its real end, and the one in 'not a brace }' would close
    // Animation too early. The template named Mesh is a description and must not turn into a mesh
    // either.
    const std::string text = kHeader + R"(
template Mesh {
 <3D82AB44-62DA-11CF-AB39-0020AF71E433>
 DWORD nVertices;
 array Vector vertices[nVertices];
 [...]
}
AnimTicksPerSecond { 24; }
Frame Root {
 Frame Skipped_Not { }
 Mesh M {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  1; 3;0,1,2;;
  XSkinMeshHeader { 1; 2; 3; }
  DeclData { 1; 0;2;0;0;; 3; 1, 2, 3; }
  MeshMaterialList {
   1; 1; 0;;
   Material { 0.2;0.4;0.6;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; EffectInstance { "a { b"; } }
  }
 }
}
AnimationSet Walk {
 Animation { { Root } AnimationKey { 0; 1; 0; 4; 1.0, 0.0, 0.0, 0.0;;; } "not a brace }" }
 Animation { Nested { Deeper { } } }
}
Frame After { }
)";
    const XFileData data = ParseXFile(text, "skip.x");
    // After is the last object of the text; finding it as the second frame shows that the skipped
    // objects before it ended at their own braces.
    ASSERT_EQ(data.frames.size(), 2u);
    EXPECT_EQ(data.frames[1].name, "After");
    const XFrame& root = data.frames[0];
    EXPECT_EQ(root.name, "Root");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "Skipped_Not");
    ASSERT_EQ(root.meshes.size(), 1u);
    const XMesh& mesh = root.meshes[0];
    EXPECT_EQ(mesh.faces, (std::vector<Corners>{{0, 1, 2}}));
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].faceColor, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(mesh.faceMaterial, Corners{0});
}

TEST(XFileTest, ReadsNormalsColoursAndASingleMaterialIndexForAllFaces) {
    // The colour list names vertex 3 before vertex 1, so a colour belongs to the vertex number
    // written with it and not to its place in the list.
    const std::string text = kHeader + R"(
Material Blue { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; }
Mesh {
 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
 2; 3;0,1,2;, 3;0,2,3;;
 MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }
 MeshVertexColors { 2; 3; 1;0;0;1;;, 1; 0;1;0;0.5;;; }
 MeshMaterialList { 1; 1; 0;; {Blue} }
}
)";
    const XFileData data = ParseXFile(text, "colours.x");
    ASSERT_EQ(data.meshes.size(), 1u);
    const XMesh& mesh = data.meshes[0];
    // The list gives one index for two faces, and that index is spread over both, so faceMaterial
    // still has an entry for each face. Three indices for two faces are refused, as the bad files
    // below show.
    EXPECT_EQ(mesh.faceMaterial, (Corners{0, 0}));
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].name, "Blue");
    EXPECT_EQ(mesh.materials[0].faceColor, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // Vertices 0 and 2 have no colour in the file: opaque white.
    EXPECT_EQ(mesh.vertexColors, (std::vector<glm::vec4>{{1, 1, 1, 1}, {0, 1, 0, 0.5f}, {1, 1, 1, 1}, {1, 0, 0, 1}}));
}

TEST(XFileTest, AFileWithoutAMeshIsNotAnErrorOfTheReader) {
    const XFileData data = ParseXFile(kHeader + "Header { 1; 0; 1; }\n// nothing else\n", "empty.x");
    EXPECT_FALSE(data.HasMesh());
    EXPECT_EQ(data.FaceCount(), 0u);
    // HasMesh asks whether a mesh is there, here two frames down, and not whether it has anything
    // to draw: this one has neither vertices nor faces. A caller that needs geometry has to ask
    // FaceCount.
    const XFileData emptyMesh = ParseXFile(kHeader + "Frame { Frame { Mesh { 0;; 0;; } } }", "empty_mesh.x");
    EXPECT_TRUE(emptyMesh.HasMesh());
    EXPECT_EQ(emptyMesh.FaceCount(), 0u);
}

TEST(XFileTest, NumbersTooSmallForAFloatBecomeZero) {
    // Both tiny values are ordinary doubles but lie below the smallest float, about 1.4e-45. Too
    // small is rounded to zero, while too large, such as 1e39 in the bad files, is an error.
    const XFileData data = ParseXFile("xof 0303txt 0064\nMesh { 1; 1e-50;-1e-60;2.5e-3;; 0;; }", "tiny.x");
    ExpectVec(data.meshes.at(0).vertices.at(0), {0.0f, 0.0f, 0.0025f});
}

// Bad files: each names the file, the line and what is wrong.
TEST(XFileTest, RejectsBadFilesNamingLineAndReason) {
    struct Case {
        const char* name;
        // A std::string and not a C string, because one case holds a zero byte, which would end
        // the text early.
        std::string text;
        int line;
        const char* reason;
    };
    const std::string triangle = "Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 2; 3;0,1,2;, 3;2,1,0;;\n";  // lines 2-4
    std::string deepFrames = kHeader;
    for (int i = 0; i < 70; ++i) deepFrames += "Frame {\n";  // the 65th brace is on line 66
    std::string deepSkipped = kHeader + "AnimationSet {\n" + std::string(100000, '{');
    const std::vector<Case> cases = {
        {"not an X file", "hello world\nFrame {}", 1, "not an X file (header 'hello world')"},
        {"binary bytes", std::string("\x00\x01\xff", 3), 1, "not an X file (header '\\x00\\x01\\xFF')"},
        {"binary X file", "xof 0302bin 0032\x01\x02\x03", 1, "binary X files are not supported"},
        {"compressed X file", "xof 0303tzip0032\x01\x02", 1, "compressed X files are not supported"},
        {"unknown version", "xof 0201txt 0032\n", 1, "unsupported X file version '0201'"},
        {"bad float size", "xof 0302txt 0016\n", 1, "unsupported float size '0016'"},
        {"header cut short", "xof 0302tx", 1, "is cut short"},
        {"truncated inside a mesh", kHeader + "Mesh Box {\n 3;\n 0;0;0;,\n", 5,
         "unexpected end of file inside Mesh 'Box'"},
        {"truncated inside a frame", kHeader + "Frame A {\n Frame B {\n", 4, "unexpected end of file inside Frame 'B'"},
        {"unclosed unknown object", kHeader + "AnimationSet Walk {\n Animation { }\n", 4,
         "unexpected end of file inside AnimationSet 'Walk'"},
        {"vertex count larger than the data", kHeader + "Mesh {\n 2000000000;\n 0;0;0;;\n 0;; }", 3,
         "vertex count 2000000000 is larger than the data"},
        {"face count larger than the data", kHeader + "Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 100000; 3;0,1,2;; }", 4,
         "face count 100000 is larger than the data"},
        {"corner count larger than the data",
         kHeader + "Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 4000000000; 0,1,2;; }", 5,
         "face 0 corner count 4000000000 is larger than the data"},
        {"count out of range", kHeader + "Mesh {\n 99999999999; }", 3, "number '99999999999' is out of range"},
        {"negative count", kHeader + "Mesh {\n -3; }", 3, "expected a vertex count, found '-3'"},
        {"face index out of range", kHeader + "Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 2; 3;0,1,2;,\n 3;0,17,2;; }", 5,
         "face 1 uses vertex 17 of 3"},
        {"face with two corners", kHeader + "Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 2;0,1;; }", 5,
         "face 0 has 2 corners, at least 3 are needed"},
        {"a word where a number belongs", kHeader + "Mesh {\n 3;\n 0;abc;0;, 1;0;0;, 0;1;0;; }", 4,
         "expected a number, found 'abc'"},
        {"a number with trailing garbage", kHeader + "Mesh {\n 1;\n 0;1.5x;0;; }", 4,
         "expected a number, found '1.5x'"},
        {"not finite", kHeader + "Mesh {\n 1;\n 0;nan;0;; }", 4, "number 'nan' is not finite"},
        {"too large for a float", kHeader + "Mesh {\n 1;\n 0;1e39;0;; }", 4, "number '1e39' is out of range"},
        {"missing separators", kHeader + "Mesh {\n 1;\n 0 0 0;; }", 4, "expected ';' or ',', found '0'"},
        {"a missing value", kHeader + "Mesh {\n 1;\n 0;;0;; 0;; }", 4, "expected a number, found ';'"},
        {"more data than the count", kHeader + "Mesh {\n 1; 0;0;0;;\n 1; 3;0,0,0;, 3;0,0,0;;\n }", 4,
         "expected a template name or '}', found '3'"},
        {"texture coordinates for too few vertices", kHeader + triangle + " MeshTextureCoords {\n 2; 0;0;, 1;1;; } }",
         6, "MeshTextureCoords has 2 coordinates for 3 vertices"},
        {"material index out of range", kHeader + triangle + " MeshMaterialList {\n 1; 2;\n 0,\n 1;; } }", 8,
         "face 1 uses material 1 of 1"},
        {"material indices for fewer faces", kHeader + triangle + " MeshMaterialList {\n 1;\n 3; 0,0,0;; } }", 7,
         "MeshMaterialList has 3 face indices for 2 faces"},
        {"undeclared material reference", kHeader + triangle + " MeshMaterialList { 1; 1; 0;;\n { Blue }\n } }", 6,
         "material 'Blue' is not declared before this point"},
        {"material declared after its use",
         kHeader + triangle +
             " MeshMaterialList { 1; 1; 0;;\n {Late} } }\nMaterial Late { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }",
         6, "material 'Late' is not declared before this point"},
        {"fewer materials than declared",
         kHeader + triangle + " MeshMaterialList { 2; 1; 0;;\n Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}", 7,
         "MeshMaterialList declares 2 materials, found 1"},
        {"a material without its colours",
         kHeader + triangle + " MeshMaterialList { 1; 1; 0;;\n Material { 1;1;1;1;; }\n } }", 6,
         "expected a number, found '}'"},
        {"normals for fewer faces", kHeader + triangle + " MeshNormals { 1; 0;1;0;;\n 1; 3;0,0,0;; } }", 6,
         "MeshNormals has 1 faces for the mesh's 2"},
        {"normal index out of range", kHeader + triangle + " MeshNormals { 1; 0;1;0;;\n 2; 3;0,0,0;,\n 3;0,1,0;; } }",
         7, "normal face 1 uses normal 1 of 1"},
        {"vertex colour for a missing vertex", kHeader + triangle + " MeshVertexColors { 1;\n 5; 1;1;1;1;;; } }", 6,
         "vertex colour 0 is for vertex 5 of 3"},
        {"second texture coordinates",
         kHeader + triangle +
             " MeshTextureCoords { 3; 0;0;, 0;0;, 0;0;; }\n MeshTextureCoords { 3; 0;0;, 0;0;, 0;0;; } }",
         6, "a second MeshTextureCoords in Mesh"},
        {"second matrix",
         kHeader + "Frame F {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
                   " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } }",
         4, "a second FrameTransformMatrix in Frame 'F'"},
        {"projective matrix", kHeader + "Frame {\n FrameTransformMatrix { 1,0,0,0.5, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } }",
         3, "FrameTransformMatrix is not affine"},
        {"a matrix with 15 values", kHeader + "Frame {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,1 } }",
         3, "expected a number, found '}'"},
        {"a reference inside a frame", kHeader + "Frame {\n { Box } }", 3,
         "a reference inside a Frame is not supported"},
        {"unterminated string", kHeader + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;\n TextureFilename { \"a.bmp; } }",
         3, "unterminated string"},
        {"texture name without quotes",
         kHeader + "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;\n TextureFilename { a.bmp; } }", 3,
         "expected a quoted file name, found 'a.bmp'"},
        {"stray separator at the top", kHeader + "\n;", 3, "expected a template name, found ';'"},
        {"an object without braces", kHeader + "Frame Tors\nMesh", 3, "expected '{' after Frame 'Tors', found 'Mesh'"},
        {"a vertex coordinate of 1e9", kHeader + "Mesh {\n 3; 0;0;0;,\n 1;1e9;0;, 0;1;0;;\n 1; 3;0,1,2;; }", 4,
         "the vertex coordinate '1e9' is too large: coordinates must be smaller than 1e+09 in magnitude"},
        {"a vertex coordinate of -2e9", kHeader + "Mesh {\n 3; 0;0;0;, 1;0;0;,\n -2e9;1;0;;\n 1; 3;0,1,2;; }", 4,
         "the vertex coordinate '-2e9' is too large"},
        {"frames that scale a mesh past 1e9",
         kHeader + "Frame {\n FrameTransformMatrix { 1e5,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
                   " Frame {\n FrameTransformMatrix { 1e5,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n Mesh Wall {\n"
                   " 3; 0;0;0;, 0.1;0;0;, 0;1;0;;\n 1; 3;0,1,2;; } } }",
         6,
         "the frame transforms put vertex 1 of mesh 'Wall' at (1e+09, 0, 0): coordinates must be smaller than 1e+09"},
        {"a frame that moves a mesh past 1e9",
         kHeader + "Frame {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,-1e9,1;; }\n"
                   " Mesh {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1; 3;0,1,2;; } }",
         4, "the frame transforms put vertex 0 of an unnamed mesh at"},
        {"deep nesting of frames", deepFrames, 66, "nesting deeper than 64 levels"},
        {"deep nesting of skipped braces", deepSkipped, 3, "nesting deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ParseError(c.text);
        // The colon after the number makes the match exact, so 6 does not pass for 66. Parsing
        // text directly puts plain LoadFromFile in front, where a load through the cache puts the
        // name its caller gave.
        EXPECT_THAT(message, StartsWith("LoadFromFile: bad.x:" + std::to_string(c.line) + ": "));
        // The reason is looked for anywhere in the message, so a case can check just the start of
        // it and leave the rest of the wording free.
        EXPECT_THAT(message, HasSubstr(c.reason));
    }
}

TEST(XFileTest, ErrorsOfALoadedFileNameTheCallerTheFileAndTheLine) {
    // The fixture is asked for in another letter case, as the game does.
    try {
        // The request is in capitals and the message below has the lower-case name, so the error
        // shows the file found on disk and not the spelling asked for.
        ModelCache().Load(FixturePath("TRUNCATED.X"), "MeshBuilder.LoadFromFile");
        FAIL() << "a truncated file loaded";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), StartsWith("MeshBuilder.LoadFromFile: "));
        // Matching starts at /xfile/ because the folder before it depends on where the fixtures
        // lie.
        EXPECT_THAT(error.what(), HasSubstr("/xfile/truncated.x:7: unexpected end of file inside Mesh 'TorsMesh'"));
    }
}

}  // namespace
