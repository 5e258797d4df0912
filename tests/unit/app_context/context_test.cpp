// What the application context holds.
#include <gtest/gtest.h>

#include <cstring>

#include "config/app/build_app_context.h"
#include "config/app/embedded_assets.h"
#include "tests/unit/app_context/read_file.h"

namespace {

const pello::AppContext& context() {
  static const pello::AppContext made = quvel::config::build_app_context(quvel::config::make_asset_table());
  return made;
}

TEST(AppContext, ConfigurationTexts) {
  const pello::AppConfig& config = context().app_config;
  EXPECT_EQ(config.product_name, "Quvel-ostrel");
  EXPECT_EQ(config.version, "2.0.0");
  EXPECT_EQ(config.identifier, "io.quvel.desktop.ostrel");
  EXPECT_EQ(config.pages_dir, "../dist-stub");
  ASSERT_EQ(config.icons.size(), 5u);
  const char* names[] = {"32x32.png", "128x128.png", "128x128@2x.png", "icon.png", "icon.ico"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(config.icons[i], std::string("desktop-icons/") + names[i]);
  }
  EXPECT_TRUE(config.with_global_api);
  EXPECT_FALSE(config.lock_object_prototype);
  EXPECT_FALSE(config.use_identifier_as_gtk_app_id);
  EXPECT_FALSE(config.content_security_policy.has_value());
  EXPECT_TRUE(config.windows.empty());
  EXPECT_TRUE(config.plugin_settings.empty());
}

TEST(AppContext, PackageIdentity) {
  const pello::PackageIdentity& package = context().package_info;
  EXPECT_EQ(package.name, "Quvel-ostrel");
  EXPECT_EQ(package.version, (pello::SemVer{2, 0, 0, "", ""}));
  EXPECT_EQ(package.version.to_string(), "2.0.0");
  EXPECT_EQ(package.authors, "Quvel");
  EXPECT_EQ(package.description, "Quvel desktop standalone \xE2\x80\x94 ostrel");
  EXPECT_EQ(package.package_name, "quvel_ostrel");
}

TEST(AppContext, DefaultWindowIconIsTheProgramsConstant) {
  ASSERT_TRUE(context().default_window_icon.has_value());
  const pello::WindowIcon& icon = *context().default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Referred to, not copied: a second build points at the same bytes.
  EXPECT_EQ(icon.rgba.data(), quvel::config::build_app_context({}).default_window_icon->rgba.data());
  const std::string source = read_whole_file(QUVEL_SOURCE_DIR "/config/app/window_icon.rgba");
  ASSERT_EQ(source.size(), 4096u);
  EXPECT_EQ(std::memcmp(source.data(), icon.rgba.data(), 4096), 0);
  EXPECT_EQ(icon.rgba[3], 0) << "corner is transparent";
  EXPECT_EQ(icon.rgba[(16 * 32 + 8) * 4 + 3], 255) << "inside the emblem is opaque";
}

TEST(AppContext, PackagingIconsArePngsOfTheirSizesAndAnIco) {
  const std::pair<const char*, unsigned> pngs[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}};
  for (const auto& [name, size] : pngs) {
    const std::string bytes = read_whole_file(std::string(QUVEL_SOURCE_DIR "/config/desktop-icons/") + name);
    ASSERT_GT(bytes.size(), 33u) << name;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    auto be32 = [&](size_t at) {
      return (unsigned(uint8_t(bytes[at])) << 24) | (unsigned(uint8_t(bytes[at + 1])) << 16) |
             (unsigned(uint8_t(bytes[at + 2])) << 8) | unsigned(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(be32(16), size) << name;
    EXPECT_EQ(be32(20), size) << name;
  }
  const std::string ico = read_whole_file(QUVEL_SOURCE_DIR "/config/desktop-icons/icon.ico");
  ASSERT_GT(ico.size(), 6u);
  EXPECT_EQ(ico.substr(0, 4), std::string("\0\0\1\0", 4));
}

TEST(AppContext, AccessTablesAssetsAndScripts) {
  const pello::AppContext& c = context();
  EXPECT_TRUE(c.access_authority.has_app_manifest);
  EXPECT_EQ(c.access_authority.manifests.size(), 11u);
  EXPECT_EQ(c.access_authority.manifests.begin()->first, "__app-acl__");
  EXPECT_EQ(c.access_authority.command_grants.size(), 112u);

  EXPECT_EQ(c.asset_table.keys(), std::vector<std::string>{"/index.html"});
  EXPECT_TRUE(c.asset_table.global_csp_hashes.empty());
  EXPECT_TRUE(c.asset_table.page_csp_hashes.empty());
  const auto page = c.asset_table.asset_get("/index.html");
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(*page, read_whole_file(QUVEL_STUB_PAGE));
  EXPECT_LT(c.asset_table.entries.at("/index.html").size(), page->size());

  ASSERT_EQ(c.global_api_scripts.size(), 1u);
  EXPECT_NE(c.global_api_scripts[0].find("__PELLO__"), std::string_view::npos);
}

TEST(AppContext, StubPageIsAnEmptyPlaceholder) {
  const std::string page = read_whole_file(QUVEL_STUB_PAGE);
  EXPECT_TRUE(page.starts_with("<!doctype html>\n<!--"));
  EXPECT_NE(page.find("<body></body></html>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
