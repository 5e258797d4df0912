/*
 * Runs JavaScript regular expressions on ICU. A translator reads the expression once and writes an
 * ICU expression with the same meaning, or refuses it; compiling then hands the result to ICU and
 * keeps the numbers of the unnamed capture groups. Matching builds a fresh matcher per call over
 * the caller's bytes, and the group variant reads the texts back through those kept numbers. Group
 * numbers therefore have to agree between the translator's count and ICU's.
 */
#include "pello/url/pattern_regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <cstdio>

#include "pello/text/ascii.h"
#include "pello/url/pattern_text.h"

namespace pello::url {

// The compiled pattern together with the list that tells which of its groups to report. ICU
// matchers refer to the pattern, so this object has to outlive a matcher made from it.
class CompiledRegex {
 public:
  CompiledRegex(std::unique_ptr<icu::RegexPattern> pattern, std::vector<int32_t> plain_groups)
      : pattern_(std::move(pattern)), plain_groups_(std::move(plain_groups)) {}
  const icu::RegexPattern& pattern() const { return *pattern_; }
  const std::vector<int32_t>& plain_groups() const { return plain_groups_; }

 private:
  std::unique_ptr<icu::RegexPattern> pattern_;
  std::vector<int32_t> plain_groups_;  // ICU numbers of the unnamed capture groups
};

namespace {

// JavaScript's classes where ICU's differ: ICU's \d, \w and \s are Unicode-wide, its "." and
// "$" know more line ends.
constexpr std::string_view kDigit = "[0-9]";
// The negated forms are spelled out as classes of their own, so they can stand inside another
// class as a nested set as well as outside one.
constexpr std::string_view kNotDigit = "[^0-9]";
constexpr std::string_view kWord = "[A-Za-z0-9_]";
constexpr std::string_view kNotWord = "[^A-Za-z0-9_]";
constexpr std::string_view kSpace =
    "[\\x{9}-\\x{D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}]";
constexpr std::string_view kNotSpace =
    "[^\\x{9}-\\x{D}\\x{20}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}\\x{FEFF}]";
constexpr std::string_view kAnyButLineEnd = "[^\\x{A}\\x{D}\\x{2028}\\x{2029}]";
// Word boundaries between ASCII word characters, as JavaScript draws them.
constexpr std::string_view kWordBoundary = "(?:(?<=[A-Za-z0-9_])(?![A-Za-z0-9_])|(?<![A-Za-z0-9_])(?=[A-Za-z0-9_]))";
// Holds where both neighbours are word characters or neither is, so it also holds in an empty
// input. The groups here and in kWordBoundary do not capture, which keeps the group numbers
// unchanged.
constexpr std::string_view kNotWordBoundary = "(?:(?<=[A-Za-z0-9_])(?=[A-Za-z0-9_])|(?<![A-Za-z0-9_])(?![A-Za-z0-9_]))";

using text::is_ascii_alpha;
using text::is_ascii_digit;
using text::is_ascii_hex_digit;
// Only called on hex digits.
char32_t hex_value(char c) { return static_cast<char32_t>(text::hex_digit_value(c)); }
// The characters a backslash may make literal, both inside and outside a class.
bool is_syntax_char(char c) { return std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos; }

// A space becomes "\x{20}". The longest code point, "\x{10FFFF}", takes ten characters and the
// terminator, well within the buffer.
std::string code_point_escape(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(cp));
  return buffer;
}

// Good for one run, which moves the output away; plain_groups() has its full value after that run.
// Output is appended as the input is read, and a refusal drops it.
class Translator {
 public:
  explicit Translator(std::string_view in) : in_(in) {}

  std::optional<std::string> run() {
    // A successful step always moves pos_ forward, so the loop ends. Groups still open afterwards
    // make the expression invalid.
    while (pos_ < in_.size()) {
      if (!outside()) return std::nullopt;
    }
    if (!groups_.empty()) return std::nullopt;
    return std::move(out_);
  }

  // ICU numbers of the capture groups that are not named, in order.
  const std::vector<int32_t>& plain_groups() const { return plain_groups_; }

