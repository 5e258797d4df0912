// Images from RGBA bytes and the size limits every image meets, however it is made.
#pragma once

#include <cstdint>
#include <vector>

#include "pello/common/result.h"
#include "pello/plugins/image.h"

namespace pello {

// The largest image: this many bytes of RGBA (64 Mi pixels, 8192 by 8192 for one).
inline constexpr std::uint64_t kMaxImageRgbaBytes = 256ull << 20;

// Refuses a size with no pixels, or one whose RGBA would pass the limit (overflow included).
Result<Ok> check_image_size(std::uint64_t width, std::uint64_t height);

// An image of RGBA bytes; their count must be width * height * 4.
Result<Image> image_from_rgba(std::vector<std::uint8_t> rgba, std::uint64_t width, std::uint64_t height);

// The raw-bytes form of an RGBA image: width and height as 32-bit big-endian numbers, then the
// RGBA bytes.
inline constexpr std::size_t kSizedRgbaHeaderBytes = 8;
Result<Image> image_from_sized_rgba(std::vector<std::uint8_t> payload);

}  // namespace pello
