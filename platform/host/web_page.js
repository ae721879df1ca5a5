// The page's side of the web host (platform/host/web_page.h): linked into
// the program as a JavaScript library. The page that loads the program
// gives Module.page its canvas and what to do with saved and failed files.
mergeInto(LibraryManager.library, {
  page_show_rows: function (rgba, width, y, rows) {
    var page = Module['page'];
    if (!page) return;
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4);
    page['showRows'](new ImageData(new Uint8ClampedArray(bytes), width, rows), y);
  },

  // Sleeps until the page says input arrived. Waking runs the program as
  // any callback of the browser's is run, so that its end (exit) is caught.
  page_wait_input__deps: ['$callUserCallback'],
  page_wait_input: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['wakeOnInput'] = function () {
        Module['wakeOnInput'] = null;
        callUserCallback(wakeUp);
      };
    });
  },

  page_file_saved: function (path, name) {
    var page = Module['page'];
    if (page) page['fileSaved'](UTF8ToString(path), UTF8ToString(name));
  },

  page_file_failed: function (command, name, message) {
    var page = Module['page'];
    if (page) page['fileFailed'](UTF8ToString(command), UTF8ToString(name), UTF8ToString(message));
  },
});
