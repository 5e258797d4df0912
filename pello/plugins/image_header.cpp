/*
 * Recognises PNG, JPEG and ICO data by its first bytes and walks its structure, without decoding a
 * pixel, to find the declared size and the bytes that make up the image. read_image_header picks
 * the walker for the signature, and each walker checks how much data is left before it reads,
 * because the integer readers index the span unchecked. Declared sizes go through sized, so no
 * header comes back with dimensions that check_image_size refuses. The ICO walker runs the PNG
 * walker on embedded PNGs and tells its failures apart by their text, so the strings from
 * truncated and malformed also act as error codes.
 */
#include "pello/plugins/image_header.h"

#include <algorithm>
#include <optional>
#include <string>

#include "pello/plugins/image_rgba.h"

namespace pello {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kIcoHeaderBytes = 6;
constexpr std::size_t kIcoEntryBytes = 16;

std::string truncated(ImageFormat f) { return "truncated " + std::string(image_format_name(f)) + " data"; }
std::string malformed(ImageFormat f) { return "malformed " + std::string(image_format_name(f)) + " data"; }

// The caller must know that at + 3 is inside the span. Each byte is widened before its shift, so a
// top byte of 0x80 or more does not run into an int's sign bit.
std::uint32_t be32(Bytes d, std::size_t at) {
  return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
         std::uint32_t{d[at + 3]};
}
std::uint32_t be16(Bytes d, std::size_t at) { return (std::uint32_t{d[at]} << 8) | d[at + 1]; }
std::uint32_t le16(Bytes d, std::size_t at) { return std::uint32_t{d[at]} | (std::uint32_t{d[at + 1]} << 8); }
std::uint32_t le32(Bytes d, std::size_t at) { return le16(d, at) | (le16(d, at + 2) << 16); }

bool starts_with(Bytes d, Bytes prefix) {
  return d.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), d.begin());
}
bool is_png(Bytes d) { return starts_with(d, kPngSignature); }
// Type 1 is an icon and 2 a cursor; both use the same directory layout.
bool is_ico(Bytes d) { return d.size() >= 4 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0; }
bool is_jpeg(Bytes d) { return d.size() >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff; }

// The check runs on the 64-bit values before they are narrowed. A size that passes has no zero
// side and at most 64 Mi pixels, so the casts lose nothing.
Result<ImageHeader> sized(ImageHeader h, std::uint64_t width, std::uint64_t height) {
  auto size = check_image_size(width, height);
  if (!size) return Err{size.take_error()};
  h.width = static_cast<std::uint32_t>(width);
  h.height = static_cast<std::uint32_t>(height);
  return h;
}

// Signature, the IHDR chunk first (length, type, width, height, ...), then whole chunks up to IEND.
Result<ImageHeader> png_header(Bytes d) {
  constexpr ImageFormat png = ImageFormat::png;
  constexpr std::uint8_t ihdr[4] = {'I', 'H', 'D', 'R'};
  constexpr std::uint8_t iend[4] = {'I', 'E', 'N', 'D'};
  // 8 bytes of signature, 4 of length, 4 of type and 4 each of width and height: 24 covers the
  // last read, at offset 20.
  if (d.size() < 24) return Err{truncated(png)};
  // The first chunk must be IHDR and long enough to hold the width and height read below.
  if (be32(d, 8) < 8 || !std::equal(ihdr, ihdr + 4, d.begin() + 12)) return Err{malformed(png)};
  ImageHeader h;
  h.format = h.decode_as = png;
  auto declared = sized(h, be32(d, 16), be32(d, 20));
  if (!declared) return declared;
  // The walk starts over at IHDR, so that chunk's full length is checked like the others.
  std::size_t at = sizeof kPngSignature;
  while (true) {
    // 12 bytes are the length, type and checksum of a chunk with no data. `at` never passes
    // d.size(), so the subtraction cannot wrap.
    if (d.size() - at < 12) return Err{truncated(png)};
    const std::uint64_t length = be32(d, at);
    // PNG limits a chunk's length to 2^31 - 1.
    if (length > 0x7fffffff) return Err{malformed(png)};
    if (d.size() - at - 12 < length) return Err{truncated(png)};
    const bool last = std::equal(iend, iend + 4, d.begin() + static_cast<std::ptrdiff_t>(at + 4));
    // The stored length counts the data alone. A 13-byte IHDR at offset 8 moves `at` to 8 + 12 +
    // 13 = 33.
    at += 12 + length;
    if (last) break;
  }
  declared->length = at;  // what follows the closing chunk is not the image's
  return declared;
}

