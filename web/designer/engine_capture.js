// What the command line writes to its descriptors, caught byte for byte for
// the page (standard output is 1, standard error 2) instead of going to the
// browser's console a line at a time. And one processor: a page computes on
// the thread that called it.

mergeInto(LibraryManager.library, {
  fd_write: function (fd, iov, iovcnt, pnum) {
    let written = 0;
    for (let i = 0; i < iovcnt; ++i) {
      const start = HEAPU32[(iov + 8 * i) >> 2];
      const length = HEAPU32[(iov + 8 * i + 4) >> 2];
      Module.caughtOutput(fd, HEAPU8.slice(start, start + length));
      written += length;
    }
    HEAPU32[pnum >> 2] = written;
    return 0;
  },

  emscripten_num_logical_cores: function () {
    return 1;
  },
});
