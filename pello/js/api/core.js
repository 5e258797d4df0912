
  // core: commands and callbacks.
  modules.core = Object.freeze({
    invoke: invoke,
    transformCallback: function (callback, once) { return internals.transformCallback(callback, once === true); },
  });
