/*
 * Works on path texts by cutting them at "/", so a ".." cancels the part before it even where that
 * part is a symbolic link on disk. join and resolve only build one long text and leave the
 * clean-up to normalize. dirname, basename and extname do not normalize: they look at the end of
 * the text as given, and extname works on what basename returns. No state is kept between calls.
 */
#include "pello/plugins/path_posix.h"

namespace pello::posix_path {
namespace {

// The text with its trailing "/" run removed; a text of "/" only gives "".
std::string_view without_trailing_slashes(std::string_view path) {
  std::size_t end = path.find_last_not_of('/');
  return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

}  // namespace

std::string normalize(std::string_view path) {
  // Must come first: front() and back() below need at least one character.
  if (path.empty()) return ".";
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  // `<=` allows one more round when the text ends in "/"; that round finds an empty part and skips
  // it. After the last part `start` is size + 1, which ends the loop.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A kept ".." has nothing it could cancel, so another one is added after it: "a/../../b"
      // gives "../b". In an absolute path it is dropped instead: "/../b" gives "/b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (out.empty()) out = ".";
  // The root already ends in "/" and gets no second one; "a/../" has become "." by now and gives
  // "./".
  if (trailing && out.back() != '/') out += '/';
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    // Added without looking for a "/" that is already there: "a/" and "/b" make "a///b", which
    // normalize turns into "a/b".
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view cwd) {
  std::string joined;
  bool absolute = false;
  // For "/a", "/c", "d" this builds "d", then "/c/d", and stops without reading "/a".
  for (auto it = parts.rbegin(); it != parts.rend() && !absolute; ++it) {
    if (it->empty()) continue;
    joined = joined.empty() ? *it : *it + "/" + joined;
    absolute = is_absolute(*it);
  }
  if (!absolute) joined = joined.empty() ? std::string(cwd) : std::string(cwd) + "/" + joined;
  std::string out = normalize(joined);
  // normalize leaves at most one "/" at the end, so one pop_back is enough; the size test keeps
  // the root.
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  std::string_view trimmed = without_trailing_slashes(path);
  if (trimmed.empty()) return "/";
  std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Trimmed again for runs inside the path: "a//b" is cut to "a/" and then to "a". For "/a"
  // nothing is left, which means the root.
  std::string_view parent = without_trailing_slashes(trimmed.substr(0, slash));
  return parent.empty() ? "/" : std::string(parent);
}

std::string basename(std::string_view path, std::string_view ext) {
  std::string_view trimmed = without_trailing_slashes(path);
  std::size_t slash = trimmed.rfind('/');
  std::string_view name = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  // The strict `>` keeps a name that equals `ext`: ".txt" with ext ".txt" stays ".txt".
  if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext)) name.remove_suffix(ext.size());
  return std::string(name);
}

std::string extname(std::string_view path) {
  std::string name = basename(path);
  if (name == "." || name == "..") return "";
  std::size_t dot = name.rfind('.');
  // "a.tar.gz" gives ".gz" and "a." gives ".", while ".profile" gives "" because its only dot
  // comes first.
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

}  // namespace pello::posix_path
