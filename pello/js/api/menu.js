
  // menu: menus, submenus and items (resources of this page), popups and menu bars.
  (function () {
    const activated = 'pello://menu/activated';
    // Item id -> { handler, item }: the page's actions, called on "pello://menu/activated".
    const actions = new Map();
    let listening = null;

    function listenForActivations() {
      if (!listening) {
        listening = modules.event.listen(activated, function (e) {
          const payload = e.payload || {};
          const action = actions.get(payload.id);
          if (!action) return;
          const event = { id: payload.id, item: action.item };
          if (payload.checked !== undefined) event.checked = payload.checked;
          action.handler(event);
        });
        listening.catch(function () { listening = null; });
      }
      return listening;
    }

    function menuInvoke(command, args) { return pluginInvoke('menu', command, args); }

    function ridOf(x) { return typeof x === 'number' ? x : x && x.rid; }
    function ridsOf(items) { return (Array.isArray(items) ? items : [items]).map(ridOf); }
    function labelOf(w) { return w === undefined || w === null ? null : typeof w === 'string' ? w : w.label; }
    function optional(value) { return value === undefined ? null : value; }

    class MenuEntry {
      constructor(rid, id) {
        Object.defineProperty(this, 'rid', { value: rid, enumerable: true });
        Object.defineProperty(this, 'id', { value: id, enumerable: true });
      }
      // Lets go of the page's handle (a menu bar showing it goes away; menus holding it keep it).
      close() { return pluginInvoke('resources', 'close', { rid: this.rid }); }
    }

    // Methods of the kinds that have them.
    const labelled = {
      text() { return menuInvoke('text', { rid: this.rid }); },
      setText(text) { return menuInvoke('set_text', { rid: this.rid, text: text }); },
      isEnabled() { return menuInvoke('is_enabled', { rid: this.rid }); },
      setEnabled(enabled) { return menuInvoke('set_enabled', { rid: this.rid, enabled: enabled }); },
    };
    const keyed = {
      setAccelerator(accelerator) {
        return menuInvoke('set_accelerator', { rid: this.rid, accelerator: optional(accelerator) });
      },
    };
    const pictured = {
      setIcon(image) { return menuInvoke('set_icon', { rid: this.rid, icon: image === null || image === undefined ? null : ridOf(image) }); },
    };
    const container = {
      append(items) { return menuInvoke('append', { rid: this.rid, items: ridsOf(items) }); },
      prepend(items) { return menuInvoke('prepend', { rid: this.rid, items: ridsOf(items) }); },
      insert(items, position) { return menuInvoke('insert', { rid: this.rid, items: ridsOf(items), position: position }); },
      remove(item) { return menuInvoke('remove', { rid: this.rid, item: ridOf(item) }).then(entryOf); },
      removeAt(position) { return menuInvoke('remove_at', { rid: this.rid, position: position }).then(entryOf); },
      items() { return menuInvoke('items', { rid: this.rid }).then(function (list) { return list.map(entryOf); }); },
      get(id) { return menuInvoke('get', { rid: this.rid, id: id }).then(entryOf); },
      // position: {x, y} in physical pixels from the webview's corner (absent: at the pointer);
      // window: a label or an object with one (absent: this window).
      popup(position, window) {
        return menuInvoke('popup', { rid: this.rid, position: optional(position), label: labelOf(window) });
      },
    };

    // Makes a node of `kind`; `options.action`, when given, runs on each activation of the item.
    function create(Kind, kind, options, extra) {
      const o = options || {};
      const args = Object.assign({ kind: kind }, extra);
      for (const key of ['id', 'text', 'enabled', 'checked', 'accelerator', 'about']) {
        if (o[key] !== undefined) args[key] = o[key];
      }
      if (o.icon !== undefined && o.icon !== null) args.icon = ridOf(o.icon);
      if (o.items !== undefined) args.items = ridsOf(o.items);
      const ready = typeof o.action === 'function' ? listenForActivations() : Promise.resolve();
      return ready.then(function () { return menuInvoke('new', args); }).then(function (made) {
        const entry = new Kind(made.rid, made.id);
        if (typeof o.action === 'function') actions.set(made.id, { handler: o.action, item: entry });
        return entry;
      });
    }

    class Menu extends MenuEntry {
      static new(options) { return create(Menu, 'menu', options); }
      // The usual menu bar of a desktop application, of predefined items.
      static default(about) {
        return menuInvoke('create_default', about ? { about: about } : {}).then(function (made) {
          return new Menu(made.rid, made.id);
        });
      }
      setAsWindowMenu(window) { return menuInvoke('set_as_window_menu', { rid: this.rid, label: labelOf(window) }); }
      setAsAppMenu() { return menuInvoke('set_as_app_menu', { rid: this.rid }); }
    }
    Object.assign(Menu.prototype, container);

    class Submenu extends MenuEntry {
      static new(options) { return create(Submenu, 'submenu', options); }
    }
    Object.assign(Submenu.prototype, container, labelled, pictured);

    class MenuItem extends MenuEntry {
      static new(options) { return create(MenuItem, 'item', options); }
    }
    Object.assign(MenuItem.prototype, labelled, keyed, pictured);

    class CheckMenuItem extends MenuEntry {
      static new(options) { return create(CheckMenuItem, 'check', options); }
      isChecked() { return menuInvoke('is_checked', { rid: this.rid }); }
      setChecked(checked) { return menuInvoke('set_checked', { rid: this.rid, checked: checked }); }
    }
    Object.assign(CheckMenuItem.prototype, labelled, keyed);

    // options.item: "separator", "copy", "cut", "paste", "selectAll", "undo", "redo", "minimize",
    // "maximize", "fullscreen", "closeWindow", "quit" or "about" (options.about: its dialog's facts).
    class PredefinedMenuItem extends MenuEntry {
      static new(options) {
        const o = Object.assign({}, options);
        const item = o.item;
        delete o.item;
        delete o.action;
        return create(PredefinedMenuItem, 'predefined', o, { predefined: item });
      }
    }
    Object.assign(PredefinedMenuItem.prototype, labelled, keyed);

    const kinds = { menu: Menu, submenu: Submenu, item: MenuItem, check: CheckMenuItem, predefined: PredefinedMenuItem };

    // An entry of an answer ({rid, id, kind}) as an object of its kind, or null.
    function entryOf(answer) {
      if (!answer) return null;
      const Kind = kinds[answer.kind] || MenuItem;
      return new Kind(answer.rid, answer.id);
    }

    modules.menu = Object.freeze({
      Menu: Menu, Submenu: Submenu, MenuItem: MenuItem, CheckMenuItem: CheckMenuItem,
      PredefinedMenuItem: PredefinedMenuItem,
    });
  })();
