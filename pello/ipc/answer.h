// The one-shot answer of a page command. Copies share one state; the first answer wins and later
// ones are ignored. Usable from any thread: the answer is carried back to the page by the main loop,
// by the road the call came.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pello {

struct Answer {
  enum class Kind { json, bytes, error };
  Kind kind = Kind::json;
  std::string body;  // JSON text, raw bytes, or the error text
};

// Delivers an answer to the page. Called once, on any thread; it hands its work to the main loop.
using AnswerSink = std::function<void(Answer)>;

class Answerer {
 public:
  Answerer() = default;
  explicit Answerer(AnswerSink sink);

  // Give false when the command had been answered already.
  bool resolve_json_text(std::string json_text) const;
  bool resolve_bytes(std::vector<std::uint8_t> bytes) const;
  bool reject(std::string error) const;
  bool answered() const;
  // How many answers the command gave, the ignored ones included (a body that answers twice is
  // faulty; checks of command bodies read this).
  unsigned answer_count() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  bool deliver(Answer answer) const;
};

}  // namespace pello
