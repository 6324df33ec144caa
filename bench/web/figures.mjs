// The page's figures: its weight gzipped; the search in WebAssembly under
// node against the native search side by side (the suite at levels 6 and 7,
// and whole runs of the engine with empty input and with the suite's slowest
// position at level 7); the computer's level-7 searches in games played in
// the page in Debian's chromium and firefox-esr and in WebKitGTK
// (search_times.js); the time from opening the page to the title, and the
// tab's processor time while the game waits for a click. Run by
// scripts/measure-web, which builds what is measured; `--search` measures the
// engines alone, `--games` the games in the page alone.
//
// Environment: KALONDE_PAGE (the page), KALONDE_WEB_ENGINES (the folder of
// kalonde-engine.js and kalonde-engine-asyncify.js), KALONDE_CLANG_ENGINE (a
// native kalonde-engine built by clang, the compiler Emscripten uses),
// KALONDE_NATIVE_ENGINE (one built as the game is), KALONDE_NATIVE (the
// native build whose kalonde-engine chooses the human's moves in the games),
// KALONDE_RUNS (runs of each search figure, default 5), KALONDE_ENGINE_RUNS
// (whole engine runs, default 11), KALONDE_GAMES (games in each browser,
// default 2), KALONDE_FIGURES=page (only the page's start and idle time).
// WebKitGTK needs an X display (scripts/measure-web starts one).
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {openBrowser} from '../../tests/web/browsers.mjs';
import {HUMAN, PAGE_DIR, ROOT, engine, legalMoves, parseState, play, startServer, until} from '../../tests/web/support.mjs';

const WEB_ENGINES = path.resolve(process.env.KALONDE_WEB_ENGINES || path.join(ROOT, 'build-web/wasm/tools/engine'));
const CLANG_ENGINE = path.resolve(process.env.KALONDE_CLANG_ENGINE ||
                                  path.join(ROOT, 'build-web/clang/tools/engine/kalonde-engine'));
const NATIVE_ENGINE = path.resolve(process.env.KALONDE_NATIVE_ENGINE ||
                                   path.join(ROOT, 'build-web/native/tools/engine/kalonde-engine'));
const RUNS = Number(process.env.KALONDE_RUNS || 5);
const ENGINE_RUNS = Number(process.env.KALONDE_ENGINE_RUNS || 11);
const GAMES = Number(process.env.KALONDE_GAMES || 2);
// The computer's minimum turn: 12 ticks of 65536 / 1193182 s.
const MINIMUM_TURN_MS = 12 * 65536 / 1193182 * 1000;
const SUITE = fs.readFileSync(path.join(ROOT, 'bench/data/search_positions.txt'), 'utf8').trim().split('\n');
const SLOWEST_LINE = 38; // the suite's slowest position at level 7
const IDLE_SECONDS = 10;
const TITLE_LOADS = 5;
// The panel's level arrow in screen pixels, and the level the games are played at.
const LEVEL_UP = {x: 281, y: 23};
const GAME_LEVEL = 7;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values, digits = 2) => `${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}`;
const node = (tool) => [process.execPath, ['--no-experimental-fetch', path.join(WEB_ENGINES, tool)]];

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
  console.log(`page weight: ${(gzipped / 1024).toFixed(1)} KB gzipped (${(raw / 1024).toFixed(1)} KB as served): ` +
              parts.join(', '));
}

// ---- Search ------------------------------------------------------------------------

