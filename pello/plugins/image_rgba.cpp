/*
 * Checks image dimensions against the memory limit and builds an Image from pixels whose count
 * fits them. image_from_sized_rgba strips the header and hands over to image_from_rgba, which
 * relies on check_image_size before it multiplies.
 */
#include "pello/plugins/image_rgba.h"

#include <string>
#include <utility>

namespace pello {
namespace {

std::string size_text(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::uint32_t big_endian_u32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

}  // namespace

Result<Ok> check_image_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return Err{"image size " + size_text(width, height) + " has no pixels"};
  // Dividing the limit avoids a product that could overflow. For a height of 8192 it allows
  // 67108864 / 8192 = 8192 columns.
  if (width > kMaxImageRgbaBytes / 4 / height)
    return Err{"image size " + size_text(width, height) + " is too large (more than " +
               std::to_string(kMaxImageRgbaBytes) + " bytes of RGBA)"};
  return Ok{};
}

Result<Image> image_from_rgba(std::vector<std::uint8_t> rgba, std::uint64_t width, std::uint64_t height) {
  auto size = check_image_size(width, height);
  if (!size) return Err{size.take_error()};
  // Cannot overflow, as the check above holds it to the limit; the casts below lose nothing for
  // the same reason.
  const std::uint64_t want = width * height * 4;
  if (rgba.size() != want)
    return Err{"RGBA of a " + size_text(width, height) + " image is " + std::to_string(want) + " bytes, not " +
               std::to_string(rgba.size())};
  return Image{std::move(rgba), static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

Result<Image> image_from_sized_rgba(std::vector<std::uint8_t> payload) {
  if (payload.size() < kSizedRgbaHeaderBytes)
    return Err{std::string("raw RGBA lacks its 8-byte header (width and height, 32-bit big-endian)")};
  const std::uint32_t width = big_endian_u32(payload.data());
  const std::uint32_t height = big_endian_u32(payload.data() + 4);
  // Both numbers must be read before this. The pixels move to the front of the same buffer, which
  // the image then takes over.
  payload.erase(payload.begin(), payload.begin() + kSizedRgbaHeaderBytes);
  return image_from_rgba(std::move(payload), width, height);
}

}  // namespace pello
