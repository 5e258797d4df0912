// Native menus of menu nodes: building them, keeping them in step, popups and activations.
#include "pello/plugins/menu_native.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "pello/core/events.h"
#include "pello/core/exit.h"
#include "pello/plugins/menu_views.h"

namespace pello {
namespace menu_detail {

// Takes its own reference on the group, so the group lasts as long as the widgets that share this
// place. Popups pass null: their labels still show accelerators, but none are bound.
MenuPlace::MenuPlace(std::string label, GtkAccelGroup* group) : window_label(std::move(label)), accel(group) {
  if (accel) g_object_ref(accel);
}

MenuPlace::~MenuPlace() {
  if (accel) g_object_unref(accel);
}

}  // namespace menu_detail

namespace {

using menu_detail::MenuPlace;

constexpr int kIconSize = 16;

// One native widget of a node: an item (with its label and icon) or a shell holding entries
// (a root menu, or the GtkMenu of a submenu item).
struct View {
  // An entry has `item`, and `shell` too if it opens a submenu; a popup or bar has only `shell`; a
  // separator has only `item`. The pointers are borrowed, and forget_view drops the view when the
  // widget is destroyed.
  GtkWidget* item = nullptr;
  GtkWidget* label = nullptr;
  GtkWidget* image = nullptr;
  GtkWidget* shell = nullptr;
  std::shared_ptr<MenuPlace> place;
  guint accel_key = 0;  // the accelerator bound in place->accel
  GdkModifierType accel_mods = GdkModifierType(0);
};

// What a native widget holds of its node (freed with the widget).
struct Held {
  std::shared_ptr<MenuNode> node;
  std::shared_ptr<MenuPlace> place;
};

struct NativeMenus {
  App* app = nullptr;
  // Keyed by address, with one view per native place of the node. A Held record keeps the node
  // alive while its widget exists, so an address is not reused under a live view.
  std::map<const MenuNode*, std::vector<View>> views;
  bool syncing = false;  // set while native state follows the model: no activations then
};

NativeMenus& native() {
  // Never deleted, so destroy handlers that run while the process ends still find it.
  static auto* n = new NativeMenus();
  return *n;
}

void forget_view(GtkWidget* widget, gpointer data) {
  auto* held = static_cast<Held*>(data);
  auto& views = native().views;
  auto it = views.find(held->node.get());
  if (it == views.end()) return;
  // A submenu's view is found by its item; only views without an item, those of popups and bars,
  // are matched by shell.
  std::erase_if(it->second, [widget](const View& v) { return v.item == widget || (!v.item && v.shell == widget); });
  if (it->second.empty()) views.erase(it);
}

void delete_held(gpointer data) { delete static_cast<Held*>(data); }

// Keeps `node` alive with the widget and drops the view when the widget goes.
Held* hold(GtkWidget* widget, std::shared_ptr<MenuNode> node, std::shared_ptr<MenuPlace> place) {
  auto* held = new Held{std::move(node), std::move(place)};
  // From here the widget owns the record and frees it at its end. The "destroy" signal comes
  // before that, so forget_view can still read it.
  g_object_set_data_full(G_OBJECT(widget), "pello-menu-node", held, delete_held);
  g_signal_connect(widget, "destroy", G_CALLBACK(forget_view), held);
  return held;
}

GdkPixbuf* pixbuf_of(const Image& image) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                     static_cast<int>(image.height));
  if (!pixbuf) return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  // Source rows are packed, four bytes per pixel, while GdkPixbuf rows may be padded to a stride;
  // hence one copy per row. The pixels must cover width × height × 4 bytes, which menu_icon_from
  // checks before it calls.
  std::size_t row = std::size_t{image.width} * 4;
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.data() + y * row, row, pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride));
  return pixbuf;
}

