#include "pello/ipc/answer.h"

#include <atomic>

namespace pello {

struct Answerer::State {
  explicit State(AnswerSink s) : sink(std::move(s)) {}
  // A command dropped without an answer still ends its call (an error), so no request is left open.
  ~State() {
    if (!done.exchange(true) && sink) sink(Answer{Answer::Kind::error, "command ended without an answer"});
  }
  AnswerSink sink;
  std::atomic<bool> done{false};
  std::atomic<unsigned> given{0};
};

Answerer::Answerer(AnswerSink sink) : state_(std::make_shared<State>(std::move(sink))) {}

bool Answerer::deliver(Answer answer) const {
  if (!state_) return false;
  state_->given.fetch_add(1);
  if (state_->done.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(answer));
  return true;
}

bool Answerer::resolve_json_text(std::string json_text) const {
  return deliver(Answer{Answer::Kind::json, std::move(json_text)});
}

bool Answerer::resolve_bytes(std::vector<std::uint8_t> bytes) const {
  return deliver(Answer{Answer::Kind::bytes, std::string(bytes.begin(), bytes.end())});
}

bool Answerer::reject(std::string error) const { return deliver(Answer{Answer::Kind::error, std::move(error)}); }

bool Answerer::answered() const { return !state_ || state_->done.load(); }

unsigned Answerer::answer_count() const { return state_ ? state_->given.load() : 0; }

}  // namespace pello
