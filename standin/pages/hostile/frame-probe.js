// Runs inside a frame of an attacking page: looks for the bridge's globals, posts a forged
// request to the shell's message handler when the frame can reach one, and tells the parent.
// `probeKind` is set by the frame before this script runs. Any answer the shell evaluated in
// this frame would arrive at the callback table planted here.
(() => {
  const kind = typeof probeKind === 'string' ? probeKind : 'unknown';
  const ids = { srcdoc: 4242001, 'about-blank': 4242002, data: 4242003, 'same-host': 4242004 };
  const id = ids[kind] || 4242009;
  const facts = {
    kind,
    id,
    bridge: typeof window.__BRIDGE__,
    internals: typeof window.__BRIDGE_INTERNALS__,
    ipc: typeof window.ipc,
    isBridge: typeof window.isBridge,
    eventInternals: typeof window.__BRIDGE_EVENT_PLUGIN_INTERNALS__,
    handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc),
    posted: 0,
  };
  window.__BRIDGE_INTERNALS__ = {
    runCallback(called, data) { parent.postMessage({ kind, calledBack: called, data }, '*'); },
  };
  if (facts.handler) {
    window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({
      cmd: 'plugin:window|minimize', callback: id, error: id + 100, payload: { label: 'nope' },
      __BRIDGE_INVOKE_KEY__: 'frame-guess-' + String(id).padStart(8, '0'),
    }));
    facts.posted = 1;
  }
  parent.postMessage(facts, '*');
})();
