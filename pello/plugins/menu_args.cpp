/*
 * Reads the arguments of menu commands from a call's JSON and turns resource ids into the menu
 * nodes behind them. Each reader returns either a value or an error text ready to be sent to the
 * page. Required values go through required_value, ids through rid_of for their type and
 * node_of_rid for the lookup in the calling webview's table. That table holds MenuHandle objects,
 * which menu_rid creates and whose destruction takes the menu off the window bars.
 */
#include "pello/plugins/menu_args.h"

#include "pello/plugins/menu_native.h"

namespace pello {
namespace {

// On success the pointer is neither null nor a JSON null, so callers may dereference it at once.
Result<const nlohmann::json*> required_value(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return found;
  // An absent key and an explicit null get the same error.
  if (!*found || (*found)->is_null())
    return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  return found;
}

// A resource id written as a JSON number (0 to 2^64-1); larger or other values are a type error.
Result<std::uint64_t> rid_of(const Invoke& invoke, std::string_view key, const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  // Takes a non-negative number held as a signed integer, which JSON built in code may contain.
  // Negative numbers and fractions, 1.0 included, fall through to the type error.
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  return Err{arg_type_mismatch_text(invoke, key, v, "a resource id")};
}

Result<std::shared_ptr<MenuNode>> node_of_rid(const Invoke& invoke, std::uint64_t rid) {
  // Tested before the cast, so that an id such as 4294967297 is reported with its full number
  // instead of being narrowed to another id.
  if (rid == 0 || rid > UINT32_MAX) return Err{resource_not_found_text(rid)};
  auto handle = find_resource_as<MenuHandle>(invoke.webview_label, static_cast<ResourceId>(rid), kMenuResource);
  if (!handle) return Err{resource_not_found_text(rid)};
  return handle->node;
}

}  // namespace

// The member is destroyed after this body, so the node is still alive while menu_released compares
// its address with the menus on show.
MenuHandle::~MenuHandle() {
  if (node) menu_released(*node);
}

ResourceId menu_rid(const std::string& webview_label, const std::shared_ptr<MenuNode>& node) {
  if (node->rid != 0) {
    auto held = find_resource_as<MenuHandle>(webview_label, node->rid, kMenuResource);
    // Finding a menu under the stored id is not enough: the entry must hold this very node, or the
    // page would be given the id of another menu.
    if (held && held->node == node) return node->rid;
  }
  // Records the new id on the node, so the next call for the same webview can reuse it.
  node->rid = add_resource(webview_label, std::string(kMenuResource), std::make_shared<MenuHandle>(node));
  return node->rid;
}


// Checks the type and range only; whether anything is stored under the id is left to the caller.
Result<ResourceId> arg_rid(const Invoke& invoke, std::string_view key) {
  auto v = required_value(invoke, key);
  if (!v) return Err{v.take_error()};
  auto rid = rid_of(invoke, key, **v);
  if (!rid) return Err{rid.take_error()};
  if (*rid == 0 || *rid > UINT32_MAX) return Err{resource_not_found_text(*rid)};
  return static_cast<ResourceId>(*rid);
}

Result<std::shared_ptr<MenuNode>> arg_menu_node(const Invoke& invoke, std::string_view key) {
  auto v = required_value(invoke, key);
  if (!v) return Err{v.take_error()};
  auto rid = rid_of(invoke, key, **v);
  if (!rid) return Err{rid.take_error()};
  return node_of_rid(invoke, *rid);
}

// Nodes keep the order of the ids, and a repeated id gives a repeated node. An empty array gives
// an empty list, and the first bad id fails the whole call.
Result<std::vector<std::shared_ptr<MenuNode>>> arg_menu_nodes(const Invoke& invoke, std::string_view key) {
  auto v = required_value(invoke, key);
  if (!v) return Err{v.take_error()};
  std::vector<std::shared_ptr<MenuNode>> out;
  // Shared by the single id and the array form, so both report the same errors.
  auto take = [&](const nlohmann::json& one) -> Result<Ok> {
    auto rid = rid_of(invoke, key, one);
    if (!rid) return Err{rid.take_error()};
    auto node = node_of_rid(invoke, *rid);
    if (!node) return Err{node.take_error()};
    out.push_back(std::move(*node));
    return Ok{};
  };
  if ((*v)->is_array()) {
    for (const auto& one : **v) {
      auto taken = take(one);
      if (!taken) return Err{taken.take_error()};
    }
  } else {
    auto taken = take(**v);
    if (!taken) return Err{taken.take_error()};
  }
  return out;
}

Result<std::optional<bool>> arg_optional_bool(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  const nlohmann::json* v = *found;
  // An empty optional means "not given", which callers can tell from an explicit false.
  if (!v || v->is_null()) return std::optional<bool>();
  if (!v->is_boolean()) return Err{arg_type_mismatch_text(invoke, key, *v, "a boolean")};
  return std::optional<bool>(v->get<bool>());
}

Result<bool> arg_required_bool(const Invoke& invoke, std::string_view key) {
  auto value = arg_optional_bool(invoke, key);
  if (!value) return Err{value.take_error()};
  // Tests whether the optional holds a value, not the boolean itself, so false is accepted.
  if (!*value) return Err{invalid_args_text(key, invoke.name, missing_key_text(invoke.name, key))};
  return **value;
}

Result<std::optional<std::string>> arg_menu_text(const Invoke& invoke, std::string_view key) {
  auto text = arg_optional_string(invoke, key);
  // Passes on both a read error and an absent text; only a text that is present is checked.
  if (!text || !*text) return text;
  auto fits = check_menu_text(**text);
  if (!fits) return Err{invalid_args_text(key, invoke.name, fits.error())};
  return text;
}

Result<std::size_t> arg_position(const Invoke& invoke, std::string_view key) {
  auto v = required_value(invoke, key);
  if (!v) return Err{v.take_error()};
  const nlohmann::json& n = **v;
  // Sign and type are all that is checked, as no menu is at hand to compare the position with.
  bool whole = n.is_number_unsigned() || (n.is_number_integer() && n.get<std::int64_t>() >= 0);
  if (!whole) return Err{arg_type_mismatch_text(invoke, key, n, "a position (usize)")};
  return static_cast<std::size_t>(n.get<std::uint64_t>());
}

Result<std::optional<Accelerator>> arg_accelerator(const Invoke& invoke, std::string_view key) {
  auto text = arg_optional_string(invoke, key);
  if (!text) return Err{text.take_error()};
  if (!*text) return std::optional<Accelerator>();
  auto parsed = parse_accelerator(**text);
  if (!parsed) return Err{parsed.take_error()};
  // parse_accelerator works on text alone, so the native side is asked separately whether it knows
  // the key.
  if (!native_accelerator_known(*parsed))
    return Err{"invalid accelerator `" + **text + "`: the key is not known here"};
  return std::optional<Accelerator>(std::move(*parsed));
}

Result<AboutFacts> arg_about(const Invoke& invoke, std::string_view key) {
  auto found = arg_value(invoke, key);
  if (!found) return Err{found.take_error()};
  AboutFacts about;
  const nlohmann::json* v = *found;
  // Leaves the facts at their defaults; an absent argument is not an error.
  if (!v || v->is_null()) return about;
  if (!v->is_object()) return Err{arg_type_mismatch_text(invoke, key, *v, "a map")};
  // Reads one optional member into `out` and leaves it untouched when absent or null. `v` is known
  // to be an object by now, which find relies on.
  auto text = [&](const char* name, std::string& out) -> Result<Ok> {
    auto it = v->find(name);
    if (it == v->end() || it->is_null()) return Ok{};
    if (!it->is_string()) return Err{arg_type_mismatch_text(invoke, key, *it, std::string("a string for ") + name)};
    // Stored before the check, which does no harm: a failure returns an error and drops `about`.
    out = it->get<std::string>();
    auto fits = check_menu_text(out);
    if (!fits) return Err{invalid_args_text(key, invoke.name, std::string(name) + " " + fits.error())};
    return Ok{};
  };
  // The pointers lead into `about`, so the loop fills the struct in place. Members with names not
  // read here are ignored.
  std::pair<const char*, std::string*> fields[] = {{"name", &about.name},           {"version", &about.version},
                                                   {"comments", &about.comments},   {"copyright", &about.copyright},
                                                   {"website", &about.website},     {"license", &about.license}};
  for (auto& [name, out] : fields) {
    auto read = text(name, *out);
    if (!read) return Err{read.take_error()};
  }
  // Handled apart from the table because it is an array. Each author passes the same text check,
  // and one that is not a string, null included, fails the whole argument.
  auto authors = v->find("authors");
  if (authors != v->end() && !authors->is_null()) {
    if (!authors->is_array()) return Err{arg_type_mismatch_text(invoke, key, *authors, "an array of authors")};
    for (const auto& a : *authors) {
      std::string one;
      if (!a.is_string()) return Err{arg_type_mismatch_text(invoke, key, a, "a string for an author")};
      one = a.get<std::string>();
      auto fits = check_menu_text(one);
      if (!fits) return Err{invalid_args_text(key, invoke.name, "an author " + fits.error())};
      about.authors.push_back(std::move(one));
    }
  }
  return about;
}

}  // namespace pello
