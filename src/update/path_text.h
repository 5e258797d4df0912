// Paths as answer text.
#pragma once

#include <filesystem>
#include <string>

#include "pello/text/utf8.h"

namespace quvel {

// The path's bytes as UTF-8, each maximal invalid sequence replaced by U+FFFD.
inline std::string path_answer_text(const std::filesystem::path& path) {
  return pello::text::to_valid_utf8(path.native());
}

}  // namespace quvel
