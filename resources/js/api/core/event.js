  // ---- event ------------------------------------------------------------------------------

  const BridgeEvent = Object.freeze({
    WINDOW_RESIZED: 'bridge://resize',
    WINDOW_MOVED: 'bridge://move',
    WINDOW_CLOSE_REQUESTED: 'bridge://close-requested',
    WINDOW_DESTROYED: 'bridge://destroyed',
    WINDOW_FOCUS: 'bridge://focus',
    WINDOW_BLUR: 'bridge://blur',
    WINDOW_SCALE_FACTOR_CHANGED: 'bridge://scale-change',
    WINDOW_THEME_CHANGED: 'bridge://theme-changed',
    WINDOW_CREATED: 'bridge://window-created',
    WEBVIEW_CREATED: 'bridge://webview-created',
    DRAG_ENTER: 'bridge://drag-enter',
    DRAG_OVER: 'bridge://drag-over',
    DRAG_DROP: 'bridge://drag-drop',
    DRAG_LEAVE: 'bridge://drag-leave',
    SUSPENDED: 'bridge://suspended',
    RESUMED: 'bridge://resumed',
  });

  const labelTarget = (target) => (typeof target === 'string' ? { kind: 'AnyLabel', label: target } : target);

  async function unlisten(event, eventId) {
    window.__BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener(event, eventId);
    await invoke('plugin:event|unlisten', { event, eventId });
  }

  async function listen(event, handler, options = {}) {
    const target = typeof options.target === 'string' ? { kind: 'AnyLabel', label: options.target }
      : (options.target !== null && typeof options.target === 'object' ? options.target : { kind: 'Any' });
    const eventId = await invoke('plugin:event|listen', { event, target, handler: transformCallback(handler) });
    return () => unlisten(event, eventId);
  }

  function once(event, handler, options) {
    return listen(event, (received) => {
      void unlisten(event, received.id);
      handler(received);
    }, options);
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to', { target: labelTarget(target), event, payload });
  }

