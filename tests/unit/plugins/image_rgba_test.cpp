// The size limits of images and images from RGBA bytes.
#include <gtest/gtest.h>

#include "pello/plugins/image_rgba.h"

namespace pello {
namespace {

// These tests pin the arithmetic around the 268435456-byte limit and the two ways of making an
// image from raw RGBA. Sizes are checked first, then the byte count must equal width x height x 4.
// image_from_sized_rgba reads the size from eight leading bytes and treats the rest as pixels,
// giving the same error texts.
TEST(ImageSize, EmptyAndAbsurdSizesAreRefused) {
  struct Case {
    std::uint64_t width, height;
    const char* error;  // null: accepted
  };
  const std::string too_large = " is too large (more than 268435456 bytes of RGBA)";
  // 67108864 pixels are 2^26, and four bytes each make 2^28, the limit. The larger cases catch
  // narrow or wrapping products: 65536 x 65536 is 0 in 32 bits, and UINT64_MAX x 1 fits until it
  // is multiplied by 4.
  for (const Case& c : {
           Case{1, 1, nullptr}, Case{8192, 8192, nullptr},  // exactly the limit
           Case{67108864, 1, nullptr},                      // one row at the limit
           Case{1, 67108864, nullptr}, Case{0, 5, "image size 0x5 has no pixels"},
           Case{5, 0, "image size 5x0 has no pixels"}, Case{0, 0, "image size 0x0 has no pixels"},
           Case{8192, 8193, "too large"}, Case{67108865, 1, "too large"},
           Case{4294967296, 4294967296, "too large"},  // the product wraps 64 bits to 0
           Case{UINT64_MAX, UINT64_MAX, "too large"}, Case{UINT64_MAX, 1, "too large"},
           Case{65536, 65536, "too large"},  // 2^34 bytes
       }) {
    auto r = check_image_size(c.width, c.height);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    if (!c.error) {
      EXPECT_TRUE(r.ok()) << what << ": " << r.error();
    } else if (std::string(c.error) == "too large") {
      ASSERT_FALSE(r.ok()) << what;
      // "too large" in the table is shorthand; the full message with the size is built here.
      EXPECT_EQ(r.error(), "image size " + what + too_large);
    } else {
      ASSERT_FALSE(r.ok()) << what;
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

TEST(ImageFromRgba, LengthMustMatchTheSize) {
  auto ok = image_from_rgba(std::vector<std::uint8_t>(2 * 3 * 4, 9), 2, 3);
  ASSERT_TRUE(ok.ok()) << ok.error();
  EXPECT_EQ(ok->width, 2u);
  EXPECT_EQ(ok->height, 3u);
  EXPECT_EQ(ok->rgba.size(), 24u);
  // 23 and 25 miss the required 24 by one on either side, and 48 is a whole multiple that must not
  // pass either.
  for (std::size_t wrong : {0u, 1u, 23u, 25u, 48u}) {
    auto r = image_from_rgba(std::vector<std::uint8_t>(wrong), 2, 3);
    ASSERT_FALSE(r.ok()) << wrong;
    EXPECT_EQ(r.error(), "RGBA of a 2x3 image is 24 bytes, not " + std::to_string(wrong));
  }
  // The size is refused before the length is looked at.
  EXPECT_EQ(image_from_rgba({}, 0, 3).error(), "image size 0x3 has no pixels");
}

TEST(ImageFromRgba, SizedPayloadHasABigEndianHeader) {
  // Width 2, height 1, then two pixels. Read as little-endian, the width would be 33554432.
  std::vector<std::uint8_t> payload = {0, 0, 0, 2, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8};
  auto image = image_from_sized_rgba(payload);
  ASSERT_TRUE(image.ok()) << image.error();
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 1u);
  EXPECT_EQ(image->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  // Cuts of 0 to 7 bytes leave the header incomplete, so no size can be reported and the message
  // names the header instead.
  for (std::size_t cut = 0; cut < kSizedRgbaHeaderBytes; ++cut) {
    auto r = image_from_sized_rgba(std::vector<std::uint8_t>(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(cut)));
    ASSERT_FALSE(r.ok()) << cut;
    EXPECT_EQ(r.error(), "raw RGBA lacks its 8-byte header (width and height, 32-bit big-endian)");
  }
  // The count in the message excludes the header: 11 bytes in all, 3 of them pixels.
  EXPECT_EQ(image_from_sized_rgba({0, 0, 0, 2, 0, 0, 0, 1, 1, 2, 3}).error(), "RGBA of a 2x1 image is 8 bytes, not 3");
  // 65535 x 65535 needs 16 GiB: refused without looking further.
  EXPECT_EQ(image_from_sized_rgba({0, 0, 0xff, 0xff, 0, 0, 0xff, 0xff}).error(),
            "image size 65535x65535 is too large (more than 268435456 bytes of RGBA)");
  // The header is complete here, so the size check answers, before the absent pixel bytes matter.
  EXPECT_EQ(image_from_sized_rgba({0, 0, 0, 0, 0, 0, 0, 1}).error(), "image size 0x1 has no pixels");
}

}  // namespace
}  // namespace pello