void apply_accelerator(View& v, const MenuNode& node) {
  // Unbinds with the remembered key, not the node's present one; otherwise the old shortcut would
  // keep working after a change.
  if (v.place->accel && v.accel_key) gtk_widget_remove_accelerator(v.item, v.place->accel, v.accel_key, v.accel_mods);
  v.accel_key = 0;
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  // `key` stays 0 without an accelerator or when GTK cannot parse it; the label is then cleared
  // and nothing is bound.
  if (node.accelerator) gtk_accelerator_parse(gtk_accelerator_text(*node.accelerator).c_str(), &key, &mods);
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(v.label), key, mods);
  if (key && v.place->accel) {
    gtk_widget_add_accelerator(v.item, "activate", v.place->accel, key, mods, GTK_ACCEL_VISIBLE);
    v.accel_key = key;
    v.accel_mods = mods;
  }
}

void apply(View& v, const MenuNode& node) {
  if (!v.item || !v.label) return;
  gtk_label_set_text_with_mnemonic(GTK_LABEL(v.label), mnemonic_label(node.text).c_str());
  gtk_widget_set_sensitive(v.item, node.enabled);
  if (node.kind == MenuKind::check) {
    // Changing the state makes GTK emit "activate" as a click would; the flag makes on_activate
    // ignore it, or a refresh would send the page an event for a choice nobody made.
    native().syncing = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(v.item), node.checked);
    native().syncing = false;
  }
  if (node.kind != MenuKind::submenu) apply_accelerator(v, node);
  GdkPixbuf* icon = node.icon ? pixbuf_of(*node.icon) : nullptr;
  if (icon) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(v.image), icon);
    gtk_widget_show(v.image);
    g_object_unref(icon);
  } else {
    gtk_image_clear(GTK_IMAGE(v.image));
    // Hidden rather than left blank, so the box adds no spacing in front of the label.
    gtk_widget_hide(v.image);
  }
}

void toggle_fullscreen(const WebviewWindow& w) {
  auto state = window_state(w);
  if (state) (void)set_window_fullscreen(w, !state->fullscreen);
}

void show_about(GtkWindow* parent, const AboutFacts& about) {
  GtkAboutDialog* dialog = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
  gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  if (!about.name.empty()) gtk_about_dialog_set_program_name(dialog, about.name.c_str());
  if (!about.version.empty()) gtk_about_dialog_set_version(dialog, about.version.c_str());
  if (!about.comments.empty()) gtk_about_dialog_set_comments(dialog, about.comments.c_str());
  if (!about.copyright.empty()) gtk_about_dialog_set_copyright(dialog, about.copyright.c_str());
  if (!about.website.empty()) gtk_about_dialog_set_website(dialog, about.website.c_str());
  if (!about.license.empty()) gtk_about_dialog_set_license(dialog, about.license.c_str());
  if (!about.authors.empty()) {
    std::vector<const gchar*> authors;
    for (const auto& a : about.authors) authors.push_back(a.c_str());
    // GTK expects a null-terminated array and copies it, so the borrowed strings need only last
    // for the call.
    authors.push_back(nullptr);
    gtk_about_dialog_set_authors(dialog, authors.data());
  }
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(GTK_WIDGET(dialog));
}

void edit(const WebviewWindow& w, const char* command) {
  (void)with_webview(w, [command](WebKitWebView* view) { webkit_web_view_execute_editing_command(view, command); });
}

