/*
 * Walks the tokens of a constructor string with a state machine and cuts the string into component
 * texts. parse_constructor_string turns the input into code points, tokenizes them and hands both
 * to a ConstructorParser, whose run moves from state to state. A component ends at a boundary
 * character such as "/" or "#", where change_state stores the text since component_start_ and
 * begins the next one. Where the kind of text shows only further on, the parser scans ahead,
 * rewinds and reads the same tokens again in the right state.
 */
#include "pello/url/pattern_constructor.h"

#include <string>
#include <vector>

#include "pello/url/pattern_canonicalize.h"
#include "pello/url/pattern_component.h"
#include "pello/url/pattern_text.h"
#include "pello/url/pattern_tokenizer.h"

namespace pello::url {
namespace {

enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

// Serves one call of run, which moves the result out. The token list must not be empty, as
// safe_token falls back on its last element, and the token offsets must refer to this same input.
class ConstructorParser {
 public:
  ConstructorParser(std::u32string input, std::vector<Token> tokens)
      : input_(std::move(input)), tokens_(std::move(tokens)) {}

  Result<UrlPatternInit> run() {
    while (index_ < tokens_.size()) {
      // rewind and change_state set this to 0, since they leave index_ on the very token to look
      // at next; without the reset here the loop would stand still after them.
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        if (state_ == State::Init) {
          // No protocol: a relative pattern, starting at the path, the search or the hash.
          rewind();
          if (is_hash_prefix())
            change_state(State::Hash, 1);
          else if (is_search_prefix())
            change_state(State::Search, 1);
          else
            change_state(State::Pathname, 0);
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          // No "@": no username or password.
          rewind_and_set_state(State::Hostname);
          index_ += increment_;
          continue;
        }
        change_state(State::Done, 0);
        break;
      }
      // Component boundaries never fall inside "{...}".
      if (tokens_[index_].type == TokenType::Open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type == TokenType::Close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      switch (state_) {
        case State::Init:
          // This only proves that there is a protocol; after the rewind the Protocol state runs up
          // to the same ":" and stores the text.
          if (is_non_special_pattern_char(index_, U":")) rewind_and_set_state(State::Protocol);
          break;
        case State::Protocol:
          if (is_non_special_pattern_char(index_, U":")) {
            // Has to be known before the next state is chosen: a special protocol leads to the
            // authority even without "//", any other then leads straight to the pathname.
            if (!compute_protocol_matches_special_scheme()) return Err{error_};
            State next = State::Pathname;
            std::size_t skip = 1;
            if (next_is_authority_slashes()) {
              next = State::Authority;
              skip = 3;
            } else if (protocol_matches_special_scheme_) {
              next = State::Authority;
            }
            change_state(next, skip);
          }
          break;
        case State::Authority:
          // An "@" ahead of any path, search or hash means there are credentials, so the text is
          // read again from its start as a username; otherwise it is read again as host and port.
          if (is_non_special_pattern_char(index_, U"@")) {
            rewind_and_set_state(State::Username);
          } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
            rewind_and_set_state(State::Hostname);
          }
          break;
        case State::Username:
          if (is_non_special_pattern_char(index_, U":"))
            change_state(State::Password, 1);
          else if (is_non_special_pattern_char(index_, U"@"))
            change_state(State::Hostname, 1);
          break;
        case State::Password:
          if (is_non_special_pattern_char(index_, U"@")) change_state(State::Hostname, 1);
          break;
        case State::Hostname:
          // Colons inside brackets belong to the address: in "[::1]:8080" the depth is 1 at the
          // first two and 0 at the third, which starts the port.
          if (is_non_special_pattern_char(index_, U"[")) {
            ++ipv6_bracket_depth_;
          } else if (is_non_special_pattern_char(index_, U"]")) {
            --ipv6_bracket_depth_;
          } else if (is_non_special_pattern_char(index_, U":") && ipv6_bracket_depth_ == 0) {
            change_state(State::Port, 1);
          } else if (is_pathname_start()) {
            change_state(State::Pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          }
          break;
        case State::Port:
          if (is_pathname_start())
            change_state(State::Pathname, 0);
          else if (is_search_prefix())
            change_state(State::Search, 1);
          else if (is_hash_prefix())
            change_state(State::Hash, 1);
          break;
        case State::Pathname:
          if (is_search_prefix())
            change_state(State::Search, 1);
          else if (is_hash_prefix())
            change_state(State::Hash, 1);
          break;
        case State::Search:
          if (is_hash_prefix()) change_state(State::Hash, 1);
          break;
        case State::Hash:
        case State::Done: break;
      }
      index_ += increment_;
    }
    // A host without a port means the default port, not any port.
    if (result_.hostname && !result_.port) result_.port = std::string();
    return std::move(result_);
  }

