// Reading image files from page-given paths.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "pello/plugins/image_file.h"
#include "tests/support/temp_dir.h"

namespace pello {
namespace {

// The tests put a file, a named pipe or a sparse file in a fresh temporary directory, pass its
// path to read_image_file, and compare the bytes or the error text that comes back. The refusal
// cases also use fixed paths: an empty one, one with a NUL inside, and a device. Nothing is shared
// between the tests, so their order does not matter.
TEST(ImageFile, ReadsARegularFileWhole) {
  quvel_test::TempDir dir("pello-image-");
  const std::string path = dir.str() + "/icon.png";
  // The length 9 is explicit because the literal holds a NUL, where a plain C string would stop
  // after 4 bytes. The temporary stream closes at the end of this statement, so the data is in the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << std::string("\x89PNG\0rest", 9);
  auto bytes = read_image_file(path);
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(bytes->size(), 9u);
  EXPECT_EQ((*bytes)[4], 0);
}

TEST(ImageFile, RefusesWhatIsNotAReadableRegularFile) {
  quvel_test::TempDir dir("pello-image-");
  const std::string fifo = dir.str() + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = dir.str() + "/missing.png";
  struct Case {
    std::string path;
    std::string error_start;
  };
  for (const Case& c : {
           Case{"", "image path is empty"},
           Case{std::string("/tmp/a\0b.png", 12), "image path contains a NUL character"},
           Case{missing, "cannot open image file `" + missing + "`: "},
           Case{dir.str(), "image file `" + dir.str() + "` is not a regular file"},
           Case{fifo, "image file `" + fifo + "` is not a regular file"},  // opening it does not wait
           Case{"/dev/zero", "image file `/dev/zero` is not a regular file"},
       }) {
    auto r = read_image_file(c.path);
    ASSERT_FALSE(r.ok()) << c.path;
    // Only the start is compared, since the message for a missing file goes on after its last
    // colon.
    EXPECT_TRUE(r.error().starts_with(c.error_start)) << c.path << ": " << r.error();
  }
}

TEST(ImageFile, RefusesFilesOverTheLimitBeforeReading) {
  quvel_test::TempDir dir("pello-image-");
  const std::string path = dir.str() + "/sparse.png";
  { std::ofstream(path, std::ios::binary) << "x"; }
  // A sparse file: large in size, nothing on disk.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxImageFileBytes + 1)), 0);
  // One byte over the limit is the smallest size that must be refused.
  EXPECT_EQ(read_image_file(path).error(), "image file `" + path + "` is larger than 268435456 bytes");
}

}  // namespace
}  // namespace pello
