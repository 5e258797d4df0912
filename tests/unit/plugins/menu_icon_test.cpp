// Menu icons from page images: fitted into 16 x 16, and images whose size and bytes disagree.
#include <gtest/gtest.h>

#include "pello/plugins/menu_native.h"

namespace pello {
namespace {

// The byte count is a parameter of its own, not derived from width and height, so that a test can
// build an image whose parts disagree.
Image image(std::uint32_t width, std::uint32_t height, std::size_t bytes) {
  Image i;
  i.width = width;
  i.height = height;
  i.rgba.assign(bytes, 0);
  // The bytes step by 7 modulo 256, so neighbouring bytes differ and a moved or altered pixel
  // shows up in a comparison.
  for (std::size_t k = 0; k < bytes; ++k) i.rgba[k] = static_cast<std::uint8_t>(k * 7);
  return i;
}

TEST(MenuIcon, FitsIntoSixteenPixels) {
  struct Case {
    std::uint32_t width, height, icon_width, icon_height;
  };
  // The longer side shrinks to 16 and the other follows, rounded down: 3000 x 2000 gives 2000 * 16
  // / 3000 = 10.67, so 10. For 10 x 300 the width would be 0.53 and is held at 1. Images that
  // already fit, such as 1 x 1, are not enlarged.
  const Case cases[] = {{1, 1, 1, 1}, {16, 16, 16, 16}, {64, 32, 16, 8}, {10, 300, 1, 16}, {3000, 2000, 16, 10}};
  for (const auto& c : cases) {
    auto icon = menu_icon_from(image(c.width, c.height, std::size_t{c.width} * c.height * 4));
    ASSERT_TRUE(icon.ok()) << c.width << "x" << c.height << ": " << icon.error();
    EXPECT_EQ((*icon)->width, c.icon_width);
    EXPECT_EQ((*icon)->height, c.icon_height);
    EXPECT_EQ((*icon)->rgba.size(), std::size_t{c.icon_width} * c.icon_height * 4);
  }
}

TEST(MenuIcon, SmallImagesKeepTheirPixels) {
  Image i = image(2, 3, 24);
  auto icon = menu_icon_from(i);
  ASSERT_TRUE(icon.ok());
  // A 2 x 3 image fits as it is, so its 24 bytes must come back identical, with no resampling.
  EXPECT_EQ((*icon)->rgba, i.rgba);
}

TEST(MenuIcon, RefusesImagesWhoseSizeAndBytesDisagree) {
  // Zero sizes are refused even though 0 pixels and 0 bytes agree. A 4 x 4 image needs exactly 64
  // bytes, so 63 and 65 both fail. The last two need more bytes than 32 bits can count (70000 *
  // 70000 * 4 is 19.6 billion), so the size check must not be done in 32-bit arithmetic.
  const Image bad[] = {image(0, 0, 0), image(0, 4, 0), image(4, 4, 63), image(4, 4, 65),
                       image(70000, 70000, 16), image(UINT32_MAX, 2, 8)};
  for (const auto& i : bad) {
    auto icon = menu_icon_from(i);
    ASSERT_FALSE(icon.ok()) << i.width << "x" << i.height;
    EXPECT_EQ(icon.error(), "the image's size and its pixels disagree");
  }
}

}  // namespace
}  // namespace pello
