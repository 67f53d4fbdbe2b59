// The deep-link part of the page API, __BRIDGE__.deepLink (also the script variable
// __BRIDGE_PLUGIN_DEEP_LINK__): read the link the shell was started with, ask about and change
// the scheme registration, and follow "deep-link://new-url" events. Added only to pages that
// have the page API.
var __BRIDGE_PLUGIN_DEEP_LINK__ = (function () {
  'use strict';
  const internals = () => window.__BRIDGE_INTERNALS__;
  const invoke = (cmd, args) => internals().invoke(cmd, args);
  const NEW_URL = 'deep-link://new-url';

  function getCurrent() {
    return invoke('plugin:deep-link|get_current');
  }

  function isRegistered(protocol) {
    return invoke('plugin:deep-link|is_registered', { protocol });
  }

  function register(protocol) {
    return invoke('plugin:deep-link|register', { protocol });
  }

  function unregister(protocol) {
    return invoke('plugin:deep-link|unregister', { protocol });
  }

  // Resolves to a function that ends the subscription; the handler gets each event's list of
  // links.
  async function onOpenUrl(handler) {
    const eventId = await invoke('plugin:event|listen', {
      event: NEW_URL,
      target: { kind: 'Any' },
      handler: internals().transformCallback((event) => handler(event.payload)),
    });
    return async () => {
      window.__BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener(NEW_URL, eventId);
      await invoke('plugin:event|unlisten', { event: NEW_URL, eventId });
    };
  }

  return Object.freeze({ getCurrent, isRegistered, register, unregister, onOpenUrl });
})();
if (window.__BRIDGE__) {
  Object.defineProperty(window.__BRIDGE__, 'deepLink', { value: __BRIDGE_PLUGIN_DEEP_LINK__ });
}
