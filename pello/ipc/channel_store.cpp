#include "pello/ipc/channel_store.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace pello {
namespace {

struct Kept {
  std::string webview_label;
  Answer answer;
};

std::mutex g_mutex;
std::map<std::uint64_t, Kept>& store() {
  static auto* s = new std::map<std::uint64_t, Kept>();
  return *s;
}

std::uint64_t random_id() {
  for (;;) {
    std::uint64_t bits = 0;
    ssize_t n = getrandom(&bits, sizeof bits, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof bits)) {
      // The same source made the run's invoke key, so it worked once; it does not fail later.
      std::fprintf(stderr, "the system's random source failed: %s\n", std::strerror(errno));
      std::abort();
    }
    bits >>= 11;  // 53 bits: exact as a script number
    if (bits != 0) return bits;
  }
}

}  // namespace

std::uint64_t channel_store_put(const std::string& webview_label, Answer answer) {
  std::lock_guard lock(g_mutex);
  std::uint64_t id;
  do {
    id = random_id();
  } while (store().count(id));
  store().emplace(id, Kept{webview_label, std::move(answer)});
  return id;
}

std::optional<Answer> channel_store_take(const std::string& webview_label, std::uint64_t id) {
  std::lock_guard lock(g_mutex);
  auto it = store().find(id);
  if (it == store().end() || it->second.webview_label != webview_label) return std::nullopt;
  Answer out = std::move(it->second.answer);
  store().erase(it);
  return out;
}

void drop_channel_answers(const std::string& webview_label) {
  std::lock_guard lock(g_mutex);
  std::erase_if(store(), [&](const auto& entry) { return entry.second.webview_label == webview_label; });
}

}  // namespace pello
