/*
 * Turns the text of an X file into frames, meshes and materials in one forward pass by recursive
 * descent. Scan cuts tokens that are views into the caller's text, Peek and Next give one token of
 * lookahead, and the parse methods consume them while depth_ and contexts_ follow the open braces.
 * Counts and indices are checked as they are read. After the last object, a second walk over the
 * result checks where the frame transforms put the vertices. The first error throws with path and
 * line, so no partial model comes out.
 */
#include "render/model/xfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "render/platform_error.h"
#include "render/printable_text.h"
#include "render/raster/triangle_setup.h"

// How the reader sees the text format. A file is the 16-byte header followed by data
// objects: `Kind [name] { values... children... }`. Values are numbers, each followed by a
// ';' or a ','; the end of a struct or of an array element may add up to two more
// separators (";;", ";,", ",;", which writers mix freely); a value right before '}' needs
// none. A missing value, a word where a number belongs or a separator run longer than that is
// an error. Every count is checked against the bytes left in the file before anything is
// allocated for it.

namespace {

// This also bounds the recursion of ParseFrame and of the later walks over the frames, since each
// nested Frame costs one brace.
constexpr int kMaxDepth = 64;            // braces nested deeper than this are refused
constexpr std::size_t kHeaderSize = 16;  // "xof 0302txt 0032"
// The largest difference from 0 or 1 that ParseMatrix accepts, so that a rounded matrix still
// passes: 1.00005 is taken for 1, while 1.001 is refused.
constexpr float kAffineTolerance = 1e-4f;
// A model's coordinates must stay drawable: the rasterizer refuses anything farther out.
constexpr float kMaxCoordinate = TriangleSetup::kMaxCoordinate;

enum class TokenKind { Word, OpenBrace, CloseBrace, Semicolon, Comma, String, Guid, End };

// The text is a view into the file, so a token is valid only while the text given to XParser
// lives. A default-made token is the End token, which Scan returns unchanged when no bytes are
// left.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // the word, the string without its quotes, or the character
    int line = 1;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Quotes text for a message: printable ASCII as it is, other bytes as \xNN, long texts cut.
std::string Quoted(std::string_view text) { return "'" + PrintableText(text, 40) + "'"; }

std::string Describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::Word: return Quoted(token.text);
        case TokenKind::OpenBrace: return "'{'";
        case TokenKind::CloseBrace: return "'}'";
        case TokenKind::Semicolon: return "';'";
        case TokenKind::Comma: return "','";
        case TokenKind::String: return "the string " + Quoted(token.text);
        case TokenKind::Guid: return "a GUID";
        case TokenKind::End: return "the end of the file";
    }
    return "?";
}

