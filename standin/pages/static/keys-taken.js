// A page that takes some of the shell's keys for itself, as a whiteboard, a map or a design canvas
// zooms on Ctrl with the wheel (the way a touchpad's pinch arrives) and an app with a quick search
// binds Ctrl+P: it cancels Ctrl+P, Ctrl+= (and Ctrl++) and Ctrl with the wheel, and reports each
// one it took. It leaves Ctrl+- and Ctrl+0 alone. It reports its viewport at the start and after
// every change, which is how the test sees the page zoom.
// With ?takes-nothing in its address it takes none of them, and with ?scrolling it is taller than
// the window, so that the wheel could scroll it.
(() => {
  const query = new URLSearchParams(location.search);
  const takes = !query.has("takes-nothing");
  if (query.has("scrolling")) document.documentElement.classList.add("scrolling");
  const taken = (what) => Scenario.report({event: "taken", what});
  addEventListener("keydown", (event) => {
    if (!takes || !event.ctrlKey) return;
    const key = event.key.toLowerCase();
    if (key === "p") {
      event.preventDefault();
      taken("ctrl+p");
    } else if (key === "=" || key === "+") {
      event.preventDefault();
      taken("ctrl+=");
    }
  });
  addEventListener("wheel", (event) => {
    if (!takes || !event.ctrlKey) return;
    event.preventDefault();
    taken("ctrl+wheel");
  }, {passive: false});

  let sequence = 0;
  const geometry = () => Scenario.report({
    event: "geometry", sequence: ++sequence, viewport: [innerWidth, innerHeight], scale: devicePixelRatio,
    scrolled: scrollY,
  });
  addEventListener("resize", geometry);
  addEventListener("scroll", geometry);
  // Once drawn: before its first frames the engine may not yet know where the page listens for
  // the wheel, and the test starts turning it at this report.
  Scenario.loaded().then(() => requestAnimationFrame(() => requestAnimationFrame(geometry)));
})();
