  // ---- dpi --------------------------------------------------------------------------------

  class LogicalSize {
    constructor(width, height) {
      if (typeof width === 'object' && width !== null) ({ width, height } = width);
      this.type = 'Logical';
      this.width = width;
      this.height = height;
    }
    toLogical() { return this; }
    toPhysical(scaleFactor) { return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { width: this.width, height: this.height }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class PhysicalSize {
    constructor(width, height) {
      if (typeof width === 'object' && width !== null) ({ width, height } = width);
      this.type = 'Physical';
      this.width = width;
      this.height = height;
    }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { width: this.width, height: this.height }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  // A size in either unit, as the shell's commands take it: {Logical: {...}} or {Physical: {...}}.
  class Size {
    constructor(size) {
      this.size = size;
    }
    toLogical(scaleFactor) { return this.size instanceof LogicalSize ? this.size : this.size.toLogical(scaleFactor); }
    toPhysical(scaleFactor) { return this.size instanceof PhysicalSize ? this.size : this.size.toPhysical(scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { [this.size.type]: this.size[SERIALIZE_TO_IPC_FN]() }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class LogicalPosition {
    constructor(x, y) {
      if (typeof x === 'object' && x !== null) ({ x, y } = x);
      this.type = 'Logical';
      this.x = x;
      this.y = y;
    }
    toLogical() { return this; }
    toPhysical(scaleFactor) { return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { x: this.x, y: this.y }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class PhysicalPosition {
    constructor(x, y) {
      if (typeof x === 'object' && x !== null) ({ x, y } = x);
      this.type = 'Physical';
      this.x = x;
      this.y = y;
    }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { x: this.x, y: this.y }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class Position {
    constructor(position) {
      this.position = position;
    }
    toLogical(scaleFactor) { return this.position instanceof LogicalPosition ? this.position : this.position.toLogical(scaleFactor); }
    toPhysical(scaleFactor) { return this.position instanceof PhysicalPosition ? this.position : this.position.toPhysical(scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { [this.position.type]: this.position[SERIALIZE_TO_IPC_FN]() }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  const asSize = (size) => (size === null || size === undefined || size instanceof Size ? size : new Size(size));
  const asPosition = (position) =>
    (position === null || position === undefined || position instanceof Position ? position : new Position(position));

