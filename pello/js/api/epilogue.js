
  modules.os = internals.os;
  modules.windowLabel = internals.windowLabel;
  modules.webviewLabel = internals.webviewLabel;
  Object.defineProperty(window, '__PELLO__', {
    value: Object.freeze(modules),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();
