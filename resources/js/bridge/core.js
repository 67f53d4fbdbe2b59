// The page's half of every bridge call. Defines on __BRIDGE_INTERNALS__: the deep-frozen
// pattern record (__BRIDGE_PATTERN__), the router "ipc" that hands requests to the transport,
// the callback table with transformCallback, unregisterCallback, runCallback (and
// runCallbackEntry, the form the shell's answers call) and invoke,
// convertFileSrc, and on the window the event dispatch function the shell's event bus calls
// to deliver an emission to the page's listeners. The shell appends one JSON argument,
// {pattern, freezePrototype}. Everything is defined, not assigned, so page code cannot swap a
// piece of the bridge for its own.
(function (config) {
  'use strict';
  if (config.freezePrototype === true) {
    Object.freeze(Object.prototype);
  }

  const internals = window.__BRIDGE_INTERNALS__;
  const define = (target, name, value) => Object.defineProperty(target, name, { value });
  const LISTENER_STORE = '__internal_unstable_listeners_object_id__';
  const DISPATCH_FUNCTION = '__internal_unstable_listeners_function_id__';

  function deepFreeze(value) {
    if (value !== null && typeof value === 'object') {
      for (const member of Object.values(value)) deepFreeze(member);
      Object.freeze(value);
    }
    return value;
  }

  // The pattern decides how a request leaves the page. Only "brownfield" is active in this
  // shell: requests go straight to the transport. The isolation branch would hand them to an
  // isolation frame; this shell configures neither the frame nor its origin.
  const pattern = String(config.pattern);
  const isolationOrigin = typeof config.isolationOrigin === 'string' ? config.isolationOrigin : '';
  define(internals, '__BRIDGE_PATTERN__', deepFreeze({ pattern }));

  define(internals, 'ipc', Object.freeze(function ipc(message) {
    switch (pattern) {
      case 'brownfield':
        internals.postMessage(message);
        return;
      case 'isolation': {
        const frame = document.querySelector('iframe[data-bridge-isolation]');
        if (!frame || !frame.contentWindow || isolationOrigin === '') {
          console.error('The bridge pattern is "isolation" but this page has no isolation frame.');
          return;
        }
        frame.contentWindow.postMessage(message, isolationOrigin);
        return;
      }
      case 'error':
        console.error('The bridge pattern is in an error state; the request was not sent.');
        return;
      default:
        console.error('No known bridge pattern was found (got "' + pattern + '"); the request was not sent.');
    }
  }));

  if (pattern === 'isolation') {
    // The isolation frame returns the requests it has checked; only its origin is heard.
    window.addEventListener('message', (event) => {
      if (isolationOrigin !== '' && event.origin === isolationOrigin && event.data
          && typeof event.data.cmd === 'string') {
        internals.postMessage(event.data);
      }
    });
  }

  // The callback table. Ids are drawn from the cryptographic random source so that a page
  // cannot guess the id of a callback it did not register. Every call takes two ids; they are
  // drawn 64 at a time into a buffer only this scope can see, since one draw costs about as
  // much as many.
  const callbacks = new Map();
  const drawn = new Uint32Array(64);
  let nextDrawn = drawn.length;
  const randomId = () => {
    let id;
    do {
      if (nextDrawn === drawn.length) {
        window.crypto.getRandomValues(drawn);
        nextDrawn = 0;
      }
      id = drawn[nextDrawn++];
    } while (callbacks.has(id));
    return id;
  };

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function transformCallback(callback, once = false) {
    const id = randomId();
    callbacks.set(id, (data) => {
      if (once) unregisterCallback(id);
      return callback && callback(data);
    });
    return id;
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn('The bridge has no callback with id ' + id + '; the value was dropped.');
    }
  }

  // The shell's form of runCallback: one [id, value] array (see the shell's callback scripts for
  // why it is one argument).
  function runCallbackEntry(entry) {
    runCallback(entry[0], entry[1]);
  }

  function convertFileSrc(path, protocol = 'asset') {
    return protocol + '://localhost/' + encodeURIComponent(path);
  }

  // Requests made before the router exists wait in order and leave together once it does.
  const pending = [];
  let waiting = false;
  function whenRouterReady(action) {
    pending.push(action);
    if (waiting) return;
    waiting = true;
    const timer = setInterval(() => {
      if (typeof internals.ipc !== 'function') return;
      clearInterval(timer);
      waiting = false;
      while (pending.length > 0) pending.shift()();
    }, 50);
  }

  // The two callbacks of a call each remove both entries, as two transformCallback entries
  // with `once` would; they are registered directly, without the wrapper functions, because
  // what a small call costs the page is mostly the objects it leaves for the collector.
  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = randomId();
      callbacks.set(callback, (data) => {
        callbacks.delete(callback);
        callbacks.delete(error);
        resolve(data);
      });
      const error = randomId();
      callbacks.set(error, (data) => {
        callbacks.delete(callback);
        callbacks.delete(error);
        reject(data);
      });
      const message = { cmd, callback, error, payload, options };
      if (typeof internals.ipc === 'function') {
        internals.ipc(message);
      } else {
        whenRouterReady(() => internals.ipc(message));
      }
    });
  }

  define(internals, 'convertFileSrc', convertFileSrc);
  define(internals, 'transformCallback', transformCallback);
  define(internals, 'unregisterCallback', unregisterCallback);
  define(internals, 'runCallback', runCallback);
  define(internals, 'runCallbackEntry', runCallbackEntry);
  define(internals, 'callbacks', callbacks);
  define(internals, 'invoke', invoke);

  // Delivery of one emission: the shell names the listener ids it chose in this page; each id
  // that still has an entry in the listener store gets the event, with "id" set to its own id.
  // Ids without an entry (left over from an earlier page at this address) are skipped.
  const hasOwn = (object, name) => Object.prototype.hasOwnProperty.call(object, name);
  define(window, DISPATCH_FUNCTION, function dispatchEvent(eventData, ids) {
    if (!hasOwn(window, LISTENER_STORE)) return;
    const store = window[LISTENER_STORE];
    if (!store || !hasOwn(store, eventData.event)) return;
    const listeners = store[eventData.event];
    for (const id of ids) {
      if (!hasOwn(listeners, id)) continue;
      eventData.id = id;
      runCallback(listeners[id].handlerId, eventData);
    }
  });
})
