// Tells the stand-in's server when the page has loaded and when its first frame after that
// has been drawn, so the tools that drive a session can wait for it and time it. The second
// animation frame is the first one that starts after the loaded page has been painted once.
(() => {
  const report = (event) => fetch("/result", {
    method: "POST",
    body: JSON.stringify({page: document.body.dataset.page, event, t: performance.now()}),
  }).catch(() => {});
  addEventListener("load", () => {
    report("load");
    requestAnimationFrame(() => requestAnimationFrame(() => report("paint")));
  });
})();
