// Decoding PNG, ICO and JPEG data into an Image with GdkPixbuf (no display needed; any thread).
#pragma once

#include <cstdint>
#include <span>

#include "pello/common/result.h"
#include "pello/plugins/image.h"

namespace pello {

// The layout is read first (read_image_header): a refused size allocates nothing, and data cut
// short is refused. Then the format's decoder runs; data it rejects is "malformed <format> data".
// Pixels that damaged data leaves undecoded are 0.
Result<Image> decode_image(std::span<const std::uint8_t> data);

}  // namespace pello