 private:
  bool at_end() const { return pos_ >= in_.size(); }
  // Past the end this gives a null character, which matches none of the syntax tests, so callers
  // can look ahead without checking the length.
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < in_.size() ? in_[pos_ + ahead] : '\0'; }

  // One element outside a character class. Tracks what may carry a quantifier: with the "v"
  // flag, a quantifier after nothing, after an assertion or after another quantifier (other
  // than one "?" for laziness) is an error, where ICU would read some of them as its own syntax.
  bool outside() {
    const char c = in_[pos_];
    switch (c) {
      case '*':
      case '+':
      case '?':
        ++pos_;
        // In "a+?" the "?" follows a quantifier and makes it lazy. A further "?" would find
        // LazyQuantifier and fall to the check below, which refuses it.
        if (c == '?' && last_ == Last::Quantifier) {
          out_.push_back(c);
          last_ = Last::LazyQuantifier;
          return true;
        }
        // This turns down "a++", which ICU would take for a possessive quantifier, and also "*a"
        // and "^*".
        if (last_ != Last::Atom) return false;
        out_.push_back(c);
        last_ = Last::Quantifier;
        return true;
      case '{':
        if (last_ != Last::Atom) return false;
        if (!quantifier_braces()) return false;
        last_ = Last::Quantifier;
        return true;
      case '\\': return escape_outside();
      case '.':
        ++pos_;
        out_ += kAnyButLineEnd;
        last_ = Last::Atom;
        return true;
      case '^':
        ++pos_;
        out_.push_back('^');
        last_ = Last::Assertion;
        return true;
      case '$':
        ++pos_;
        // ICU's "$" would also match before a line end that closes the input; "\z" matches at the
        // very end alone.
        out_ += "\\z";
        last_ = Last::Assertion;
        return true;
      case '[':
        ++pos_;
        if (!char_class()) return false;
        last_ = Last::Atom;
        return true;
      case '(': return group_open();
      case ')':
        ++pos_;
        if (groups_.empty()) return false;
        // The flag stored at the opening decides what may follow: "(a)*" is fine, "(?=a)*" is
        // refused.
        last_ = groups_.back() ? Last::Assertion : Last::Atom;
        groups_.pop_back();
        out_.push_back(')');
        return true;
      case '|':
        ++pos_;
        out_.push_back('|');
        // A new alternative starts empty, so "a|*" is refused.
        last_ = Last::Nothing;
        return true;
      case '}':
      case ']': return false;  // a lone closer is an error with the "v" flag
      default:
        ++pos_;
        // Controls, "#" and spaces go out escaped, so no engine option can read them as syntax.
        if (c == '#' || c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          out_ += code_point_escape(static_cast<unsigned char>(c));
        } else {
          // Bytes of a multi-byte UTF-8 character pass through here one at a time and stand
          // together again in the output, so a quantifier after them applies to the whole
          // character.
          out_.push_back(c);
        }
        last_ = Last::Atom;
        return true;
    }
  }

  // ICU takes only letters and digits in group names; JavaScript takes more.
  static std::string icu_group_name(std::string_view name) {
    // The leading letter is needed because the hex digits may begin with a number. Two digits per
    // byte keep different names different: "a_1" becomes "n615f31".
    std::string out = "n";
    for (char c : name) {
      char buffer[4];
      const auto byte = static_cast<unsigned>(static_cast<unsigned char>(c));
      std::snprintf(buffer, sizeof buffer, "%02x", byte);
      out += buffer;
    }
    return out;
  }

  // Bytes outside ASCII are not name characters, so a name that holds one is refused.
  static bool is_name_char(char c, bool first) {
    return is_ascii_alpha(c) || c == '_' || c == '$' || (!first && is_ascii_digit(c));
  }

