#include "pello/plugins/path_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "pello/plugins/path_posix.h"

namespace pello::path_dirs {
namespace {

// A folder in its answer form: normalized, no trailing "/" except for the root.
std::string folder(std::vector<std::string> parts) {
  std::string out = posix_path::join(parts);
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// An environment variable that names an absolute folder (the XDG rule: relative values are
// ignored).
std::optional<std::string> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return folder({value});
}

Result<std::string> home_directory() {
  if (auto home = absolute_env("HOME")) return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/')
    return folder({found->pw_dir});
  return Err{std::string("the home directory is not known")};
}

// $<variable>, else the home folder joined with `fallback`.
Result<std::string> xdg_home(const char* variable, const char* fallback) {
  if (auto set = absolute_env(variable)) return *set;
  auto home = home_directory();
  if (!home) return home;
  return folder({*home, fallback});
}

// A user folder: its entry in $XDG_CONFIG_HOME/user-dirs.dirs, else the home joined with
// `fallback`.
Result<std::string> user_directory(const char* key, const char* fallback) {
  auto home = home_directory();
  if (!home) return home;
  auto config = xdg_home("XDG_CONFIG_HOME", ".config");
  if (!config) return config;
  std::ifstream file(*config + "/user-dirs.dirs", std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    auto entries = parse_user_dirs(text.str(), *home);
    if (auto it = entries.find(key); it != entries.end()) return it->second;
  }
  return folder({*home, fallback});
}

Result<std::string> app_folder(Result<std::string> base, std::string_view app_identifier) {
  if (!base) return base;
  if (app_identifier.empty()) return Err{std::string("the application has no identifier")};
  return folder({*base, std::string(app_identifier)});
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text between the quotes of a value that starts with '"', escapes undone; nothing when the
// closing quote is missing.
std::optional<std::string> unquote(std::string_view value) {
  if (value.empty() || value.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') return out;
    if (c == '\\' && i + 1 < value.size()) c = value[++i];
    out += c;
  }
  return std::nullopt;
}

bool is_user_dir_key(std::string_view key) {
  if (!key.starts_with("XDG_") || !key.ends_with("_DIR") || key.size() <= 8) return false;
  for (char c : key.substr(4, key.size() - 8)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

}  // namespace

std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && is_space(line.front())) line.remove_prefix(1);
    std::size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    auto value = unquote(line.substr(equals + 1));
    if (!is_user_dir_key(key) || !value) continue;
    std::string_view path = *value;
    if (path == "$HOME" || path.starts_with("$HOME/")) {
      out[std::string(key)] = folder({std::string(home), std::string(path.substr(5))});
    } else if (posix_path::is_absolute(path)) {
      out[std::string(key)] = folder({std::string(path)});
    }
  }
  return out;
}

Result<std::string> base_directory(std::string_view name, std::string_view app_identifier) {
  if (name == "home") return home_directory();
  if (name == "data") return xdg_home("XDG_DATA_HOME", ".local/share");
  if (name == "config") return xdg_home("XDG_CONFIG_HOME", ".config");
  if (name == "cache") return xdg_home("XDG_CACHE_HOME", ".cache");
  // The XDG state folder is the one meant for logs.
  if (name == "log") return xdg_home("XDG_STATE_HOME", ".local/state");
  if (name == "font") {
    auto data = xdg_home("XDG_DATA_HOME", ".local/share");
    if (!data) return data;
    return folder({*data, "fonts"});
  }
  if (name == "executable") return xdg_home("XDG_BIN_HOME", ".local/bin");
  if (name == "temp") return absolute_env("TMPDIR").value_or("/tmp");
  if (name == "runtime") {
    if (auto runtime = absolute_env("XDG_RUNTIME_DIR")) return *runtime;
    return Err{std::string("the runtime directory is not known: XDG_RUNTIME_DIR is not set")};
  }
  if (name == "desktop") return user_directory("XDG_DESKTOP_DIR", "Desktop");
  if (name == "documents") return user_directory("XDG_DOCUMENTS_DIR", "Documents");
  if (name == "downloads") return user_directory("XDG_DOWNLOAD_DIR", "Downloads");
  if (name == "pictures") return user_directory("XDG_PICTURES_DIR", "Pictures");
  if (name == "music") return user_directory("XDG_MUSIC_DIR", "Music");
  if (name == "videos") return user_directory("XDG_VIDEOS_DIR", "Videos");
  if (name == "public") return user_directory("XDG_PUBLICSHARE_DIR", "Public");
  if (name == "templates") return user_directory("XDG_TEMPLATES_DIR", "Templates");
  if (name == "appData" || name == "appLocalData")
    return app_folder(xdg_home("XDG_DATA_HOME", ".local/share"), app_identifier);
  if (name == "appConfig") return app_folder(xdg_home("XDG_CONFIG_HOME", ".config"), app_identifier);
  if (name == "appCache") return app_folder(xdg_home("XDG_CACHE_HOME", ".cache"), app_identifier);
  if (name == "appLog") return app_folder(xdg_home("XDG_STATE_HOME", ".local/state"), app_identifier);
  return Err{"unknown base directory `" + std::string(name) + "`"};
}

}  // namespace pello::path_dirs
