// Path functions over POSIX path texts: nothing here touches the file system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pello::posix_path {

// "." and empty parts dropped, ".." taken against the part before it (at the root it is dropped;
// leading ".." of a relative path stay), runs of "/" made one. A trailing "/" stays. The empty
// text gives ".".
std::string normalize(std::string_view path);

// The non-empty parts joined by "/" and normalized; no part at all gives ".".
std::string join(const std::vector<std::string>& parts);

// Reads the parts from the last to the first until one is absolute, puts `cwd` (absolute) in
// front when none is, and normalizes without a trailing "/" (except for the root itself). Empty
// parts are skipped.
std::string resolve(const std::vector<std::string>& parts, std::string_view cwd);

// Everything before the last part, trailing "/" ignored: "." when there is no "/", "/" for a path
// directly under the root or made of "/" only.
std::string dirname(std::string_view path);

// The last part, trailing "/" ignored ("" for the root and for the empty text). A non-empty `ext`
// that ends the part is cut off unless it is the whole part.
std::string basename(std::string_view path, std::string_view ext = {});

// From the last "." of the last part to its end; "" when the part has no "." past its first
// character, and for "." and "..".
std::string extname(std::string_view path);

bool is_absolute(std::string_view path);

// True when the text holds a NUL character, which no POSIX path may.
bool has_nul(std::string_view path);

}  // namespace pello::posix_path
