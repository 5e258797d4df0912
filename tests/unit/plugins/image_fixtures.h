// Image data for the image plugin's tests: encoded by GdkPixbuf itself, or headers built by hand.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <string>
#include <initializer_list>
#include <vector>

#include "pello/plugins/image.h"

namespace image_test {

using Bytes = std::vector<std::uint8_t>;

inline void append(Bytes& b, std::initializer_list<std::uint8_t> bytes) { b.insert(b.end(), bytes); }

// An image whose every byte differs from its neighbours, alpha included (opaque when asked).
inline pello::Image pattern(std::uint32_t width, std::uint32_t height, bool opaque = false) {
  pello::Image image{{}, width, height};
  for (std::uint32_t i = 0; i < width * height; ++i) {
    image.rgba.push_back(static_cast<std::uint8_t>(i * 7));
    image.rgba.push_back(static_cast<std::uint8_t>(255 - i * 3));
    image.rgba.push_back(static_cast<std::uint8_t>(i * 13 + 5));
    image.rgba.push_back(opaque ? 255 : static_cast<std::uint8_t>(64 + i * 11));
  }
  return image;
}

// `image` encoded as "png", "ico" or "jpeg" (JPEG drops alpha).
inline Bytes encode(const pello::Image& image, const char* type) {
  const bool alpha = std::string(type) != "jpeg";
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, static_cast<int>(image.width), static_cast<int>(image.height));
  guint8* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const auto stride = static_cast<std::uint32_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const std::uint32_t channels = alpha ? 4 : 3;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (std::uint32_t x = 0; x < image.width; ++x)
      for (std::uint32_t c = 0; c < channels; ++c)
        pixels[y * stride + x * channels + c] = image.rgba[(y * image.width + x) * 4 + c];
  gchar* buffer = nullptr;
  gsize length = 0;
  gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr);
  g_object_unref(pixbuf);
  if (!saved) return {};
  Bytes out(buffer, buffer + length);
  g_free(buffer);
  return out;
}

inline void put_be32(Bytes& b, std::uint32_t v) {
  for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void put_le16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put_le32(Bytes& b, std::uint32_t v) {
  put_le16(b, v & 0xffff);
  put_le16(b, v >> 16);
}

// A PNG signature and IHDR chunk declaring `width` by `height` (no pixels follow).
inline Bytes png_header(std::uint32_t width, std::uint32_t height) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put_be32(b, 13);
  for (char c : std::string("IHDR")) b.push_back(static_cast<std::uint8_t>(c));
  put_be32(b, width);
  put_be32(b, height);
  append(b, {8, 6, 0, 0, 0});
  put_be32(b, 0);  // CRC, not looked at before the decoder runs
  return b;
}

// The CRC-32 of PNG chunks over bytes [from, to) of `b`.
inline std::uint32_t png_crc(const Bytes& b, std::size_t from, std::size_t to) {
  std::uint32_t crc = 0xffffffff;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xffffffff;
}

inline void put_chunk(Bytes& b, const char* type, const Bytes& data) {
  put_be32(b, static_cast<std::uint32_t>(data.size()));
  const std::size_t from = b.size();
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(type[i]));
  b.insert(b.end(), data.begin(), data.end());
  put_be32(b, png_crc(b, from, b.size()));
}

// png_header and whole chunks after it up to IEND (the pixel data is not valid).
inline Bytes png_layout(std::uint32_t width, std::uint32_t height) {
  Bytes b = png_header(width, height);
  put_chunk(b, "IDAT", {0x78, 0x9c});
  put_chunk(b, "IEND", {});
  return b;
}

// A JPEG start, an APP0 segment and a baseline frame header declaring `width` by `height`.
inline Bytes jpeg_header(std::uint16_t width, std::uint16_t height) {
  Bytes b = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  append(b, {0xff, 0xff, 0xc0, 0x00, 0x11, 0x08});  // a fill byte first
  b.push_back(static_cast<std::uint8_t>(height >> 8));
  b.push_back(static_cast<std::uint8_t>(height));
  b.push_back(static_cast<std::uint8_t>(width >> 8));
  b.push_back(static_cast<std::uint8_t>(width));
  append(b, {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  return b;
}

// jpeg_header, then a scan (stuffed bytes and a restart marker in its data) and the end marker.
inline Bytes jpeg_layout(std::uint16_t width, std::uint16_t height) {
  Bytes b = jpeg_header(width, height);
  append(b, {0xff, 0xda, 0x00, 0x08, 1, 1, 0, 0, 0x3f, 0});
  append(b, {0x12, 0xff, 0x00, 0x34, 0xff, 0xd0, 0x56, 0xff, 0xd9});
  return b;
}

struct IcoEntry {
  std::uint8_t width = 0;  // 0 stands for 256
  std::uint8_t height = 0;
  Bytes data;
};

// An ICO directory of `entries`, their data after it in order.
inline Bytes ico(const std::vector<IcoEntry>& entries) {
  Bytes b;
  put_le16(b, 0);
  put_le16(b, 1);
  put_le16(b, static_cast<std::uint32_t>(entries.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& e : entries) {
    b.push_back(e.width);
    b.push_back(e.height);
    append(b, {0, 0});
    put_le16(b, 1);
    put_le16(b, 32);
    put_le32(b, static_cast<std::uint32_t>(e.data.size()));
    put_le32(b, offset);
    offset += static_cast<std::uint32_t>(e.data.size());
  }
  for (const auto& e : entries) b.insert(b.end(), e.data.begin(), e.data.end());
  return b;
}

}  // namespace image_test