  // Reads "<name>" at pos_; the name or nothing.
  std::optional<std::string_view> group_name() {
    // pos_ moves just on success; an empty name "<>" or one without ">" gives nothing.
    if (peek() != '<') return std::nullopt;
    const std::size_t close = in_.find('>', pos_ + 1);
    if (close == std::string_view::npos || close == pos_ + 1) return std::nullopt;
    const std::string_view name = in_.substr(pos_ + 1, close - pos_ - 1);
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (!is_name_char(name[i], i == 0)) return std::nullopt;
    }
    pos_ = close + 1;
    return name;
  }

  // Starts on the "(" and consumes the whole opener. It adds one entry to groups_ for each opener
  // accepted, which the matching ")" takes off again.
  bool group_open() {
    ++pos_;
    // Nothing precedes the first element of a group, so "(*a)" is refused.
    last_ = Last::Nothing;
    if (peek() != '?') {
      out_.push_back('(');
      // ICU numbers capture groups from 1 by their opening parentheses, named ones included. In
      // "(a)(?<x>b)(c)" the plain groups are 1 and 3.
      plain_groups_.push_back(++group_count_);
      groups_.push_back(false);
      return true;
    }
    ++pos_;
    const char kind = peek();
    if (kind == ':' || kind == '=' || kind == '!') {
      ++pos_;
      out_ += "(?";
      out_.push_back(kind);
      groups_.push_back(kind != ':');
      return true;
    }
    // Lookbehinds share their "<" with named groups, so they have to be tested first.
    if (kind == '<' && (peek(1) == '=' || peek(1) == '!')) {
      out_ += "(?<";
      out_.push_back(peek(1));
      pos_ += 2;
      groups_.push_back(true);
      return true;
    }
    if (kind == '<') {
      // A named group captures, but the component's groups are its parts alone, so its value
      // is not reported.
      std::optional<std::string_view> name = group_name();
      if (!name) return false;
      // The count goes up although the number is not recorded; without that, the plain groups
      // after this one would report the wrong text.
      ++group_count_;
      out_ += "(?<" + icu_group_name(*name) + ">";
      groups_.push_back(false);
      return true;
    }
    // Flags for the group alone: "(?i:", "(?-i:", "(?m-s:".
    std::size_t i = pos_;
    while (i < in_.size() && std::string_view("ims").find(in_[i]) != std::string_view::npos) ++i;
    if (i < in_.size() && in_[i] == '-') {
      ++i;
      while (i < in_.size() && std::string_view("ims").find(in_[i]) != std::string_view::npos) ++i;
    }
    // Refuses an opener without a colon after the flags, one without flags, and a lone minus as in
    // "(?-:a)".
    if (i >= in_.size() || in_[i] != ':' || i == pos_ || (i == pos_ + 1 && in_[pos_] == '-')) {
      return false;
    }
    out_ += "(?";
    out_.append(in_.substr(pos_, i + 1 - pos_));
    pos_ = i + 1;
    groups_.push_back(false);
    return true;
  }

  // "{n}", "{n,}" or "{n,m}"; anything else is an error with the "v" flag.
  bool quantifier_braces() {
    // pos_ still stands on the "{" and moves just once the closing brace is found.
    std::size_t i = pos_ + 1;
    std::size_t digits = 0;
    while (i < in_.size() && is_ascii_digit(in_[i])) ++i, ++digits;
    // The lower bound is required, so "{,3}" is refused, while "{2,}" passes because digits after
    // the comma are optional.
    if (digits == 0) return false;
    if (i < in_.size() && in_[i] == ',') {
      ++i;
      while (i < in_.size() && is_ascii_digit(in_[i])) ++i;
    }
    if (i >= in_.size() || in_[i] != '}') return false;
    out_.append(in_.substr(pos_, i + 1 - pos_));
    pos_ = i + 1;
    return true;
  }

  // Reads "\u" forms after the "u"; the code point or nothing.
  std::optional<char32_t> unicode_escape() {
    if (peek() == '{') {
      std::size_t i = pos_ + 1;
      char32_t value = 0;
      std::size_t digits = 0;
      while (i < in_.size() && is_ascii_hex_digit(in_[i])) {
        value = value * 16 + hex_value(in_[i]);
        // Checking after each digit keeps the value from overflowing however many digits follow:
        // the largest value kept, times 16 plus 15, still fits 32 bits.
        if (value > 0x10FFFF) return std::nullopt;
        ++i, ++digits;
      }
      if (digits == 0 || i >= in_.size() || in_[i] != '}') return std::nullopt;
      pos_ = i + 1;
      return value;
    }
    // Reads four hex digits at a given place without moving pos_, so the second half of a possible
    // pair can be tried and left alone if it does not fit.
    auto four = [&](std::size_t at) -> std::optional<char32_t> {
      if (at + 4 > in_.size()) return std::nullopt;
      char32_t value = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        if (!is_ascii_hex_digit(in_[at + k])) return std::nullopt;
        value = value * 16 + hex_value(in_[at + k]);
      }
      return value;
    };
    std::optional<char32_t> high = four(pos_);
    if (!high) return std::nullopt;
    pos_ += 4;
    // A surrogate pair written as two escapes is one code point.
    if (*high >= 0xD800 && *high <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
      std::optional<char32_t> low = four(pos_ + 2);
      if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
        // Skips the backslash, the "u" and four digits of the second escape.
        pos_ += 6;
        return 0x10000 + ((*high - 0xD800) << 10) + (*low - 0xDC00);
      }
    }
    // A surrogate without its partner is returned as it is, and a following escape is read on its
    // own.
    return high;
  }

  // Escapes that stand for one character, shared by both contexts. Returns false on a bad
  // escape; `handled` is false when the letter is not one of these.
  bool single_char_escape(char letter, bool& handled, char32_t& cp) {
    handled = true;
    switch (letter) {
      case 'n': cp = 0x0A; return true;
      case 'r': cp = 0x0D; return true;
      case 't': cp = 0x09; return true;
      case 'f': cp = 0x0C; return true;
      case 'v': cp = 0x0B; return true;
      case '0':
        // "\0" stands for the null character just when no digit follows; "\01" is refused.
        if (is_ascii_digit(peek())) return false;
        cp = 0;
        return true;
      case 'c':
        if (!is_ascii_alpha(peek())) return false;
        // The remainder drops the letter's case: "J" is 74 and "j" is 106, and both leave 10, the
        // line feed.
        cp = static_cast<char32_t>(peek() % 32);
        ++pos_;
        return true;
      case 'x':
        if (!is_ascii_hex_digit(peek()) || !is_ascii_hex_digit(peek(1))) return false;
        cp = hex_value(peek()) * 16 + hex_value(peek(1));
        pos_ += 2;
        return true;
      case 'u': {
        std::optional<char32_t> value = unicode_escape();
        if (!value) return false;
        cp = *value;
        return true;
      }
      // Returning true here means no error yet: the caller goes on to test whether the letter is
      // punctuation that may be escaped.
      default: handled = false; return true;
    }
  }

  // "\p{...}" or "\P{...}", copied as they are: ICU reads the same names.
  bool property_escape(char letter) {
    // Expects pos_ just after the letter. The name itself is not checked here; an unknown one
    // fails when ICU compiles the result.
    if (peek() != '{') return false;
    const std::size_t close = in_.find('}', pos_);
    if (close == std::string_view::npos || close == pos_ + 1) return false;
    out_.push_back('\\');
    out_.push_back(letter);
    out_.append(in_.substr(pos_, close + 1 - pos_));
    pos_ = close + 1;
    return true;
  }

  bool escape_outside() {
    if (pos_ + 1 >= in_.size()) return false;
    const char letter = in_[pos_ + 1];
    // Steps over the backslash and the letter, so the helpers below start right after the letter.
    pos_ += 2;
    // Set ahead for the cases below that give something repeatable; the word boundaries change it
    // to an assertion.
    last_ = Last::Atom;
    switch (letter) {
      case 'd': out_ += kDigit; return true;
      case 'D': out_ += kNotDigit; return true;
      case 'w': out_ += kWord; return true;
      case 'W': out_ += kNotWord; return true;
      case 's': out_ += kSpace; return true;
      case 'S': out_ += kNotSpace; return true;
      case 'b':
      case 'B':
        out_ += letter == 'b' ? kWordBoundary : kNotWordBoundary;
        last_ = Last::Assertion;
        return true;
      case 'p':
      case 'P': return property_escape(letter);
      case 'k': {
        std::optional<std::string_view> name = group_name();
        if (!name) return false;
        // The name gets the same encoding as at the group's opening, so the reference still finds
        // its group.
        out_ += "\\k<" + icu_group_name(*name) + ">";
        return true;
      }
      default: break;
    }
    // Back-reference numbers can be copied as they stand because the translation neither adds nor
    // drops a capture group.
    if (letter >= '1' && letter <= '9') {
      out_.push_back('\\');
      out_.push_back(letter);
      while (is_ascii_digit(peek())) out_.push_back(in_[pos_++]);
      return true;
    }
    bool handled = false;
    char32_t cp = 0;
    if (!single_char_escape(letter, handled, cp)) return false;
    if (handled) {
      out_ += code_point_escape(cp);
      return true;
    }
    if (is_syntax_char(letter)) {
      out_.push_back('\\');
      out_.push_back(letter);
      return true;
    }
    return false;  // an identity escape of anything else is an error with the "v" flag
  }

  // Character classes with the "v" flag: nested classes, "&&" and "--", ranges; every
  // literal goes out as \x{..} so ICU reads no syntax into it.
  enum class AtomKind { Char, Set, End, Error };
  // One member of a class as read: Char fills cp, Set fills text with finished ICU syntax, and End
  // means the closing bracket was consumed. It starts as Error, so an early return reports a
  // refusal.
  struct Atom {
    AtomKind kind = AtomKind::Error;
    char32_t cp = 0;
    std::string text;
  };

  // Punctuation that may stand alone in a class but not doubled: "[!]" is accepted, "[!!]" is
  // refused.
  static bool is_reserved_double(char c) {
    return std::string_view("&!#$%*+,.:;<=>?@^`~").find(c) != std::string_view::npos;
  }
  static bool is_class_syntax(char c) { return std::string_view("()[]{}/-\\|").find(c) != std::string_view::npos; }
  // Punctuation that a class lets a backslash escape in addition to the syntax characters.
  static bool is_class_reserved_punctuator(char c) {
    return std::string_view("&-!#%,:;<=>@`~").find(c) != std::string_view::npos;
  }

  Atom class_atom() {
    Atom atom;
    if (at_end()) return atom;
    const char c = in_[pos_];
    if (c == ']') {
      ++pos_;
      atom.kind = AtomKind::End;
      return atom;
    }
    if (c == '[') {
      ++pos_;
      // char_class() appends to out_, so the outer output is set aside while the nested class is
      // written, then put back. The nested text travels in the atom, and the caller decides where
      // it goes.
      std::string saved = std::move(out_);
      out_.clear();
      const bool ok = char_class();
      atom.text = std::move(out_);
      out_ = std::move(saved);
      atom.kind = ok ? AtomKind::Set : AtomKind::Error;
      return atom;
    }
    if (c == '\\') {
      if (pos_ + 1 >= in_.size()) return atom;
      const char letter = in_[pos_ + 1];
      pos_ += 2;
      atom.kind = AtomKind::Set;
      switch (letter) {
        case 'd': atom.text = kDigit; return atom;
        case 'D': atom.text = kNotDigit; return atom;
        case 'w': atom.text = kWord; return atom;
        case 'W': atom.text = kNotWord; return atom;
        case 's': atom.text = kSpace; return atom;
        case 'S': atom.text = kNotSpace; return atom;
        case 'p':
        case 'P': {
          // The same exchange of out_ as for a nested class, since property_escape() appends there
          // too.
          std::string saved = std::move(out_);
          out_.clear();
          const bool ok = property_escape(letter);
          atom.text = std::move(out_);
          out_ = std::move(saved);
          if (!ok) atom.kind = AtomKind::Error;
          return atom;
        }
        // Inside a class "\b" is the backspace character, not a word boundary.
        case 'b':
          atom.kind = AtomKind::Char;
          atom.cp = 0x08;
          return atom;
        default: break;
      }
      atom.kind = AtomKind::Char;
      bool handled = false;
      if (!single_char_escape(letter, handled, atom.cp)) {
        atom.kind = AtomKind::Error;
        return atom;
      }
      if (handled) return atom;
      if (is_syntax_char(letter) || is_class_reserved_punctuator(letter)) {
        atom.cp = static_cast<unsigned char>(letter);
        return atom;
      }
      atom.kind = AtomKind::Error;
      return atom;
    }
    if (is_class_syntax(c)) return atom;  // must be escaped with the "v" flag
    // Single characters of this set fall through and count as literals.
    if (is_reserved_double(c) && peek(1) == c) return atom;
    // One code point, which may be several UTF-8 bytes.
    std::size_t length = 1;
    // The first byte tells the length: 0xC3, which starts "é", is at least 0xC0 and below 0xE0, so
    // two bytes are read as one member.
    const auto lead = static_cast<unsigned char>(c);
    if (lead >= 0xF0)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    std::u32string cps = to_code_points(in_.substr(pos_, length));
    pos_ += length;
    atom.kind = AtomKind::Char;
    atom.cp = cps.empty() ? 0xFFFD : cps.front();
    return atom;
  }

  // After the "[": writes the whole class, brackets included.
  bool char_class() {
    bool negated = false;
    if (peek() == '^') {
      ++pos_;
      negated = true;
    }
    if (peek() == ']') {
      // "[]" matches nothing and "[^]" anything; ICU would read the "]" as a character.
      ++pos_;
      out_ += negated ? "[\\x{0}-\\x{10FFFF}]" : "[^\\x{0}-\\x{10FFFF}]";
      return true;
    }
    out_.push_back('[');
    if (negated) out_.push_back('^');
    for (;;) {
      if (at_end()) return false;
      // Set operators are looked for before members, since class_atom() would refuse a bare "-" or
      // a doubled "&". ICU uses the same two operators, so they are copied.
      if ((peek() == '&' && peek(1) == '&') || (peek() == '-' && peek(1) == '-')) {
        // A third equal character, as in "&&&", is refused.
        if (peek(2) == peek()) return false;
        out_.push_back(peek());
        out_.push_back(peek());
        pos_ += 2;
        continue;
      }
      Atom atom = class_atom();
      if (atom.kind == AtomKind::Error) return false;
      if (atom.kind == AtomKind::End) break;
      // A set cannot start a range: in "[\d-z]" the "-" is met by the next round, where
      // class_atom() refuses it.
      if (atom.kind == AtomKind::Set) {
        out_ += atom.text;
        continue;
      }
      // "a-z" is a range, but in "a--b" the second "-" makes it a subtraction, which is left for
      // the next round.
      if (peek() == '-' && peek(1) != '-') {
        ++pos_;
        Atom upper = class_atom();
        // Refuses a set or the closing bracket as upper end, as in "[a-\d]" and "[a-]", and a
        // descending range such as "[z-a]". Equal ends are accepted.
        if (upper.kind != AtomKind::Char || upper.cp < atom.cp) return false;
        out_ += code_point_escape(atom.cp) + "-" + code_point_escape(upper.cp);
        continue;
      }
      out_ += code_point_escape(atom.cp);
    }
    out_.push_back(']');
    return true;
  }

  // What the last element written was; just Atom may take a quantifier, and Quantifier may take
  // one "?".
  enum class Last { Nothing, Atom, Assertion, Quantifier, LazyQuantifier };

  std::string_view in_;
  std::size_t pos_ = 0;
  std::string out_;
  Last last_ = Last::Nothing;
  std::vector<bool> groups_;  // open groups; true for lookarounds, which take no quantifier
  // Counts named and plain capture groups together, to stay in step with ICU's numbering.
  int32_t group_count_ = 0;
  std::vector<int32_t> plain_groups_;
};

