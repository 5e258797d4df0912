// Reading the stored text of a SharedRecord with a SAX handler, so that duplicate keys, the array
// form and the integer ranges are judged on the tokens as they come.
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "json_text.h"
#include "shared_signin/record.h"

namespace shared_signin {
namespace {

enum class Field { v, user_id, refresh_token, updated_at, skipped };

class RecordSax {
 public:
  using json = nlohmann::json;
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  bool null() { return scalar_at_top() ? false : plain_value(); }
  bool boolean(bool) { return scalar_at_top() ? false : plain_value(); }
  bool number_float(number_float_t, const string_t&) { return scalar_at_top() ? false : plain_value(); }
  bool binary(binary_t&) { return false; }

  bool number_unsigned(number_unsigned_t n) {
    if (depth_ != 1) return depth_ > 1;
    Field f = current_field();
    if (f == Field::v) return n <= 255 ? (record_.v = static_cast<std::uint8_t>(n), mark(f)) : false;
    if (f == Field::updated_at) {
      if (n > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) return false;
      record_.updated_at = static_cast<std::int64_t>(n);
      return mark(f);
    }
    return plain_value();
  }

  bool number_integer(number_integer_t n) {
    if (depth_ != 1) return depth_ > 1;
    Field f = current_field();
    if (f == Field::v) return n == 0 ? (record_.v = 0, mark(f)) : false;  // only "-0" gets here
    if (f == Field::updated_at) {
      record_.updated_at = n;
      return mark(f);
    }
    return plain_value();
  }

  bool string(string_t& s) {
    if (depth_ != 1) return depth_ > 1;
    Field f = current_field();
    if (f == Field::user_id) {
      record_.user_id = std::move(s);
      return mark(f);
    }
    if (f == Field::refresh_token) {
      record_.refresh_token = std::move(s);
      return mark(f);
    }
    return plain_value();
  }

  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }

  bool key(string_t& k) {
    if (depth_ != 1) return true;
    Field f = Field::skipped;
    if (k == "v")
      f = Field::v;
    else if (k == "user_id")
      f = Field::user_id;
    else if (k == "refresh_token")
      f = Field::refresh_token;
    else if (k == "updated_at")
      f = Field::updated_at;
    if (f != Field::skipped && seen(f)) return false;
    key_field_ = f;
    return true;
  }

  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool complete() const { return finished_ && seen(Field::v) && seen(Field::user_id) && seen(Field::refresh_token); }
  SharedRecord& record() { return record_; }

 private:
  bool scalar_at_top() const { return depth_ == 0; }

  // The field that the next value at depth 1 fills.
  Field current_field() const {
    if (top_is_object_) return key_field_;
    switch (index_) {
      case 0: return Field::v;
      case 1: return Field::user_id;
      case 2: return Field::refresh_token;
      case 3: return Field::updated_at;
      default: return Field::skipped;
    }
  }

  // A value of another kind than its field needs; fine only for a skipped member.
  bool plain_value() {
    if (depth_ > 1) return true;
    if (!top_is_object_) return false;
    return key_field_ == Field::skipped;
  }

  bool open(bool object) {
    if (depth_ == 0) {
      if (finished_) return false;
      top_is_object_ = object;
      depth_ = 1;
      return true;
    }
    if (depth_ == 1 && !plain_value()) return false;
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    if (depth_ == 1 && top_is_object_) key_field_ = Field::skipped;
    if (depth_ == 1 && !top_is_object_) ++index_;
    if (depth_ == 0) {
      finished_ = true;
      if (!top_is_object_ && index_ < 3) return false;
    }
    return true;
  }

  bool mark(Field f) {
    seen_mask_ |= 1u << static_cast<unsigned>(f);
    if (top_is_object_) {
      key_field_ = Field::skipped;
    } else {
      ++index_;
    }
    return true;
  }
  bool seen(Field f) const { return (seen_mask_ & (1u << static_cast<unsigned>(f))) != 0; }

  SharedRecord record_;
  int depth_ = 0;
  bool top_is_object_ = false;
  bool finished_ = false;
  Field key_field_ = Field::skipped;
  unsigned index_ = 0;
  unsigned seen_mask_ = 0;
};

}  // namespace

std::optional<SharedRecord> record_from_json(std::string_view text) {
  if (json_reader_would_misread(text)) return std::nullopt;
  RecordSax sax;
  bool parsed = false;
  try {
    parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception&) {
    parsed = false;
  }
  if (!parsed || !sax.complete()) return std::nullopt;
  SharedRecord& r = sax.record();
  if (r.v != 1 || !is_valid_user_id(r.user_id) || !is_valid_refresh_token(r.refresh_token)) return std::nullopt;
  return std::move(r);
}

}  // namespace shared_signin
