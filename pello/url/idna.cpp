#include "pello/url/idna.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <optional>

namespace pello::url {

namespace {

constexpr uint32_t kOptions =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;
// What lenient processing lets pass: the hyphen and length rules.
constexpr uint32_t kLenientIgnored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4 |
                                     UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                     UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;

// Names up to this many bytes go to ICU in one call; longer ones in runs of whole labels of at
// least this size. Any name DNS can hold fits in one call.
constexpr std::size_t kChunkBytes = 256;

UIDNA* uts46(bool strict) {
  auto open = [](uint32_t options) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(options, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  };
  // UTS #46 objects are immutable once opened and safe to share between threads.
  static UIDNA* const lenient = open(kOptions);
  static UIDNA* const with_std3 = open(kOptions | UIDNA_USE_STD3_RULES);
  return strict ? with_std3 : lenient;
}

// One ICU call; nothing when ICU itself fails. `errors` gets its error bits.
std::optional<std::string> convert(UIDNA* idna, std::string_view name, uint32_t& errors) {
  std::string out(name.size() * 4 + 64, '\0');
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  int32_t len = uidna_nameToASCII_UTF8(idna, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &info, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(len), '\0');
    info = UIDNA_INFO_INITIALIZER;
    status = U_ZERO_ERROR;
    len = uidna_nameToASCII_UTF8(idna, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                 static_cast<int32_t>(out.size()), &info, &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  errors = info.errors;
  out.resize(static_cast<std::size_t>(len));
  return out;
}

pello::Result<std::string> at_once(UIDNA* idna, std::string_view domain, bool strict) {
  uint32_t errors = 0;
  std::optional<std::string> ascii = convert(idna, domain, errors);
  if (!ascii) return pello::Err{std::string("IDNA conversion failed")};
  if (!strict) errors &= ~kLenientIgnored;
  if (errors != 0) return pello::Err{std::string("invalid domain name")};
  return std::move(*ascii);
}

bool bidi_fails(UIDNA* idna, std::string_view probe, std::string_view chunk) {
  std::string name(probe);
  name += chunk;
  uint32_t errors = 0;
  return convert(idna, name, errors).has_value() && (errors & UIDNA_ERROR_BIDI) != 0;
}

// ICU writes each converted label back into the whole name, so one call takes time quadratic in
// the number of labels. Runs of whole labels are converted on their own instead: the mapping
// never joins text across a '.', and every check is one label's own, but for the bidi rule,
// which holds for every label as soon as one label is right-to-left. Each run is asked about
// that with a probe label in front: "0" breaks the rule, so "0.<run>" fails exactly when the run
// has a right-to-left label; "\u05D0" keeps it and is right-to-left, so "\u05D0.<run>" fails
// exactly when a label of the run breaks the rule.
pello::Result<std::string> in_chunks(UIDNA* idna, std::string_view domain) {
  std::string out;
  out.reserve(domain.size() + domain.size() / 2);
  bool right_to_left = false;
  bool breaks_bidi_rule = false;
  while (!domain.empty()) {
    std::size_t end = domain.size();
    if (domain.size() > kChunkBytes) {
      const std::size_t dot = domain.find('.', kChunkBytes);
      if (dot != std::string_view::npos) end = dot + 1;
    }
    const std::string_view chunk = domain.substr(0, end);
    domain.remove_prefix(end);

    uint32_t errors = 0;
    std::optional<std::string> ascii = convert(idna, chunk, errors);
    if (!ascii) return pello::Err{std::string("IDNA conversion failed")};
    if ((errors & ~kLenientIgnored) != 0) return pello::Err{std::string("invalid domain name")};
    out += *ascii;
    if (!right_to_left) right_to_left = bidi_fails(idna, "0.", chunk);
    if (!breaks_bidi_rule) breaks_bidi_rule = bidi_fails(idna, "\xD7\x90.", chunk);
    if (right_to_left && breaks_bidi_rule) return pello::Err{std::string("invalid domain name")};
  }
  return out;
}

}  // namespace

pello::Result<std::string> idna_to_ascii_at_once(std::string_view domain, bool strict) {
  UIDNA* idna = uts46(strict);
  if (idna == nullptr) return pello::Err{std::string("IDNA unavailable")};
  return at_once(idna, domain, strict);
}

pello::Result<std::string> idna_to_ascii(std::string_view domain, bool strict) {
  if (domain.size() <= kChunkBytes) return idna_to_ascii_at_once(domain, strict);
  UIDNA* lenient = uts46(false);
  if (lenient == nullptr) return pello::Err{std::string("IDNA unavailable")};
  pello::Result<std::string> ascii = in_chunks(lenient, domain);
  if (!strict || !ascii) return ascii;
  // Strict processing only refuses more, never maps otherwise; a lenient result too long for
  // DNS fails it, and a short one means the mapping dropped most of the name, so the whole of it
  // is cheap to check again.
  if (ascii->size() > 254) return pello::Err{std::string("invalid domain name")};
  return idna_to_ascii_at_once(domain, true);
}

}  // namespace pello::url
