// The "path" plugin: the POSIX path functions and the base directories.
#include <unistd.h>

#include <cerrno>

#include "pello/core/process.h"
#include "pello/ipc/command.h"
#include "pello/plugins/builtin.h"
#include "pello/plugins/path_dirs.h"
#include "pello/plugins/path_posix.h"

namespace pello {
namespace {

// Shared by the three argument readers below, so a NUL gets the same text whichever of them finds
// it.
constexpr std::string_view kNulText = "a path may not hold a NUL character";

// A failed read passes through as it came, so the caller needs one reject_if_failed for a bad
// argument and for a NUL alike.
Result<std::string> path_arg(const Invoke& invoke, std::string_view key) {
  auto path = arg_required_string(invoke, key);
  if (path && posix_path::has_nul(*path)) return Err{invalid_args_text(key, invoke.name, kNulText)};
  return path;
}

// Two layers come back: the Result tells whether the reading failed, the optional inside it
// whether the key was given. Both must be checked before the text itself is touched.
Result<std::optional<std::string>> optional_path_arg(const Invoke& invoke, std::string_view key) {
  auto path = arg_optional_string(invoke, key);
  if (path && *path && posix_path::has_nul(**path)) return Err{invalid_args_text(key, invoke.name, kNulText)};
  return path;
}

// A list of path texts.
Result<std::vector<std::string>> paths_arg(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  const nlohmann::json* value = *found;
  // A null pointer after a good read means the key is absent, which is an error here. An empty
  // array is accepted and gives an empty list.
  if (!value) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  if (!value->is_array()) return Err{arg_type_mismatch_text(invoke, key, *value, "a sequence of strings")};
  std::vector<std::string> paths;
  paths.reserve(value->size());
  for (const auto& item : *value) {
    if (!item.is_string()) return Err{arg_type_mismatch_text(invoke, key, item, "a string")};
    paths.push_back(item.get<std::string>());
    // One bad item fails the whole list, so a handler does not see part of it.
    if (posix_path::has_nul(paths.back())) return Err{invalid_args_text(key, invoke.name, kNulText)};
  }
  return paths;
}

// getcwd sets ERANGE when the buffer is too small, so the buffer doubles (4096, 8192, 16384, ...)
// until the path fits. Another errno, such as the one for a removed directory, would not go away
// by trying again and is returned as an error.
Result<std::string> current_directory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return Err{os_error_text(errno)};
    buffer.resize(buffer.size() * 2);
  }
  // Built from the pointer, so the text ends at the NUL getcwd wrote and the unused rest of the
  // buffer stays out.
  return std::string(buffer.data());
}

// A command that answers f(path) for its one "path" argument.
template <class F>
PluginCommand on_path(F f) {
  // `f` is captured by value because the command runs long after on_path has returned.
  return [f](Invoke& invoke) {
    auto path = path_arg(invoke, "path");
    if (reject_if_failed(invoke, path)) return;
    resolve_command(invoke, f(*path));
  };
}

void join(Invoke& invoke) {
  auto paths = paths_arg(invoke, "paths");
  if (reject_if_failed(invoke, paths)) return;
  resolve_command(invoke, posix_path::join(*paths));
}

void resolve(Invoke& invoke) {
  auto paths = paths_arg(invoke, "paths");
  if (reject_if_failed(invoke, paths)) return;
  // Read on each call, so a later change of the process's directory counts. It is read even when a
  // path is absolute, so a failure here rejects the command in that case too.
  auto cwd = current_directory();
  if (reject_if_failed(invoke, cwd)) return;
  resolve_command(invoke, posix_path::resolve(*paths, *cwd));
}

void basename(Invoke& invoke) {
  auto path = path_arg(invoke, "path");
  if (reject_if_failed(invoke, path)) return;
  auto ext = optional_path_arg(invoke, "ext");
  if (reject_if_failed(invoke, ext)) return;
  // A missing "ext" becomes the empty text, for which posix_path::basename cuts nothing.
  resolve_command(invoke, posix_path::basename(*path, ext->value_or("")));
}

// The closure owns its copy of the identifier, so it does not depend on the AppFacts passed to
// path_plugin.
PluginCommand resolve_directory(std::string identifier) {
  return [identifier = std::move(identifier)](Invoke& invoke) {
    auto directory = arg_required_string(invoke, "directory");
    if (reject_if_failed(invoke, directory)) return;
    auto sub = optional_path_arg(invoke, "path");
    if (reject_if_failed(invoke, sub)) return;
    auto base = path_dirs::base_directory(*directory, identifier);
    if (reject_if_failed(invoke, base)) return;
    // Without "path" the base directory is answered just as it was found, not normalized.
    if (!*sub) return (void)resolve_command(invoke, *base);
    // A "path" with a leading "/" still lands below the base, as join does not restart at absolute
    // parts: "/base" and "/x" give "/base/x".
    resolve_command(invoke, posix_path::join({*base, **sub}));
  };
}

}  // namespace

Plugin path_plugin(const AppFacts& facts) {
  Plugin p;
  p.name = "path";
  (void)p.add("resolve_directory", resolve_directory(facts.identifier));
  (void)p.add("resolve", resolve);
  (void)p.add("normalize", on_path([](const std::string& path) { return posix_path::normalize(path); }));
  (void)p.add("join", join);
  (void)p.add("dirname", on_path([](const std::string& path) { return posix_path::dirname(path); }));
  (void)p.add("extname", on_path([](const std::string& path) { return posix_path::extname(path); }));
  (void)p.add("basename", basename);
  (void)p.add("is_absolute", on_path([](const std::string& path) { return posix_path::is_absolute(path); }));
  return p;
}

}  // namespace pello