// The directory (reserved, type, count; then one 16-byte entry an image), each entry's data within
// the file. An entry holds a BMP (its size in the directory, 0 standing for 256) or a whole PNG.
Result<ImageHeader> ico_header(Bytes d) {
  constexpr ImageFormat ico = ImageFormat::ico;
  if (d.size() < kIcoHeaderBytes) return Err{truncated(ico)};
  const std::size_t count = le16(d, 4);
  if (count == 0) return Err{malformed(ico)};
  // The count has 16 bits, so the directory ends at 6 + 65535 * 16 = 1048566 at most and the sum
  // cannot overflow.
  const std::size_t directory_end = kIcoHeaderBytes + count * kIcoEntryBytes;
  if (d.size() < directory_end) return Err{truncated(ico)};
  ImageHeader best;
  best.format = ico;
  std::uint64_t best_area = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kIcoHeaderBytes + i * kIcoEntryBytes;
    // Kept in 64 bits so that offset + size, each up to 2^32 - 1, cannot wrap past the bounds
    // check.
    const std::uint64_t size = le32(d, at + 8);
    const std::uint64_t offset = le32(d, at + 12);
    if (size == 0 || offset < directory_end) return Err{malformed(ico)};
    if (offset + size > d.size()) return Err{truncated(ico)};
    Bytes entry = d.subspan(offset, size);
    ImageHeader h;
    h.format = ico;
    if (is_png(entry)) {
      auto png = png_header(entry);
      // A fault in the embedded PNG is reported as one of the ICO, the format the caller handed
      // in. Other errors, such as a refused size, pass through unchanged. Rewording truncated or
      // malformed keeps this working only while both sides use the same functions.
      if (!png && png.error() == truncated(ImageFormat::png)) return Err{truncated(ico)};
      if (!png && png.error() == malformed(ImageFormat::png)) return Err{malformed(ico)};
      if (!png) return png;
      h = *png;
      // decode_as stays png and length stays the PNG's own, while the offset is moved from the
      // entry to the whole file.
      h.format = ico;
      h.offset = offset;
    } else {
      auto bmp = sized(h, d[at] == 0 ? 256 : d[at], d[at + 1] == 0 ? 256 : d[at + 1]);
      if (!bmp) return bmp;
      h = *bmp;
      h.decode_as = ico;
      // A BMP entry is decoded as an ICO, which needs the directory too, so the range is the whole
      // file from offset 0.
      h.length = d.size();
    }
    const std::uint64_t area = std::uint64_t{h.width} * h.height;
    // The first of equally large entries wins. Since sized refuses empty images, the first entry
    // always replaces the blank `best`; with 16x16 and then 256x256, the areas 256 and 65536 make
    // the second one win.
    if (area > best_area) {
      best = h;
      best_area = area;
    }
  }
  return best;
}

// 0xc4, 0xc8 and 0xcc lie in the frame range but are Huffman tables, a reserved code and
// arithmetic coding conditions, which carry no image size.
bool is_frame_marker(std::uint8_t m) { return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc; }
bool is_restart_marker(std::uint8_t m) { return m >= 0xd0 && m <= 0xd7; }