// Template names are identifiers: a letter or '_' first, then letters, digits and '_'.
bool IsTemplateName(const Token& token) {
    if (token.kind != TokenKind::Word) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    // A Word has at least one character, because Scan starts one only on a character that belongs
    // to no other token, so text[0] exists.
    if (!letter(token.text[0])) return false;
    for (const char c : token.text) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

bool IsSeparator(const Token& token) { return token.kind == TokenKind::Semicolon || token.kind == TokenKind::Comma; }

// One parser reads one text once: position, line, lookahead and the table of named materials only
// move forward, and nothing resets them. It keeps views of the text and the call name and a
// reference to the path, so all three must outlive Parse.
class XParser {
public:
    XParser(std::string_view text, const std::string& path, std::string_view call)
        : text_(text), path_(path), call_(call) {}

    XFileData Parse() {
        ReadHeader();
        XFileData data;
        for (;;) {
            const Token token = Next();
            if (token.kind == TokenKind::End) break;
            if (!IsTemplateName(token)) FailExpected("a template name", token);
            if (token.text == "template") {
                SkipTemplateDeclaration();
            } else if (token.text == "Frame") {
                data.frames.push_back(ParseFrame());
            } else if (token.text == "Mesh") {
                data.meshes.push_back(ParseMesh());
            } else if (token.text == "Material") {
                // The returned copy is not needed here: a named material stays in namedMaterials_
                // for later references, and an unnamed one is merely checked for its form.
                ParseMaterial();
            } else {
                SkipObject(token.text);
            }
        }
        // This has to wait until the whole file is read, because a Frame may give its matrix after
        // its meshes and child frames. Top-level meshes stand in no frame, so they are tested with
        // the identity.
        for (const auto& mesh : data.meshes) CheckPlacedVertices(mesh, glm::mat4(1.0f));
        for (const auto& frame : data.frames) CheckPlacedFrame(frame, glm::mat4(1.0f));
        return data;
    }

private:
    static std::string FormatLimit() {
        std::ostringstream text;
        text << kMaxCoordinate;
        return text.str();
    }

    // The vertices where the file's own frame transforms put them must be drawable too.
    void CheckPlacedFrame(const XFrame& frame, const glm::mat4& parent) const {
        // The parent stands on the left because GLM multiplies column vectors: a vertex passes
        // through its own frame's matrix first and then outwards. With a parent that moves x by 10
        // and a child that moves it by 5, a vertex at x = 1 is tested at x = 16.
        const glm::mat4 placed = parent * frame.transform;
        for (const auto& mesh : frame.meshes) CheckPlacedVertices(mesh, placed);
        for (const auto& child : frame.children) CheckPlacedFrame(child, placed);
    }

    void CheckPlacedVertices(const XMesh& mesh, const glm::mat4& placed) const {
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const glm::vec3 p(placed * glm::vec4(mesh.vertices[i], 1.0f));
            // Asking whether the point is inside, rather than outside, also catches NaN, which
            // overflowing products can give: it compares false with everything and so falls
            // through to the error.
            if (std::abs(p.x) < kMaxCoordinate && std::abs(p.y) < kMaxCoordinate && std::abs(p.z) < kMaxCoordinate) {
                continue;
            }
            std::ostringstream where;
            where << "(" << p.x << ", " << p.y << ", " << p.z << ")";
            const std::string which = mesh.name.empty() ? "an unnamed mesh" : "mesh " + Quoted(mesh.name);
            Fail(mesh.line, "the frame transforms put vertex " + std::to_string(i) + " of " + which + " at " +
                                where.str() + ": coordinates must be smaller than " + FormatLimit() + " in magnitude");
        }
    }

    // ---- errors ------------------------------------------------------------------------------

    [[noreturn]] void Fail(int line, const std::string& reason) const {
        throw PlatformError(std::string(call_) + ": " + path_ + ":" + std::to_string(line) + ": " + reason);
    }

    [[noreturn]] void FailExpected(const std::string& what, const Token& found) const {
        if (found.kind == TokenKind::End) {
            // When an object is open at the end of the file, its name replaces the expected item:
            // a mesh cut short gives "unexpected end of file inside Mesh 'Head'".
            Fail(found.line, contexts_.empty() ? "unexpected end of file, expected " + what
                                               : "unexpected end of file inside " + contexts_.back());
        }
        Fail(found.line, "expected " + what + ", found " + Describe(found));
    }

    // ---- the header ----------------------------------------------------------------------------

    void ReadHeader() {
        // Without a newline find returns npos, and the minimum then holds the quoted line to 16
        // bytes.
        const std::string_view firstLine = text_.substr(0, std::min(text_.find('\n'), kHeaderSize));
        if (text_.substr(0, 4) != "xof ") Fail(1, "not an X file (header " + Quoted(firstLine) + ")");
        // The length is tested after the first four bytes, so a short file of another kind is
        // reported as no X file at all. It must still come before the lines below, because substr
        // throws std::out_of_range when its start lies past the end.
        if (text_.size() < kHeaderSize) Fail(1, "the X file header " + Quoted(firstLine) + " is cut short");
        const std::string_view version = text_.substr(4, 4);
        const std::string_view format = text_.substr(8, 4);
        const std::string_view floatSize = text_.substr(12, 4);
        if (format == "bin ") Fail(1, "binary X files are not supported");
        if (format == "tzip" || format == "bzip") Fail(1, "compressed X files are not supported");
        if (format != "txt ") Fail(1, "unknown X file format " + Quoted(format));
        if (version != "0302" && version != "0303") Fail(1, "unsupported X file version " + Quoted(version));
        // Both sizes can be accepted because the numbers are written as text either way; Number
        // brings them to float.
        if (floatSize != "0032" && floatSize != "0064") Fail(1, "unsupported float size " + Quoted(floatSize));
        pos_ = kHeaderSize;
    }

    // ---- tokens --------------------------------------------------------------------------------

    const Token& Peek() {
        // The reference returned is to next_, which the next scan overwrites. A caller that needs
        // the token after reading on must copy it first, as Position does with its line and text.
        if (!peeked_) {
            next_ = Scan();
            peeked_ = true;
        }
        return next_;
    }

    Token Next() {
        Peek();
        peeked_ = false;
        return next_;
    }

    // Bytes of the file after the last token read (a bound on what any count can still hold).
    std::size_t Remaining() const { return text_.size() - pos_; }

    bool StartsComment(std::size_t at) const {
        // A '#' starts a comment even in the middle of a word, but a single '/' does not: a/b is
        // one word, while a//b is the word a and a comment.
        return text_[at] == '#' || (text_[at] == '/' && at + 1 < text_.size() && text_[at + 1] == '/');
    }

    bool IsWordChar(std::size_t at) const {
        const char c = text_[at];
        if (IsSpace(c) || StartsComment(at)) return false;
        return c != '{' && c != '}' && c != ';' && c != ',' && c != '"' && c != '<';
    }

    Token Scan() {
        for (;;) {
            while (pos_ < text_.size() && IsSpace(text_[pos_])) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ < text_.size() && StartsComment(pos_)) {
                const std::size_t end = text_.find('\n', pos_);
                // Stops on the newline and not after it, so that the loop above counts it in
                // line_.
                pos_ = end == std::string_view::npos ? text_.size() : end;
                continue;
            }
            break;
        }
        Token token;
        token.line = line_;
        if (pos_ == text_.size()) return token;
        const char c = text_[pos_];
        const auto single = [&](TokenKind kind) {
            token.kind = kind;
            token.text = text_.substr(pos_, 1);
            ++pos_;
            return token;
        };
        switch (c) {
            case '{': return single(TokenKind::OpenBrace);
            case '}': return single(TokenKind::CloseBrace);
            case ';': return single(TokenKind::Semicolon);
            case ',': return single(TokenKind::Comma);
            case '"': {
                // There are no escapes: a backslash is an ordinary character, so "tex\a.bmp" keeps
                // it, and the string ends at the very next quote.
                const std::size_t end = text_.find('"', pos_ + 1);
                if (end == std::string_view::npos) Fail(line_, "unterminated string");
                token.kind = TokenKind::String;
                token.text = text_.substr(pos_ + 1, end - pos_ - 1);
                // A string may run over several lines. Counting its newlines keeps later line
                // numbers right, while the token itself keeps the line it started on.
                for (const char inside : token.text) line_ += inside == '\n' ? 1 : 0;
                pos_ = end + 1;
                return token;
            }
            case '<': {
                // Searching for '>' or a newline confines a GUID to one line, so a stray '<' is
                // reported where it stands instead of swallowing text up to some later '>'.
                const std::size_t end = text_.find_first_of(">\n", pos_ + 1);
                if (end == std::string_view::npos || text_[end] != '>') Fail(line_, "unterminated GUID");
                token.kind = TokenKind::Guid;
                token.text = text_.substr(pos_, end + 1 - pos_);
                pos_ = end + 1;
                return token;
            }
            default: break;
        }
        // The character here has failed all the tests above, so the word takes at least one byte
        // and the scan moves forward.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsWordChar(pos_)) ++pos_;
        token.kind = TokenKind::Word;
        token.text = text_.substr(start, pos_ - start);
        return token;
    }

    // ---- objects and braces --------------------------------------------------------------------

    // The optional name after a template's kind.
    std::string OptionalName() { return Peek().kind == TokenKind::Word ? std::string(Next().text) : std::string(); }

    // Consumes the '{' that opens an object of this kind (and the class GUID some writers put
    // right after it).
    void Open(std::string_view kind, const std::string& name) {
        // Adds one level to depth_ and one name to contexts_, which TryClose or SkipToClose takes
        // back together. The name is pushed only after the brace is read, so a file that ends
        // before the brace is reported as ending inside the surrounding object.
        const Token token = Next();
        if (token.kind != TokenKind::OpenBrace) {
            FailExpected("'{' after " + std::string(kind) + (name.empty() ? "" : " " + Quoted(name)), token);
        }
        EnterBrace(token.line);
        contexts_.push_back(std::string(kind) + (name.empty() ? "" : " " + Quoted(name)));
        if (Peek().kind == TokenKind::Guid) Next();
    }

    void EnterBrace(int line) {
        // The count is raised first and then compared, so 64 open braces pass and the 65th fails.
        if (++depth_ > kMaxDepth) Fail(line, "nesting deeper than " + std::to_string(kMaxDepth) + " levels");
    }

    // Consumes the '}' that closes the innermost object when it is next.
    bool TryClose() {
        if (Peek().kind != TokenKind::CloseBrace) return false;
        Next();
        --depth_;
        contexts_.pop_back();
        return true;
    }

    void Close() {
        // For objects that may hold nothing more: unlike the TryClose loops, it treats a token
        // other than '}' as an error.
        if (!TryClose()) FailExpected("'}' to close " + contexts_.back(), Peek());
    }

    // Skips the rest of the innermost object, nested braces and all.
    void SkipToClose() {
        // Nested braces change depth_ but not contexts_, so the object's own '}' is the one met
        // when depth_ is back at level. Entered at depth 2, a nested pair takes depth_ to 3 and
        // back to 2, and the next '}' ends the object at 1. Braces inside strings and comments do
        // not count, because Scan has already taken those whole.
        const int level = depth_;
        for (;;) {
            const Token token = Next();
            if (token.kind == TokenKind::End) FailExpected("'}'", token);
            if (token.kind == TokenKind::OpenBrace) EnterBrace(token.line);
            if (token.kind == TokenKind::CloseBrace) {
                if (depth_ == level) {
                    --depth_;
                    contexts_.pop_back();
                    return;
                }
                --depth_;
            }
        }
    }

    // An object of a kind this reader does not use (AnimationSet, XSkinMeshHeader, ...).
    void SkipObject(std::string_view kind) {
        const std::string name = OptionalName();
        Open(kind, name);
        SkipToClose();
    }

    // `template Name { <GUID> members [restrictions] }`.
    void SkipTemplateDeclaration() {
        // The declared members are not used: the parse methods have the order of the fields built
        // in, so a file that declares Mesh differently does not change how a Mesh is read.
        const Token name = Next();
        if (name.kind != TokenKind::Word) FailExpected("a template name after 'template'", name);
        Open("template", std::string(name.text));
        SkipToClose();
    }

    // ---- values --------------------------------------------------------------------------------

    // The separator after a value: ';' or ',', or nothing right before '}'.
    void EndValue() {
        // A '}' is only looked at and left for Close or TryClose. So "0.5;" gives up its
        // separator, "0.5 }" is accepted as it is, and "0.5 0.7" is an error.
        const Token& token = Peek();
        if (IsSeparator(token)) {
            Next();
        } else if (token.kind != TokenKind::CloseBrace) {
            FailExpected("';' or ','", token);
        }
    }

    // The extra separators that may end a struct or an array element.
    void EndElement() {
        // With the one separator EndValue has taken, a value can be followed by three: "1.0;;," is
        // consumed whole. A fourth stays behind and is refused by the next read, which wants a
        // value, a name or a brace.
        for (int i = 0; i < 2 && IsSeparator(Peek()); ++i) Next();
    }

    float Number() {
        const Token token = Next();
        if (token.kind != TokenKind::Word) FailExpected("a number", token);
        std::string_view digits = token.text;
        // from_chars accepts no leading '+', so one is removed. Before a '-' it is kept, which
        // makes "+-5" fail as a number instead of being read as -5.
        if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
        const char* first = digits.data();
        const char* last = digits.data() + digits.size();
        float value = 0.0f;
        auto [end, error] = std::from_chars(first, last, value);
        if (error == std::errc::result_out_of_range && end == last) {
            // Too small for a float (a double-precision file may hold 1e-50): it rounds to zero.
            // Too large is an error.
            double wide = 0.0;
            const auto [wideEnd, wideError] = std::from_chars(first, last, wide);
            // The size of the double tells the two cases apart: 1e-50 is below 1 and becomes 0,
            // while 1e39 also fits a double but is refused.
            if (wideError != std::errc() || wideEnd != last || std::abs(wide) >= 1.0) {
                Fail(token.line, "number " + Quoted(token.text) + " is out of range");
            }
            value = static_cast<float>(wide);
            error = std::errc();
        }
        // Comparing end with last refuses words that merely begin with a number, such as 1.5x.
        if (error != std::errc() || end != last) FailExpected("a number", token);
        // from_chars also reads "inf" and "nan" as numbers; they are stopped here, so the code
        // that uses the values meets only finite ones.
        if (!std::isfinite(value)) Fail(token.line, "number " + Quoted(token.text) + " is not finite");
        EndValue();
        return value;
    }

    std::uint32_t Integer(std::string_view what) {
        const Token token = Next();
        if (token.kind != TokenKind::Word) FailExpected(std::string(what), token);
        std::uint32_t value = 0;
        const char* last = token.text.data() + token.text.size();
        // Reading into an unsigned type refuses "-1", and "3.0" stops at the dot and fails the
        // comparison with last. 4294967296, one more than 32 bits hold, is reported as out of
        // range.
        const auto [end, error] = std::from_chars(token.text.data(), last, value);
        if (error == std::errc::result_out_of_range)
            Fail(token.line, "number " + Quoted(token.text) + " is out of range");
        if (error != std::errc() || end != last) FailExpected(std::string(what), token);
        EndValue();
        return value;
    }

    // A count of elements that each take at least minBytesEach bytes of the file; a count the
    // rest of the file cannot hold fails here, before anything is allocated for it.
    std::uint32_t Count(const std::string& what, std::size_t minBytesEach) {
        // The line is taken before Integer reads on, so that the message points at the count and
        // not at what follows it.
        const int line = Peek().line;
        const std::uint32_t count = Integer("a " + what + " count");
        // The product is formed in 64 bits because 32 could wrap: 3,000,000,000 elements of 3
        // bytes are 9,000,000,000, which would shrink to 410,065,408.
        if (static_cast<std::uint64_t>(count) * minBytesEach > Remaining()) {
            Fail(line, what + " count " + std::to_string(count) + " is larger than the data");
        }
        return count;
    }

    // A vertex: three numbers, each of a magnitude the scene can draw.
    glm::vec3 Position() {
        glm::vec3 position(0.0f);
        for (int axis = 0; axis < 3; ++axis) {
            const Token& token = Peek();
            const int line = token.line;
            // Number replaces the token this reference points to, so its line and text are copied
            // beforehand for the message.
            const std::string text(token.text);
            position[axis] = Number();
            // The limit itself is already too large. This tests the coordinate as written;
            // CheckPlacedVertices tests it again where the frames put it.
            if (!(std::abs(position[axis]) < kMaxCoordinate)) {
                Fail(line, "the vertex coordinate " + Quoted(text) +
                               " is too large: coordinates must be smaller than " + FormatLimit() + " in magnitude");
            }
        }
        EndElement();
        return position;
    }

    glm::vec3 Vector3() {
        // Separate statements fix the order in which the numbers are read; as arguments of one
        // function call they could be read in a different order.
        const float x = Number();
        const float y = Number();
        const float z = Number();
        EndElement();
        return {x, y, z};
    }

    // ---- frames --------------------------------------------------------------------------------

    XFrame ParseFrame() {
        XFrame frame;
        frame.name = OptionalName();
        Open("Frame", frame.name);
        bool haveMatrix = false;
        // The parts of a frame may come in any sequence, and all but the matrix may repeat. Each
        // branch consumes its whole object, so the next token is again a name or the closing
        // brace.
        while (!TryClose()) {
            const Token token = Next();
            if (token.kind == TokenKind::OpenBrace) {
                Fail(token.line, "a reference inside a Frame is not supported (only materials may be referenced)");
            }
            if (!IsTemplateName(token)) FailExpected("a template name or '}'", token);
            if (token.text == "FrameTransformMatrix") {
                if (haveMatrix) Fail(token.line, "a second FrameTransformMatrix in " + contexts_.back());
                frame.transform = ParseMatrix(token.line);
                haveMatrix = true;
            } else if (token.text == "Frame") {
                frame.children.push_back(ParseFrame());
            } else if (token.text == "Mesh") {
                frame.meshes.push_back(ParseMesh());
            } else if (token.text == "Material") {
                ParseMaterial();
            } else {
                SkipObject(token.text);
            }
        }
        return frame;
    }

    // 16 values, row-major as written: elements 13 to 15 are the translation.
    glm::mat4 ParseMatrix(int line) {
        Open("FrameTransformMatrix", OptionalName());
        float values[16];
        // The loop takes exactly 16 numbers. A shorter matrix fails in Number when it meets the
        // '}', and a longer one fails in Close.
        for (float& value : values) value = Number();
        EndElement();
        Close();
        // The scene's transforms are affine: the values that multiply w must be 0, 0, 0, 1.
        if (std::abs(values[3]) > kAffineTolerance || std::abs(values[7]) > kAffineTolerance ||
            std::abs(values[11]) > kAffineTolerance || std::abs(values[15] - 1.0f) > kAffineTolerance) {
            Fail(line, "FrameTransformMatrix is not affine (elements 4, 8, 12 and 16 must be 0, 0, 0 and 1)");
        }
        // No transpose is needed. The file's rows are meant for row vectors, and GLM stores
        // columns one after another, so copying the values in order gives the same transform for
        // column vectors: a last row of 10, 0, 5, 1 becomes the column that moves by (10, 0, 5).
        // Values within the tolerance are kept as read.
        return glm::make_mat4(values);
    }

    // ---- meshes --------------------------------------------------------------------------------

    XMesh ParseMesh() {
        XMesh mesh;
        // Kept for CheckPlacedVertices, which runs after the whole file is read, when line_ no
        // longer says where the mesh began.
        mesh.line = Peek().line;
        mesh.name = OptionalName();
        Open("Mesh", mesh.name);
        // Three bytes is a low bound, one digit for each coordinate with separators left out, so a
        // well-formed file is not refused by it.
        const std::uint32_t vertexCount = Count("vertex", 3);
        mesh.vertices.reserve(vertexCount);
        for (std::uint32_t i = 0; i < vertexCount; ++i) mesh.vertices.push_back(Position());
        // An empty array may still have its closing separators. When there are vertices, the last
        // Position has already taken them.
        if (vertexCount == 0) EndElement();

        // The four bytes are the corner count and three indices of one digit each, the smallest
        // face accepted below.
        const std::uint32_t faceCount = Count("face", 4);
        mesh.faces.reserve(faceCount);
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const int faceLine = Peek().line;
            mesh.faces.push_back(IndexList("face " + std::to_string(f), "vertex", vertexCount));
            if (mesh.faces.back().size() < 3) {
                Fail(faceLine, "face " + std::to_string(f) + " has " + std::to_string(mesh.faces.back().size()) +
                                   " corners, at least 3 are needed");
            }
        }
        if (faceCount == 0) EndElement();

        bool haveNormals = false, haveTexcoords = false, haveMaterials = false, haveColors = false;
        // Each of these blocks may come once. A second MeshTextureCoords, for example, would
        // append to the first and leave more coordinates than vertices.
        const auto once = [&](bool& seen, const Token& token) {
            if (seen) Fail(token.line, "a second " + std::string(token.text) + " in " + contexts_.back());
            seen = true;
        };
        // Vertices and faces are complete at this point, which the blocks below rely on: they
        // compare their own counts with these two arrays.
        while (!TryClose()) {
            const Token token = Next();
            if (!IsTemplateName(token)) FailExpected("a template name or '}'", token);
            if (token.text == "MeshNormals") {
                once(haveNormals, token);
                CheckNormals(mesh);
            } else if (token.text == "MeshTextureCoords") {
                once(haveTexcoords, token);
                ParseTexcoords(mesh);
            } else if (token.text == "MeshMaterialList") {
                once(haveMaterials, token);
                ParseMaterialList(mesh);
            } else if (token.text == "MeshVertexColors") {
                once(haveColors, token);
                ParseVertexColors(mesh);
            } else if (token.text == "Material") {
                // A material outside the MeshMaterialList is not attached to the mesh; with a
                // name, it can be referenced later.
                ParseMaterial();
            } else {
                SkipObject(token.text);
            }
        }
        return mesh;
    }

    // `n; i0, i1, ...;` with every index below limit; of names the face in messages.
    std::vector<std::uint32_t> IndexList(const std::string& of, std::string_view indexName, std::uint32_t limit) {
        // For "3; 0, 1, 2;" Count takes the 3 and its separator, each Integer takes an index with
        // its own, and EndElement takes up to two more.
        const std::uint32_t count = Count(of + " corner", 1);
        std::vector<std::uint32_t> indices;
        indices.reserve(count);
        for (std::uint32_t k = 0; k < count; ++k) {
            const int line = Peek().line;
            const std::uint32_t index = Integer("an index");
            // Indices count from 0, so with 8 vertices 7 is the last one accepted. With a limit of
            // 0 no index passes.
            if (index >= limit) {
                Fail(line, of + " uses " + std::string(indexName) + " " + std::to_string(index) + " of " +
                               std::to_string(limit));
            }
            indices.push_back(index);
        }
        EndElement();
        return indices;
    }

    // The normals are not kept (the scene lights faces by their own plane), but a file whose
    // normals do not fit its faces is a bad file.
    void CheckNormals(const XMesh& mesh) {
        Open("MeshNormals", OptionalName());
        const std::uint32_t normalCount = Count("normal", 3);
        // The vectors are dropped, but reading them still refuses a missing or malformed number
        // and moves on to the face list.
        for (std::uint32_t i = 0; i < normalCount; ++i) Vector3();
        if (normalCount == 0) EndElement();
        const int line = Peek().line;
        const std::uint32_t faceCount = Count("normal face", 4);
        if (faceCount != mesh.faces.size()) {
            Fail(line, "MeshNormals has " + std::to_string(faceCount) + " faces for the mesh's " +
                           std::to_string(mesh.faces.size()));
        }
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            const int faceLine = Peek().line;
            const auto corners = IndexList("normal face " + std::to_string(f), "normal", normalCount);
            // Comparing the corners face by face is what makes the earlier test of the face counts
            // necessary: without it, mesh.faces[f] could be read past its end.
            if (corners.size() != mesh.faces[f].size()) {
                Fail(faceLine, "normal face " + std::to_string(f) + " has " + std::to_string(corners.size()) +
                                   " corners, the mesh's face has " + std::to_string(mesh.faces[f].size()));
            }
        }
        if (faceCount == 0) EndElement();
        Close();
    }

    void ParseTexcoords(XMesh& mesh) {
        Open("MeshTextureCoords", OptionalName());
        const int line = Peek().line;
        const std::uint32_t count = Count("texture coordinate", 2);
        // Demanding equal counts keeps texcoords either empty or as long as vertices, so that
        // entry i belongs to vertex i.
        if (count != mesh.vertices.size()) {
            Fail(line, "MeshTextureCoords has " + std::to_string(count) + " coordinates for " +
                           std::to_string(mesh.vertices.size()) + " vertices");
        }
        mesh.texcoords.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const float u = Number();
            const float v = Number();
            EndElement();
            mesh.texcoords.emplace_back(u, v);
        }
        if (count == 0) EndElement();
        Close();
    }

    // `n; index; r; g; b; a;;, ...`: vertices the file gives no colour stay opaque white.
    void ParseVertexColors(XMesh& mesh) {
        Open("MeshVertexColors", OptionalName());
        const int line = Peek().line;
        const std::size_t vertexCount = mesh.vertices.size();
        const std::uint32_t count = Count("vertex colour", 5);
        // A vertex may have one colour, so more entries than vertices cannot be right; fewer are
        // allowed.
        if (count > vertexCount) {
            Fail(line, "MeshVertexColors has " + std::to_string(count) + " colours for " + std::to_string(vertexCount) +
                           " vertices");
        }
        // Filling the whole list first keeps it as long as vertices even when few are coloured:
        // with 8 vertices and one entry, seven stay white.
        mesh.vertexColors.assign(vertexCount, glm::vec4(1.0f));
        std::vector<bool> given(vertexCount, false);
        for (std::uint32_t i = 0; i < count; ++i) {
            const int indexLine = Peek().line;
            const std::uint32_t index = Integer("a vertex index");
            if (index >= vertexCount) {
                Fail(indexLine, "vertex colour " + std::to_string(i) + " is for vertex " + std::to_string(index) +
                                    " of " + std::to_string(vertexCount));
            }
            // A repeated vertex is refused, since otherwise the entry that comes last in the file
            // would silently win.
            if (given[index]) Fail(indexLine, "vertex " + std::to_string(index) + " has a second colour");
            given[index] = true;
            const float r = Number();
            const float g = Number();
            const float b = Number();
            const float a = Number();
            EndElement();
            mesh.vertexColors[index] = {r, g, b, a};
        }
        if (count == 0) EndElement();
        Close();
    }

    // `nMaterials; nFaceIndexes; indices; materials`: one index per face, or a single index
    // for every face; the materials inline or `{ Name }` references.
    void ParseMaterialList(XMesh& mesh) {
        Open("MeshMaterialList", OptionalName());
        // The shortest material is a reference such as {A}, which takes three bytes.
        const std::uint32_t materialCount = Count("material", 3);
        const int line = Peek().line;
        const std::uint32_t indexCount = Count("face material index", 1);
        const std::size_t faceCount = mesh.faces.size();
        if (indexCount != faceCount && indexCount != 1) {
            Fail(line, "MeshMaterialList has " + std::to_string(indexCount) + " face indices for " +
                           std::to_string(faceCount) + " faces");
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(indexCount);
        for (std::uint32_t i = 0; i < indexCount; ++i) {
            const int indexLine = Peek().line;
            const std::uint32_t index = Integer("a material index");
            // Checked against the declared number, because the materials themselves come after the
            // indices; the comparison of the two counts further down makes this test hold for the
            // list actually read.
            if (index >= materialCount) {
                Fail(indexLine, "face " + std::to_string(i) + " uses material " + std::to_string(index) + " of " +
                                    std::to_string(materialCount));
            }
            indices.push_back(index);
        }
        EndElement();

        std::vector<XMaterial> materials;
        while (!TryClose()) {
            const Token token = Next();
            if (token.kind == TokenKind::Word && token.text == "Material") {
                materials.push_back(ParseMaterial());
            } else if (token.kind == TokenKind::OpenBrace) {
                materials.push_back(MaterialReference(token.line));
            } else if (IsTemplateName(token)) {
                SkipObject(token.text);
            } else {
                FailExpected("a Material, a '{ Name }' reference or '}'", token);
            }
            // Testing after each addition reports the first material too many at its own line and
            // keeps the list from growing further.
            if (materials.size() > materialCount) {
                Fail(token.line,
                     "MeshMaterialList declares " + std::to_string(materialCount) + " materials, found more");
            }
        }
        if (materials.size() != materialCount) {
            // The '}' just consumed was the last token scanned, so line_ is the line on which the
            // list ends.
            Fail(line_, "MeshMaterialList declares " + std::to_string(materialCount) + " materials, found " +
                            std::to_string(materials.size()));
        }
        mesh.materials = std::move(materials);
        // A single index is spread over all faces, so faceMaterial ends with one entry per face
        // either way: index 2 for 12 faces becomes twelve 2s. A mesh without faces gets an empty
        // list, even if the file gives one index.
        if (indexCount == 1 && faceCount != 1) {
            mesh.faceMaterial.assign(faceCount, indices[0]);
        } else {
            mesh.faceMaterial = std::move(indices);
        }
    }

    // `{ Name }` after its '{': a Material declared earlier in the file.
    XMaterial MaterialReference(int line) {
        // The caller took the '{' with Next and not with Open, so depth_ and contexts_ know
        // nothing of it. The '}' must therefore be read by hand here; Close would remove the entry
        // of the surrounding MeshMaterialList.
        const Token name = Next();
        if (name.kind != TokenKind::Word) FailExpected("a material name in '{ Name }'", name);
        if (Peek().kind == TokenKind::Guid) Next();
        const Token close = Next();
        if (close.kind != TokenKind::CloseBrace) FailExpected("'}' to end the reference", close);
        const auto found = namedMaterials_.find(name.text);
        if (found == namedMaterials_.end()) {
            Fail(line, "material " + Quoted(name.text) + " is not declared before this point");
        }
        // A copy is returned, so a later Material of the same name does not change the meshes that
        // were read before it.
        return found->second;
    }

    // `faceColor r;g;b;a;; power; specular r;g;b;; emissive r;g;b;; [TextureFilename]`. A named
    // material is remembered for later references (a later one of the same name replaces it).
    XMaterial ParseMaterial() {
        XMaterial material;
        material.name = OptionalName();
        Open("Material", material.name);
        // These fields have no names in the file, so the order of the reads is the format: four
        // colour values, the power, then two vectors. Optional objects can follow only after them.
        const float r = Number();
        const float g = Number();
        const float b = Number();
        const float a = Number();
        EndElement();
        material.faceColor = {r, g, b, a};
        material.power = Number();
        material.specular = Vector3();
        material.emissive = Vector3();
        bool haveTexture = false;
        while (!TryClose()) {
            const Token token = Next();
            if (!IsTemplateName(token)) FailExpected("a template name or '}'", token);
            if (token.text == "TextureFilename") {
                if (haveTexture) Fail(token.line, "a second TextureFilename in " + contexts_.back());
                haveTexture = true;
                Open("TextureFilename", OptionalName());
                const Token file = Next();
                if (file.kind != TokenKind::String) FailExpected("a quoted file name", file);
                material.textureFile = std::string(file.text);
                // The file name is a value like a number and ends in the same way, with one
                // separator and up to two more, or with none before the '}'.
                EndValue();
                EndElement();
                Close();
            } else {
                SkipObject(token.text);
            }
        }
        // Stored after the closing brace, texture included, so a reference finds a complete
        // material. Unnamed ones are left out, since a reference needs a name.
        if (!material.name.empty()) namedMaterials_[material.name] = material;
        return material;
    }

    std::string_view text_;
    const std::string& path_;
    std::string_view call_;
    std::size_t pos_ = 0;
    // After a Peek, pos_ and line_ already stand past the token looked at, which is why messages
    // take the line from a token wherever they have one.
    int line_ = 1;
    Token next_;
    bool peeked_ = false;
    // Counts the open braces, including those nested inside skipped objects, which have no entry
    // in contexts_.
    int depth_ = 0;
    std::vector<std::string> contexts_;  // the open objects, for "unexpected end of file inside ..."
    // std::less<> lets MaterialReference search with a string_view, without building a string
    // first.
    std::map<std::string, XMaterial, std::less<>> namedMaterials_;
};

