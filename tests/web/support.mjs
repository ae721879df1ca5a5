// What the browser tests share: the page served from the web build, Debian's
// Chromium driven headless by puppeteer-core, sessions given to the page
// and to the native headless program alike, and the looks at canvas,
// downloads and shots.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const SKIP = 77;

// The command line: the page's folder (build-web), the native build (build)
// and a scratch folder of this test's own.
export function settings() {
  const [, , , page, build, scratch] = process.argv;
  const modules = path.join(page, 'node', 'node_modules', 'puppeteer-core');
  if (!fs.existsSync(path.join(page, 'index.html')) || !fs.existsSync(modules)) {
    console.log(`skipped: no browser build in ${page} (make web-test-deps builds it)`);
    process.exit(SKIP);
  }
  if (!fs.existsSync('/usr/bin/chromium')) {
    console.log('skipped: no /usr/bin/chromium');
    process.exit(SKIP);
  }
  fs.rmSync(scratch, { recursive: true, force: true });
  fs.mkdirSync(scratch, { recursive: true });
  return { page, build, scratch, modules };
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// The page's folder over HTTP on the loopback, as `python3 -m http.server`
// serves it.
export async function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export async function launch(modules) {
  const { default: puppeteer } = await import(path.join(modules, 'lib', 'esm', 'puppeteer', 'puppeteer-core.js'));
  // Chromium's sandbox refuses to run as root.
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
}

// A new tab on `url`, its downloads going to `downloads`, every uncaught
// exception kept in page.errors.
export async function open(browser, url, downloads) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e && e.message || e)));
  await page.setViewport({ width: 1280, height: 900 });
  const cdp = await browser.target().createCDPSession();
  // Where the page's downloads go from now on.
  page.downloadTo = async (dir) => {
    fs.mkdirSync(dir, { recursive: true });
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  };
  await page.downloadTo(downloads);
  await page.goto(url);
  await page.waitForFunction(() => window.glyphster && window.glyphster.ready);
  await page.evaluate(() => window.glyphster.ready);
  await idle(page);
  return page;
}

// The editor sleeps until input arrives: what it shows is what it will
// show until then.
export async function idle(page) {
  await page.waitForFunction(() => window.glyphster.idle() || window.glyphster.ended, { polling: 20, timeout: 60000 });
}

// ---- sessions: one list of steps, played to the page and written as a
// headless script ----
// Steps: ['key', NAME], ['type', TEXT], ['mouse', X, Y], ['shot', NAME].
export function script(steps) {
  const lines = [];
  for (const s of steps) {
    if (s[0] === 'key') lines.push('key ' + s[1]);
    else if (s[0] === 'type') lines.push('type ' + s[1]);
    else if (s[0] === 'mouse') lines.push(`mouse ${s[1]} ${s[2]}`);
    // The loop takes a movement in its next pass: a retrace lets the shot
    // show the box where the page shows it.
    else if (s[0] === 'shot') lines.push('wait 1', `shot ${s[1]}.png`);
  }
  return lines.join('\n') + '\n';
}

// The page's names of the keys the script names.
const PAGE_KEYS = { Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Esc: 'Escape',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete', Space: ' ' };

// Plays `steps` on the page; at each shot, the canvas's pixels go into
// shots[NAME].
export async function play(page, steps, shots = {}) {
  for (const s of steps) {
    if (s[0] === 'key') await page.keyboard.press(PAGE_KEYS[s[1]] || s[1]);
    else if (s[0] === 'type') await page.keyboard.type(s[1]);
    else if (s[0] === 'mouse') {
      const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
      await page.mouse.move(box[0] + (s[1] + 0.5) * box[2] / 320, box[1] + (s[2] + 0.5) * box[3] / 240);
    } else if (s[0] === 'shot') {
      await idle(page);
      shots[s[1]] = await canvas(page);
    }
    await idle(page);
  }
  return shots;
}

// The canvas's pixels, RGBA.
export async function canvas(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// A PNG's pixels, RGBA, as Pillow reads them.
export function pngPixels(file) {
  const r = spawnSync('/usr/bin/python3', ['-c',
    'import sys; from PIL import Image; sys.stdout.buffer.write(Image.open(sys.argv[1]).convert("RGBA").tobytes())', file],
  { maxBuffer: 1 << 24 });
  if (r.status !== 0) throw new Error('cannot read ' + file + ': ' + r.stderr);
  return r.stdout;
}

// Drops files on the page as a file manager would: name -> bytes.
export async function drop(page, files) {
  const list = Object.entries(files).map(([n, b]) => [n, Buffer.from(b).toString('base64')]);
  await page.evaluate((list) => {
    const data = new DataTransfer();
    for (const [n, b64] of list) {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      data.items.add(new File([bytes], n));
    }
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, list);
  await page.waitForFunction((names) => names.every((n) => document.getElementById('files').textContent.includes(n)),
    {}, Object.keys(files).map((n) => n.slice(0, 6)));
}

// Waits for the download `name` to be whole; its bytes.
export async function downloaded(dir, name, timeout = 60000) {
  const file = path.join(dir, name);
  for (const end = Date.now() + timeout; Date.now() < end;) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload')) return fs.readFileSync(file);
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error('no download ' + name + ' in ' + dir + ': ' + fs.readdirSync(dir).join(', ') + '.');
}

// What the page offered for download since it had offered `since` files:
// [name, bytes] each.
export async function offered(page, since) {
  const list = await page.evaluate((n) => window.glyphster.downloads.slice(n).map((d) => {
    let s = '';
    for (let i = 0; i < d.bytes.length; i += 8192) s += String.fromCharCode.apply(null, d.bytes.subarray(i, i + 8192));
    return [d.name, btoa(s)];
  }), since);
  return list.map(([n, b]) => [n, Buffer.from(b, 'base64')]);
}

// The native program headless with `script` in `dir`; its status and stderr.
export function native(build, dir, scriptText, startFile) {
  fs.writeFileSync(path.join(dir, 'session.script'), scriptText);
  const args = ['--headless', '--script', 'session.script'].concat(startFile ? [startFile] : []);
  const r = spawnSync(path.join(build, 'glyphster'), args, { cwd: dir, encoding: 'utf8' });
  return { status: r.status, stderr: r.stderr };
}

export function fnt(build, args, cwd) {
  const r = spawnSync(path.join(build, 'glyphster-fnt'), args, { cwd, encoding: 'utf8' });
  return { status: r.status, stderr: r.stderr };
}

// ---- checks ----
let failures = 0;
export function check(ok, what) {
  if (!ok) {
    failures++;
    console.log('FAILED: ' + what);
  }
}
export function same(a, b, what) {
  check(Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0, what + ` (${a.length} and ${b.length} bytes)`);
}
export function done() {
  console.log(failures ? `${failures} checks failed` : 'all checks passed');
  process.exit(failures ? 1 : 0);
}
