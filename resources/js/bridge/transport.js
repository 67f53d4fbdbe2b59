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
  const fetchFn = window.fetch;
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
  const postToHandler = ipcHandle.postMessage;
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

  // Binary values travel as they are; everything else as JSON text. A plain array is taken as
  // an array of byte values: handing the array itself to fetch would send its text form.
  function encode(value) {
    const isObject = value !== null && typeof value === 'object';
    if (isObject && (isView(value) || (!isOrdinary(value) && isArrayBuffer(value)))) {
      return { contentType: 'application/octet-stream', body: value };
    }
    if (isArray(value)) {
      return { contentType: 'application/octet-stream', body: new U8(value) };
    }
    return { contentType: 'application/json', body: stringify(value, replacer) };
  }

  // The bridge headers win over same-named headers of the call options, in any letter case.
  const bridgeHeaderNames = ['content-type', 'bridge-callback', 'bridge-error', 'bridge-invoke-key'];
  function requestHeaders(optionHeaders, contentType, callback, error) {
    const headers = createObject(null);
    if (optionHeaders !== null && typeof optionHeaders === 'object') {
      const names = ownKeys(optionHeaders);
      for (let i = 0; i < names.length; i++) {
        const name = names[i];
        if (bridgeHeaderNames.indexOf(apply(lowerCase, name, [])) === -1) {
          headers[name] = String(optionHeaders[name]);
        }
      }
    }
    headers['Content-Type'] = contentType;
    headers['Bridge-Callback'] = String(callback);
    headers['Bridge-Error'] = String(error);
    headers['Bridge-Invoke-Key'] = invokeKey;
    return headers;
  }

  let schemeRouteFailed = false;

  function readAnswer(response) {
    const target = response.headers.get('Bridge-Response') === 'ok' ? 'callback' : 'error';
    const type = (response.headers.get('Content-Type') || '').split(',')[0];
    const reading = type === 'application/json' ? response.json()
      : type === 'text/plain' ? response.text()
      : response.arrayBuffer();
    return reading.then((value) => ({ target, value }));
  }

  function sendOverScheme(message) {
    const encoded = encode(message.payload);
    const options = message.options;
    const init = createObject(null);
    init.method = 'POST';
    init.body = encoded.body;
    init.headers = requestHeaders(options ? options.headers : undefined, encoded.contentType,
      message.callback, message.error);
    apply(fetchFn, window, [schemeBase + encodeComponent(message.cmd), init])
      .then(readAnswer)
      .then(
        (answer) => {
          internals.runCallback(message[answer.target], answer.value);
        },
        (failure) => {
          console.warn('The bridge scheme request failed; this page now sends its requests as '
            + 'posted messages.', failure);
          schemeRouteFailed = true;
          send(message);
        });
  }

  function sendOverPost(message) {
    const options = createObject(null);
    if (message.options !== null && typeof message.options === 'object') {
      const names = ownKeys(message.options);
      for (let i = 0; i < names.length; i++) options[names[i]] = message.options[names[i]];
    }
    options.customProtocolIpcBlocked = schemeRouteFailed;
    const envelope = createObject(null);
    envelope.cmd = message.cmd;
    envelope.callback = message.callback;
    envelope.error = message.error;
    envelope.options = options;
    envelope.payload = message.payload;
    envelope.__BRIDGE_INVOKE_KEY__ = invokeKey;
    apply(postToHandler, ipcHandle, [stringify(envelope, replacer)]);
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
