// Hands new-tab link clicks to the desktop: a primary-button click on a link that opens a new
// tab (target "_blank", or Ctrl/Shift held) to an http, https, mailto or tel address is
// cancelled and sent as "plugin:opener|open_url" instead, since the shell has no second window
// for it. Clicks the page already handled, other buttons and Meta/Alt clicks are left alone.
(function () {
  'use strict';
  const internals = window.__BRIDGE_INTERNALS__;
  const handledProtocols = ['http:', 'https:', 'mailto:', 'tel:'];

  function linkOf(event) {
    for (const node of event.composedPath()) {
      if (node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A') return node;
    }
    return null;
  }

  // HTML links carry their address as text; SVG links as an animated string.
  function hrefOf(link) {
    const href = link.href;
    if (typeof href === 'string') return href;
    return href && typeof href.baseVal === 'string' ? href.baseVal : '';
  }

  function targetOf(link) {
    const target = link.target;
    if (typeof target === 'string') return target;
    return target && typeof target.baseVal === 'string' ? target.baseVal : '';
  }

  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOf(event);
    if (!link) return;
    const href = hrefOf(link);
    if (!href) return;
    if (targetOf(link) !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(href, document.baseURI);
    } catch (_) {
      return;
    }
    if (!handledProtocols.includes(url.protocol)) return;
    event.preventDefault();
    internals.invoke('plugin:opener|open_url', { url });
  });
})();
