// A page that takes some of the shell's keys for itself, as a whiteboard, a map or a design canvas
// zooms on Ctrl with the wheel (the way a touchpad's pinch arrives) and an app with a quick search
// binds Ctrl+P: it cancels Ctrl+P, Ctrl+= (and Ctrl++) and Ctrl with the wheel, and reports each
// one it took. It leaves Ctrl+- and Ctrl+0 alone. It reports its viewport at the start and after
// every change, which is how the test sees the page zoom.
(() => {
  const taken = (what) => Scenario.report({event: "taken", what});
  addEventListener("keydown", (event) => {
    if (!event.ctrlKey) return;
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
    if (!event.ctrlKey) return;
    event.preventDefault();
    taken("ctrl+wheel");
  }, {passive: false});

  let sequence = 0;
  const geometry = () => Scenario.report({
    event: "geometry", sequence: ++sequence, viewport: [innerWidth, innerHeight], scale: devicePixelRatio,
  });
  addEventListener("resize", geometry);
  Scenario.loaded().then(geometry);
})();
