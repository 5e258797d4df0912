// AppContext: the one record from which the shell builds the application. Made once at start-up
// and never changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "pello/acl/authority.h"
#include "pello/app/semver.h"
#include "pello/assets/asset_table.h"

namespace pello {

// A window the shell would make from configuration when the event loop is ready.
struct WindowConfig {
  std::string label;
  std::string url;
};

struct AppConfig {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::string pages_dir;           // a folder of built-in pages, or an http(s) address
  std::vector<std::string> icons;  // packaging only
  bool with_global_api = false;
  bool lock_object_prototype = false;
  bool use_identifier_as_gtk_app_id = false;
  std::optional<std::string> content_security_policy;
  std::vector<WindowConfig> windows;
  std::map<std::string, nlohmann::json> plugin_settings;
};

struct PackageIdentity {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// RGBA, one byte a channel, rows top to bottom. The bytes are a constant of the program.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AppContext {
  AppConfig app_config;
  PackageIdentity package_info;
  std::optional<WindowIcon> default_window_icon;
  acl::AccessAuthority access_authority;
  AssetTable asset_table;
  std::vector<std::string_view> global_api_scripts;  // document-start scripts of every webview
};

}  // namespace pello
