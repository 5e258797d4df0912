/*
 * Turns the token list of one component's pattern into parts by recursive-free, left-to-right
 * reading with no backtracking. Plain characters gather in a pending text, which becomes a
 * fixed-text part as soon as a group or the end follows, so that parts keep the order of the
 * source. Groups and wildcards go through one function that settles type, name and modifier.
 * Literal text passes through the caller's encoding callback, whose error ends the parse.
 */
#include "pello/url/pattern_parser.h"

#include <optional>
#include <unordered_set>

#include "pello/url/pattern_text.h"
#include "pello/url/pattern_tokenizer.h"

namespace pello::url {

PatternOptions default_pattern_options() { return {}; }
// Host names have a delimiter but no prefix character, so in "a.:b" the dot stays fixed text and
// is not drawn into the group.
PatternOptions hostname_pattern_options() { return {".", "", false}; }
PatternOptions pathname_pattern_options() { return {"/", "/", false}; }

// With an empty delimiter this gives "[^]+?", which in JavaScript syntax matches one or more of
// any character.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

namespace {

// Meant for one run: run() moves the parts out. Options and callback are held by reference and
// have to outlive the parser.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  Result<std::vector<Part>> run() {
    while (index_ < tokens_.size()) {
      // <prefix char><name><regexp><modifier>, any of them absent.
      const Token* char_token = try_consume(TokenType::Char);
      const Token* name_token = try_consume(TokenType::Name);
      const Token* regexp_token = try_consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_token != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : std::string();
        // Only the configured prefix character joins the group. In a path, "/:id" gives a group
        // with prefix "/", while in "/a-:id" the "-" joins the pending text and a fixed part "/a-"
        // comes before a group without prefix.
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_fixed_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return fail();
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_token, "", modifier_token)) return fail();
        continue;
      }
      const Token* fixed_token = char_token;
      if (fixed_token == nullptr) fixed_token = try_consume(TokenType::EscapedChar);
      if (fixed_token != nullptr) {
        pending_fixed_ += fixed_token->value;
        continue;
      }
      // <open><text><name><regexp><text><close><modifier>
      if (try_consume(TokenType::Open) != nullptr) {
        std::string prefix = consume_text();
        name_token = try_consume(TokenType::Name);
        regexp_token = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        // Braces do not nest: in "{a{b}}" the second "{" is neither text nor a group, so the close
        // is not found and the parse fails.
        if (try_consume(TokenType::Close) == nullptr) return fail();
        const Token* modifier_token = try_consume_modifier();
        if (!add_part(prefix, name_token, regexp_token, suffix, modifier_token)) return fail();
        continue;
      }
      // Nothing above fits, so just the end token may stand here. A stray "}" or a modifier with
      // nothing before it fails.
      if (!flush_pending()) return fail();
      if (try_consume(TokenType::End) == nullptr) return fail();
    }
    return std::move(parts_);
  }

 private:
  // An error left by the callback or by a duplicate name wins over the general syntax message.
  Result<std::vector<Part>> fail() { return Err{error_.empty() ? std::string("invalid pattern syntax") : error_}; }

  // Moves on just when the type fits, so callers can try one type after another. The pointer stays
  // valid because tokens_ does not change during the run.
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::OtherModifier);
    return token != nullptr ? token : try_consume(TokenType::Asterisk);
  }
  // After a name the asterisk is left for the modifier: ":a*" is a repeated group "a", a lone "*"
  // is a full wildcard, and "**" is a full wildcard that repeats.
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::Regexp);
    if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::Asterisk);
    return token;
  }
  std::string consume_text() {
    std::string result;
    for (;;) {
      const Token* token = try_consume(TokenType::Char);
      if (token == nullptr) token = try_consume(TokenType::EscapedChar);
      if (token == nullptr) break;
      result += token->value;
    }
    return result;
  }

  std::optional<std::string> encode(std::string_view text) {
    Result<std::string> encoded = encode_(text);
    if (!encoded) {
      error_ = encoded.error();
      return std::nullopt;
    }
    return std::move(encoded).value();
  }

  // Encodes the gathered text in one piece, so the callback sees whole runs instead of single
  // characters. Empty text adds no part.
  bool flush_pending() {
    if (pending_fixed_.empty()) return true;
    std::optional<std::string> encoded = encode(pending_fixed_);
    if (!encoded) return false;
    pending_fixed_.clear();
    Part part;
    part.type = PartType::FixedText;
    part.value = std::move(*encoded);
    parts_.push_back(std::move(part));
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_token,
                const std::string& suffix, const Token* modifier_token) {
    PartModifier modifier = PartModifier::None;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?")
        modifier = PartModifier::Optional;
      else if (modifier_token->value == "*")
        modifier = PartModifier::ZeroOrMore;
      else if (modifier_token->value == "+")
        modifier = PartModifier::OneOrMore;
    }
    // Without a name or expression the suffix is always empty, since consume_text has already read
    // the whole text into the prefix.
    if (name_token == nullptr && regexp_token == nullptr && modifier == PartModifier::None) {
      // "{text}": joins the surrounding fixed text.
      pending_fixed_ += prefix;
      return true;
    }
    // The text before this group has to become a part first, or the order would be lost.
    if (!flush_pending()) return false;
    if (name_token == nullptr && regexp_token == nullptr) {
      // "{text}?": fixed text with a modifier of its own.
      if (prefix.empty()) return true;
      std::optional<std::string> encoded = encode(prefix);
      if (!encoded) return false;
      Part part;
      part.type = PartType::FixedText;
      part.value = std::move(*encoded);
      part.modifier = modifier;
      parts_.push_back(std::move(part));
      return true;
    }
    std::string regexp_value;
    if (regexp_token == nullptr)
      regexp_value = segment_wildcard_;
    else if (regexp_token->type == TokenType::Asterisk)
      regexp_value = kFullWildcardRegexp;
    else
      regexp_value = regexp_token->value;

    PartType type = PartType::Regexp;
    // An expression spelled exactly like a wildcard becomes that wildcard: "(.*)" ends up the same
    // as "*". The value is cleared because the type now says it all, and equal meanings then
    // compare equal.
    if (regexp_value == segment_wildcard_) {
      type = PartType::SegmentWildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::FullWildcard;
      regexp_value.clear();
    }

    std::string name;
    if (name_token != nullptr) {
      name = name_token->value;
    } else {
      // Numbers count unnamed groups alone: "/:a/(b)/(c)" yields the names "a", "0" and "1".
      name = std::to_string(next_numeric_name_++);
    }
    if (!names_.insert(name).second) {
      error_ = "duplicate group name";
      return false;
    }
    // Prefix and suffix are encoded apart from each other, and the callback may get empty text
    // here.
    std::optional<std::string> encoded_prefix = encode(prefix);
    if (!encoded_prefix) return false;
    std::optional<std::string> encoded_suffix = encode(suffix);
    if (!encoded_suffix) return false;

    Part part;
    part.type = type;
    part.value = std::move(regexp_value);
    part.modifier = modifier;
    part.name = std::move(name);
    part.prefix = std::move(*encoded_prefix);
    part.suffix = std::move(*encoded_suffix);
    parts_.push_back(std::move(part));
    return true;
  }

  std::vector<Token> tokens_;
  const PatternOptions& options_;
  const EncodingCallback& encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::unordered_set<std::string> names_;  // of the groups so far
  std::string pending_fixed_;
  std::size_t index_ = 0;
  std::size_t next_numeric_name_ = 0;
  std::string error_;
};

}  // namespace

Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                               const EncodingCallback& encode) {
  Result<std::vector<Token>> tokens = tokenize(to_code_points(input), TokenizePolicy::Strict);
  if (!tokens) return Err{tokens.take_error()};
  return PatternParser(std::move(tokens).value(), options, encode).run();
}

}  // namespace pello::url
