
  // app: the application's name, version, identifier and how it was installed.
  (function () {
    // Resolves with a function that removes the listener.
    function registerListener(event, handler) {
      const callbackId = internals.transformCallback(handler, false);
      return pluginInvoke('app', 'register_listener', { event: event, handler: callbackId }).then(
        function () {
          return function () {
            internals.unregisterCallback(callbackId);
            return pluginInvoke('app', 'remove_listener', { event: event, handler: callbackId });
          };
        },
        function (reason) {
          internals.unregisterCallback(callbackId);
          throw reason;
        });
    }

    modules.app = Object.freeze({
      name: function () { return pluginInvoke('app', 'name'); },
      version: function () { return pluginInvoke('app', 'version'); },
      identifier: function () { return pluginInvoke('app', 'identifier'); },
      pelloVersion: function () { return pluginInvoke('app', 'pello_version'); },
      bundleType: function () { return pluginInvoke('app', 'bundle_type'); },
      supportsMultipleWindows: function () { return pluginInvoke('app', 'supports_multiple_windows'); },
      registerListener: registerListener,
    });
  })();
