// The POSIX path functions and their edge cases.
#include <gtest/gtest.h>

#include "pello/plugins/path_posix.h"

namespace pello::posix_path {
namespace {

// A trailing slash survives normalising, but a trailing "/." does not: "///a//b///" gives "/a/b/"
// while "a/./b/." gives "a/b". A ".." that climbs above a relative start is kept and one above the
// root is dropped, so "a/../../b" gives "../b" and "/../a/./../b" gives "/b". If nothing is left
// the answer is ".", or "./" if the input ended in a slash.
TEST(PosixPath, Normalize) {
  struct Case {
    std::string_view in, out;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"", "."},
      {".", "."},
      {"./", "./"},
      {"/", "/"},
      {"//", "/"},
      {"///a//b///", "/a/b/"},
      {"a/./b/.", "a/b"},
      {"a/b/../c", "a/c"},
      {"a/..", "."},
      {"a/../", "./"},
      {"..", ".."},
      {"../a/../..//b/", "../../b/"},
      {"a/../../b", "../b"},
      {"/..", "/"},
      {"/../a/./../b", "/b"},
      {"/a/b/../../..", "/"},
      {"a/...", "a/..."},
      {"..a/b..", "..a/b.."},
      {"/a b/\xd9\x83\xd9\x88\xd9\x84/", "/a b/\xd9\x83\xd9\x88\xd9\x84/"},
  };
  for (const Case& c : cases) EXPECT_EQ(normalize(c.in), c.out) << "normalize(\"" << c.in << "\")";
}

// An absolute part after the first does not restart the path as it does in resolve: {"a", "/b"}
// gives "a/b". The ".." parts act on the joined text, so {"a", "..", "..", "b"} gives "../b".
TEST(PosixPath, JoinSkipsEmptyPartsAndNormalizes) {
  struct Case {
    std::vector<std::string> parts;
    std::string out;
  };
  const Case cases[] = {
      {{}, "."},
      {{"", ""}, "."},
      {{"a", "", "b"}, "a/b"},
      {{"/a/", "/b/"}, "/a/b/"},
      {{"a", "/b"}, "a/b"},
      {{"", "/x"}, "/x"},
      {{"a", "..", "..", "b"}, "../b"},
      {{"/", ".."}, "/"},
      {{"a//", "//b", "c/"}, "a/b/c/"},
      {{"a", "."}, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(join(c.parts), c.out) << ::testing::PrintToString(c.parts);
}

// The rightmost absolute part wins and what stands left of it is ignored: {"/x", "y", "/z", "w/"}
// gives "/z/w". Without one, the base directory goes in front, so {"../a"} gives "/work/a". Unlike
// normalize, resolve drops a trailing slash unless the result is the root.
TEST(PosixPath, ResolveFromRightUntilAbsolute) {
  struct Case {
    std::vector<std::string> parts;
    std::string out;
  };
  const Case cases[] = {
      {{}, "/work/dir"},
      {{""}, "/work/dir"},
      {{"a", "b/"}, "/work/dir/a/b"},
      {{"/x", "y", "/z", "w/"}, "/z/w"},
      {{"/x", "y", "", "../.."}, "/"},
      {{"/x/", "", ""}, "/x"},
      {{"..", "..", "..", ".."}, "/"},
      {{"../a"}, "/work/a"},
      {{"//"}, "/"},
      {{"/a/b", "./c/../d/"}, "/a/b/d"},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.parts, "/work/dir"), c.out) << ::testing::PrintToString(c.parts);
  // A base that is itself the root must not lead to a doubled slash.
  EXPECT_EQ(resolve({"a"}, "/"), "/a");
}

// Trailing slashes count for none of the three functions: "/a/b/" has the directory "/a" and the
// name "b". A dot that opens the name starts no extension, so ".bashrc" has none, yet "..a" has
// ".a" from its second dot.
TEST(PosixPath, DirnameBasenameExtname) {
  struct Case {
    std::string_view path, dir, base, ext;
  };
  const Case cases[] = {
      {"", ".", "", ""},
      {"/", "/", "", ""},
      {"//", "/", "", ""},
      {"a", ".", "a", ""},
      {"a/", ".", "a", ""},
      {"/a", "/", "a", ""},
      {"//a", "/", "a", ""},
      {"/a/b/", "/a", "b", ""},
      {"/a//b//", "/a", "b", ""},
      {"a//b", "a", "b", ""},
      {"/a/b.txt", "/a", "b.txt", ".txt"},
      {"a.txt/", ".", "a.txt", ".txt"},
      {"a.b.c", ".", "a.b.c", ".c"},
      {"a.", ".", "a.", "."},
      {".bashrc", ".", ".bashrc", ""},
      {"/x/.a.b", "/x", ".a.b", ".b"},
      {"..a", ".", "..a", ".a"},
      {".", ".", ".", ""},
      {"..", ".", "..", ""},
      {"/x.y/z", "/x.y", "z", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dirname(c.path), c.dir) << "dirname(\"" << c.path << "\")";
    EXPECT_EQ(basename(c.path), c.base) << "basename(\"" << c.path << "\")";
    EXPECT_EQ(extname(c.path), c.ext) << "extname(\"" << c.path << "\")";
  }
}

// The suffix is plain text and needs no dot: cutting "txt" from "b.txt" leaves "b.". Trailing
// slashes go before the comparison, so "b.txt/" still loses ".txt".
TEST(PosixPath, BasenameCutsASuffixThatIsNotTheWholeName) {
  struct Case {
    std::string_view path, ext, out;
  };
  const Case cases[] = {
      {"/a/b.txt", ".txt", "b"},
      {"/a/b.txt", "txt", "b."},
      {"/a/b.txt", ".md", "b.txt"},
      {"/a/.txt", ".txt", ".txt"},
      {"b.txt/", ".txt", "b"},
      {"b.txt", "", "b.txt"},
      {"/", "/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(basename(c.path, c.ext), c.out) << c.path << " " << c.ext;
}

TEST(PosixPath, AbsoluteAndNul) {
  EXPECT_TRUE(is_absolute("/"));
  EXPECT_TRUE(is_absolute("//a"));
  EXPECT_FALSE(is_absolute(""));
  EXPECT_FALSE(is_absolute("a/b"));
  EXPECT_FALSE(is_absolute("./a"));
  EXPECT_FALSE(is_absolute("~/a"));
  using namespace std::string_view_literals;
  // The sv literals carry their length. A plain character pointer would end at the NUL, and
  // has_nul would see only "a".
  EXPECT_TRUE(has_nul("a\0b"sv));
  EXPECT_TRUE(has_nul("\0"sv));
  EXPECT_FALSE(has_nul("a/b"));
}

}  // namespace
}  // namespace pello::posix_path
