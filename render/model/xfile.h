#pragma once
// The reader of the text X model format ("xof 0302txt 0032", "xof 0303txt 0032", float size
// 0032 or 0064). A small, strict reader of what the game's models use: frames with their
// transform matrices, meshes with their faces' corners in the file's order, texture
// coordinates, vertex colours, normals (checked, not kept) and materials inline or by
// reference to a Material declared earlier in the file. Other templates and template
// declarations are skipped by balanced braces. Binary and compressed files are refused.
// Numbers are read with std::from_chars, so the user's locale does not matter.

#include <string>
#include <string_view>

#include "render/model/xfile_data.h"

// Parses the whole of text. Throws PlatformError "<call>: <pathForMessages>:<line>: <reason>"
// (line 1-based) on anything it cannot read; a file without a mesh is not an error here
// (see XFileData::HasMesh).
XFileData ParseXFile(std::string_view text, const std::string& pathForMessages, std::string_view call = "LoadFromFile");
