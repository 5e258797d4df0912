// The headers of encoded images: format, declared size, and the refusals before any decoding.
#include <gtest/gtest.h>

#include "pello/plugins/image_header.h"
#include "tests/unit/plugins/image_fixtures.h"

namespace pello {
namespace {

using image_test::Bytes;

// Hand-built byte sequences go through read_image_header, and the tests check the format, size and
// byte range it reports or the exact error it gives. The fixtures carry no valid pixel data, so
// acceptance here rests on structure alone. One group covers sizes and the range to decode; the
// others cover refusals for size, for missing bytes and for broken structure. The error texts keep
// "truncated" (bytes are missing) apart from "malformed" (the bytes present are wrong).
const std::string kTooLarge = " is too large (more than 268435456 bytes of RGBA)";

// Gives "<accepted>" on success, so a test expecting a refusal fails with a readable mismatch and
// error() is not called on a good result.
std::string error_of(const Bytes& data) {
  auto r = read_image_header(data);
  return r.ok() ? "<accepted>" : r.error();
}

TEST(ImageHeader, DeclaredSizesOfEachFormat) {
  struct Case {
    const char* what;
    Bytes data;
    ImageFormat format;
    std::uint32_t width, height;
  };
  // 8192 x 8192 x 4 is exactly 268435456 bytes, so the limit itself is accepted. The bitmap
  // entries are 40 zero bytes, so their sizes can come only from the directory. In the last case
  // the directory's 0 x 0 means 256 x 256, yet the 300 x 200 of the embedded PNG is what counts.
  // The 48 x 32 entry stands in the middle, so taking the first or the last entry would fail.
  for (const Case& c : {
           Case{"png", image_test::png_layout(640, 480), ImageFormat::png, 640, 480},
           Case{"png at the limit", image_test::png_layout(8192, 8192), ImageFormat::png, 8192, 8192},
           Case{"jpeg", image_test::jpeg_layout(1920, 1080), ImageFormat::jpeg, 1920, 1080},
           Case{"ico of one", image_test::ico({{16, 16, Bytes(40, 0)}}), ImageFormat::ico, 16, 16},
           Case{"ico, 0 is 256", image_test::ico({{0, 0, Bytes(40, 0)}}), ImageFormat::ico, 256, 256},
           Case{"ico, the largest entry",
                image_test::ico({{16, 16, Bytes(40, 0)}, {48, 32, Bytes(40, 0)}, {32, 32, Bytes(40, 0)}}),
                ImageFormat::ico, 48, 32},
           Case{"ico holding a png",
                image_test::ico({{16, 16, Bytes(40, 0)}, {0, 0, image_test::png_layout(300, 200)}}), ImageFormat::ico,
                300, 200},
       }) {
    auto h = read_image_header(c.data);
    ASSERT_TRUE(h.ok()) << c.what << ": " << h.error();
    EXPECT_EQ(h->format, c.format) << c.what;
    EXPECT_EQ(h->width, c.width) << c.what;
    EXPECT_EQ(h->height, c.height) << c.what;
  }
}

TEST(ImageHeader, TheBytesToDecode) {
  // A PNG or JPEG ends with its closing chunk or end marker; what follows is not decoded.
  Bytes png = image_test::png_layout(4, 4);
  // Taken before the extra bytes are appended, so it marks where the image itself ends.
  const std::size_t png_size = png.size();
  png.insert(png.end(), {1, 2, 3});
  Bytes jpeg = image_test::jpeg_layout(4, 4);
  const std::size_t jpeg_size = jpeg.size();
  jpeg.insert(jpeg.end(), {0, 0});
  for (auto [data, size] : {std::pair{png, png_size}, std::pair{jpeg, jpeg_size}}) {
    auto h = read_image_header(data);
    ASSERT_TRUE(h.ok()) << h.error();
    EXPECT_EQ(h->decode_as, h->format);
    EXPECT_EQ(h->offset, 0u);
    EXPECT_EQ(h->length, size);
  }

  const Bytes entry = image_test::png_layout(64, 64);
  const Bytes data = image_test::ico({{16, 16, Bytes(40, 0)}, {0, 0, entry}});
  auto h = read_image_header(data);
  ASSERT_TRUE(h.ok()) << h.error();
  // The largest entry is a PNG: just its bytes, as PNG.
  EXPECT_EQ(h->decode_as, ImageFormat::png);
  // The 6-byte ICO header, two 16-byte directory entries and the 40 bytes of the first bitmap come
  // before the PNG, which starts at 78.
  EXPECT_EQ(h->offset, 6u + 2 * 16 + 40);
  EXPECT_EQ(h->length, entry.size());
  // The largest is a bitmap: the whole file, as ICO.
  const Bytes bitmaps = image_test::ico({{0, 0, Bytes(40, 0)}, {0, 0, entry}});
  // Here the 0 x 0 entry is a bitmap of 256 x 256, so it outranks the 64 x 64 PNG behind it.
  auto b = read_image_header(bitmaps);
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(b->decode_as, ImageFormat::ico);
  EXPECT_EQ(b->offset, 0u);
  EXPECT_EQ(b->length, bitmaps.size());
}

TEST(ImageHeader, AbsurdSizesAreRefusedFromTheHeader) {
  // Refused as soon as the size is read: no more of the data is needed.
  EXPECT_EQ(error_of(image_test::png_header(100000, 100000)), "image size 100000x100000" + kTooLarge);
  // The pixel count still fits in 64 bits, but four bytes for each pixel do not.
  EXPECT_EQ(error_of(image_test::png_header(0xffffffff, 0xffffffff)), "image size 4294967295x4294967295" + kTooLarge);
  EXPECT_EQ(error_of(image_test::png_header(0, 10)), "image size 0x10 has no pixels");
  EXPECT_EQ(error_of(image_test::jpeg_header(65535, 65535)), "image size 65535x65535" + kTooLarge);
  // The JPEG format lets a height of 0 mean that the line count follows later; such a frame is
  // refused here as having no pixels.
  EXPECT_EQ(error_of(image_test::jpeg_header(640, 0)), "image size 640x0 has no pixels");
  // One bad entry refuses the icon, whichever entry would be decoded.
  EXPECT_EQ(error_of(image_test::ico({{16, 16, Bytes(40, 0)}, {0, 0, image_test::png_layout(9000, 9000)}})),
            "image size 9000x9000" + kTooLarge);
}

TEST(ImageHeader, EveryCutIsTruncated) {
  struct Case {
    const char* what;
    Bytes data;
    const char* error;
  };
  for (const Case& c : {
           Case{"png", image_test::png_layout(5, 5), "truncated PNG data"},
           Case{"jpeg", image_test::jpeg_layout(5, 5), "truncated JPEG data"},
           Case{"ico", image_test::ico({{16, 16, Bytes(40, 0)}, {0, 0, image_test::png_layout(5, 5)}}),
                "truncated ICO data"},
       }) {
    // The whole data must pass first, or the refusals of its cuts would prove nothing.
    ASSERT_TRUE(read_image_header(c.data).ok()) << c.what;
    // Starts at 1 because no bytes at all give a different error, "image data is empty".
    for (std::size_t cut = 1; cut < c.data.size(); ++cut) {
      Bytes part(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(cut));
      auto r = read_image_header(part);
      ASSERT_FALSE(r.ok()) << c.what << " cut at " << cut;
      // The first bytes of an ICO are not yet any format.
      if (r.error() != "image data is not PNG, ICO or JPEG") {
        EXPECT_EQ(r.error(), c.error) << c.what << " cut at " << cut;
      } else {
        // From four bytes on, the format must be recognised and the cut reported as truncated.
        EXPECT_LT(cut, 4u) << c.what;
      }
    }
  }
  // The loop tolerates "not PNG, ICO or JPEG" for cuts under four bytes. These two lines are
  // stricter: three bytes of a PNG or two of a JPEG already settle the format.
  EXPECT_EQ(error_of({0x89, 'P', 'N'}), "truncated PNG data");
  EXPECT_EQ(error_of({0xff, 0xd8}), "truncated JPEG data");
}

TEST(ImageHeader, MalformedAndForeignData) {
  Bytes png_no_ihdr = image_test::png_layout(5, 5);
  // Bytes 12 to 15 are the type of the first chunk, after the 8-byte signature and the 4-byte
  // length.
  png_no_ihdr[12] = 'I';
  png_no_ihdr[13] = 'D';
  png_no_ihdr[14] = 'A';
  png_no_ihdr[15] = 'T';
  Bytes png_huge_chunk = image_test::png_layout(5, 5);
  // IHDR takes 25 bytes after the signature, so the next length starts at 33. Setting its top byte
  // turns 2 into 0x80000002, above what PNG allows, so the data is malformed and not merely cut
  // short.
  png_huge_chunk[33] = 0x80;  // the IDAT chunk's length
  Bytes jpeg_end_first = {0xff, 0xd8, 0xff, 0xd9};
  Bytes jpeg_scan_first = {0xff, 0xd8, 0xff, 0xda, 0x00, 0x08, 1, 2, 3, 4, 5, 6};
  // The segment length 4 counts its own two bytes, so the next marker is due at 0x12, which is not
  // 0xff.
  Bytes jpeg_no_marker = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0, 0, 0x12, 0x34};
  // A segment length includes its own two bytes, so 1 is impossible.
  Bytes jpeg_short_segment = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x01, 0, 0};
  // Length 5 leaves room for the precision and the height; the width bytes lie outside the
  // segment.
  Bytes jpeg_short_frame = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x05, 8, 0, 1, 0, 1};
  Bytes ico_empty = image_test::ico({});
  Bytes ico_overlap = image_test::ico({{16, 16, Bytes(40, 0)}});
  ico_overlap[18] = 3;  // the entry's data starts inside the directory
  Bytes ico_zero_size = image_test::ico({{16, 16, Bytes(40, 0)}});
  // The low byte of the entry's data size, which was 40.
  ico_zero_size[14] = 0;
  Bytes ico_far = image_test::ico({{16, 16, Bytes(40, 0)}});
  // The top byte of the entry's 32-bit data offset, turning 22 into 0xff000016. An offset past the
  // end counts as truncated, while one inside the directory is malformed.
  ico_far[21] = 0xff;  // the data lies 4 GiB on
  Bytes bmp = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes data;
    const char* error;
  };
  for (const Case& c : {
           Case{"nothing", {}, "image data is empty"},
           Case{"bmp", bmp, "image data is not PNG, ICO or JPEG"},
           Case{"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "image data is not PNG, ICO or JPEG"},
           Case{"png without IHDR first", png_no_ihdr, "malformed PNG data"},
           Case{"png chunk over 2^31 bytes", png_huge_chunk, "malformed PNG data"},
           Case{"jpeg end before a frame", jpeg_end_first, "malformed JPEG data"},
           Case{"jpeg scan before a frame", jpeg_scan_first, "malformed JPEG data"},
           Case{"jpeg without a marker", jpeg_no_marker, "malformed JPEG data"},
           Case{"jpeg segment shorter than its length", jpeg_short_segment, "malformed JPEG data"},
           Case{"jpeg frame too short", jpeg_short_frame, "malformed JPEG data"},
           Case{"ico of no entry", ico_empty, "malformed ICO data"},
           Case{"ico entry inside the directory", ico_overlap, "malformed ICO data"},
           Case{"ico entry of no bytes", ico_zero_size, "malformed ICO data"},
           Case{"ico entry past the end", ico_far, "truncated ICO data"},
       }) {
    EXPECT_EQ(error_of(c.data), c.error) << c.what;
  }
}

}  // namespace
}  // namespace pello
