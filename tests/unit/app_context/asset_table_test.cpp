// The asset table and the look-up chain of local pages.
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "config/app/embedded_assets.h"
#include "pello/assets/local_pages.h"
#include "tests/unit/app_context/read_file.h"

namespace {

// Compressed texts outlive the tables that refer to them.
std::string_view compressed(const std::string& text) {
  static std::vector<std::unique_ptr<std::string>> keep;
  size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
  auto out = std::make_unique<std::string>(size, '\0');
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const uint8_t*>(text.data()), &size,
                                    reinterpret_cast<uint8_t*>(out->data())));
  out->resize(size);
  keep.push_back(std::move(out));
  return *keep.back();
}

TEST(LocalPages, EveryAddressGivesThePlaceholder) {
  const pello::AssetTable table = quvel::config::make_asset_table();
  const std::string page = read_whole_file(QUVEL_STUB_PAGE);
  ASSERT_FALSE(page.empty());
  for (const char* path : {"", "/", "/index.html", "index.html", "/index", "/other/path", "/%69ndex.html", "/a%2Fb",
                           "/%zz", "/%", "/docs/", "/../../etc/passwd", "/\xff\xfe", "/index.html/"}) {
    const auto found = pello::find_local_asset(table, path);
    ASSERT_TRUE(found.has_value()) << path;
    EXPECT_EQ(found->key, "/index.html") << path;
    EXPECT_EQ(found->bytes, page) << path;
  }
}

TEST(LocalPages, CandidatesComeInOrder) {
  EXPECT_EQ(pello::local_asset_candidates("/a"),
            (std::vector<std::string>{"/a", "/a.html", "/a/index.html", "/index.html"}));
  EXPECT_EQ(pello::local_asset_candidates("/docs/"),
            (std::vector<std::string>{"/docs/", "/docs/.html", "/docs/index.html", "/index.html"}));
  EXPECT_EQ(pello::local_asset_candidates("/%61%20b"),
            (std::vector<std::string>{"/a b", "/a b.html", "/a b/index.html", "/index.html"}));
  EXPECT_EQ(pello::local_asset_candidates("")[0], "/");
}

TEST(LocalPages, TheFirstCandidateThatExistsAnswers) {
  pello::AssetTable table;
  table.entries.emplace("/a", compressed("exact"));
  table.entries.emplace("/a.html", compressed("dot html"));
  table.entries.emplace("/a/index.html", compressed("folder"));
  table.entries.emplace("/b.html", compressed("b page"));
  table.entries.emplace("/c/index.html", compressed("c folder"));
  table.entries.emplace("/index.html", compressed("home"));
  table.entries.emplace("/x y", compressed("decoded"));
  const std::pair<const char*, const char*> cases[] = {
      {"/a", "exact"}, {"/%61", "exact"},     {"/b", "b page"},    {"/c", "c folder"},    {"/c/", "c folder"},
      {"/d", "home"},  {"/x%20y", "decoded"}, {"/x y", "decoded"}, {"/b.html", "b page"},
  };
  for (const auto& [path, body] : cases) {
    const auto found = pello::find_local_asset(table, path);
    ASSERT_TRUE(found.has_value()) << path;
    EXPECT_EQ(found->bytes, body) << path;
  }
  table.entries.erase("/index.html");
  EXPECT_FALSE(pello::find_local_asset(table, "/nothing").has_value());
}

TEST(AssetTable, GetDecompressesOrGivesNothing) {
  pello::AssetTable table;
  const std::string big(100000, 'x');
  table.entries.emplace("/big", compressed(big));
  const std::string_view good = compressed("hello");
  table.entries.emplace("/truncated", good.substr(0, good.size() - 1));
  table.entries.emplace("/garbage", "not brotli at all, surely");
  static const std::string trailing = std::string(good) + "extra";
  table.entries.emplace("/trailing", trailing);

  EXPECT_EQ(table.asset_get("/big"), big);
  EXPECT_FALSE(table.asset_get("/truncated").has_value());
  EXPECT_FALSE(table.asset_get("/garbage").has_value());
  EXPECT_FALSE(table.asset_get("/trailing").has_value());
  EXPECT_FALSE(table.asset_get("/absent").has_value());
  EXPECT_FALSE(table.asset_get("big").has_value());
  EXPECT_FALSE(pello::find_local_asset(table, "/garbage").has_value());
}

}  // namespace
