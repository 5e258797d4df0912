#include "pello/url/glob.h"

namespace pello::url {

GlobPattern::GlobPattern(std::string_view source) : source_(source) {
  std::size_t start = 0;
  leading_star_ = !source.empty() && source.front() == '*';
  trailing_star_ = !source.empty() && source.back() == '*';
  while (start <= source.size()) {
    std::size_t star = source.find('*', start);
    if (star == std::string_view::npos) star = source.size();
    if (star > start) pieces_.emplace_back(source.substr(start, star - start));
    start = star + 1;
  }
}

bool GlobPattern::matches(std::string_view label) const {
  if (pieces_.empty()) {
    // "" fits only the empty label; any run of stars fits everything.
    return leading_star_ || label.empty();
  }
  std::size_t first = 0;
  std::size_t last = pieces_.size();
  std::string_view rest = label;
  if (!leading_star_) {
    const std::string& head = pieces_.front();
    if (rest.substr(0, head.size()) != head) return false;
    rest.remove_prefix(head.size());
    ++first;
    if (first == last) {
      // One literal piece and no star at all: the label is exactly that text.
      return trailing_star_ || rest.empty();
    }
  }
  if (!trailing_star_) {
    const std::string& tail = pieces_.back();
    if (rest.size() < tail.size() || rest.substr(rest.size() - tail.size()) != tail) return false;
    rest.remove_suffix(tail.size());
    --last;
  }
  // The pieces between stars: the leftmost fit of each leaves the most room for the others.
  for (std::size_t i = first; i < last; ++i) {
    std::size_t at = rest.find(pieces_[i]);
    if (at == std::string_view::npos) return false;
    rest.remove_prefix(at + pieces_[i].size());
  }
  return true;
}

}  // namespace pello::url
