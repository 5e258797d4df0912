
  // window: the windows of the application, a handle per label; the monitors, the pointer, and
  // the shell's drag events of this page.
  (function () {
    const call = (command, args) => pluginInvoke('window', command, args);
    const query = (label, command) => () => call(command, { label: label });

    const primaryMonitor = () => call('primary_monitor');
    const availableMonitors = () => call('available_monitors');
    const monitorFromPoint = (x, y) => call('monitor_from_point', { x: x, y: y });
    const cursorPosition = () => call('cursor_position');

    const dragEvents = ['enter', 'over', 'drop', 'leave'];

    // Calls handler({type, paths, position}) for each drag event ("enter", "over", "drop",
    // "leave") of this page; resolves with a function that stops listening.
    function onDragDrop(handler) {
      return Promise.all(dragEvents.map((type) => modules.event.listen('pello://drag/' + type, (e) => {
        const p = e.payload || {};
        const out = { type: type };
        if (p.paths !== undefined) out.paths = p.paths;
        if (p.position !== undefined) out.position = p.position;
        handler(out);
      }))).then((stops) => () => Promise.all(stops.map((stop) => stop())).then(() => undefined));
    }

    // A window by label; its queries ask the shell each time.
    function windowHandle(label) {
      return Object.freeze({
        label: label,
        scaleFactor: query(label, 'scale_factor'),
        innerPosition: query(label, 'inner_position'),
        outerPosition: query(label, 'outer_position'),
        innerSize: query(label, 'inner_size'),
        outerSize: query(label, 'outer_size'),
        isFullscreen: query(label, 'is_fullscreen'),
        isMinimized: query(label, 'is_minimized'),
        isMaximized: query(label, 'is_maximized'),
        isFocused: query(label, 'is_focused'),
        isDecorated: query(label, 'is_decorated'),
        isResizable: query(label, 'is_resizable'),
        isMaximizable: query(label, 'is_maximizable'),
        isMinimizable: query(label, 'is_minimizable'),
        isClosable: query(label, 'is_closable'),
        isVisible: query(label, 'is_visible'),
        isEnabled: query(label, 'is_enabled'),
        isAlwaysOnTop: query(label, 'is_always_on_top'),
        title: query(label, 'title'),
        theme: query(label, 'theme'),
        currentMonitor: query(label, 'current_monitor'),
        primaryMonitor: primaryMonitor,
        availableMonitors: availableMonitors,
        monitorFromPoint: monitorFromPoint,
        cursorPosition: cursorPosition,
        activityName: query(label, 'activity_name'),
        sceneIdentifier: query(label, 'scene_identifier'),
        toggleMaximize: query(label, 'internal_toggle_maximize'),
        onDragDrop: onDragDrop,
      });
    }

    modules.window = Object.freeze({
      getCurrent: () => windowHandle(internals.windowLabel),
      getAll: () => call('get_all_windows').then((labels) => labels.map(windowHandle)),
      primaryMonitor: primaryMonitor,
      availableMonitors: availableMonitors,
      monitorFromPoint: monitorFromPoint,
      cursorPosition: cursorPosition,
      onDragDrop: onDragDrop,
    });
  })();
