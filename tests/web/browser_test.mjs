// The browser build's page in Debian's headless Chromium, against the native
// programs of the same tree: node browser_test.mjs CASE PAGE BUILD SCRATCH.
// Status 0 passed, 1 failed, 77 skipped (no browser build).
import fs from 'node:fs';
import path from 'node:path';
import * as t from './support.mjs';

const CASES = { session, badPng, exports: exportsMatch, imports, reload, singleFile };
const name = process.argv[2];
const s = t.settings();
const example = (f) => fs.readFileSync(path.join(s.build, 'examples', f));

// Differing pixels of two RGBA frames, for the message.
function pixelsDiffer(a, b) {
  let n = 0;
  for (let i = 0; i < Math.min(a.length, b.length); i += 4) if (a.readUInt32LE(i) !== b.readUInt32LE(i)) ++n;
  return n + Math.abs(a.length - b.length) / 4;
}
function sameScreens(canvasShots, dir, what) {
  for (const [shot, pixels] of Object.entries(canvasShots)) {
    const want = t.pngPixels(path.join(dir, shot + '.png'));
    const n = pixelsDiffer(pixels, want);
    t.check(n === 0, `${what}: the canvas at "${shot}" differs from the headless shot in ${n} pixels`);
  }
}

// Arrows, F2 of a dropped PNG (its long name shortened), the box moved by
// the mouse, F8 cuts, F4 saves (a download), F5 browses, F1 helps, Esc
// ends: the same font file and the same screens as the native headless run
// of the same steps, and the session's recording replays natively to that
// font file again.
async function session(browser, url) {
  const steps = [
    ['key', 'F2'], ['type', 'alphab~1'], ['key', 'Enter'], ['shot', 'loaded'],
    ['key', 'Up'], ['key', 'Left'], ['key', 'Right'], ['key', 'Down'], ['key', 'Up'],
    ['mouse', 114, 23], ['shot', 'box'],
    // The browser's own F6 and Tab (the address bar, the next control) stay
    // the editor's: the box solid, Tab no command.
    ['key', 'F6'], ['key', 'Tab'], ['shot', 'solid'], ['key', 'F6'],
    ['key', 'F8'], ['type', 'A'], ['shot', 'result'], ['key', 'Enter'],
    ['mouse', 127, 23], ['key', 'F8'], ['type', 'B'], ['key', 'Enter'],
    ['mouse', 60, 120], ['key', 'Left'], ['key', 'F7'], ['type', 'x'], ['key', 'Enter'],
    ['key', 'F4'], ['type', 'y'], ['type', 'webfont'], ['key', 'Enter'], ['shot', 'saved'],
    ['key', 'F3'], ['type', 'webfont'], ['key', 'Enter'], ['shot', 'font-loaded'],
    ['key', 'F5'], ['shot', 'viewer'], ['key', 'Esc'],
    ['key', 'F1'], ['shot', 'help'], ['key', 'Esc'],
    ['key', 'Esc'],
  ];
  const downloads = path.join(s.scratch, 'downloads');
  const page = await t.open(browser, url, downloads);
  await t.drop(page, { 'alphabet-sheet.png': example('alphabet.png') });
  t.check((await page.$eval('#files', (e) => e.textContent)).includes('alphab~1.png'),
    'the dropped file is listed under its short name alphab~1.png');
  await page.focus('#canvas');
  const shots = await t.play(page, steps.slice(0, -1));
  t.check(await page.evaluate(() => document.activeElement.id) === 'canvas', 'the screen keeps the focus through Tab');
  await t.play(page, steps.slice(-1));
  const ended = await page.$eval('#message', (e) => e.textContent);
  t.check(ended === 'session ended, reload to start again', 'Esc ends the session: ' + ended);
  t.check(page.errors.length === 0, 'no uncaught exception: ' + page.errors.join('; '));
  const font = await t.downloaded(downloads, 'webfont.fnt');
  await page.click('#recording');
  const recording = await t.downloaded(downloads, 'glyphster-session.script');

  const dir = path.join(s.scratch, 'native');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'alphabet.pcx'), example('alphabet.pcx'));
  fs.writeFileSync(path.join(dir, 'alphab~1.png'), example('alphabet.png'));
  const run = t.native(s.build, dir, t.script(steps), 'alphabet.pcx');
  t.check(run.status === 0, 'the native run ends with status 0: ' + run.status + ' ' + run.stderr);
  t.same(font, fs.readFileSync(path.join(dir, 'webfont.fnt')), 'the downloaded webfont.fnt is the native run\'s');
  sameScreens(shots, dir, 'session');

  const replay = path.join(s.scratch, 'replay');
  fs.mkdirSync(replay);
  fs.writeFileSync(path.join(replay, 'alphabet.pcx'), example('alphabet.pcx'));
  fs.writeFileSync(path.join(replay, 'alphab~1.png'), example('alphabet.png'));
  const again = t.native(s.build, replay, recording.toString(), 'alphabet.pcx');
  t.check(again.status === 0, 'the recording replays natively with status 0: ' + again.status + ' ' + again.stderr);
  t.same(fs.readFileSync(path.join(replay, 'webfont.fnt')), font, 'the replayed recording saves the same webfont.fnt');
}

