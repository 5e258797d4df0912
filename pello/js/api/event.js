
  // event: listeners of this document and emitting events.
  (function () {
    // Listener ids of this document: event id -> callback id.
    const listeners = new Map();

    function unlisten(event, eventId) {
      const callbackId = listeners.get(eventId);
      if (callbackId === undefined) return Promise.resolve();
      listeners.delete(eventId);
      internals.unregisterCallback(callbackId);
      return pluginInvoke('event', 'unlisten', { event: event, eventId: eventId });
    }

    // Resolves with a function that removes the listener.
    function listen(event, handler, options) {
      const callbackId = internals.transformCallback(handler, false);
      const target = options && options.target !== undefined ? options.target : null;
      return pluginInvoke('event', 'listen', { event: event, target: target, handler: callbackId }).then(
        function (eventId) {
          listeners.set(eventId, callbackId);
          return function () { return unlisten(event, eventId); };
        },
        function (reason) {
          internals.unregisterCallback(callbackId);
          throw reason;
        });
    }

    // As listen, but the listener removes itself after its first event.
    function once(event, handler, options) {
      let fired = false;
      return listen(event, function (e) {
        if (fired) return;
        fired = true;
        unlisten(event, e.id);
        handler(e);
      }, options);
    }

    function emit(event, payload) {
      return pluginInvoke('event', 'emit', { event: event, payload: payload === undefined ? null : payload });
    }

    function emitTo(target, event, payload) {
      const label = typeof target === 'string' ? target : target && target.label;
      return pluginInvoke('event', 'emit_to', {
        target: label, event: event, payload: payload === undefined ? null : payload,
      });
    }

    modules.event = Object.freeze({ listen: listen, once: once, unlisten: unlisten, emit: emit, emitTo: emitTo });
  })();