void run_predefined(const MenuNode& node, const std::string& window_label) {
  App* app = native().app;
  if (!app) return;
  // Handled before the window lookup, so quitting works even when the window has gone.
  if (node.action == PredefinedAction::quit) {
    (void)request_exit(*app, 0);
    return;
  }
  auto w = get_webview_window(*app, window_label);
  if (!w) return;
  switch (node.action) {
    case PredefinedAction::copy: return edit(*w, WEBKIT_EDITING_COMMAND_COPY);
    case PredefinedAction::cut: return edit(*w, WEBKIT_EDITING_COMMAND_CUT);
    case PredefinedAction::paste: return edit(*w, WEBKIT_EDITING_COMMAND_PASTE);
    case PredefinedAction::select_all: return edit(*w, WEBKIT_EDITING_COMMAND_SELECT_ALL);
    case PredefinedAction::undo: return edit(*w, WEBKIT_EDITING_COMMAND_UNDO);
    case PredefinedAction::redo: return edit(*w, WEBKIT_EDITING_COMMAND_REDO);
    case PredefinedAction::minimize:
      (void)with_native_window(*w, [](GtkWindow* window, WebKitWebView*) { gtk_window_iconify(window); });
      return;
    case PredefinedAction::maximize:
      (void)with_native_window(*w, [](GtkWindow* window, WebKitWebView*) {
        if (gtk_window_is_maximized(window))
          gtk_window_unmaximize(window);
        else
          gtk_window_maximize(window);
      });
      return;
    case PredefinedAction::fullscreen: return toggle_fullscreen(*w);
    case PredefinedAction::close_window: (void)close_window(*w); return;
    case PredefinedAction::about: {
      AboutFacts about = node.about;
      (void)with_native_window(*w, [&about](GtkWindow* window, WebKitWebView*) { show_about(window, about); });
      return;
    }
    // Listed to complete the switch: separators get no activate handler, and quit has returned
    // above.
    case PredefinedAction::separator:
    case PredefinedAction::quit: return;
  }
}

void on_activate(GtkMenuItem* item, gpointer data) {
  if (native().syncing) return;
  auto* held = static_cast<Held*>(data);
  MenuNode& node = *held->node;
  if (node.kind == MenuKind::predefined) return run_predefined(node, held->place->window_label);
  nlohmann::json payload = {{"id", node.id}};
  if (node.kind == MenuKind::check) {
    // GTK has flipped the widget before this handler runs, so the model takes the new state from
    // it.
    node.checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
    refresh_native_item(node);  // the other places of the item
    payload["checked"] = node.checked;
  }
  // Goes to the page that made the item, which need not be in the window where it was chosen. A
  // check item with id "wrap" sends {"checked":true,"id":"wrap"} when switched on.
  if (native().app) (void)emit_event_to(*native().app, node.owner_webview, kMenuActivatedEvent, payload.dump());
}

void register_view(const MenuNode& node, View v) { native().views[&node].push_back(std::move(v)); }

// Declared early because fill_shell and build_item call each other down the tree; the recursion
// ends because insert_child admits no cycles.
GtkWidget* build_item(const std::shared_ptr<MenuNode>& node, const std::shared_ptr<MenuPlace>& place);

void fill_shell(GtkMenuShell* shell, const MenuNode& node, const std::shared_ptr<MenuPlace>& place) {
  for (const auto& child : node.children) gtk_menu_shell_append(shell, build_item(child, place));
}

GtkWidget* build_item(const std::shared_ptr<MenuNode>& node, const std::shared_ptr<MenuPlace>& place) {
  if (is_separator(*node)) {
    GtkWidget* separator = gtk_separator_menu_item_new();
    hold(separator, node, place);
    register_view(*node, View{separator, nullptr, nullptr, nullptr, place});
    gtk_widget_show(separator);
    return separator;
  }
  GtkWidget* item = node->kind == MenuKind::check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* image = gtk_image_new();
  GtkWidget* label = gtk_accel_label_new("");
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_hexpand(label, TRUE);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(item), box);
  // Has to come before apply, which hides the image of an entry without an icon; showing all later
  // would bring it back.
  gtk_widget_show_all(item);
  Held* held = hold(item, node, place);
  View v{item, label, image, nullptr, place};
  if (node->kind == MenuKind::submenu) {
    GtkWidget* submenu = gtk_menu_new();
    fill_shell(GTK_MENU_SHELL(submenu), *node, place);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    v.shell = submenu;
  } else {
    // Submenu items get no handler, as they open their menu and report nothing. `held` lives as
    // long as the item, so it can serve as handler data.
    g_signal_connect(item, "activate", G_CALLBACK(on_activate), held);
  }
  // Applied before registering, because the registry gets a copy: a key bound afterwards would be
  // missing there and could not be unbound.
  apply(v, *node);
  register_view(*node, v);
  return item;
}