// A native folder holding `files` (name -> bytes).
function folder(name, files) {
  const dir = path.join(s.scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const [n, b] of Object.entries(files)) fs.writeFileSync(path.join(dir, n), b);
  return dir;
}

// A PNG whose header's checksum is wrong: F2 refuses it with the native
// program's words, on the screen and beside it, and the picture before it
// comes back.
async function badPng(browser, url) {
  const png = Buffer.from(example('alphabet.png'));
  png[29] ^= 0xff;  // inside the IHDR chunk, after its length and type
  const steps = [['key', 'F2'], ['type', 'broken'], ['key', 'Enter'], ['shot', 'refused'], ['key', 'Enter'],
    ['shot', 'after'], ['key', 'Esc']];
  const page = await t.open(browser, url, path.join(s.scratch, 'downloads'));
  await t.drop(page, { 'broken.png': png });
  await page.focus('#canvas');
  const shots = await t.play(page, steps.slice(0, -1));
  const said = await page.$eval('#message', (e) => e.textContent);
  const dir = folder('native', { 'alphabet.pcx': example('alphabet.pcx'), 'broken.png': png });
  const run = t.native(s.build, dir, t.script(steps), 'alphabet.pcx');
  t.check(run.status === 4, 'the native run tells of the failed F2 with status 4: ' + run.status);
  t.check(run.stderr.trim() === 'glyphster: ' + said, `the page says "${said}", the native run "${run.stderr.trim()}"`);
  sameScreens(shots, dir, 'bad PNG');
}

