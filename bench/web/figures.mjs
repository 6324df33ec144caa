// The page's figures: its weight gzipped, the search in WebAssembly against
// the native portable search side by side (on one thread at levels 5 and 6,
// and on 1, 2, 4, 8 and every thread at level 7: the threaded engine under
// node and in an isolated page of Debian's chromium), the suite's slowest
// position at level 7 in the page's engine and natively on one thread and on
// all, the time from opening the page to the title, and the tab's processor
// time while the game waits for a click, with threads and without. Run by
// scripts/measure-web, which builds what is measured; `--search` measures the
// one-thread search alone.
//
// Environment: KALONDE_PAGE (the page), KALONDE_WEB_ENGINES (the folder of
// kalonde-engine.js and kalonde-engine-asyncify.js), KALONDE_THREADED_ENGINES
// (the folder of the threaded kalonde-engine.js and kalonde-engine-web.js),
// KALONDE_PORTABLE_ENGINE (a native kalonde-engine without the AVX2 path),
// KALONDE_NATIVE_ENGINE (one with it, as the game is built), KALONDE_RUNS
// (search runs a level, default 5), KALONDE_THREAD_RUNS (runs of each thread
// count at level 7, default 3), KALONDE_FIGURES=page (only the page's start
// and idle time).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {openBrowser} from '../../tests/web/browsers.mjs';
import {PAGE_DIR, ROOT, parseState, startServer, until} from '../../tests/web/support.mjs';

const WEB_ENGINES = path.resolve(process.env.KALONDE_WEB_ENGINES || path.join(ROOT, 'build-web/wasm/tools/engine'));
const PORTABLE_ENGINE = path.resolve(process.env.KALONDE_PORTABLE_ENGINE ||
                                     path.join(ROOT, 'build-web/portable/tools/engine/kalonde-engine'));
const THREADED_ENGINES = path.resolve(process.env.KALONDE_THREADED_ENGINES ||
                                      path.join(ROOT, 'build-web/wasm-threads/tools/engine'));
const NATIVE_ENGINE = path.resolve(process.env.KALONDE_NATIVE_ENGINE ||
                                   path.join(ROOT, 'build-web/native/tools/engine/kalonde-engine'));
const RUNS = Number(process.env.KALONDE_RUNS || 5);
const THREAD_RUNS = Number(process.env.KALONDE_THREAD_RUNS || 3);
const ALL_THREADS = os.availableParallelism();
const THREAD_COUNTS = [...new Set([1, 2, 4, 8, ALL_THREADS])].filter((n) => n <= ALL_THREADS);
// The computer's minimum turn: 12 ticks of 65536 / 1193182 s.
const MINIMUM_TURN_MS = 12 * 65536 / 1193182 * 1000;
const SUITE = fs.readFileSync(path.join(ROOT, 'bench/data/search_positions.txt'), 'utf8').trim().split('\n');
const SLOWEST_LINE = 38; // the suite's slowest position at level 7
const IDLE_SECONDS = 10;
const TITLE_LOADS = 5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)}`;

// ---- Weight ------------------------------------------------------------------------

function pageWeight() {
  const files = fs.readdirSync(PAGE_DIR).sort();
  let raw = 0;
  let gzipped = 0;
  const parts = files.map((name) => {
    const bytes = fs.readFileSync(path.join(PAGE_DIR, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gzipped += packed;
    return `${name} ${(packed / 1024).toFixed(1)} KB`;
  });
  console.log(`page weight, both builds: ${(gzipped / 1024).toFixed(1)} KB gzipped (${(raw / 1024).toFixed(1)} KB ` +
              `as served): ${parts.join(', ')}`);
}

// ---- Search ------------------------------------------------------------------------

// Seconds of one run over the suite at a level, less the tool's own start.
function timeEngine(command, args, input) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, {input, encoding: 'utf8', maxBuffer: 1 << 24});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${result.stderr}`);
  return {seconds, output: result.stdout};
}

