// The in-page workload both programs of the IPC benchmark run, so that the shell and the floor
// are measured by the same script text. A program defines, before this text, the functions its
// routes take: smallCall(payload) for a small JSON command and bigRaw() / bigJson() for moving
// 1 MiB; each returns a promise of the answer. The workload warms a route up, then times every
// call with performance.now() and keeps the median. The engine coarsens the page clock (to 1 ms
// here), which is longer than one round trip: calls are then timed in batches of 50 (a step of
// 0.02 ms per call) and the median batch time is divided by the batch size.
#pragma once

#include <string_view>

namespace kestrona::benchipc {

inline constexpr int kLatencyCalls = 1000;
inline constexpr int kTransferCalls = 15;
inline constexpr std::size_t kMiB = 1024 * 1024;

// The body of an async function; `mode` is "latency" or "transfer", `route` names the function.
inline constexpr std::string_view kWorkload = R"JS(
const small = {id: 0, command: 'minimize', flag: true, label: 'main'};
async function timed(fn, count, batch) {
  const times = [];
  for (let i = 0; i < count; i += batch) {
    const start = performance.now();
    for (let j = 0; j < batch; j++) await fn(i + j);
    times.push((performance.now() - start) / batch);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}
async function resolution() {
  let smallest = Infinity;
  for (let i = 0; i < 50; i++) {
    const a = performance.now();
    let b = performance.now();
    while (b === a) b = performance.now();
    smallest = Math.min(smallest, b - a);
  }
  return smallest;
}
const tick = await resolution();
if (mode === 'latency') {
  const call = (i) => smallCall({...small, id: i}).then((answer) => {
    if (!answer || answer.id !== i) throw new Error('wrong answer ' + JSON.stringify(answer));
  });
  const batch = tick > 0.05 ? 50 : 1;
  await timed(call, 100, batch);
  return {ms: await timed(call, count, batch), tick};
}
const fn = route === 'raw'
  ? () => bigRaw().then((value) => { if (value.byteLength !== size) throw new Error('short raw value'); })
  : () => bigJson().then((value) => { if (value.length !== size - 2) throw new Error('short JSON value'); });
await timed(fn, 3, 1);
return {ms: await timed(fn, count, 1), tick};
)JS";

}  // namespace kestrona::benchipc
