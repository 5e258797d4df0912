// Name cleaning, chunk decoding, percentages, payload and path texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "src/update/chunk_base64.h"
#include "src/update/installer_launch.h"
#include "src/update/installer_name.h"
#include "src/update/progress_event.h"

namespace quvel {
namespace {

TEST(InstallerName, CleanedAndChecked) {
  const std::string a124(124, 'a');
  struct Case {
    std::string filename;
    std::string name;  // empty: refused with `error`
    std::string error;
  } cases[] = {
      {"setup.exe", "setup.exe", ""},
      {"C:\\Users\\me\\Downloads\\Setup.EXE", "Setup.EXE", ""},
      {"../../etc/cron.d/evil.deb", "evil.deb", ""},
      {"a/b\\c/d.msi", "d.msi", ""},
      {"dir\\", "", "bad installer name"},
      {"my setup (1).deb", "mysetup1.deb", ""},
      {"..hidden.deb..", "hidden.deb", ""},
      {". .x.deb", "x.deb", ""},
      {"Quvel.AppImage", "Quvel.AppImage", ""},
      {"q.aPpImAgE", "q.aPpImAgE", ""},
      {"q.APPIMAGE", "q.APPIMAGE", ""},
      {"\xD9\x86\xD8\xB5\xD8\xA8.exe", "", "unsupported installer kind"},  // "exe" after cleaning
      {"q.tar.gz", "", "unsupported installer kind"},
      {"q.exe.txt", "", "unsupported installer kind"},
      {".deb", "", "unsupported installer kind"},
      {"q.deb\xE2\x80\x8B", "q.deb", ""},
      {"", "", "bad installer name"},
      {"....", "", "bad installer name"},
      {"/", "", "bad installer name"},
      {"\xE2\x98\x83", "", "bad installer name"},
      {a124 + ".deb", a124 + ".deb", ""},
      {a124 + "a.deb", "", "bad installer name"},
      {"..." + a124 + ".deb...", a124 + ".deb", ""},
      {"x y" + std::string(122, 'b') + ".deb", "xy" + std::string(122, 'b') + ".deb", ""},
  };
  for (const auto& c : cases) {
    auto result = clean_installer_name(c.filename);
    if (c.name.empty()) {
      ASSERT_FALSE(result.ok()) << c.filename;
      EXPECT_EQ(result.error(), c.error) << c.filename;
    } else {
      ASSERT_TRUE(result.ok()) << c.filename << ": " << result.error();
      EXPECT_EQ(*result, c.name);
    }
  }
}

std::string reference_base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    std::uint32_t n = (std::uint32_t{std::uint8_t(bytes[i])} << 16) | (std::uint32_t{std::uint8_t(bytes[i + 1])} << 8) |
                      std::uint8_t(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  if (bytes.size() - i == 1) {
    std::uint32_t n = std::uint32_t{std::uint8_t(bytes[i])} << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (bytes.size() - i == 2) {
    std::uint32_t n = (std::uint32_t{std::uint8_t(bytes[i])} << 16) | (std::uint32_t{std::uint8_t(bytes[i + 1])} << 8);
    for (int shift : {18, 12, 6}) out += kAlphabet[(n >> shift) & 63];
    out += "=";
  }
  return out;
}

TEST(UpdateBase64, DecodesLikeTheStandard) {
  std::mt19937 random(7);
  for (std::size_t size = 0; size < 300; ++size) {
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    std::string padded = reference_base64(bytes);
    std::string bare = padded.substr(0, padded.find('='));
    EXPECT_EQ(decode_update_base64(padded), bytes) << size;
    EXPECT_EQ(decode_update_base64(bare), bytes) << size;
  }
}

TEST(UpdateBase64, LayoutPaddingAndRefusals) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 37);
  std::string plain = reference_base64(bytes);
  std::string wrapped;
  for (std::size_t i = 0; i < plain.size(); i += 76) wrapped += plain.substr(i, 76) + "\r\n";
  std::string uneven;  // breaks that fall inside groups of four
  for (std::size_t i = 0; i < plain.size(); i += 75) uneven += plain.substr(i, 75) + "\n ";

  struct Case {
    std::string data;
    std::optional<std::string> decoded;
  } cases[] = {
      {wrapped, bytes},
      {uneven, bytes},
      {plain.substr(0, 400) + "-" + plain.substr(400), std::nullopt},
      {" aG\tVs\nbG\r8 ", "hello"},
      {"aGVsbA==", "hell"},
      {"aGk=aGk=", "hi"},         // two padded blocks: only the first
      {"aGk=!!! \xFF -_", "hi"},  // anything after "=" is ignored
      {"=aGk", ""},
      {"", ""},
      {"Q", ""},  // one symbol: its 6 bits are dropped
      {"QQ", "A"},
      {"QUI", "AB"},
      {"QUJD", "ABC"},
      {"++//", "\xFB\xEF\xFF"},
      {"-_", std::nullopt},  // the URL-safe alphabet
      {"aGk-", std::nullopt},
      {"aG_k", std::nullopt},
      {"aGk\v", std::nullopt},
      {std::string("aG\0k", 4), std::nullopt},
      {"a\xC3\xA9", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_update_base64(c.data), c.decoded) << c.data;
}

TEST(UpdatePercent, RoundsHalvesUpAndStopsAt100) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t received, total;
    std::int32_t percent;
  } cases[] = {
      {0, 0, -1},      {7, 0, -1},      {0, 1000, 0},     {1, 1000, 0},         {5, 1000, 1},
      {500, 1000, 50}, {994, 1000, 99}, {995, 1000, 100}, {1000, 1000, 100},    {1200, 1000, 100},
      {1, 3, 33},      {2, 3, 67},      {kMax, 1, 100},   {kMax / 2, kMax, 50},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update_percent(c.received, c.total), c.percent) << c.received << "/" << c.total;
  }
}

TEST(UpdateProgressPayload, CompactWithKeysInOrder) {
  EXPECT_EQ(update_progress_payload({5, 1000, 1}), R"({"received":5,"total":1000,"percent":1})");
  EXPECT_EQ(update_progress_payload({3, 0, -1}), R"({"received":3,"total":0,"percent":-1})");
  EXPECT_EQ(update_progress_payload({18446744073709551615u, 1, 100}),
            R"({"received":18446744073709551615,"total":1,"percent":100})");

  std::string name, payload;
  emit_update_progress([&](std::string_view n, std::string_view p) { name = n, payload = p; }, {0, 0, -1});
  EXPECT_EQ(name, "quvel://update-progress");
  EXPECT_EQ(payload, R"({"received":0,"total":0,"percent":-1})");
}

TEST(InstallerLaunch, ChosenByTheEndingInAnyCase) {
  using Argv = std::vector<std::string>;
  struct Case {
    const char* path;
    Argv argv;
    bool make_executable;
  } cases[] = {
      {"/u/a.exe", {"/u/a.exe", "/S", "/UPDATE", "/R"}, false},
      {"/u/A.MSI", {"/u/A.MSI", "/S", "/UPDATE", "/R"}, false},
      {"/u/q.AppImage", {"/u/q.AppImage"}, true},
      {"/u/q.deb", {"xdg-open", "/u/q.deb"}, false},
      {"/u/", {"xdg-open", "/u/"}, false},
  };
  for (const auto& c : cases) {
    auto launch = installer_launch(c.path);
    EXPECT_EQ(launch.argv, c.argv) << c.path;
    EXPECT_EQ(launch.make_executable, c.make_executable) << c.path;
  }
}

}  // namespace
}  // namespace quvel
