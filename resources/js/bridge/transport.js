// The transport: __BRIDGE_INTERNALS__.postMessage sends one request {cmd, callback, error,
// payload, options} to the shell. It POSTs to the "ipc" scheme with the callback ids and the
// invoke key as headers and hands the answer to the page's callback table; after the first
// failed scheme request it posts JSON to the "ipc" message handler for the rest of the page's
// life. The shell appends its values as one JSON argument, {key, platform,
// channelFetchCommand}, so the key exists only in this function's scope: no global holds it,
// no function text contains it. Every primitive that touches the key (fetch, JSON.stringify,
// the message handler, the brand checks of the encoder) is taken before page code runs, and the
// objects that carry the key have no prototype, so page code that patches built-ins or
// Object.prototype never sees it.
(function (config) {
  'use strict';
  const invokeKey = String(config.key);
  const schemeBase = config.platform === 'windows' || config.platform === 'android'
    ? 'http://ipc.localhost/' : 'ipc://localhost/';

  const apply = Reflect.apply;
  const fetchFromWindow = apply(Function.prototype.bind, window.fetch, [window]);
  const stringify = JSON.stringify;
  const encodeComponent = encodeURIComponent;
  const isArray = Array.isArray;
  const isView = ArrayBuffer.isView;
  const createObject = Object.create;
  const prototypeOf = Object.getPrototypeOf;
  const objectPrototype = Object.prototype;
  const ownKeys = Object.keys;
  const hasOwn = Object.prototype.hasOwnProperty;
  const lowerCase = String.prototype.toLowerCase;
  const bufferLength = Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get;
  const mapSize = Object.getOwnPropertyDescriptor(Map.prototype, 'size').get;
  const mapEntries = Map.prototype.entries;
  const typedArrayTag = Object.getOwnPropertyDescriptor(
    Object.getPrototypeOf(Uint8Array.prototype), Symbol.toStringTag).get;
  const U8 = Uint8Array;
  const fromEntries = Object.fromEntries;
  const arrayFrom = Array.from;
  const ipcHandle = window.ipc;
  const postToShell = apply(Function.prototype.bind, ipcHandle.postMessage, [ipcHandle]);
  const internals = window.__BRIDGE_INTERNALS__;

  // Brand checks through the engine's own getters: they run no code the page could have
  // replaced, unlike instanceof (Symbol.hasInstance) or .call (Function.prototype.call).
  function hasBrand(getter, value) {
    try {
      apply(getter, value, []);
      return true;
    } catch (_) {
      return false;
    }
  }
  const isArrayBuffer = (value) => hasBrand(bufferLength, value);
  const isMap = (value) => hasBrand(mapSize, value);
  const isUint8Array = (value) => {
    try {
      return apply(typedArrayTag, value, []) === 'Uint8Array';
    } catch (_) {
      return false;
    }
  };

  // Plain objects and arrays are neither maps nor byte buffers.
  function isOrdinary(value) {
    const prototype = prototypeOf(value);
    return prototype === objectPrototype || prototype === null || isArray(value);
  }

  // Applied to every member while a value becomes JSON: maps become plain objects, byte
  // buffers become arrays of numbers, and an object that knows its own wire form (a Channel)
  // is replaced by it. Plain objects and arrays, nearly every member of a request, skip the
  // brand checks: a failed check throws, and an exception costs the engine more than the
  // whole rest of a small request's encoding.
  function replacer(_name, value) {
    if (value === null || typeof value !== 'object') return value;
    if (!isOrdinary(value)) {
      if (isMap(value)) return fromEntries(apply(mapEntries, value, []));
      if (isView(value)) {
        if (isUint8Array(value)) return arrayFrom(value);
      } else if (isArrayBuffer(value)) {
        return arrayFrom(new U8(value));
      }
    }
    if ('__BRIDGE_TO_IPC_KEY__' in value) {
      const toWire = value.__BRIDGE_TO_IPC_KEY__;
      if (typeof toWire === 'function') return apply(toWire, value, []);
    }
    return value;
  }

  // Whether the replacer could change anything in a value: a map, a byte buffer or an object
  // that knows its own wire form somewhere in it, or a toJSON (which runs before the replacer
  // and may return any of these). Values nested deeper than the walk looks (or cyclic ones) are
  // left to the replacer too. Nearly every request holds none of these, and then the engine's
  // own JSON writer runs without a replacer function, which it serves many times faster.
  const plainWalkDepth = 32;
  function needsReplacer(value, depth) {
    if (value === null || typeof value !== 'object') return false;
    if (depth > plainWalkDepth || !isOrdinary(value) || '__BRIDGE_TO_IPC_KEY__' in value
        || 'toJSON' in value) {
      return true;
    }
    if (isArray(value)) {
      for (let i = 0; i < value.length; i++) {
        if (needsReplacer(value[i], depth + 1)) return true;
      }
      return false;
    }
    const names = ownKeys(value);
    for (let i = 0; i < names.length; i++) {
      if (needsReplacer(value[names[i]], depth + 1)) return true;
    }
    return false;
  }

  function toJsonText(value) {
    return needsReplacer(value, 0) ? stringify(value, replacer) : stringify(value);
  }

  // Binary values travel as they are; everything else as JSON text. A plain array is taken as
  // an array of byte values: handing the array itself to fetch would send its text form.
  function isBinaryPayload(value) {
    return isArray(value) || (value !== null && typeof value === 'object'
      && (isView(value) || (!isOrdinary(value) && isArrayBuffer(value))));
  }
  function encodeBody(value, binary) {
    if (!binary) return toJsonText(value);
    return isArray(value) ? new U8(value) : value;
  }

  // The bridge headers win over same-named headers of the call options, in any letter case.
  // The objects are written as literals: one allocation of a known shape each, and no setter
  // (page code may define some on Object.prototype) runs for a property a literal defines.
  const bridgeHeaderNames = ['content-type', 'bridge-callback', 'bridge-error', 'bridge-invoke-key'];
  function requestHeaders(optionHeaders, contentType, callback, error) {
    const headers = {
      __proto__: null,
      'Content-Type': contentType,
      'Bridge-Callback': String(callback),
      'Bridge-Error': String(error),
      'Bridge-Invoke-Key': invokeKey,
    };
    if (optionHeaders !== null && typeof optionHeaders === 'object') {
      const names = ownKeys(optionHeaders);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        if (bridgeHeaderNames.indexOf(apply(lowerCase, name, [])) === -1) {
          headers[name] = String(optionHeaders[name]);
        }
      }
    }
    return headers;
  }

  let schemeRouteFailed = false;

  // The body of an answer, read as its content type says.
  function readBody(response, headers) {
    const type = headers.get('Content-Type');
    const comma = type === null ? -1 : type.indexOf(',');
    const essence = type === null ? '' : comma === -1 ? type : type.slice(0, comma);
    return essence === 'application/json' ? response.json()
      : essence === 'text/plain' ? response.text()
      : response.arrayBuffer();
  }

  function sendOverScheme(message) {
    const binary = isBinaryPayload(message.payload);
    const options = message.options;
    const init = {
      __proto__: null,
      method: 'POST',
      body: encodeBody(message.payload, binary),
      headers: requestHeaders(options ? options.headers : undefined,
        binary ? 'application/octet-stream' : 'application/json', message.callback, message.error),
    };
    const fallBack = (failure) => {
      console.warn('The bridge scheme request failed; this page now sends its requests as '
        + 'posted messages.', failure);
      schemeRouteFailed = true;
      send(message);
    };
    // The body is read inside the answer's own handler, not returned from it: a promise returned
    // from a handler is adopted through two more jobs and one more promise on every call.
    fetchFromWindow(schemeBase + encodeComponent(message.cmd), init).then((response) => {
      const headers = response.headers;
      const target = headers.get('Bridge-Response') === 'ok' ? message.callback : message.error;
      readBody(response, headers).then((value) => {
        internals.runCallback(target, value);
      }, fallBack);
    }, fallBack);
  }

  function sendOverPost(message) {
    const options = createObject(null);
    if (message.options !== null && typeof message.options === 'object') {
      const names = ownKeys(message.options);
      for (let i = 0; i < names.length; i++) options[names[i]] = message.options[names[i]];
    }
    options.customProtocolIpcBlocked = schemeRouteFailed;
    postToShell(toJsonText({
      __proto__: null,
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      options,
      payload: message.payload,
      __BRIDGE_INVOKE_KEY__: invokeKey,
    }));
  }

  function send(message) {
    if (schemeRouteFailed) {
      sendOverPost(message);
    } else {
      sendOverScheme(message);
    }
  }

  if (!apply(hasOwn, internals, ['postMessage'])) {
    Object.defineProperty(internals, 'postMessage', {
      value: function postMessage(message) {
        send(message);
      },
    });
  }
})