// Every export button, on a set loaded with F3, downloads what
// glyphster-fnt export writes for the same set, byte for byte.
async function exportsMatch(browser, url) {
  const cut = folder('cut', { 'alphabet.pcx': example('alphabet.pcx') });
  const made = t.native(s.build, cut, fs.readFileSync(path.join(s.build, 'examples', 'cut-alphabet.script'), 'utf8'));
  t.check(made.status === 0, 'the example alphabet is cut natively: ' + made.stderr);
  const font = fs.readFileSync(path.join(cut, 'alphabet.fnt'));
  const page = await t.open(browser, url, path.join(s.scratch, 'downloads'));
  await t.drop(page, { 'alphabet.fnt': font });
  await page.focus('#canvas');
  await t.play(page, [['key', 'F3'], ['type', 'alphabet'], ['key', 'Enter']]);
  await page.waitForSelector('#exports button');
  const buttons = await page.$$eval('#exports button', (bs) => bs.map((b) => [b.dataset.format, b.dataset.switches]));
  t.check(buttons.length >= 10, 'a button for every format and for ttf and woff2 with --colour: ' + buttons.length);
  const native = folder('native', { 'set.fnt': font });
  for (const [i, [format, switches]] of buttons.entries()) {
    const what = format + (switches ? ' ' + switches : '');
    const extension = await page.evaluate((f) => window.glyphster.formats.find((x) => x.name === f).extension, format);
    const before = await page.evaluate(() => window.glyphster.downloads.length);
    await page.click(`#exports button:nth-of-type(${i + 1})`);
    await page.waitForFunction((n) => window.glyphster.downloads.length > n, { timeout: 15000 }, before)
      .catch(async () => { throw new Error(what + ': nothing offered; the page says ' + await page.$eval('#message', (e) => e.textContent)); });
    const got = new Map(await t.offered(page, before));
    // The fonts' date is their font file's: the page's set has the time of
    // the click.
    const modified = await page.evaluate(() => window.glyphster.modified);
    fs.utimesSync(path.join(native, 'set.fnt'), modified, modified);
    const out = path.join(native, 'out' + i);
    fs.mkdirSync(out);
    const args = ['export', 'set.fnt', '--format', format, '-o', path.join('out' + i, 'glyphs' + (extension ? '.' + extension : ''))];
    const r = t.fnt(s.build, args.concat(switches ? switches.split(' ') : []), native);
    t.check(r.status === 0, what + ': glyphster-fnt export: ' + r.stderr);
    const want = [];
    (function walk(d) {
      for (const n of fs.readdirSync(d)) {
        const p = path.join(d, n);
        if (fs.statSync(p).isDirectory()) walk(p); else want.push(p);
      }
    })(out);
    t.check(got.size === want.length, `${what}: the page offers ${[...got.keys()]}, glyphster-fnt writes ${want.map((f) => path.basename(f))}`);
    for (const file of want) {
      const name = path.basename(file);
      if (!got.has(name)) t.check(false, what + ': no ' + name + ' offered');
      else t.same(got.get(name), fs.readFileSync(file), what + ': ' + name);
    }
  }
  // And render of a typed sample, its picture downloaded with a click.
  const into = path.join(s.scratch, 'render');
  await page.downloadTo(into);
  await page.$eval('#sample', (e) => { e.value = 'Hello, Wörld!'; });
  await page.click('#render button');
  await page.waitForSelector('#rendered img');
  await page.click('#rendered img');
  const png = await t.downloaded(into, 'glyphs-sample.png');
  const modified = await page.evaluate(() => window.glyphster.modified);
  fs.utimesSync(path.join(native, 'set.fnt'), modified, modified);
  const r = t.fnt(s.build, ['render', 'set.fnt', 'Hello, Wörld!', '-o', 'sample.png'], native);
  t.check(r.status === 0, 'glyphster-fnt render: ' + r.stderr);
  t.same(png, fs.readFileSync(path.join(native, 'sample.png')), 'render: the sample\'s PNG');
  t.check(page.errors.length === 0, 'no uncaught exception: ' + page.errors.join('; '));
}

// import in the page's glyphster-fnt reads outline fonts as the native
// one does: hinted TrueType, CFF, and an unhinted TrueType (FreeType's
// autohinter), each drawn at a size to the same .fnt bytes.
async function imports(browser, url) {
  const dir = folder('imports', { 'alphabet.pcx': example('alphabet.pcx') });
  const cut = t.native(s.build, dir, fs.readFileSync(path.join(s.build, 'examples', 'cut-alphabet.script'), 'utf8'));
  t.check(cut.status === 0, 'the example alphabet is cut natively: ' + cut.stderr);
  const own = t.fnt(s.build, ['export', 'alphabet.fnt', '--format', 'ttf', '-o', 'own.ttf'], dir);
  t.check(own.status === 0, 'glyphster-fnt export ttf: ' + own.stderr);
  const fonts = [
    ['/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf', 'mono.ttf', 12],
    ['/usr/share/fonts/opentype/urw-base35/C059-Bold.otf', 'cff.otf', 16],
    [path.join(dir, 'own.ttf'), 'own.ttf', 16],
  ];
  const page = await t.open(browser, url, path.join(s.scratch, 'downloads'));
  for (const [file, name, size] of fonts) {
    const args = ['import', name, '--size', String(size), '-o', 'out/' + name + '.fnt'];
    fs.copyFileSync(file, path.join(dir, name));
    fs.mkdirSync(path.join(dir, 'out'), { recursive: true });
    const r = t.fnt(s.build, args, dir);
    t.check(r.status === 0, name + ': glyphster-fnt import: ' + r.stderr);
    const got = await page.evaluate(async (a, n, bytes) => {
      const r = await window.glyphster.runFnt(a, { [n]: new Uint8Array(bytes) });
      return { status: r.status, said: r.said, bytes: r.outputs.length ? Array.from(r.outputs[0].bytes) : [] };
    }, args, name, Array.from(fs.readFileSync(file)));
    t.check(got.status === 0, name + ': the page\'s import: ' + got.said);
    t.same(Buffer.from(got.bytes), fs.readFileSync(path.join(dir, 'out', name + '.fnt')), name + ': the imported .fnt');
  }
  t.check(page.errors.length === 0, 'no uncaught exception: ' + page.errors.join('; '));
}