// Counts faces as the file lists them, not triangles: a face with four corners counts once. Child
// frames are included at any depth.
std::size_t FaceCountOf(const XFrame& frame) {
    std::size_t count = 0;
    for (const auto& mesh : frame.meshes) count += mesh.faces.size();
    for (const auto& child : frame.children) count += FaceCountOf(child);
    return count;
}

bool FrameHasMesh(const XFrame& frame) {
    // A mesh counts even when it has no faces, so this can be true for a frame whose FaceCountOf
    // is 0.
    if (!frame.meshes.empty()) return true;
    for (const auto& child : frame.children) {
        if (FrameHasMesh(child)) return true;
    }
    return false;
}

}  // namespace

bool XFileData::HasMesh() const {
    if (!meshes.empty()) return true;
    // Stops at the first frame that holds a mesh at some depth; a file of bare frames or materials
    // gives false.
    for (const auto& frame : frames) {
        if (FrameHasMesh(frame)) return true;
    }
    return false;
}

std::size_t XFileData::FaceCount() const {
    std::size_t count = 0;
    for (const auto& mesh : meshes) count += mesh.faces.size();
    for (const auto& frame : frames) count += FaceCountOf(frame);
    return count;
}

XFileData ParseXFile(std::string_view text, const std::string& pathForMessages, std::string_view call) {
    // The parser lives for this one call. Names are copied into strings as they are read, so the
    // result does not depend on text afterwards and the caller may free it.
    return XParser(text, pathForMessages, call).Parse();
}
