// __BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener(event, id): the page API calls it before
// it asks the shell to drop a listener, so that the listener's handler leaves the callback table
// at once. The store entry itself stays (the shell's delivery skips ids whose callback is gone);
// an id unknown under an existing event is a programming error and throws a TypeError.
(function () {
  'use strict';
  const internals = window.__BRIDGE_INTERNALS__;
  const LISTENER_STORE = '__internal_unstable_listeners_object_id__';
  const hasOwn = (object, name) => Object.prototype.hasOwnProperty.call(object, name);

  function unregisterListener(event, id) {
    if (!hasOwn(window, LISTENER_STORE)) return;
    const store = window[LISTENER_STORE];
    if (!store || !hasOwn(store, event)) return;
    const listeners = store[event];
    if (!hasOwn(listeners, id)) {
      throw new TypeError('No listener with id ' + id + ' is registered for the event ' + event + '.');
    }
    internals.unregisterCallback(listeners[id].handlerId);
  }

  Object.defineProperty(window, '__BRIDGE_EVENT_PLUGIN_INTERNALS__', {
    value: Object.freeze({ unregisterListener }),
  });
})();