// Large enough for any address, small enough that a hostile one cannot stall a check.
constexpr int32_t kMatchTimeLimit = 1000;

// The state of one match. The text is a view of the caller's bytes, not a copy, so the input has
// to live until the groups have been read; the matcher stays here after run() for that purpose.
struct Matcher {
  UText text = UTEXT_INITIALIZER;
  std::unique_ptr<icu::RegexMatcher> matcher;

  ~Matcher() { utext_close(&text); }

  Result<bool, MatchError> run(const CompiledRegex& regex, std::string_view input) {
    UErrorCode status = U_ZERO_ERROR;
    utext_openUTF8(&text, input.data(), static_cast<int64_t>(input.size()), &status);
    if (U_FAILURE(status)) return Err{MatchError::TooLarge};
    matcher.reset(regex.pattern().matcher(status));
    if (U_FAILURE(status) || !matcher) return Err{MatchError::TooLarge};
    matcher->reset(&text);
    // Limits the work of the engine in ICU's own units, which are steps of the match and not exact
    // clock time.
    matcher->setTimeLimit(kMatchTimeLimit, status);
    // matches() asks for the whole input, so an expression without anchors does not succeed on a
    // mere part of it.
    const bool matched = matcher->matches(status) != 0;
    // Out of time or of backtracking stack: the engine gave up, which says nothing of a match.
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) return Err{MatchError::StepBudget};
    if (U_FAILURE(status)) return Err{MatchError::TooLarge};
    return matched;
  }
};

}  // namespace

