#include "pello/core/main_thread.h"

#include <atomic>
#include <thread>

#include <glib.h>

#include "pello/core/tsan_handoff.h"

namespace pello {
namespace {

std::atomic<bool> g_marked{false};
std::thread::id g_main_id;
std::atomic<bool> g_ended{false};

gboolean run_box(gpointer data) {
  tsan::acquire(data);
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void free_box(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void mark_main_thread() {
  g_main_id = std::this_thread::get_id();
  g_marked.store(true, std::memory_order_release);
}

bool on_main_thread() { return g_marked.load(std::memory_order_acquire) && std::this_thread::get_id() == g_main_id; }

bool post_to_main(std::function<void()> fn) {
  if (g_ended.load(std::memory_order_acquire)) return false;
  auto* box = new std::function<void()>(std::move(fn));
  tsan::release(box);
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, run_box, box, free_box);
  return true;
}

void mark_main_loop_ended() { g_ended.store(true, std::memory_order_release); }
bool main_loop_ended() { return g_ended.load(std::memory_order_acquire); }

}  // namespace pello
