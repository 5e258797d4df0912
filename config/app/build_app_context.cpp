/*
 * Assembles the AppContext from the identity constants, the access tables, the window icon and the
 * caller's assets. try_build_app_context returns the first failing step as an error, and
 * build_app_context turns that error into a message and an abort. The last function does the same
 * work on a separate thread with a stack size of its own, and waits for it.
 */
#include "config/app/build_app_context.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "config/acl/access_tables.h"
#include "config/app/app_identity.h"
#include "config/app/window_icon.h"
#include "pello/js/global_api.h"

namespace quvel::config {
namespace {

// For the step "parsing the package version" and the error "x" the text is "build_app_context:
// parsing the package version failed: x".
std::string failure(std::string_view step, const std::string& error) {
  return "build_app_context: " + std::string(step) + " failed: " + error;
}

pello::AppConfig make_app_config() {
  pello::AppConfig config;
  config.product_name = std::string(product_name);
  config.version = std::string(version_text);
  config.identifier = std::string(identifier);
  config.pages_dir = std::string(pages_dir);
  for (std::string_view icon : icon_files) config.icons.emplace_back(icon);
  config.with_global_api = true;
  config.lock_object_prototype = false;
  config.use_identifier_as_gtk_app_id = false;
  return config;
}

std::vector<std::string_view> global_api_scripts() { return {pello::global_api_script()}; }

}  // namespace

pello::Result<pello::AppContext> try_build_app_context(pello::AssetTable assets) {
  pello::AppContext context;
  context.app_config = make_app_config();
  // The table is moved, not copied, so the caller's argument is used up even if a later step
  // fails.
  context.asset_table = std::move(assets);

  context.package_info.name = std::string(product_name);
  {
    const std::string version_copy(version_text);
    auto version = pello::parse_semver(version_copy);
    if (!version) return pello::Err{failure("parsing the package version", version.error())};
    context.package_info.version = std::move(version.value());
  }
  context.package_info.authors = std::string(authors);
  context.package_info.description = std::string(description);
  context.package_info.package_name = std::string(package_name);

  auto authority = make_access_authority();
  if (!authority) return pello::Err{failure("resolving the access tables", authority.error())};
  context.access_authority = std::move(authority.value());

  context.default_window_icon = default_window_icon();
  context.global_api_scripts = global_api_scripts();
  return context;
}

pello::AppContext build_app_context(pello::AssetTable assets) {
  auto context = try_build_app_context(std::move(assets));
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    std::abort();
  }
  return std::move(context.value());
}

namespace {

// The argument points to the caller's std::function, which stays valid because
// run_on_context_thread joins before it returns.
void* context_thread_main(void* arg) {
  // Linux thread names hold 15 bytes and a terminating zero.
  char name[16] = {};
  // At most 15 bytes are copied into the zeroed array, so the terminator remains: a name of 20
  // bytes loses its last five. Without the cut, pthread_setname_np would refuse a longer name.
  std::memcpy(name, context_thread_name.data(), std::min(context_thread_name.size(), sizeof name - 1));
  pthread_setname_np(pthread_self(), name);
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

// The pthread calls return their error number instead of setting errno, so it is passed in.
[[noreturn]] void thread_failed(int error) {
  std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(error));
  std::abort();
}

}  // namespace

// Blocks until body has finished, so body may refer to locals of the caller. A failure of any step
// except the release of the attributes ends the process.
void run_on_context_thread(const std::function<void()>& body) {
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) thread_failed(rc);
  if (int rc = pthread_attr_setstacksize(&attr, context_thread_stack_size); rc != 0) {
    thread_failed(rc);
  }
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, &context_thread_main, const_cast<std::function<void()>*>(&body));
  // The attributes are needed only for the creation, so they are released before its result is
  // checked.
  pthread_attr_destroy(&attr);
  if (rc != 0) thread_failed(rc);
  if (int joined = pthread_join(thread, nullptr); joined != 0) {
    std::fprintf(stderr, "unable to join the context thread: %s\n", std::strerror(joined));
    std::abort();
  }
}

pello::AppContext build_app_context_on_context_thread(pello::AssetTable assets) {
  // Filled by the other thread through the reference capture. The join makes the write visible
  // here, and build_app_context either returns a context or aborts, so the optional holds a value
  // when it is read.
  std::optional<pello::AppContext> context;
  run_on_context_thread([&] { context.emplace(build_app_context(std::move(assets))); });
  return std::move(*context);
}

}  // namespace quvel::config