// Where the entropy-coded data that starts at `at` ends: the next marker (a 0xff that is not
// stuffing, a fill byte or a restart), or the end of the data.
std::size_t end_of_scan(Bytes d, std::size_t at) {
  while (at + 1 < d.size()) {
    if (d[at] != 0xff) {
      ++at;
    } else if (d[at + 1] == 0x00 || is_restart_marker(d[at + 1])) {
      at += 2;
    } else if (d[at + 1] == 0xff) {
      // One step only, since the second 0xff may itself begin the marker: in ff ff d9 the scan
      // ends at the second byte.
      ++at;
    } else {
      return at;
    }
  }
  // No marker was found; the caller's loop then sees `at` at the end and reports truncated data.
  return d.size();
}

// Segments from the start marker to the end marker; the first frame header gives height and
// width, and each scan's coded data runs to the next marker.
Result<ImageHeader> jpeg_header(Bytes d) {
  constexpr ImageFormat jpeg = ImageFormat::jpeg;
  std::optional<ImageHeader> frame;
  // Past the two bytes of the start marker, which is_jpeg has already matched.
  std::size_t at = 2;
  while (true) {
    if (at >= d.size()) return Err{truncated(jpeg)};
    if (d[at] != 0xff) return Err{malformed(jpeg)};
    while (at < d.size() && d[at] == 0xff) ++at;  // fill bytes
    if (at >= d.size()) return Err{truncated(jpeg)};
    const std::uint8_t marker = d[at++];
    if (marker == 0xd9) {
      if (!frame) return Err{malformed(jpeg)};
      // `at` is just after the end marker, so trailing bytes are left out.
      frame->length = at;
      return *frame;
    }
    if (marker == 0x01 || is_restart_marker(marker) || marker == 0xd8) continue;  // no length
    if (marker == 0x00) return Err{malformed(jpeg)};
    if (d.size() - at < 2) return Err{truncated(jpeg)};
    // The length counts its own two bytes, so less than 2 is impossible, and adding it to `at`
    // lands on the next marker.
    const std::size_t length = be16(d, at);
    if (length < 2) return Err{malformed(jpeg)};
    if (is_frame_marker(marker) && !frame) {
      // Length (2), precision (1), height (2), width (2) and component count (1) make 8 bytes; the
      // reads below need the first 7. JPEG stores the height before the width.
      if (length < 8) return Err{malformed(jpeg)};
      if (d.size() - at < 7) return Err{truncated(jpeg)};
      ImageHeader h;
      h.format = h.decode_as = jpeg;
      auto declared = sized(h, be16(d, at + 5), be16(d, at + 3));
      if (!declared) return declared;
      frame = *declared;
    }
    if (d.size() - at < length) return Err{truncated(jpeg)};
    at += length;
    if (marker == 0xda) {
      // A scan cannot be decoded without the frame header that describes it.
      if (!frame) return Err{malformed(jpeg)};
      at = end_of_scan(d, at);
    }
  }
}

}  // namespace

std::string_view image_format_name(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "PNG";
    case ImageFormat::ico: return "ICO";
    case ImageFormat::jpeg: return "JPEG";
  }
  // Reached only by a value outside the enumerators.
  return "image";
}

Result<ImageHeader> read_image_header(std::span<const std::uint8_t> data) {
  // Must come first: empty data is a prefix of every signature and would otherwise be called a
  // truncated PNG.
  if (data.empty()) return Err{std::string("image data is empty")};
  if (is_png(data)) return png_header(data);
  if (is_jpeg(data)) return jpeg_header(data);
  if (is_ico(data)) return ico_header(data);
  // Too short for a signature, but the start of one.
  constexpr std::uint8_t jpeg_start[3] = {0xff, 0xd8, 0xff};
  // The arguments are swapped on purpose: the data is tested as a prefix of the signature. The
  // bytes 89 50 4e give "truncated PNG data", and ff d8 gives "truncated JPEG data".
  if (starts_with(Bytes(kPngSignature), data)) return Err{truncated(ImageFormat::png)};
  if (starts_with(Bytes(jpeg_start), data)) return Err{truncated(ImageFormat::jpeg)};
  return Err{std::string("image data is not PNG, ICO or JPEG")};
}

}  // namespace pello
