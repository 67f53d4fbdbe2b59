// The Badging API (navigator.setAppBadge, navigator.clearAppBadge) for the application host's
// pages: an unread count on the desktop's launcher. Installed only on the application host's top
// document, in the page's own world before the page's scripts. The badge travels as a DOM event
// that the shell's own script world (badge-listener.js) hears, so the page's content-security
// policy cannot stop it. A page may send the event itself, which does no more than calling these.
"use strict";
(() => {
  const send = (badge) => document.dispatchEvent(new CustomEvent("kestrona-app-badge", {detail: badge}));
  const api = {
    // As the API's unsigned long long [EnforceRange]: no argument sets a flag, 0 clears, a
    // negative, non-finite or too large count is a TypeError, a fraction is cut to its integer.
    setAppBadge(contents) {
      try {
        if (contents === undefined) {
          send("flag");
          return Promise.resolve();
        }
        const count = Math.trunc(Number(contents));
        if (!Number.isFinite(count) || count < 0 || count > Number.MAX_SAFE_INTEGER) {
          throw new TypeError("The badge must be a whole number from 0 to 2^53 - 1");
        }
        send(count === 0 ? "clear" : String(count));
        return Promise.resolve();
      } catch (error) {
        return Promise.reject(error);
      }
    },
    clearAppBadge() {
      send("clear");
      return Promise.resolve();
    },
  };
  for (const name of ["setAppBadge", "clearAppBadge"]) {
    Object.defineProperty(Navigator.prototype, name, {value: api[name], writable: true, enumerable: true,
                                                      configurable: true});
  }
})();