 private:
  // Null for Init, Authority and Done, which hold no text of their own, so leaving them stores
  // nothing.
  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::Protocol: return &result_.protocol;
      case State::Username: return &result_.username;
      case State::Password: return &result_.password;
      case State::Hostname: return &result_.hostname;
      case State::Port: return &result_.port;
      case State::Pathname: return &result_.pathname;
      case State::Search: return &result_.search;
      case State::Hash: return &result_.hash;
      default: return nullptr;
    }
  }

  static bool is_one_of(State state, std::initializer_list<State> states) {
    for (State s : states) {
      if (s == state) return true;
    }
    return false;
  }

  void change_state(State new_state, std::size_t skip) {
    if (std::optional<std::string>* target = field(state_)) *target = make_component_string();
    if (state_ != State::Init && new_state != State::Done) {
      const bool before_host = is_one_of(state_, {State::Protocol, State::Authority, State::Username, State::Password});
      const bool through_port = before_host || is_one_of(state_, {State::Hostname, State::Port});
      if (before_host && is_one_of(new_state, {State::Port, State::Pathname, State::Search, State::Hash}) &&
          !result_.hostname) {
        result_.hostname = std::string();
      }
      if (through_port && is_one_of(new_state, {State::Search, State::Hash}) && !result_.pathname) {
        result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
      }
      if ((through_port || state_ == State::Pathname) && new_state == State::Hash && !result_.search) {
        result_.search = std::string();
      }
    }
    state_ = new_state;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set_state(State state) {
    rewind();
    state_ = state;
  }

  // Lets callers look one or two tokens ahead near the end without leaving the list.
  const Token& safe_token(std::size_t index) const { return index < tokens_.size() ? tokens_[index] : tokens_.back(); }

  // Compares the type as well as the text, so a whole group token or a "?" that acts as a modifier
  // does not count, while an escaped character does.
  bool is_non_special_pattern_char(std::size_t index, std::u32string_view value) const {
    const Token& token = safe_token(index);
    if (token.value != to_utf8(value)) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar ||
           token.type == TokenType::InvalidChar;
  }
  bool next_is_authority_slashes() const {
    return is_non_special_pattern_char(index_ + 1, U"/") && is_non_special_pattern_char(index_ + 2, U"/");
  }
  bool is_pathname_start() const { return is_non_special_pattern_char(index_, U"/"); }
  bool is_hash_prefix() const { return is_non_special_pattern_char(index_, U"#"); }
  bool is_search_prefix() const {
    if (is_non_special_pattern_char(index_, U"?")) return true;
    if (tokens_[index_].value != "?") return false;
    // A "?" after a group is that group's modifier, not the start of the search.
    if (index_ == 0) return true;
    // In "a?b" the token before is a plain character, so the search starts; in ":a?b" it is a
    // name, so the "?" stays in the current component.
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
           previous != TokenType::Asterisk;
  }

  // Slices the input instead of joining token values, so braces, escapes and modifiers survive for
  // the component's own parser. Two boundaries side by side give an empty string.
  std::string make_component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[index_].index;
    if (end <= start) return std::string();
    return to_utf8(std::u32string_view(input_).substr(start, end - start));
  }

  // Must run while index_ is on the ":" that ends the protocol, because it compiles the text up to
  // there. False means failure with error_ set; whether the scheme is special goes to
  // protocol_matches_special_scheme_.
  bool compute_protocol_matches_special_scheme() {
    Result<UrlPattern::Component> protocol =
        compile_component(make_component_string(), canonicalize_protocol, default_pattern_options());
    if (!protocol) {
      error_ = protocol.error();
      return false;
    }
    const Result<bool, MatchError> special = protocol_component_matches_special_scheme(*protocol);
    if (!special.ok()) {
      error_ = "protocol pattern: " + std::string(to_string(special.error()));
      return false;
    }
    protocol_matches_special_scheme_ = *special;
    return true;
  }

  std::u32string input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  // A position in tokens_, not in the text; make_component_string converts it through the token's
  // own index.
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  std::size_t group_depth_ = 0;
  int ipv6_bracket_depth_ = 0;
  bool protocol_matches_special_scheme_ = false;
  State state_ = State::Init;
  std::string error_;
};

}  // namespace

Result<UrlPatternInit> parse_constructor_string(std::string_view input) {
  std::u32string code_points = to_code_points(input);
  Result<std::vector<Token>> tokens = tokenize(code_points, TokenizePolicy::Lenient);
  if (!tokens) return Err{tokens.take_error()};
  return ConstructorParser(std::move(code_points), std::move(tokens).value()).run();
}

}  // namespace pello::url
