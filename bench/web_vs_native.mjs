// The browser build's figures for bench/whole_process.sh, in headless
// Chromium: the first frame drawn after navigation, the CPU of an idle
// editor page against about:blank, and the gzipped size of what the page
// transfers. Appends NAME=VALUE lines to RESULTS.
//
// usage: node web_vs_native.mjs PAGE_DIR RESULTS
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const [, , given, results] = process.argv;
const page = path.resolve(given);
const put = (name, value) => fs.appendFileSync(results, `${name}=${value}\n`);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const { default: puppeteer } = await import(path.resolve(page, 'node/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));
const args = process.getuid() === 0 ? ['--no-sandbox'] : [];

// The page's folder over HTTP, as python3 -m http.server serves it.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(page, path.normalize(new URL(req.url, 'http://x').pathname.slice(1) || 'index.html'));
  if (!file.startsWith(page) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const url = `http://127.0.0.1:${server.address().port}/`;

// CPU seconds of a process and all its descendants.
function cpuSeconds(root) {
  const children = new Map();
  const stats = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const s = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      const ppid = +f[1];
      stats.set(+d, (+f[11] + +f[12]));
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(+d);
    } catch (e) { /* ended meanwhile */ }
  }
  let ticks = 0;
  const walk = (p) => { ticks += stats.get(p) || 0; for (const c of children.get(p) || []) walk(c); };
  walk(root);
  return ticks / +execFileSync('getconf', ['CLK_TCK']).toString();
}

// 1. The first frame: a fresh browser each time, nothing cached.
const first = [];
for (let i = 0; i < 7; ++i) {
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  const tab = await browser.newPage();
  await tab.goto(url);
  await tab.waitForFunction(() => window.glyphster && window.glyphster.firstFrame !== undefined);
  first.push(await tab.evaluate(() => window.glyphster.firstFrame));
  await browser.close();
}
put('web_first_frame_ms', median(first).toFixed(1));

// 2. Idle: the whole browser's CPU over a while, one tab on the editor
// (idle) against one tab on about:blank.
const seconds = +(process.env.BENCH_IDLE_SECONDS || 15);
async function idleCpu(target) {
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
  const tab = await browser.newPage();
  await tab.goto(target);
  if (target !== 'about:blank') {
    await tab.evaluate(() => window.glyphster.ready);
    await tab.waitForFunction(() => window.glyphster.idle());
  }
  await new Promise((done) => setTimeout(done, 2000));
  const pid = browser.process().pid;
  const a = cpuSeconds(pid);
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const b = cpuSeconds(pid);
  await browser.close();
  return 100 * (b - a) / seconds;
}
const blank = [], editor = [];
for (let i = 0; i < 3; ++i) {
  blank.push(await idleCpu('about:blank'));
  editor.push(await idleCpu(url));
}
put('web_idle_cpu', median(editor).toFixed(3));
put('blank_idle_cpu', median(blank).toFixed(3));

// 3. What the page transfers, gzipped: the editor's page, script and
// WebAssembly, and glyphster-fnt's, loaded at the first export.
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(page, f)), { level: 9 }).length / 1024;
const editorKb = gz('index.html') + gz('glyphster.js') + gz('glyphster.wasm');
const exportsKb = gz('glyphster-fnt.js') + gz('glyphster-fnt.wasm');
put('web_editor_gzip_kb', editorKb.toFixed(1));
put('web_exports_gzip_kb', exportsKb.toFixed(1));
server.close();
