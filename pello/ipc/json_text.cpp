#include "pello/ipc/json_text.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace pello {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Nonzero exactly when one of the eight bytes of `w` is '"', '\\', below 0x20 or from 0x80 up:
// the bytes that a string cannot take over as they stand.
constexpr std::uint64_t special_bytes(std::uint64_t w) {
  auto zero_byte = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  return zero_byte(w ^ (kOnes * '"')) | zero_byte(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHighs) |
         (w & kHighs);
}

bool is_plain_byte(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A string value without escapes that makes up most of the text: its bytes stay in the text,
// which becomes the string's buffer once the whole text has been read.
struct BorrowedString {
  std::size_t offset = 0;
  std::size_t size = 0;
  nlohmann::json::string_t* target = nullptr;  // the value's string, empty until then
};

// A recursive-descent reader over one text; every member gives false to give up.
class QuickReader {
 public:
  QuickReader(std::string_view text, bool may_borrow)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), may_borrow_(may_borrow) {}

  bool document(nlohmann::json& out) {
    skip_space();
    if (!value(out, 0)) return false;
    skip_space();
    return p_ == end_;
  }

  const std::optional<BorrowedString>& borrowed() const { return borrowed_; }

 private:
  static constexpr std::size_t kBorrowMin = 64 * 1024;
  const char* begin_;
  const char* p_;
  const char* end_;
  bool may_borrow_;
  std::optional<BorrowedString> borrowed_;

  void skip_space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    return true;
  }

  bool value(nlohmann::json& out, int depth) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        bool borrowing = false;
        if (!string(s, &borrowing)) return false;
        out = std::move(s);
        // The string lives on the heap behind the value, so moving the value keeps it in place.
        if (borrowing) borrowed_->target = out.get_ptr<nlohmann::json::string_t*>();
        return true;
      }
      case 't': out = true; return literal("true");
      case 'f': out = false; return literal("false");
      case 'n': out = nullptr; return literal("null");
      default: return number(out);
    }
  }

  bool object(nlohmann::json& out, int depth) {
    if (depth > kQuickJsonDepth) return false;
    ++p_;  // '{'
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    skip_space();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') return false;
      std::string key;
      if (!string(key)) return false;
      skip_space();
      if (p_ == end_ || *p_ != ':') return false;
      ++p_;
      skip_space();
      nlohmann::json member;
      if (!value(member, depth)) return false;
      // A repeated key: the last wins. It may have dropped the borrowed string: give up, and
      // the text is read again without borrowing.
      if (!members.insert_or_assign(std::move(key), std::move(member)).second && borrowed_) return false;
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
  }

  bool array(nlohmann::json& out, int depth) {
    if (depth > kQuickJsonDepth) return false;
    ++p_;  // '['
    out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    skip_space();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      nlohmann::json item;
      if (!value(item, depth)) return false;
      items.push_back(std::move(item));
      skip_space();
      if (p_ == end_) return false;
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      if (*p_ != ',') return false;
      ++p_;
      skip_space();
    }
  }

  // The number's text goes to nlohmann itself, so integer, unsigned, float, overflow and
  // rounding come out as they always have.
  bool number(nlohmann::json& out) {
    const char* start = p_;
    while (p_ != end_ &&
           ((*p_ >= '0' && *p_ <= '9') || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E'))
      ++p_;
    if (p_ == start) return false;
    out = nlohmann::json::parse(std::string_view(start, static_cast<std::size_t>(p_ - start)), nullptr, false);
    return out.is_number();
  }

  // One UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF).
  bool utf8_sequence(std::string& out) {
    auto byte = [this](std::size_t i) { return static_cast<unsigned char>(p_[i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end_ - p_) < length) return false;
    if (byte(1) < low || byte(1) > high) return false;
    for (std::size_t i = 2; i < length; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    out.append(p_, length);
    p_ += length;
    return true;
  }

  bool hex4(std::uint32_t& cp) {
    if (end_ - p_ < 4) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      int d = hex_digit(p_[i]);
      if (d < 0) return false;
      cp = cp * 16 + static_cast<std::uint32_t>(d);
    }
    p_ += 4;
    return true;
  }

  bool escape(std::string& out) {
    ++p_;  // '\\'
    if (p_ == end_) return false;
    char c = *p_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate without its high one
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, cp);
    return true;
  }

  // A value's string may borrow its bytes from the text (`borrowing` set, `out` left empty).
  bool string(std::string& out, bool* borrowing = nullptr) {
    ++p_;  // '"'
    for (bool first_run = true;; first_run = false) {
      // The longest run of bytes taken over as they stand, eight at a time while it lasts.
      const char* run = p_;
      while (end_ - p_ >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p_, 8);
        if (special_bytes(w) != 0) break;
        p_ += 8;
      }
      while (p_ != end_ && is_plain_byte(static_cast<unsigned char>(*p_))) ++p_;
      auto size = static_cast<std::size_t>(p_ - run);
      if (first_run && borrowing && may_borrow_ && !borrowed_ && p_ != end_ && *p_ == '"' && size >= kBorrowMin &&
          size >= static_cast<std::size_t>(end_ - begin_) / 2) {
        borrowed_ = BorrowedString{static_cast<std::size_t>(run - begin_), size, nullptr};
        *borrowing = true;
        ++p_;
        return true;
      }
      out.append(run, size);
      if (p_ == end_) return false;
      unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c >= 0x80) {
        if (!utf8_sequence(out)) return false;
      } else {
        return false;  // a control character
      }
    }
  }
};

}  // namespace

std::optional<nlohmann::json> quick_json_value(std::string_view text) {
  nlohmann::json out;
  if (!QuickReader(text, false).document(out)) return std::nullopt;
  return out;
}

std::optional<nlohmann::json> parse_json_text(std::string_view text) {
  if (auto quick = quick_json_value(text)) return quick;
  // Whatever the quick reader leaves (errors and the rare forms) nlohmann decides.
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<nlohmann::json> take_json_text(std::string&& text) {
  nlohmann::json out;
  QuickReader reader(text, true);
  if (!reader.document(out)) return parse_json_text(text);
  if (const auto& borrowed = reader.borrowed()) {
    std::string buffer = std::move(text);
    buffer.erase(borrowed->offset + borrowed->size);
    buffer.erase(0, borrowed->offset);
    *borrowed->target = std::move(buffer);
  }
  return out;
}

}  // namespace pello
