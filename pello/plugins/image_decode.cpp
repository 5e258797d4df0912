#include "pello/plugins/image_decode.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>
#include <memory>
#include <string>

#include "pello/plugins/image_header.h"
#include "pello/plugins/image_rgba.h"

namespace pello {
namespace {

struct LoaderUnref {
  void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};
using LoaderPtr = std::unique_ptr<GdkPixbufLoader, LoaderUnref>;

const char* loader_type(ImageFormat format) {
  switch (format) {
    case ImageFormat::png: return "png";
    case ImageFormat::ico: return "ico";
    case ImageFormat::jpeg: return "jpeg";
  }
  return "png";
}

// The pixels of a decoded pixbuf (8 bits a sample, 3 or 4 channels, padded rows) as RGBA.
Image rgba_of(GdkPixbuf* pixbuf) {
  const auto width = static_cast<std::size_t>(gdk_pixbuf_get_width(pixbuf));
  const auto height = static_cast<std::size_t>(gdk_pixbuf_get_height(pixbuf));
  const auto channels = static_cast<std::size_t>(gdk_pixbuf_get_n_channels(pixbuf));
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  Image image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  image.rgba.resize(width * height * 4);
  std::uint8_t* out = image.rgba.data();
  for (std::size_t y = 0; y < height; ++y) {
    const guint8* row = pixels + y * stride;
    if (channels == 4) {
      std::memcpy(out, row, width * 4);
      out += width * 4;
      continue;
    }
    for (std::size_t x = 0; x < width; ++x) {
      *out++ = row[x * channels];
      *out++ = row[x * channels + 1];
      *out++ = row[x * channels + 2];
      *out++ = 0xff;
    }
  }
  return image;
}

// A new pixbuf's memory is not cleared, and a decoder leaves what damaged data lacks unwritten.
void clear_new_pixbuf(GdkPixbufLoader* loader, gpointer) {
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  if (!pixbuf) return;
  guint length = 0;
  guchar* pixels = gdk_pixbuf_get_pixels_with_length(pixbuf, &length);
  std::memset(pixels, 0, length);
}

}  // namespace

Result<Image> decode_image(std::span<const std::uint8_t> data) {
  auto header = read_image_header(data);
  if (!header) return Err{header.take_error()};
  const std::string name(image_format_name(header->format));
  LoaderPtr loader(gdk_pixbuf_loader_new_with_type(loader_type(header->decode_as), nullptr));
  if (!loader) return Err{"no " + name + " decoder"};
  g_signal_connect(loader.get(), "area-prepared", G_CALLBACK(clear_new_pixbuf), nullptr);
  std::span<const std::uint8_t> bytes = data.subspan(header->offset, header->length);
  GError* error = nullptr;
  bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error);
  g_clear_error(&error);
  // Closing also ends a loader whose write failed; only a complete image counts.
  bool closed = gdk_pixbuf_loader_close(loader.get(), &error);
  g_clear_error(&error);
  if (!written) return Err{"malformed " + name + " data"};
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!closed || !pixbuf) return Err{"truncated " + name + " data"};
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      (gdk_pixbuf_get_n_channels(pixbuf) != 3 && gdk_pixbuf_get_n_channels(pixbuf) != 4))
    return Err{"malformed " + name + " data"};
  auto size = check_image_size(static_cast<std::uint64_t>(gdk_pixbuf_get_width(pixbuf)),
                               static_cast<std::uint64_t>(gdk_pixbuf_get_height(pixbuf)));
  if (!size) return Err{size.take_error()};
  return rgba_of(pixbuf);
}

}  // namespace pello