// Translates without compiling, so a result here does not yet mean that ICU accepts the
// expression.
std::optional<std::string> regex_translate(std::string_view expression) { return Translator(expression).run(); }

Result<std::shared_ptr<const CompiledRegex>> regex_compile(std::string_view expression, bool ignore_case) {
  Translator translator(expression);
  std::optional<std::string> translated = translator.run();
  if (!translated) return Err{std::string("invalid regular expression")};
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  utext_openUTF8(&text, translated->data(), static_cast<int64_t>(translated->size()), &status);
  // ICU reports a backslash before a letter it does not know as an error instead of reading the
  // letter as literal.
  uint32_t flags = UREGEX_ERROR_ON_UNKNOWN_ESCAPES;
  if (ignore_case) flags |= UREGEX_CASE_INSENSITIVE;
  UParseError parse_error{};
  std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(&text, flags, parse_error, status));
  // Closed before the status is looked at, so that success and failure both release it. A failure
  // to open the text shows up in the same status check.
  utext_close(&text);
  if (U_FAILURE(status) || !pattern) return Err{std::string("invalid regular expression")};
  return std::shared_ptr<const CompiledRegex>(
      std::make_shared<CompiledRegex>(std::move(pattern), translator.plain_groups()));
}

// The matcher is local to the call, so the shared compiled expression is just read.
Result<bool, MatchError> regex_match(const CompiledRegex& regex, std::string_view input) {
  Matcher m;
  return m.run(regex, input);
}

