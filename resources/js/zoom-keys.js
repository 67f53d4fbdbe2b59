// Page zoom from the keyboard and the wheel, for web views that switch zoom keys on: Ctrl with
// "-" zooms out, Ctrl with "=" or "+" zooms in, Ctrl with "0" resets; Ctrl with the wheel zooms
// in (up) or out (down) instead of scrolling. The level starts at 1, moves in steps of 0.2 and
// stays within 0.2 and 10; every change is sent as "plugin:webview|set_webview_zoom" {value}.
(function () {
  'use strict';
  const internals = window.__BRIDGE_INTERNALS__;
  const STEP = 0.2;
  const MIN = 0.2;
  const MAX = 10;
  let level = 1;

  function apply(next) {
    // Rounding keeps repeated steps from drifting (1 + 0.2 + 0.2 is not 1.4 in binary).
    level = Math.round(Math.min(MAX, Math.max(MIN, next)) * 100) / 100;
    internals.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', (event) => {
    if (!event.ctrlKey) return;
    if (event.key === '-') apply(level - STEP);
    else if (event.key === '=' || event.key === '+') apply(level + STEP);
    else if (event.key === '0') apply(1);
  });

  window.addEventListener('wheel', (event) => {
    if (!event.ctrlKey || event.deltaY === 0) return;
    event.preventDefault();
    apply(event.deltaY < 0 ? level + STEP : level - STEP);
  }, { passive: false });
})();