// The folder outlives a reload: a dropped picture under its short name
// with the name it was dropped as, and a font F4 saved, which F3 loads
// again to the same bytes.
async function reload(browser, url) {
  const downloads = path.join(s.scratch, 'downloads');
  let page = await t.open(browser, url, downloads);
  await t.drop(page, { 'a picture of letters.png': example('alphabet.png') });
  await page.focus('#canvas');
  await t.play(page, [['key', 'F2'], ['type', 'apictu~1'], ['key', 'Enter'], ['key', 'Up'], ['mouse', 114, 23],
    ['key', 'F8'], ['type', 'A'], ['key', 'Enter'],
    ['key', 'F4'], ['type', 'y'], ['type', 'kept'], ['key', 'Enter']]);
  const first = await t.downloaded(downloads, 'kept.fnt');
  await page.evaluate(() => window.glyphster.stored);
  // The WebAssembly comes late, after the browser's storage has answered,
  // as on a busy machine: the folder must be read into the program's files
  // whole all the same.
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith('.wasm') ? setTimeout(() => r.continue(), 500) : r.continue()));
  await page.reload();
  await page.evaluate(() => window.glyphster.ready);
  await t.idle(page);
  const listed = await page.$eval('#files', (e) => e.textContent);
  t.check(listed.includes('apictu~1.png') && listed.includes('a picture of letters.png') && listed.includes('kept.fnt'),
    'after the reload the folder lists the picture, the name it was dropped as and the font: ' + listed);
  await page.focus('#canvas');
  await t.play(page, [['key', 'F3'], ['type', 'kept'], ['key', 'Enter'],
    ['key', 'F4'], ['type', 'y'], ['type', 'again'], ['key', 'Enter']]);
  const again = new Map(await t.offered(page, 0));
  t.check(again.has('again.fnt'), 'F4 after the reload offers again.fnt: ' + [...again.keys()] + '; the page says: ' +
    await page.$eval('#message', (e) => e.textContent));
  if (again.has('again.fnt')) t.same(again.get('again.fnt'), first, 'F3 of the kept font and F4 give its bytes');
  t.check(page.errors.length === 0, 'no uncaught exception: ' + page.errors.join('; '));
}

// glyphster.html opened from file:// (no server): the editor starts on the
// example picture as the native program does, and the glyphster-fnt inside
// the page exports what the native one does.
async function singleFile(browser) {
  const downloads = path.join(s.scratch, 'downloads');
  const page = await t.open(browser, 'file://' + path.resolve(s.page, 'glyphster.html'), downloads);
  const cutA = [['key', 'Up'], ['mouse', 114, 23], ['key', 'F8'], ['type', 'A'], ['key', 'Enter']];
  await page.focus('#canvas');
  const shots = await t.play(page, [['shot', 'start'], ...cutA]);
  await page.waitForSelector('#exports button[data-format="bdf"]');
  await page.click('#exports button[data-format="bdf"]');
  const bdf = await t.downloaded(downloads, 'glyphs.bdf');
  const dir = folder('native', { 'alphabet.pcx': example('alphabet.pcx') });
  const save = [['key', 'F4'], ['type', 'y'], ['type', 'a'], ['key', 'Enter'], ['key', 'Esc']];
  t.native(s.build, dir, t.script([['shot', 'start'], ...cutA, ...save]), 'alphabet.pcx');
  sameScreens(shots, dir, 'one-file page');
  const r = t.fnt(s.build, ['export', 'a.fnt', '--format', 'bdf', '-o', 'glyphs.bdf'], dir);
  t.check(r.status === 0, 'glyphster-fnt export: ' + r.stderr);
  t.same(bdf, fs.readFileSync(path.join(dir, 'glyphs.bdf')), 'the one-file page\'s BDF is glyphster-fnt\'s');
  t.check(page.errors.length === 0, 'no uncaught exception: ' + page.errors.join('; '));
}

const server = await t.serve(s.page);
const browser = await t.launch(s.modules);
try {
  await CASES[name](browser, server.url);
} catch (e) {
  t.check(false, String(e && e.stack || e));
} finally {
  await browser.close();
  server.close();
}
t.done();
