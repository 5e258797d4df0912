// Reading an image file whole, with the checks a page-given path needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pello/common/result.h"

namespace pello {

// The largest image file read.
inline constexpr std::uint64_t kMaxImageFileBytes = 256ull << 20;

// The bytes of the regular file at `path`. Refuses an empty path, one with a NUL character, what is
// not a regular file (a device or a pipe never blocks the read) and files over the limit.
Result<std::vector<std::uint8_t>> read_image_file(const std::string& path);

}  // namespace pello