void destroy_later(GtkMenuShell* menu, gpointer) {
  // The activated item runs after the menu's deactivation: destroy the menu once that is done.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer widget) -> gboolean {
        // The idle source holds its own reference, so the pointer is valid even if the menu was
        // destroyed in between.
        gtk_widget_destroy(GTK_WIDGET(widget));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(menu), g_object_unref);
}

}  // namespace

namespace menu_detail {

App* menu_app() { return native().app; }

GtkWidget* build_menu_shell(bool bar, std::shared_ptr<MenuNode> node, std::shared_ptr<MenuPlace> place) {
  GtkWidget* shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
  fill_shell(GTK_MENU_SHELL(shell), *node, place);
  hold(shell, node, place);
  // The view has no item, which lets insertions and removals at the top level find the shell while
  // refreshes skip it.
  register_view(*node, View{nullptr, nullptr, nullptr, shell, place});
  return shell;
}

}  // namespace menu_detail

// Stores the address only, so `app` has to outlive the menus. Until this is called, no event is
// sent and no predefined action runs.
void set_menu_app(App& app) { native().app = &app; }

// Uses the same conversion as apply_accelerator, so true here means that it will get a key to
// bind.
bool native_accelerator_known(const Accelerator& accelerator) {
  guint key = 0;
  GdkModifierType mods = GdkModifierType(0);
  gtk_accelerator_parse(gtk_accelerator_text(accelerator).c_str(), &key, &mods);
  return key != 0;
}

Result<std::shared_ptr<const Image>> menu_icon_from(const Image& image) {
  constexpr std::uint32_t kMaxSide = 16384;
  // The bounds keep the later int arithmetic in range: 16384 × 16384 × 4 is 1,073,741,824 bytes,
  // below the int maximum of 2,147,483,647. The size test guards the row copies in pixbuf_of.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
      image.rgba.size() != std::size_t{image.width} * image.height * 4)
    return Err{std::string("the image's size and its pixels disagree")};
  GdkPixbuf* full = pixbuf_of(image);
  if (!full) return Err{std::string("the image is too large for an icon")};
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  GdkPixbuf* fitted = full;
  if (w > kIconSize || h > kIconSize) {
    // The longer side becomes 16 and the other follows in proportion: 64 × 32 gives 16 × 8. For
    // 100 × 2 the division gives 0, raised to 1, as a pixbuf needs a positive size. Smaller images
    // are not enlarged.
    int tw = w >= h ? kIconSize : std::max(1, w * kIconSize / h);
    int th = h >= w ? kIconSize : std::max(1, h * kIconSize / w);
    fitted = gdk_pixbuf_scale_simple(full, tw, th, GDK_INTERP_BILINEAR);
    // From here only `fitted` is owned; without scaling it is `full` itself, so the single release
    // at the end suits both cases.
    g_object_unref(full);
    if (!fitted) return Err{std::string("the image cannot be scaled to an icon")};
  }
  auto icon = std::make_shared<Image>();
  icon->width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(fitted));
  icon->height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(fitted));
  icon->rgba.resize(std::size_t{icon->width} * icon->height * 4);
  const guchar* pixels = gdk_pixbuf_get_pixels(fitted);
  int stride = gdk_pixbuf_get_rowstride(fitted);
  bool alpha = gdk_pixbuf_get_has_alpha(fitted);
  for (std::uint32_t y = 0; y < icon->height; ++y)
    for (std::uint32_t x = 0; x < icon->width; ++x) {
      const guchar* p = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + x * (alpha ? 4 : 3);
      std::uint8_t* q = icon->rgba.data() + (std::size_t{y} * icon->width + x) * 4;
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = alpha ? p[3] : 255;
    }
  g_object_unref(fitted);
  return std::shared_ptr<const Image>(std::move(icon));
}

