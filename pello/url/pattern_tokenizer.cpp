/*
 * Walks the input from left to right and chooses the token type by the character at index_. That
 * index marks the start of the token being read and moves only when a token is added, while
 * next_index_ runs ahead as characters are read. Named and regular-expression groups scan ahead in
 * their own methods. On malformed syntax the policy decides between failing the whole call and
 * adding an InvalidChar token, after which reading goes on.
 */
#include "pello/url/pattern_tokenizer.h"

#include "pello/url/pattern_text.h"

namespace pello::url {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  Result<std::vector<Token>> run() {
    // Every branch either adds a token, which moves index_ forward, or returns a failure, so the
    // loop ends.
    while (index_ < input_.size()) {
      seek_and_get_next(index_);
      if (code_point_ == U'*') {
        add_default(TokenType::Asterisk);
        continue;
      }
      if (code_point_ == U'+' || code_point_ == U'?') {
        add_default(TokenType::OtherModifier);
        continue;
      }
      if (code_point_ == U'\\') {
        if (index_ == input_.size() - 1) {
          if (!tokenizing_error(next_index_, index_)) return fail();
          continue;
        }
        const std::size_t escaped_index = next_index_;
        get_next();
        add_with_default_length(TokenType::EscapedChar, next_index_, escaped_index);
        continue;
      }
      if (code_point_ == U'{') {
        add_default(TokenType::Open);
        continue;
      }
      if (code_point_ == U'}') {
        add_default(TokenType::Close);
        continue;
      }
      if (code_point_ == U':') {
        if (!name()) return fail();
        continue;
      }
      if (code_point_ == U'(') {
        if (!regexp()) return fail();
        continue;
      }
      add_default(TokenType::Char);
    }
    add_with_default_length(TokenType::End, index_, index_);
    return std::move(tokens_);
  }

 private:
  static Result<std::vector<Token>> fail() { return Err{std::string("invalid pattern syntax")}; }

  void get_next() {
    // There is no bounds check here: callers make sure that next_index_ is inside the input first.
    code_point_ = input_[next_index_];
    ++next_index_;
  }
  void seek_and_get_next(std::size_t index) {
    next_index_ = index;
    get_next();
  }

  void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    Token token;
    token.type = type;
    // Taken before index_ moves on, so it points at the ":" or "(" even though the value starts
    // after it.
    token.index = index_;
    token.value = to_utf8(input_.substr(value_position, value_length));
    tokens_.push_back(std::move(token));
    index_ = next_position;
  }
  void add_with_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add_default(TokenType type) { add_with_default_length(type, next_index_, index_); }

  // False when the policy turns the error into a failure.
  bool tokenizing_error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::Strict) return false;
    add_with_default_length(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  // ":" followed by an identifier.
  bool name() {
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      if (!is_valid_name_code_point(code_point_, position == start)) break;
      position = next_index_;
    }
    // No valid first character, as in ":1". Under the lenient policy ":" becomes InvalidChar and
    // "1" is read again as Char.
    if (position <= start) return tokenizing_error(start, index_);
    // Uses position, since next_index_ may already be past the character that ended the name.
    add_with_default_length(TokenType::Name, position, start);
    return true;
  }

  // "(" ... ")": ASCII only, balanced, inner groups only of the "(?" kinds.
  bool regexp() {
    std::size_t depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_get_next(position);
      // Errors in this method resume at start: under the lenient policy only "(" becomes
      // InvalidChar, and the text after it is tokenized afresh.
      if (code_point_ > 0x7F) return tokenizing_error(start, index_);
      if (position == start && code_point_ == U'?') return tokenizing_error(start, index_);
      if (code_point_ == U'\\') {
        if (position == input_.size() - 1) return tokenizing_error(start, index_);
        // The escaped character is consumed here, so "\(" and "\)" leave the depth alone.
        get_next();
        if (code_point_ > 0x7F) return tokenizing_error(start, index_);
        position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        --depth;
        if (depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        if (position == input_.size() - 1) return tokenizing_error(start, index_);
        const std::size_t temporary = next_index_;
        get_next();
        if (code_point_ != U'?') return tokenizing_error(start, index_);
        // The "?" was only looked at; stepping back lets the loop read it as an ordinary
        // character.
        next_index_ = temporary;
      }
      position = next_index_;
    }
    if (depth != 0) return tokenizing_error(start, index_);
    // position is past the closing parenthesis, hence the extra 1. For ":id(\d+)" start is 4 and
    // position 8, so the length is 3 and the value "\d+"; "()" gives 0 and is an error.
    const std::size_t length = position - start - 1;
    if (length == 0) return tokenizing_error(start, index_);
    add(TokenType::Regexp, position, start, length);
    return true;
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace pello::url
