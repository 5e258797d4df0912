
  // image: images the shell keeps for this document, each named by a resource id (rid).
  (function () {
    const isBytes = internals.isBytes;
    const asUint8 = internals.asUint8;

    function isU32(n) {
      return Number.isInteger(n) && n >= 0 && n <= 0xffffffff;
    }

    // Resolves with the rid of an image of `width` by `height` pixels. `rgba`: width * height * 4
    // bytes (a typed array, an ArrayBuffer, or an array of numbers), rows top to bottom.
    function newImage(rgba, width, height) {
      if (isBytes(rgba) && isU32(width) && isU32(height)) {
        // The raw form: width and height as 32-bit big-endian numbers, then the bytes.
        const bytes = asUint8(rgba);
        const payload = new Uint8Array(8 + bytes.length);
        [width, height].forEach(function (n, i) {
          for (let k = 0; k < 4; k++) payload[i * 4 + k] = Math.floor(n / Math.pow(256, 3 - k)) % 256;
        });
        payload.set(bytes, 8);
        return pluginInvoke('image', 'new', payload);
      }
      return pluginInvoke('image', 'new', {
        rgba: isBytes(rgba) ? Array.from(asUint8(rgba)) : rgba, width: width, height: height,
      });
    }

    // Resolves with the rid of an image decoded from PNG, ICO or JPEG bytes.
    function fromBytes(bytes) {
      return pluginInvoke('image', 'from_bytes', isBytes(bytes) ? asUint8(bytes) : { bytes: bytes });
    }

    // Resolves with the rid of an image decoded from the PNG, ICO or JPEG file at `path`.
    function fromPath(path) {
      return pluginInvoke('image', 'from_path', { path: path });
    }

    // Resolves with the image's RGBA bytes (a Uint8Array).
    function rgba(rid) {
      return pluginInvoke('image', 'rgba', { rid: rid }).then(function (buffer) { return new Uint8Array(buffer); });
    }

    // Resolves with {width, height}.
    function size(rid) {
      return pluginInvoke('image', 'size', { rid: rid });
    }

    // Frees the image; its rid names nothing afterwards.
    function close(rid) {
      return pluginInvoke('resources', 'close', { rid: rid });
    }

    modules.image = Object.freeze({
      new: newImage, fromBytes: fromBytes, fromPath: fromPath, rgba: rgba, size: size, close: close,
    });
  })();
