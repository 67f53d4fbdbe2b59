// Starts downloads the way the application does, as its address asks:
//   how=navigate  follows a link to an attachment (a server response becomes a download)
//   how=frames    loads the attachments in frames of their own, all at once (a frame's load
//                 that becomes a download does not end another frame's)
//   how=blob      clicks a link to a blob: address made in the page, with the download attribute
//   how=data      clicks a link to a data: address, with the download attribute
//   route=file|held|cut, name=suggested name, tags=one download per tag, size=bytes
// A blob holds the same bytes the server sends for its tag (standin/downloads.py).
(async () => {
  const params = new URLSearchParams(location.search);
  const how = params.get("how") || "navigate";
  const route = params.get("route") || "file";
  const name = params.get("name") || "download.bin";
  const size = Number(params.get("size") || 65536);
  const tags = (params.get("tags") || "file").split(",");
  const body = (tag) => (tag + "\n").repeat(Math.ceil(size / (tag.length + 1))).slice(0, size);
  await Scenario.loaded();
  const served = (tag) => `/download/${route}?` + new URLSearchParams({name, tag, size: String(size)});
  // Reported before the downloads start: a navigation to an attachment may end the page's requests.
  await Scenario.report({event: "starting", count: tags.length});
  if (how === "frames") {
    for (const tag of tags) {
      const frame = document.createElement("iframe");
      frame.src = served(tag);
      document.body.append(frame);
    }
    return;
  }
  for (const tag of tags) {
    const link = document.createElement("a");
    link.textContent = tag;
    if (how === "blob") {
      link.href = URL.createObjectURL(new Blob([body(tag)], {type: "application/octet-stream"}));
      link.download = name;
    } else if (how === "data") {
      link.href = "data:application/octet-stream;base64," + btoa(body(tag));
      link.download = name;
    } else {
      link.href = served(tag);
    }
    document.body.append(link);
    link.click();
  }
})();