function searchSideBySide() {
  const node = [process.execPath, '--no-experimental-fetch'];
  const engines = {
    native: [PORTABLE_ENGINE, []],
    wasm: [node[0], [node[1], path.join(WEB_ENGINES, 'kalonde-engine.js')]],
    asyncify: [node[0], [node[1], path.join(WEB_ENGINES, 'kalonde-engine-asyncify.js')]],
  };
  const startup = {};
  for (const [name, [command, args]] of Object.entries(engines)) {
    startup[name] = median(Array.from({length: 3}, () => timeEngine(command, args, '').seconds));
  }
  for (const level of [5, 6]) {
    const input = SUITE.map((line) => `${line.split(/\s+/)[0]} ${level} 0\n`).join('');
    const times = {native: [], wasm: [], asyncify: []};
    let nodes = 0;
    let reference = null;
    for (let run = 0; run < RUNS; ++run) {
      for (const [name, [command, args]] of Object.entries(engines)) {
        const {seconds, output} = timeEngine(command, args, input);
        if (reference === null) {
          reference = output;
          nodes = output.trim().split('\n').reduce((sum, line) => sum + Number(line.split(' ')[3]), 0);
        } else if (output !== reference) {
          throw new Error(`${name} answers differently at level ${level}`);
        }
        times[name].push(Math.max(seconds - startup[name], 1e-6));
      }
    }
    const ratios = (name) => times[name].map((t, i) => t / times.native[i]);
    const rate = (name) => `${(nodes / median(times[name]) / 1e6).toFixed(1)} M nodes/s`;
    console.log(`search at level ${level} (${SUITE.length} positions, ${(nodes / 1e6).toFixed(1)} M nodes, ` +
                `${RUNS} runs side by side): native portable ${median(times.native).toFixed(3)} s (${rate('native')}), ` +
                `wasm ${median(times.wasm).toFixed(3)} s (${rate('wasm')}), ratio ${median(ratios('wasm')).toFixed(2)} × ` +
                `(${range(ratios('wasm'))}); as in the page (Asyncify) ${median(times.asyncify).toFixed(3)} s, ` +
                `ratio ${median(ratios('asyncify')).toFixed(2)} × (${range(ratios('asyncify'))})`);
  }
}

// ---- Threads ------------------------------------------------------------------------

