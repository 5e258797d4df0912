#include "pello/plugins/app_bundle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "pello/core/paths.h"

namespace pello::app_bundle {
namespace {

bool in_appimage_mount(std::string_view exe) {
  std::size_t start = 0;
  while (start < exe.size()) {
    std::size_t slash = exe.find('/', start);
    if (slash == std::string_view::npos) slash = exe.size();
    if (exe.substr(start, slash - start).starts_with(".mount_")) return true;
    start = slash + 1;
  }
  return false;
}

bool names_existing_file(const std::optional<std::string>& path) {
  if (!path || path->empty() || path->front() != '/') return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(*path, ec);
}

// The lines a dpkg file list would hold for `exe`, each framed by line feeds.
std::vector<std::string> listed_forms(const std::string& exe) {
  std::vector<std::string> forms{"\n" + exe + "\n"};
  if (exe.starts_with("/usr/")) forms.push_back("\n" + exe.substr(4) + "\n");
  return forms;
}

bool listed_by_dpkg(const std::string& exe, const std::string& info_dir) {
  if (exe.empty()) return false;
  const auto forms = listed_forms(exe);
  std::error_code ec;
  std::filesystem::directory_iterator it(info_dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const auto& path = it->path();
    if (path.extension() != ".list") continue;
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    std::ostringstream text;
    text << '\n' << file.rdbuf() << '\n';
    const std::string lines = text.str();
    for (const auto& form : forms) {
      if (lines.find(form) != std::string::npos) return true;
    }
  }
  return false;
}

}  // namespace

BundleType detect_bundle_type(const BundleFacts& facts) {
  if (names_existing_file(facts.appimage_env) || in_appimage_mount(facts.exe)) return BundleType::appimage;
  if (listed_by_dpkg(facts.exe, facts.dpkg_info_dir)) return BundleType::deb;
  return BundleType::unknown;
}

BundleType process_bundle_type() {
  static const BundleType decided = [] {
    BundleFacts facts;
    auto exe = current_exe_path();
    if (exe) facts.exe = *exe;
    if (const char* appimage = std::getenv("APPIMAGE")) facts.appimage_env = appimage;
    facts.dpkg_info_dir = "/var/lib/dpkg/info";
    return detect_bundle_type(facts);
  }();
  return decided;
}

std::optional<std::string> bundle_type_name(BundleType type) {
  switch (type) {
    case BundleType::appimage: return "appimage";
    case BundleType::deb: return "deb";
    case BundleType::unknown: break;
  }
  return std::nullopt;
}

}  // namespace pello::app_bundle
