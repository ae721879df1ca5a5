// The page around the editor: its canvas, keys and pointer, the folder the
// editor's F2, F3 and F4 use (kept in the browser's storage), downloads of
// saved fonts and of the session's recording, and glyphster-fnt's exports
// and render of the glyph set. The editor and glyphster-fnt are the native
// programs compiled to WebAssembly (createGlyphster, createFnt).
'use strict';

(function () {
  const FOLDER = '/folder';
  const RECORDING = '/session/glyphster.script';
  const EXAMPLE = '/examples/alphabet.pcx';
  const WIDTH = 320, HEIGHT = 240;
  const NAMES_KEY = 'glyphster.names';  // short name -> the name it was dropped as

  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d', { alpha: false });
  const message = document.getElementById('message');
  let editor = null;       // the editor's module once it runs
  let ended = false;
  let lastFont = 'glyphs';  // the name exports are downloaded under
  const downloads = [];     // what the page offered lately, newest last

  // What the page tells of itself, for the user's scripts and the tests.
  const state = window.glyphster = {
    ready: null, ended: false, downloads,
    // The editor sleeps until input arrives.
    idle: () => !!(editor && editor.wakeOnInput),
    folder: () => listFolder(),
  };

  function say(text, kind) {
    message.textContent = text;
    message.className = kind || '';
  }

  // ---- the screen: integer zoom, crisp pixels ----
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.parentElement.getBoundingClientRect();
    const room = Math.max(WIDTH, box.width) * ratio;
    const high = Math.max(HEIGHT, window.innerHeight - 80) * ratio;
    const zoom = Math.max(1, Math.floor(Math.min(room / WIDTH, high / HEIGHT)));
    canvas.style.width = (WIDTH * zoom / ratio) + 'px';
    canvas.style.height = (HEIGHT * zoom / ratio) + 'px';
  }
  window.addEventListener('resize', place);
  place();

  // Calls the editor's C function `f` with the string `text`. (Not ccall:
  // while the editor sleeps, ccall would wait for it to end.)
  function withText(f, text, ...rest) {
    const size = editor.lengthBytesUTF8(text) + 1;
    const at = editor._malloc(size);
    editor.stringToUTF8(text, at, size);
    try { return f(at, ...rest); } finally { editor._free(at); }
  }

  // ---- input: through the editor's host, which wakes the editor ----
  function wake() {
    if (editor && editor.wakeOnInput) editor.wakeOnInput();
  }
  canvas.addEventListener('keydown', (e) => {
    if (!editor || ended) return;
    let taken;
    // AltGr comes as Ctrl+Alt on some systems: its characters are text.
    const altGraph = e.getModifierState && e.getModifierState('AltGraph') || (e.ctrlKey && e.altKey);
    const ctrl = e.ctrlKey && !altGraph;
    if ([...e.key].length === 1 && !ctrl && !e.metaKey && !(e.altKey && !altGraph)) {
      withText(editor._web_text, e.key);
      taken = true;
    } else {
      taken = withText(editor._web_key, e.key, ctrl ? 1 : 0) !== 0;
    }
    // F1 help, F3 find, F5 reload, F6 address bar, F7 caret browsing, Tab
    // and the arrows moving through the page: the editor's keys while the
    // screen has the focus.
    if (taken) {
      e.preventDefault();
      e.stopPropagation();
      wake();
    }
  });
  function pointer(e) {
    if (!editor || ended) return;
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - r.left) * WIDTH / r.width);
    const y = Math.floor((e.clientY - r.top) * HEIGHT / r.height);
    editor._web_pointer(Math.min(WIDTH - 1, Math.max(0, x)), Math.min(HEIGHT - 1, Math.max(0, y)));
    wake();
  }
  canvas.addEventListener('mousemove', pointer);
  canvas.addEventListener('mousedown', () => canvas.focus());

  // ---- the folder ----
  function names() {
    try { return JSON.parse(localStorage.getItem(NAMES_KEY)) || {}; } catch (e) { return {}; }
  }
  function setNames(map) {
    try { localStorage.setItem(NAMES_KEY, JSON.stringify(map)); } catch (e) { /* private mode */ }
  }
  // One store at a time, in order: the latest after the one running.
  let storing = Promise.resolve();
  function persist() {
    storing = storing.then(() => new Promise((done) => editor.FS.syncfs(false, () => done())));  // no storage: the folder lasts as the page
    state.stored = storing;
    return storing;
  }
  function listFolder() {
    if (!editor) return [];
    return editor.FS.readdir(FOLDER).filter((n) => n !== '.' && n !== '..' &&
      editor.FS.isFile(editor.FS.stat(FOLDER + '/' + n).mode)).sort();
  }
  function showFolder() {
    const list = document.getElementById('files');
    const was = names();
    list.textContent = '';
    for (const n of listFolder()) {
      const li = document.createElement('li');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = n;
      li.appendChild(name);
      const note = document.createElement('span');
      note.className = 'was';
      if (was[n]) { note.textContent = '\u2190 ' + was[n]; note.title = was[n]; }
      li.appendChild(note);
      const get = document.createElement('button');
      get.textContent = '\u2193';
      get.title = 'download ' + n;
      get.onclick = () => offer(n, editor.FS.readFile(FOLDER + '/' + n));
      li.appendChild(get);
      const drop = document.createElement('button');
      drop.textContent = '\u00d7';
      drop.title = 'remove ' + n + ' from the folder';
      drop.onclick = () => {
        editor.FS.unlink(FOLDER + '/' + n);
        const map = names(); delete map[n]; setNames(map);
        persist().then(showFolder);
      };
      li.appendChild(drop);
      list.appendChild(li);
    }
  }

  // The name a file takes in the folder: as it was when its name without
  // the extension fits the prompt's 8 characters, otherwise a short name
  // of the first letters and ~N, the same one again for the same file name.
  function shortName(original) {
    const slash = Math.max(original.lastIndexOf('/'), original.lastIndexOf('\\'));
    const base = original.slice(slash + 1);
    const dot = base.lastIndexOf('.');
    const stem = dot > 0 ? base.slice(0, dot) : base;
    const ext = dot > 0 ? base.slice(dot).toLowerCase().replace(/[^.a-z0-9]/g, '') : '';
    const clean = stem.replace(/[^A-Za-z0-9_\-]/g, '');
    if (clean === stem && clean.length >= 1 && clean.length <= 8) return { name: clean + ext, short: false };
    const map = names();
    for (const n in map) if (map[n] === base) return { name: n, short: true };
    const taken = new Set(listFolder().map((n) => n.toLowerCase()));
    const head = (clean || 'file').slice(0, 6);
    for (let i = 1; ; ++i) {
      const tail = '~' + i;
      const n = head.slice(0, 8 - tail.length) + tail + ext;
      if (!taken.has(n.toLowerCase())) return { name: n, short: true };
    }
  }

  async function addFiles(files) {
    if (!editor) return;
    const added = [];
    for (const file of files) {
      const { name, short } = shortName(file.name);
      const bytes = new Uint8Array(await file.arrayBuffer());
      editor.FS.writeFile(FOLDER + '/' + name, bytes);
      const map = names();
      if (short) map[name] = file.name; else delete map[name];
      setNames(map);
      added.push(short ? name + ' (' + file.name + ')' : name);
    }
    await persist();
    showFolder();
    if (added.length) say('In the folder: ' + added.join(', '));
    canvas.focus();
  }
  document.getElementById('pick').addEventListener('change', (e) => {
    addFiles(Array.from(e.target.files));
    e.target.value = '';
  });
  document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', (e) => {
    if (!e.relatedTarget) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    addFiles(Array.from(e.dataTransfer.files));
  });

  // ---- downloads ----
  function offer(name, bytes) {
    const blob = new Blob([bytes], { type: 'application/octet-stream' });
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    // The latest offers, for scripts driving the page (the tests read them).
    downloads.push({ name, bytes });
    if (downloads.length > 40) downloads.shift();
  }

  document.getElementById('recording').onclick = () => {
    if (!editor) return;
    let bytes;
    try { bytes = editor.FS.readFile(RECORDING); } catch (e) { say('Nothing recorded yet.', 'error'); return; }
    offer('glyphster-session.script', bytes);
  };

  // ---- glyphster-fnt: a fresh instance for each command ----
  let fntBinary = null;
  function loadFnt() {
    if (typeof createFnt === 'function') return Promise.resolve();
    return new Promise((done, failed) => {
      const s = document.createElement('script');
      s.src = 'glyphster-fnt.js';
      s.onload = done;
      s.onerror = () => failed(new Error('cannot load glyphster-fnt.js'));
      document.head.appendChild(s);
    });
  }
  // Runs glyphster-fnt with `args` over the files `inputs` (name -> bytes)
  // in /work; its status, what it said, and every file under /work/out.
  async function runFnt(args, inputs) {
    await loadFnt();
    let said = '';
    const options = {
      print: (t) => { said += t + '\n'; },
      printErr: (t) => { said += t + '\n'; },
    };
    if (fntBinary) options.wasmBinary = fntBinary;
    const fnt = await createFnt(options);
    fnt.FS.mkdir('/work');
    fnt.FS.mkdir('/work/out');
    // The font's date in the exports is the font file's: the set's is now.
    const now = Math.floor(Date.now() / 1000) * 1000;
    state.modified = now / 1000;
    for (const n in inputs) {
      fnt.FS.writeFile('/work/' + n, inputs[n]);
      fnt.FS.utime('/work/' + n, now, now);
    }
    fnt.FS.chdir('/work');
    const status = fnt.callMain(args);
    const outputs = [];
    (function walk(dir, prefix) {
      for (const n of fnt.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = dir + '/' + n;
        if (fnt.FS.isDir(fnt.FS.stat(p).mode)) walk(p, prefix + n + '/');
        else outputs.push({ name: prefix + n, bytes: fnt.FS.readFile(p) });
      }
    })('/work/out', '');
    return { status, said: said.trim(), outputs, fnt };
  }
  function glyphSet() {
    const path = '/session/current.fnt';
    if (!withText(editor._web_write_glyph_set, path)) throw new Error('cannot write the glyph set');
    return editor.FS.readFile(path);
  }
  async function exportAs(format, extension, switches) {
    const name = lastFont;
    const out = 'out/' + name + (extension ? '.' + extension : '');
    const r = await runFnt(['export', 'set.fnt', '--format', format, '-o', out].concat(switches), { 'set.fnt': glyphSet() });
    if (r.status !== 0) { say(r.said || 'glyphster-fnt failed', 'error'); return r; }
    // A folder's files under their own names, so that they work side by side
    // in the downloads as in the folder (the specimen page and its font).
    for (const o of r.outputs) offer(o.name.replace(/^.*\//, ''), o.bytes);
    say('Exported ' + r.outputs.map((o) => o.name).join(', '));
    return r;
  }
  // glyphster-fnt's table of formats, put here when the page is built.
  const FORMATS = /*FORMATS*/[];
  function showExports() {
    const formats = state.formats = FORMATS;
    const box = document.getElementById('exports');
    for (const f of formats) {
      const variants = [[]].concat(f.switches.map((s) => [s]));
      for (const v of variants) {
        const b = document.createElement('button');
        b.textContent = f.name + (v.length ? ' ' + v.join(' ') : '');
        b.dataset.format = f.name;
        b.title = f.summary;
        b.dataset.switches = v.join(' ');
        b.onclick = () => exportAs(f.name, f.extension, v).catch((e) => say(String(e), 'error'));
        box.appendChild(b);
      }
    }
  }
  showExports();
  document.getElementById('render').addEventListener('submit', async (e) => {
    e.preventDefault();
    const text = document.getElementById('sample').value;
    const r = await runFnt(['render', 'set.fnt', text, '-o', 'out/' + lastFont + '-sample.png'], { 'set.fnt': glyphSet() });
    if (r.status !== 0) { say(r.said || 'glyphster-fnt failed', 'error'); return; }
    const png = r.outputs[0];
    const img = document.createElement('img');
    img.src = URL.createObjectURL(new Blob([png.bytes], { type: 'image/png' }));
    img.alt = text;
    img.title = 'click to download ' + png.name;
    img.onclick = () => offer(png.name, png.bytes);
    // At a whole zoom that fits beside the screen, pixels square.
    img.onload = () => {
      const zoom = Math.max(1, Math.min(4, Math.floor(280 / img.naturalWidth)));
      img.style.width = img.naturalWidth * zoom + 'px';
    };
    const box = document.getElementById('rendered');
    box.textContent = '';
    box.appendChild(img);
  });
  state.exportAs = exportAs;
  state.runFnt = runFnt;

  // ---- the editor ----
  const page = {
    showRows(image, y) {
      context.putImageData(image, 0, y);
      // Milliseconds from the navigation to the first frame drawn.
      if (state.firstFrame === undefined) state.firstFrame = performance.now();
    },
    fileSaved(path, name) {
      lastFont = name.replace(/\.fnt$/i, '');
      offer(name, editor.FS.readFile(path));
      persist().then(showFolder);
    },
    fileFailed(command, name, text) { say(command + ': ' + name + ': ' + text, 'error'); },
  };
  let complaint = '';
  const options = {
    page,
    arguments: ['--record', RECORDING, 'alphabet.pcx'],
    print: (t) => console.log(t),
    printErr: (t) => { complaint = t; console.warn(t); },
    // The browser's storage is opened while the WebAssembly compiles; the
    // folder is read from it once the program's memory exists.
    preInit: [function () {
      try { indexedDB.open(FOLDER).onsuccess = (e) => e.target.result.close(); } catch (e) { /* no storage */ }
    }],
    preRun: [function () {
      const m = options;
      m.FS.mkdir('/session');
      m.FS.mkdir(FOLDER);
      m.FS.mount(m.FS.filesystems.IDBFS, {}, FOLDER);
      m.addRunDependency('folder');
      m.FS.syncfs(true, (error) => {
        if (error) say('The folder cannot be kept in this browser\'s storage: files last until the page closes.', 'error');
        // The example picture, for a first start; the editor starts on it
        // while it is the example (a file of that name dropped later might
        // not load, and would stop every start).
        const example = m.FS.readFile(EXAMPLE);
        let kept = null;
        try { kept = m.FS.readFile(FOLDER + '/alphabet.pcx'); } catch (e) {
          m.FS.writeFile(FOLDER + '/alphabet.pcx', example);
          kept = example;
        }
        if (kept.length !== example.length || kept.some((b, i) => b !== example[i])) m.arguments.pop();
        m.FS.chdir(FOLDER);
        m.removeRunDependency('folder');
      });
    }],
    // The program cannot go on (memory ran out): said as an end, not thrown.
    onAbort(what) {
      console.error('glyphster: aborted:', what);
      ended = state.ended = true;
      say('session ended (' + (complaint || what) + '), reload to start again', 'ended');
    },
    onExit(status) {
      ended = state.ended = true;
      canvas.blur();
      say(status === 0 ? 'session ended, reload to start again'
        : 'session ended' + (complaint ? ' (' + complaint + ')' : '') + ', reload to start again', 'ended');
      if (editor) persist();
    },
  };
  state.ready = createGlyphster(options).then((m) => {
    editor = m;
    showFolder();
    canvas.focus();
    if (!ended) say('Click the screen and use the keys: F1 shows them.');
    return m;
  });
  state.ready.catch((e) => say(String(e), 'error'));
})();