// The suite at level 7 and its slowest position, on each thread count: the
// native portable engine, the threaded engine under node and in the page,
// run side by side, each run checked against the native answers.
async function threadsSideBySide(browser, url) {
  const suite = SUITE.map((line) => `${line.split(/\s+/)[0]} 7 0\n`).join('');
  const slowest = `${SUITE[SLOWEST_LINE - 1].split(/\s+/)[0]} 7 0\n`;
  const node = [process.execPath, ['--no-experimental-fetch', path.join(THREADED_ENGINES, 'kalonde-engine.js')]];
  const nodeStart = median(Array.from({length: 3}, () => timeEngine(node[0], [...node[1], '--threads',
                                                                               String(ALL_THREADS)], '').seconds));
  // A fresh page for each run: the tool reads its input to the end once.
  const inPage = async (input, threads) => {
    await browser.goto(`${url}engine.html`);
    await until(() => browser.evaluate(() => window.engineReady === true), 'the engine page', 20000);
    return browser.evaluate((i, t) => window.runEngine(i, ['--threads', t]), input, String(threads));
  };
  console.log(`level 7 on threads (${SUITE.length} positions, ${THREAD_RUNS} runs side by side; the slowest is ` +
              `line ${SLOWEST_LINE}; seconds, medians; node's start of ${nodeStart.toFixed(2)} s taken off):`);
  console.log('| threads | native suite | node suite | page suite | node / native | page / native | native slowest | ' +
              'node slowest | page slowest | page: slowest search of the suite |');
  console.log('|---|---|---|---|---|---|---|---|---|---|');
  let reference = null;
  for (const threads of THREAD_COUNTS) {
    const times = {native: [], node: [], page: [], nativeSlow: [], nodeSlow: [], pageSlow: [], pageWorst: []};
    for (let run = 0; run < THREAD_RUNS; ++run) {
      const native = timeEngine(PORTABLE_ENGINE, ['--threads', String(threads)], suite);
      reference = reference || native.output;
      const viaNode = timeEngine(node[0], [...node[1], '--threads', String(threads)], suite);
      const page = await inPage(suite, threads);
      for (const [name, output] of [['native', native.output], ['node', viaNode.output],
                                    ['page', page.lines.join('\n') + '\n']]) {
        if (output !== reference) throw new Error(`${name} on ${threads} threads answers differently at level 7`);
      }
      times.native.push(native.seconds);
      times.node.push(Math.max(viaNode.seconds - nodeStart, 1e-6));
      times.page.push(page.times.reduce((a, b) => a + b, 0) / 1000);
      times.pageWorst.push(Math.max(...page.times) / 1000);
      times.nativeSlow.push(timeEngine(PORTABLE_ENGINE, ['--threads', String(threads)], slowest).seconds);
      times.nodeSlow.push(Math.max(timeEngine(node[0], [...node[1], '--threads', String(threads)], slowest).seconds -
                                   nodeStart, 1e-6));
      times.pageSlow.push((await inPage(slowest, threads)).times[0] / 1000);
    }
    const m = Object.fromEntries(Object.entries(times).map(([k, v]) => [k, median(v)]));
    console.log(`| ${threads} | ${m.native.toFixed(2)} | ${m.node.toFixed(2)} | ${m.page.toFixed(2)} | ` +
                `${(m.node / m.native).toFixed(2)} × | ${(m.page / m.native).toFixed(2)} × | ${m.nativeSlow.toFixed(2)} | ` +
                `${m.nodeSlow.toFixed(2)} | ${m.pageSlow.toFixed(2)} | ${(m.pageWorst * 1000).toFixed(0)} ms ` +
                `(goal 659 ms; minimum turn ${MINIMUM_TURN_MS.toFixed(0)} ms) |`);
  }
}

// The suite's slowest position at level 7, whole runs of each engine (its
// start included, as a player waits for it), side by side.
function slowestPosition() {
  const node = [process.execPath, '--no-experimental-fetch'];
  const threads = String(os.cpus().length);
  const engines = {
    'native, 1 thread': [NATIVE_ENGINE, ['--threads', '1']],
    [`native, ${threads} threads`]: [NATIVE_ENGINE, ['--threads', threads]],
    'native portable, 1 thread': [PORTABLE_ENGINE, []],
    'WebAssembly': [node[0], [node[1], path.join(WEB_ENGINES, 'kalonde-engine.js')]],
    'as in the page (Asyncify)': [node[0], [node[1], path.join(WEB_ENGINES, 'kalonde-engine-asyncify.js')]],
  };
  const input = `${SUITE[SLOWEST_LINE - 1].split(/\s+/)[0]} 7 0\n`;
  const times = Object.fromEntries(Object.keys(engines).map((name) => [name, []]));
  let reference = null;
  for (let run = 0; run < RUNS; ++run) {
    for (const [name, [command, args]] of Object.entries(engines)) {
      const {seconds, output} = timeEngine(command, args, input);
      reference ??= output;
      if (output !== reference) throw new Error(`${name} answers differently on line ${SLOWEST_LINE}`);
      times[name].push(seconds);
    }
  }
  console.log(`line ${SLOWEST_LINE} at level 7 (${(Number(reference.split(' ')[3]) / 1e6).toFixed(1)} M nodes, ${RUNS} runs side ` +
              `by side): ` + Object.entries(times).map(([name, t]) => `${name} ${median(t).toFixed(2)} s ` +
                                                                       `(${range(t)})`).join(', '));
}

// ---- The page in the browser ---------------------------------------------------------