Result<std::optional<GroupTexts>, MatchError> regex_match_groups(const CompiledRegex& regex, std::string_view input) {
  Matcher m;
  Result<bool, MatchError> matched = m.run(regex, input);
  if (!matched.ok()) return Err{matched.error()};
  // No match is an empty optional, while an Err means the engine could not decide.
  if (!*matched) return std::optional<GroupTexts>();
  GroupTexts groups;
  const int32_t count = m.matcher->groupCount();
  groups.reserve(regex.plain_groups().size());
  // For "(a)(?<x>b)(c)" on "abc" the numbers are 1 and 3, which gives "a" and "c"; the named group
  // is left out.
  for (int32_t i : regex.plain_groups()) {
    if (i > count) break;
    UErrorCode status = U_ZERO_ERROR;
    // Offsets into a UTF-8 text count bytes, so they can cut the input directly. A group that took
    // no part has start -1 and is reported as having no text, which differs from a group that
    // matched empty text.
    const int64_t start = m.matcher->start64(i, status);
    const int64_t end = m.matcher->end64(i, status);
    if (U_FAILURE(status) || start < 0 || end < start || static_cast<uint64_t>(end) > input.size()) {
      groups.emplace_back(std::nullopt);
      continue;
    }
    groups.emplace_back(
        std::string(input.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  }
  return std::optional<GroupTexts>(std::move(groups));
}

}  // namespace pello::url
