  // ---- image ------------------------------------------------------------------------------

  class Image extends Resource {
    static async new(rgba, width, height) {
      return new Image(await invoke('plugin:image|new', { rgba: imageBytes(rgba), width, height }));
    }

    static async fromBytes(bytes) {
      return new Image(await invoke('plugin:image|from_bytes', { bytes: imageBytes(bytes) }));
    }

    static async fromPath(path) {
      return new Image(await invoke('plugin:image|from_path', { path }));
    }

    async rgba() {
      return new Uint8Array(await invoke('plugin:image|rgba', { rid: this.rid }));
    }

    size() {
      return invoke('plugin:image|size', { rid: this.rid });
    }
  }

  function imageBytes(data) {
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    return data;
  }

  // Commands take an image as a resource id, a path, or bytes.
  function imageArgument(image) {
    if (image === null || image === undefined) return null;
    if (typeof image === 'string') return image;
    if (image instanceof Image) return image.rid;
    return imageBytes(image);
  }

