// Added to the application's sign-in page by the title-bar tests: tells the stand-in where the
// title bar's buttons and drag region are in the page, so that a test can press them with the
// real pointer, and reports again whenever the window's size changes the layout. Presses that
// reach the page and refusals of the bridge calls the title bar makes (they surface only as
// unhandled rejections) are reported too.
(() => {
  let sequence = 0;
  const report = (facts) => fetch("/result", {
    method: "POST",
    body: JSON.stringify(Object.assign({ page: "titlebar" }, facts)),
  }).catch(() => {});
  const rect = (element) => {
    const r = element.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  };
  const reportGeometry = () => {
    const parts = {};
    for (const button of document.querySelectorAll("[data-window-action]")) {
      parts[button.dataset.windowAction] = rect(button);
    }
    parts.drag = rect(document.querySelector(".titlebar-drag[data-bridge-drag-region]"));
    report({
      event: "geometry", sequence: ++sequence, viewport: [innerWidth, innerHeight],
      scale: devicePixelRatio, parts,
    });
  };
  addEventListener("load", reportGeometry);
  addEventListener("resize", reportGeometry);
  // Capturing on the window runs before the drag-region script, which keeps presses from the page.
  // With ?hold-first-press=MS the page holds a first press that long before the drag-region
  // script sees it: the second press of a double press then reaches the page before the move
  // the first press asks for makes the window manager take the pointer.
  const hold = Number(new URLSearchParams(location.search).get("hold-first-press") || 0);
  addEventListener("mousedown", (event) => {
    report({ event: "press", detail: event.detail, x: event.clientX, y: event.clientY });
    if (hold > 0 && event.detail === 1) {
      const until = performance.now() + hold;
      while (performance.now() < until) { /* holding the press */ }
    }
  }, true);
  // The title bar's part under the pointer, whenever it changes: a test presses a part once the
  // page has seen the pointer over it, the sign that a press there now reaches the page (right
  // after the window comes back from minimised, the first pointer events can still be lost).
  let hovered = null;
  addEventListener("mousemove", (event) => {
    const target = event.target instanceof Element ? event.target : null;
    const button = target && target.closest("[data-window-action]");
    const part = button ? button.dataset.windowAction
      : (target && target.closest(".titlebar-drag[data-bridge-drag-region]") ? "drag" : null);
    if (part === hovered) return;
    hovered = part;
    report({ event: "hover", part });
  }, true);
  addEventListener("unhandledrejection", (event) => {
    report({ event: "rejection", reason: String(event.reason) });
  });
})();
