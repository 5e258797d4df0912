
  // webview: the webviews of the application, a handle per label.
  (function () {
    const call = (command, args) => pluginInvoke('webview', command, args);

    function webviewHandle(label, windowLabel) {
      return Object.freeze({
        label: label,
        windowLabel: windowLabel,
        // In its window, physical pixels.
        position: () => call('webview_position', { label: label }),
        size: () => call('webview_size', { label: label }),
        // Opens or closes the developer tools, where the program allows them.
        toggleDevtools: () => call('internal_toggle_devtools', { label: label }),
      });
    }

    modules.webview = Object.freeze({
      getCurrent: () => webviewHandle(internals.webviewLabel, internals.windowLabel),
      getAll: () => call('get_all_webviews').then((list) => list.map((w) => webviewHandle(w.label, w.windowLabel))),
    });
  })();