// Milliseconds from the start of navigation to the game running and to the
// first picture of the title (its fade-in begins at black).
async function timeToTitle(browser, url) {
  const ready = [];
  const title = [];
  for (let load = 0; load < TITLE_LOADS; ++load) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.kalonde && window.kalonde.ready, {polling: 'raf', timeout: 20000});
    ready.push(await page.evaluate(() => performance.now()));
    await page.waitForFunction(() => window.kalonde.screen().palette.some((v) => v > 0),
                               {polling: 'raf', timeout: 20000});
    title.push(await page.evaluate(() => performance.now()));
    await page.close();
  }
  console.log(`time to title (${TITLE_LOADS} loads from 127.0.0.1, cache off): game running after ` +
              `${median(ready).toFixed(0)} ms (${range(ready.map((v) => v / 1000))} s), first title picture after ` +
              `${median(title).toFixed(0)} ms (${range(title.map((v) => v / 1000))} s)`);
}

// The renderer's processor time and the main thread's task time over
// IDLE_SECONDS while the game waits for the human's click.
async function idleCpu(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await until(async () => {
    const ready = await page.evaluate(() => window.kalonde && window.kalonde.ready);
    return ready && parseState(await page.evaluate(() => window.kalonde.state())).phase === 'human';
  }, "the human's turn", 30000, 50);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const tab = await page.createCDPSession();
  await tab.send('Performance.enable');
  const system = await browser.target().createCDPSession();
  // The renderer processes' times by process, so that only those alive at
  // both looks count (an earlier tab's renderer may end in between).
  const rendererTimes = async () => {
    const {processInfo} = await system.send('SystemInfo.getProcessInfo');
    return new Map(processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime]));
  };
  const taskTime = async () => (await tab.send('Performance.getMetrics')).metrics
                                 .find((m) => m.name === 'TaskDuration').value;
  const cpu0 = await rendererTimes();
  const task0 = await taskTime();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000));
  const seconds = (Date.now() - start) / 1000;
  const cpu1 = await rendererTimes();
  const cpu = [...cpu1].filter(([id]) => cpu0.has(id)).reduce((sum, [id, time]) => sum + time - cpu0.get(id), 0);
  const task = (await taskTime()) - task0;
  console.log(`waiting for a click, over ${seconds.toFixed(1)} s: the tab's renderer used ` +
              `${(cpu / seconds * 100).toFixed(2)} % of one core, its main thread's tasks ` +
              `${(task / seconds * 100).toFixed(2)} %`);
  await page.close();
}

if (process.argv.includes('--search')) {
  searchSideBySide();
  slowestPosition();
  process.exit(0);
}
const ONLY_PAGE = process.env.KALONDE_FIGURES === 'page';
pageWeight();
if (!ONLY_PAGE) {
  searchSideBySide();
  slowestPosition();
}
const benchDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-bench-page-'));
for (const name of ['kalonde-engine-web.js', 'kalonde-engine-web.wasm', 'kalonde-engine-web.worker.js']) {
  fs.copyFileSync(path.join(THREADED_ENGINES, name), path.join(benchDir, name));
}
fs.copyFileSync(path.join(ROOT, 'bench/web/engine.html'), path.join(benchDir, 'engine.html'));
const benchServer = await startServer(benchDir);
const server = await startServer(PAGE_DIR);
const plainServer = await startServer(PAGE_DIR, {plain: true});
const chromium = await openBrowser('chromium');
try {
  try {
    if (!ONLY_PAGE) await threadsSideBySide(chromium, benchServer.url);
  } finally {
    await chromium.close();
  }
  // A browser of its own for each, so that no other tab's process counts.
  for (const [what, s] of [['isolated (threads)', server], ['plain (one thread)', plainServer]]) {
    console.log(`the page ${what}:`);
    const own = await openBrowser('chromium');
    try {
      await timeToTitle(own.page.browser(), s.url);
      await own.close();
    } catch (e) {
      await own.close();
      throw e;
    }
    const idle = await openBrowser('chromium');
    try {
      await idleCpu(idle.page.browser(), s.url);
    } finally {
      await idle.close();
    }
  }
} finally {
  for (const s of [server, plainServer, benchServer]) await s.stop();
  fs.rmSync(benchDir, {recursive: true, force: true});
}
