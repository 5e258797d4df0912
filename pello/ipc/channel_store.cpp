#include "pello/ipc/channel_store.h"

#include <map>
#include <mutex>
#include <random>

namespace pello {
namespace {

std::mutex g_mutex;
std::map<std::uint64_t, Answer>& store() {
  static auto* s = new std::map<std::uint64_t, Answer>();
  return *s;
}

}  // namespace

std::uint64_t channel_store_put(Answer answer) {
  static std::mt19937_64 ids{std::random_device{}()};
  std::lock_guard lock(g_mutex);
  std::uint64_t id;
  do {
    id = ids() >> 11;  // stays exact as a script number
  } while (id == 0 || store().count(id));
  store().emplace(id, std::move(answer));
  return id;
}

std::optional<Answer> channel_store_take(std::uint64_t id) {
  std::lock_guard lock(g_mutex);
  auto it = store().find(id);
  if (it == store().end()) return std::nullopt;
  Answer out = std::move(it->second);
  store().erase(it);
  return out;
}

}  // namespace pello