// Seconds of one whole run of an engine on the input.
function timeEngine(command, args, input) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, {input, encoding: 'utf8', maxBuffer: 1 << 24});
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${result.stderr}`);
  return {seconds, output: result.stdout};
}

const ENGINES = {
  'native (g++, as the game is built)': [NATIVE_ENGINE, []],
  'native (clang)': [CLANG_ENGINE, []],
  'WebAssembly': node('kalonde-engine.js'),
  'as in the page (Asyncify)': node('kalonde-engine-asyncify.js'),
};

// The suite at levels 6 and 7, side by side, each engine's start taken off.
function searchSideBySide() {
  const startup = {};
  for (const [name, [command, args]] of Object.entries(ENGINES)) {
    startup[name] = median(Array.from({length: 5}, () => timeEngine(command, args, '').seconds));
  }
  const base = 'native (clang)';
  for (const level of [6, 7]) {
    const input = SUITE.map((line) => `${line.split(/\s+/)[0]} ${level} 0\n`).join('');
    const times = Object.fromEntries(Object.keys(ENGINES).map((name) => [name, []]));
    let reference = null;
    for (let run = 0; run < RUNS; ++run) {
      for (const [name, [command, args]] of Object.entries(ENGINES)) {
        const {seconds, output} = timeEngine(command, args, input);
        reference ??= output;
        if (output !== reference) throw new Error(`${name} answers differently at level ${level}`);
        times[name].push(Math.max(seconds - startup[name], 1e-6));
      }
    }
    const ratio = (name) => median(times[name].map((t, i) => t / times[base][i])).toFixed(2);
    console.log(`the suite at level ${level} (${SUITE.length} positions, ${RUNS} runs side by side, start taken off): ` +
                Object.keys(ENGINES).map((name) => `${name} ${(median(times[name]) * 1000).toFixed(1)} ms` +
                                                   (name === base ? '' : ` (${ratio(name)} × clang)`)).join(', '));
  }
}

// Whole runs of each engine, side by side: with empty input (its start) and
// with the suite's slowest position at level 7.
function slowestPosition() {
  const input = `${SUITE[SLOWEST_LINE - 1].split(/\s+/)[0]} 7 0\n`;
  const times = Object.fromEntries(Object.keys(ENGINES).map((name) => [name, {empty: [], line: [], beyond: []}]));
  let reference = null;
  for (let run = 0; run < ENGINE_RUNS; ++run) {
    for (const [name, [command, args]] of Object.entries(ENGINES)) {
      const empty = timeEngine(command, args, '').seconds;
      const {seconds, output} = timeEngine(command, args, input);
      reference ??= output;
      if (output !== reference) throw new Error(`${name} answers differently on line ${SLOWEST_LINE}`);
      times[name].empty.push(empty * 1000);
      times[name].line.push(seconds * 1000);
      times[name].beyond.push((seconds - empty) * 1000);
    }
  }
  console.log(`whole runs, ${ENGINE_RUNS} side by side (ms, median and range): empty input / line ${SLOWEST_LINE} at ` +
              `level 7 (${reference.trim()}) / the line beyond the start (each run less the empty run before it)`);
  for (const [name, t] of Object.entries(times)) {
    console.log(`  ${name}: ${median(t.empty).toFixed(1)} (${range(t.empty, 1)}) / ${median(t.line).toFixed(1)} ` +
                `(${range(t.line, 1)}) / ${median(t.beyond).toFixed(1)} (${range(t.beyond, 1)})`);
  }
}

// ---- The computer's searches in played games -----------------------------------------

// The page with search_times.js after its loader, in a folder of its own.
function timedPage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-timed-page-'));
  for (const name of fs.readdirSync(PAGE_DIR)) fs.copyFileSync(path.join(PAGE_DIR, name), path.join(dir, name));
  const index = path.join(dir, 'index.html');
  const script = fs.readFileSync(path.join(ROOT, 'bench/web/search_times.js'), 'utf8');
  const page = fs.readFileSync(index, 'utf8');
  if (!page.includes('</body>')) throw new Error('the page has no </body>');
  fs.writeFileSync(index, page.replace('</body>', `<script>\n${script}</script>\n</body>`));
  return dir;
}

// One game at level 7, the human playing each turn the move that leaves the
// computer the largest search (by kalonde-engine's node count); the page's
// timed searches.
async function playTimedGame(browser, url) {
  const state = async () => parseState(await browser.evaluate(() => window.kalonde.state()));
  const untilState = (predicate, what) => until(async () => {
    const s = await state();
    return predicate(s) ? s : null;
  }, what, 60000);
  const clickScreen = async (x, y) => {
    const box = await browser.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height};
    });
    await browser.click(box.x + (x + 0.5) * box.w / 320, box.y + (y + 0.5) * box.h / 200);
  };
  await browser.goto(url);
  await until(() => browser.evaluate(() => window.kalonde && window.kalonde.ready && !!window.kalondeSearchTimes),
              'the game to start', 20000);
  for (let s = await untilState((t) => t.phase === 'human', "the human's turn"); s.level < GAME_LEVEL;) {
    await clickScreen(LEVEL_UP.x, LEVEL_UP.y);
    const level = s.level + 1;
    s = await untilState((t) => t.level === level, `level ${level}`);
  }
  for (;;) {
    const s = await untilState((t) => t.phase === 'human' || t.phase === 'over', "the human's turn");
    if (s.phase === 'over') break;
    const moves = legalMoves(s.board, HUMAN);
    const searches = engine(moves.map((m) => ({board: play(s.board, m.row, m.column, HUMAN), level: GAME_LEVEL,
                                                bit: 0})));
    let best = 0;
    searches.forEach((search, i) => { if (search.nodes > searches[best].nodes) best = i; });
    const centre = await browser.evaluate((r, c) => window.kalonde.square(r, c), moves[best].row, moves[best].column);
    await clickScreen(centre.x, centre.y);
    await untilState((t) => t.board !== s.board && t.phase !== 'human', 'the move to be taken');
  }
  return browser.evaluate(() => window.kalondeSearchTimes);
}

async function searchesInGames(url) {
  console.log(`the computer's level-7 searches in games played in the page (${GAMES} games in each browser; ms from ` +
              'the end of the wait before the turn to its first wait, and the same less the browser\'s turns inside; ' +
              `the computer's turn lasts at least ${MINIMUM_TURN_MS.toFixed(0)} ms):`);
  for (const name of ['chromium', 'firefox', 'webkit']) {
    const browser = await openBrowser(name);
    const found = [];
    try {
      for (let game = 0; game < GAMES; ++game) {
        found.push(...(await playTimedGame(browser, url)).filter((t) => t.level === GAME_LEVEL));
      }
    } finally {
      await browser.close();
    }
    const ms = found.map((t) => t.ms);
    const own = found.map((t) => t.ownMs);
    const slowest = found.reduce((a, b) => (b.ms > a.ms ? b : a));
    console.log(`  ${name}: ${found.length} searches, median ${median(ms).toFixed(1)} ms, slowest ` +
                `${slowest.ms.toFixed(1)} ms (${slowest.turns} browser turns inside it); less the browser's turns: ` +
                `median ${median(own).toFixed(1)} ms, slowest ${Math.max(...own).toFixed(1)} ms`);
  }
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
const ONLY_GAMES = process.argv.includes('--games');
if (!ONLY_GAMES) pageWeight();
if (!ONLY_PAGE && !ONLY_GAMES) {
  searchSideBySide();
  slowestPosition();
}
const timed = timedPage();
const server = await startServer(PAGE_DIR);
const timedServer = await startServer(timed);
try {
  if (!ONLY_PAGE) await searchesInGames(timedServer.url);
  if (!ONLY_GAMES) {
    // A browser of its own for each, so that no other tab's process counts.
    const own = await openBrowser('chromium');
    try {
      await timeToTitle(own.page.browser(), server.url);
    } finally {
      await own.close();
    }
    const idle = await openBrowser('chromium');
    try {
      await idleCpu(idle.page.browser(), server.url);
    } finally {
      await idle.close();
    }
  }
} finally {
  for (const s of [server, timedServer]) await s.stop();
  fs.rmSync(timed, {recursive: true, force: true});
}
