// The web build's benchmarks, in Debian's headless chromium on a local server:
//   page weight    index.html, .js, .wasm and .data (content and font), gzip -9
//   first frame    navigation start to the first drawn frame, median of 5 fresh loads
//   frame time     the built-in player's level 1 at 390x844, device scale 1: the
//                  game's own time a frame (its steps and drawing calls, ended by glFinish)
//                  and the time between frames, median and 99th percentile per stage
// Prints one line per figure.   node bench.mjs [SITE_FOLDER]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { serveSite } from '../../app/web/serve_site.mjs';

const site = process.argv[2] || fileURLToPath(new URL('../../build/web/site', import.meta.url));

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
  const mid = sorted.length >> 1;
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return { frames: sorted.length, median, p99: at(0.99) };
}

let total = 0, gzipped = 0;
for (const file of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
  const bytes = readFileSync(join(site, file));
  const packed = gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  gzipped += packed;
  console.log(`weight ${file}: ${(bytes.length / 1e6).toFixed(2)} MB raw, ${(packed / 1e6).toFixed(2)} MB gzip`);
}
console.log(`page weight: ${(total / 1e6).toFixed(2)} MB raw, ${(gzipped / 1e6).toFixed(2)} MB gzip (goal 2 MB gzip)`);

const { server, url } = await serveSite(site);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu', '--disable-quic',
    '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
try {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('hexmarch-first-frame').length > 0, null,
      { timeout: 30000 });
    firsts.push(await page.evaluate(() => performance.getEntriesByName('hexmarch-first-frame')[0].startTime));
    await context.close();
  }
  console.log(`first frame: median ${summary(firsts).median.toFixed(0)} ms of ${firsts.map((t) => t.toFixed(0)).join(', ')}` +
    ' (goal 2000 ms; at 390x844, device scale 3)');

  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  let ended = false;
  page.on('console', (m) => { if (m.text().includes('"level-ended"')) ended = true; });
  await page.goto(url + '?autoplay=careful&seed=1&levels=1&timing=1');
  const deadline = Date.now() + 180000;
  while (!ended && Date.now() < deadline) await page.waitForTimeout(250);
  const frames = await page.evaluate(() => window.hexmarch.frames || []);
  for (const [stage, name] of [[0, 'runner'], [1, 'battle']]) {
    const mine = frames.filter((f) => f[0] === stage);
    const work = summary(mine.map((f) => f[1]));
    const gaps = summary(mine.slice(1).map((f, i) => f[2] - mine[i][2]).filter((g) => g < 1000));
    console.log(`frame time ${name}: median ${work.median.toFixed(2)} ms, p99 ${work.p99.toFixed(2)} ms over ` +
      `${work.frames} frames (goal: median 16.7 ms); between frames median ${gaps.median.toFixed(2)} ms, ` +
      `p99 ${gaps.p99.toFixed(2)} ms`);
  }
  await context.close();
} finally {
  await browser.close();
  server.close();
}