void refresh_native_item(const MenuNode& node) {
  auto it = native().views.find(&node);
  if (it == native().views.end()) return;
  for (View& v : it->second) apply(v, node);
}

void native_entry_inserted(const MenuNode& parent, std::size_t position) {
  auto it = native().views.find(&parent);
  // The model must already hold the new entry, as it is read from there.
  if (it == native().views.end() || position >= parent.children.size()) return;
  std::vector<View> shells = it->second;  // building adds views of other nodes
  for (const View& v : shells) {
    if (!v.shell) continue;
    // Every native shell needs its own widget, tied to that shell's window label and accelerator
    // group.
    GtkWidget* item = build_item(parent.children[position], v.place);
    gtk_menu_shell_insert(GTK_MENU_SHELL(v.shell), item, static_cast<int>(position));
  }
}

void native_entry_removing(const MenuNode& parent, std::size_t position) {
  auto it = native().views.find(&parent);
  if (it == native().views.end()) return;
  // Collected first: destroying a widget runs forget_view, which edits the registry this loop
  // reads.
  std::vector<GtkWidget*> doomed;
  for (const View& v : it->second) {
    if (!v.shell) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(v.shell));
    // Native children match model entries by position; a position past the end gives null and is
    // skipped.
    if (auto* nth = g_list_nth(children, static_cast<guint>(position))) doomed.push_back(GTK_WIDGET(nth->data));
    g_list_free(children);
  }
  for (GtkWidget* w : doomed) gtk_widget_destroy(w);
}

Result<Ok> popup_native_menu(const WebviewWindow& window, std::shared_ptr<MenuNode> menu, std::optional<MenuPoint> at) {
  if (!holds_items(*menu)) return Err{"a " + menu_kind_text(*menu) + " cannot pop up"};
  // The callback returns nothing, so a failure inside it is carried out through this string.
  std::string failed;
  auto reached = with_native_window(window, [&](GtkWindow*, WebKitWebView* view) {
    GtkWidget* widget = GTK_WIDGET(view);
    GdkWindow* surface = gtk_widget_get_window(widget);
    if (!surface || !gtk_widget_get_mapped(widget)) {
      failed = "window `" + window.label + "` is not shown";
      return;
    }
    // The point in the coordinates of the surface that the webview draws on.
    GdkRectangle rect{0, 0, 1, 1};
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(surface)));
    if (at) {
      int scale = std::max(1, gtk_widget_get_scale_factor(widget));
      // The point is divided by the scale factor: at scale 2, (300, 120) becomes (150, 60).
      rect.x = at->x / scale, rect.y = at->y / scale;
      // A widget without its own GdkWindow shares its parent's, so its offset within that surface
      // is added.
      if (!gtk_widget_get_has_window(widget)) {
        GtkAllocation box;
        gtk_widget_get_allocation(widget, &box);
        rect.x += box.x, rect.y += box.y;
      }
    } else {
      gdk_window_get_device_position(surface, pointer, &rect.x, &rect.y, nullptr);
    }
    auto place = std::make_shared<MenuPlace>(window.label, nullptr);
    GtkWidget* popup = menu_detail::build_menu_shell(false, menu, place);
    gtk_menu_attach_to_widget(GTK_MENU(popup), widget, nullptr);
    g_signal_connect(popup, "deactivate", G_CALLBACK(destroy_later), nullptr);
    // A command has no input event of its own: the popup's grab is taken for the pointer.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free releases the event's window, so the event needs a reference of its own.
    trigger->button.window = GDK_WINDOW(g_object_ref(surface));
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.button = 3;
    gdk_event_set_device(trigger, pointer);
    gtk_menu_popup_at_rect(GTK_MENU(popup), surface, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
  });
  if (!reached) return reached;
  if (!failed.empty()) return Err{std::move(failed)};
  return Ok{};
}

}  // namespace pello
