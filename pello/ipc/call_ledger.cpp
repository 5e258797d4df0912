#include "pello/ipc/call_ledger.h"

#include <charconv>
#include <deque>
#include <map>
#include <set>

#include "pello/text/ascii.h"

namespace pello {
namespace {

// Per token: the document number it was first seen in and the numbers of its calls, at most
// kSeqsKept of them; a number below the oldest kept counts as repeated.
constexpr std::size_t kSeqsKept = 4096;
// Tokens kept per webview: the current document's and those of a few before it.
constexpr std::size_t kTokensKept = 16;

struct TokenCalls {
  std::string token;
  std::uint64_t document = 0;
  std::uint64_t floor = 0;  // every seq <= floor is taken as seen
  std::set<std::uint64_t> seen;
};

std::map<std::string, std::deque<TokenCalls>, std::less<>>& ledger() {
  static auto* l = new std::map<std::string, std::deque<TokenCalls>, std::less<>>();
  return *l;
}

}  // namespace

std::optional<CallId> parse_call_id(std::string_view text) {
  const auto colon = text.find(':');
  if (colon != 32) return std::nullopt;
  for (char c : text.substr(0, 32))
    if (!text::is_ascii_digit(c) && !(c >= 'a' && c <= 'f')) return std::nullopt;
  std::string_view digits = text.substr(33);
  if (digits.empty() || digits.size() > 20 || digits[0] == '0') return std::nullopt;
  CallId id;
  id.document = std::string(text.substr(0, 32));
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id.seq);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

Arrival note_call(const std::string& webview_label, std::uint64_t document, const CallId& id) {
  auto& tokens = ledger()[webview_label];
  TokenCalls* calls = nullptr;
  for (auto& t : tokens)
    if (t.token == id.document) calls = &t;
  if (!calls) {
    tokens.push_back(TokenCalls{id.document, document, 0, {}});
    if (tokens.size() > kTokensKept) tokens.pop_front();
    calls = &tokens.back();
  }
  if (calls->document < document) return Arrival::stale;
  if (id.seq <= calls->floor || !calls->seen.insert(id.seq).second) return Arrival::repeated;
  if (calls->seen.size() > kSeqsKept) {
    calls->floor = *calls->seen.begin();
    calls->seen.erase(calls->seen.begin());
  }
  return Arrival::first;
}

void forget_webview_calls(const std::string& webview_label) { ledger().erase(webview_label); }

}  // namespace pello
