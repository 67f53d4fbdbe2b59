// Ctrl with the wheel, for the shell's page zoom (src/window/zoom/), heard in a script world of
// the shell's own in every frame. The page has the first say: a turn it takes (preventDefault)
// stays the page's. One it leaves alone would otherwise scroll the page, which the engine counts
// as handled, so the shell would never see it; here such a turn is kept from scrolling and sent
// to the shell as a zoom step instead, as a browser zooms with it. Its size goes as the toolkit's
// smooth wheel delta: 1 for a notch towards the user, -1 away, a touchpad's small turns as
// fractions.
"use strict";
(() => {
  // The listener that looks at a turn once the page has seen it: added while the turn passes the
  // window on its way in, so that it comes after every listener of the page on the window on the
  // way out. A page that stops the turn on its way keeps it from being looked at.
  let pending = null;
  window.addEventListener("wheel", (turn) => {
    if (!turn.isTrusted || !turn.ctrlKey || turn.shiftKey || turn.altKey || turn.metaKey) return;
    if (turn.wheelDeltaY === 0) return;
    if (pending) window.removeEventListener("wheel", pending);
    const after = (seen) => {
      window.removeEventListener("wheel", after);
      pending = null;
      if (seen !== turn || turn.defaultPrevented) return;
      turn.preventDefault();
      // 120 per notch, positive away from the user: the opposite of the toolkit's sign.
      window.webkit.messageHandlers.kestronaWheelZoom.postMessage(-turn.wheelDeltaY / 120);
    };
    pending = after;
    window.addEventListener("wheel", after, {passive: false});
  }, {capture: true, passive: false});
})();
