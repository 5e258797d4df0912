// Decoding encoded images with GdkPixbuf: exact pixels, and every cut or damaged input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pello/plugins/image_decode.h"
#include "tests/unit/plugins/image_fixtures.h"

namespace pello {
namespace {

using image_test::Bytes;

TEST(ImageDecode, PngAndIcoKeepEveryPixel) {
  const Image original = image_test::pattern(7, 5);
  for (const char* type : {"png", "ico"}) {
    Bytes data = image_test::encode(original, type);
    ASSERT_FALSE(data.empty()) << type;
    auto image = decode_image(data);
    ASSERT_TRUE(image.ok()) << type << ": " << image.error();
    EXPECT_EQ(image->width, 7u) << type;
    EXPECT_EQ(image->height, 5u) << type;
    EXPECT_EQ(image->rgba, original.rgba) << type;
  }
}

TEST(ImageDecode, ImagesWithoutAlphaBecomeOpaque) {
  // JPEG is lossy: a flat colour comes back close, and opaque.
  Image flat{{}, 16, 8};
  for (int i = 0; i < 16 * 8; ++i) flat.rgba.insert(flat.rgba.end(), {200, 100, 50, 255});
  auto image = decode_image(image_test::encode(flat, "jpeg"));
  ASSERT_TRUE(image.ok()) << image.error();
  ASSERT_EQ(image->rgba.size(), flat.rgba.size());
  for (std::size_t i = 0; i < flat.rgba.size(); ++i) {
    if (i % 4 == 3) {
      ASSERT_EQ(image->rgba[i], 255) << i;
    } else {
      ASSERT_LE(std::abs(int{image->rgba[i]} - int{flat.rgba[i]}), 4) << i;
    }
  }
}

TEST(ImageDecode, AnIcoOfAPngEntry) {
  const Image original = image_test::pattern(4, 3);
  // The bitmap entry is smaller than the PNG's 4 x 3 and is not decoded.
  Bytes data = image_test::ico({{2, 2, Bytes(40, 0)}, {0, 0, image_test::encode(original, "png")}});
  auto image = decode_image(data);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 4u);
  EXPECT_EQ(image->height, 3u);
  EXPECT_EQ(image->rgba, original.rgba);
}

// Decoders fill what a cut stream lacks and report success: every cut must still be refused.
TEST(ImageDecode, EveryCutIsRefused) {
  const Image original = image_test::pattern(9, 6);
  struct Case {
    const char* type;
    const char* name;
  };
  for (const Case& c : {Case{"png", "PNG"}, Case{"ico", "ICO"}, Case{"jpeg", "JPEG"}}) {
    const Bytes data = image_test::encode(original, c.type);
    ASSERT_FALSE(data.empty()) << c.type;
    ASSERT_TRUE(decode_image(data).ok()) << c.type;
    for (std::size_t cut = 0; cut < data.size(); ++cut) {
      auto r = decode_image(std::span(data.data(), cut));
      ASSERT_FALSE(r.ok()) << c.type << " cut at " << cut;
      const std::string& e = r.error();
      EXPECT_TRUE(e == "truncated " + std::string(c.name) + " data" || e == "image data is empty" ||
                  (cut < 4 && e == "image data is not PNG, ICO or JPEG"))
          << c.type << " cut at " << cut << ": " << e;
    }
  }
}

TEST(ImageDecode, DamagedDataIsMalformed) {
  const Image original = image_test::pattern(9, 6);
  // Bytes changed inside the PNG's first IDAT chunk and the JPEG's first Huffman table (a JPEG
  // decoder conceals damage inside a scan).
  struct Case {
    const char* type;
    std::vector<std::uint8_t> marker;
    std::size_t skip;  // from the marker to the data
    const char* error;
  };
  for (const Case& c : {Case{"png", {'I', 'D', 'A', 'T'}, 6, "malformed PNG data"},
                        Case{"jpeg", {0xff, 0xc4}, 5, "malformed JPEG data"}}) {
    Bytes data = image_test::encode(original, c.type);
    auto at = std::search(data.begin(), data.end(), c.marker.begin(), c.marker.end());
    ASSERT_NE(at, data.end()) << c.type;
    const auto from = static_cast<std::size_t>(at - data.begin()) + c.skip;
    ASSERT_LT(from + 16, data.size()) << c.type;
    for (std::size_t i = from; i < from + 16; ++i) data[i] ^= 0x5a;
    auto r = decode_image(data);
    ASSERT_FALSE(r.ok()) << c.type;
    EXPECT_EQ(r.error(), c.error);
  }
  // Whole chunks, but no valid pixel data.
  EXPECT_EQ(decode_image(image_test::png_layout(4, 4)).error(), "malformed PNG data");
  EXPECT_EQ(decode_image(image_test::jpeg_layout(4, 4)).error(), "malformed JPEG data");
}

// An ICO whose directory agrees with its cut bitmap: the decoder leaves the rows it lacks
// unwritten and reports success. They must not carry what the memory held before.
TEST(ImageDecode, PixelsThatDataLacksAreZero) {
  const Image original = image_test::pattern(30, 30);
  const Bytes ico = image_test::encode(original, "ico");
  Bytes forged(ico.begin(), ico.begin() + static_cast<std::ptrdiff_t>(ico.size() / 2));
  const auto entry_size = static_cast<std::uint32_t>(forged.size() - 22);  // one entry, its data at 22
  for (std::size_t i = 0; i < 4; ++i) forged[14 + i] = static_cast<std::uint8_t>(entry_size >> (8 * i));
  // Leaves a freed block of the pixbuf's size full of marks, where the allocator may find it.
  void* dirty = std::malloc(original.rgba.size());
  ASSERT_NE(dirty, nullptr);
  std::memset(dirty, 0xab, original.rgba.size());
  std::free(dirty);
  auto r = decode_image(forged);
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->rgba.size(), original.rgba.size());
  std::size_t blank_pixels = 0;
  for (std::ptrdiff_t p = 0; p < std::ssize(original.rgba); p += 4) {
    const bool same = std::equal(original.rgba.begin() + p, original.rgba.begin() + p + 4, r->rgba.begin() + p);
    const bool blank = std::all_of(r->rgba.begin() + p, r->rgba.begin() + p + 4, [](std::uint8_t v) { return v == 0; });
    ASSERT_TRUE(same || blank) << "pixel " << p / 4;
    if (!same) ++blank_pixels;
  }
  EXPECT_GT(blank_pixels, 0u) << "the cut bitmap decoded whole";
}

TEST(ImageDecode, HugeDeclaredSizesAllocateNothing) {
  // Under the sanitizers a 40 GB allocation would end the run; the header refuses it first.
  EXPECT_EQ(decode_image(image_test::png_header(100000, 100000)).error(),
            "image size 100000x100000 is too large (more than 268435456 bytes of RGBA)");
  EXPECT_EQ(decode_image(image_test::jpeg_header(65500, 65500)).error(),
            "image size 65500x65500 is too large (more than 268435456 bytes of RGBA)");
}

}  // namespace
}  // namespace pello
