// The page in a real browser, played as a person would with the mouse: the
// title and the fly-in, the rest view against the headless machine's, a move
// and the computer's answer against kalonde-engine's, a new game while the
// computer thinks at level 7, and quit with the credits box. Screenshots go
// to build-web/browser-test/ (KALONDE_SHOTS) for a person to look at.
//
// Needs the page (scripts/build-web build-web/page, or KALONDE_PAGE) and a
// native build with its tools and data files (build/, or KALONDE_NATIVE).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {COMPUTER, HUMAN, PAGE_DIR, SHOTS_DIR, engine, headlessShot, launchBrowser, legalMoves, parseState,
        play, startServer, until} from './support.mjs';

// Panel buttons in screen pixels.
const NEW_GAME = {x: 35, y: 13};
const QUIT = {x: 35, y: 28};
const LEVEL_DOWN = {x: 233, y: 23};
const LEVEL_UP = {x: 281, y: 23};
const START_BOARD = '0'.repeat(44) + '21' + '0'.repeat(8) + '12' + '0'.repeat(44);
// A level-7 search this big takes long enough for a press to land inside it.
const LONG_SEARCH_NODES = 30e6;
const VIEW = {width: 960, height: 750, hasTouch: true};

let server;
let browser;
let page;

async function state() {
  return parseState(await page.evaluate(() => window.kalonde.state()));
}

async function screen() {
  const shot = await page.evaluate(() => {
    const s = window.kalonde.screen();
    return {indexes: Array.from(s.indexes), palette: Array.from(s.palette)};
  });
  return {indexes: Uint8Array.from(shot.indexes), palette: Uint8Array.from(shot.palette)};
}

async function untilState(predicate, what, timeoutMs) {
  return until(async () => {
    const s = await state();
    return predicate(s) ? s : null;
  }, what, timeoutMs);
}

function shot(name) {
  return page.screenshot({path: path.join(SHOTS_DIR, `${name}.png`)});
}

// The page point at the centre of screen pixel (x, y), by the canvas's box.
async function pagePoint(x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return {x: box.left + (x + 0.5) * box.width / 320, y: box.top + (y + 0.5) * box.height / 200};
}

async function clickScreen(x, y) {
  const p = await pagePoint(x, y);
  await page.mouse.click(p.x, p.y);
}

async function clickSquare(row, column) {
  const centre = await page.evaluate((r, c) => window.kalonde.square(r, c), row, column);
  await clickScreen(centre.x, centre.y);
}

// The human's turn, with the cursor shown and the panel's buttons up.
function humanWaits(s) {
  return s.phase === 'human';
}

async function setLevel(level) {
  for (let s = await state(); s.level !== level; s = await state()) {
    const target = s.level < level ? s.level + 1 : s.level - 1;
    await clickScreen(...Object.values(s.level < level ? LEVEL_UP : LEVEL_DOWN));
    await untilState((t) => t.level === target, `level ${target}`, 5000);
  }
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) n += a[i] !== b[i];
  return n;
}

before(async () => {
  fs.mkdirSync(SHOTS_DIR, {recursive: true});
  server = await startServer(PAGE_DIR);
  browser = await launchBrowser();
  page = await browser.newPage();
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
  await page.setViewport(VIEW); // with touch, so that a tap can be tried
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

describe('the page', () => {
  test('shows the title, then flies the board in', async () => {
    await page.goto(server.url);
    await until(() => page.evaluate(() => window.kalonde && window.kalonde.ready), 'the game to start', 20000);
    await until(async () => (await screen()).palette.some((v) => v > 8), 'the title to fade in', 10000);
    assert.equal((await state()).phase, 'title');
    await shot('title');
    await untilState((s) => s.phase === 'intro', 'the fly-in', 20000);
    await shot('fly-in');
  });

  test('shows the rest view byte for byte as the headless machine does', async () => {
    await untilState(humanWaits, "the human's turn", 20000);
    // The cursor appears when the wait begins; the picture is then still.
    let last = await screen();
    for (let still = 0; still < 3;) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const now = await screen();
      still = differing(now.indexes, last.indexes) === 0 ? still + 1 : 0;
      last = now;
    }
    const headless = headlessShot('wait\nshot rest\n', 'rest');
    assert.equal(differing(last.indexes, headless.indexes), 0, 'screen indexes differ from the headless machine');
    assert.deepEqual(Array.from(last.palette), Array.from(headless.palette));
    await shot('rest');
  });

  test('keeps the canvas a 4:3 box centred in the page as the page changes size', async () => {
    await page.setViewport({...VIEW, width: 1200, height: 630}); // the stage is 1200 x 600 above the bar
    const box = await until(() => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return r.width === 800 ? {x: r.left, y: r.top, w: r.width, h: r.height} : null;
    }), 'the canvas to follow the page', 5000);
    assert.deepEqual(box, {x: 200, y: 0, w: 800, h: 600});
    await shot('wide-page');
    await page.setViewport(VIEW);
  });

  test('switches fullscreen with Alt+Enter and with the button beside the picture', async () => {
    const view = () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const full = document.fullscreenElement;
      return {full: full ? full.id : null, x: r.left, y: r.top, w: r.width, h: r.height};
    });
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
    };
    // Fullscreen the stage fills the whole 960 x 750 page, the picture centred in it.
    const fullscreen = {full: 'stage', x: 0, y: 15, w: 960, h: 720};
    const windowed = {full: null, x: 0, y: 0, w: 960, h: 720};
    await altEnter();
    assert.deepEqual(await until(async () => { const v = await view(); return v.y === 15 ? v : null; },
                                 'fullscreen', 5000), fullscreen);
    await shot('fullscreen');
    await altEnter();
    assert.deepEqual(await until(async () => { const v = await view(); return v.y === 0 ? v : null; },
                                 'the page again', 5000), windowed);
    await page.click('#fullscreen');
    assert.deepEqual(await until(async () => { const v = await view(); return v.y === 15 ? v : null; },
                                 'fullscreen by the button', 5000), fullscreen);
    await altEnter(); // the button is not shown in fullscreen
    await until(async () => !(await view()).full, 'the page again', 5000);
  });

  test('takes a tap on the touch screen as a click', async () => {
    const level = (await state()).level;
    const p = await pagePoint(LEVEL_UP.x, LEVEL_UP.y);
    await page.touchscreen.tap(p.x, p.y);
    await untilState((s) => s.level === level + 1, 'the level to go up by the tap', 5000);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal((await state()).level, level + 1, 'the tap acted once, not also as a mouse click');
    await setLevel(level);
  });

  test("plays the human's click on row 3, column 5 and the computer's answer as kalonde-engine gives it", async () => {
    // The pointer moves on at once: the press still counts where it was made.
    await clickSquare(3, 5);
    const away = await pagePoint(250, 170);
    await page.mouse.move(away.x, away.y);
    const thinking = await untilState((s) => s.phase === 'thinking', "the computer's turn", 10000);
    assert.equal(thinking.board, play(START_BOARD, 3, 5, HUMAN), "the human's disc at row 3, column 5");
    await shot('move');
    const answered = await untilState((s) => humanWaits(s) && s.board !== thinking.board, "the computer's answer");
    const answers = engine([0, 1].map((bit) => ({board: thinking.board, level: thinking.level, bit})));
    const played = answers.filter((a) => play(thinking.board, a.row, a.column, COMPUTER) === answered.board);
    assert.ok(played.length > 0, `the computer's answer is neither of kalonde-engine's (${JSON.stringify(answers)}): ` +
              answered.board);
    await shot('answer');
  });

  test('starts a new game at once when new game is pressed while the computer thinks at level 7', async () => {
    // Quick answers at level 1 until a move leaves the computer a long search at level 7.
    await setLevel(1);
    let chosen = null;
    for (let turn = 0; turn < 40 && !chosen; ++turn) {
      const s = await untilState((t) => humanWaits(t) || t.phase === 'over', "the human's turn");
      assert.notEqual(s.phase, 'over', 'the game ended before a long search came up');
      const moves = legalMoves(s.board, HUMAN);
      const searches = engine(moves.map((m) => ({board: play(s.board, m.row, m.column, HUMAN), level: 7, bit: 0})));
      let best = 0;
      searches.forEach((search, i) => { if (search.nodes > searches[best].nodes) best = i; });
      if (searches[best].nodes >= LONG_SEARCH_NODES) {
        chosen = {...moves[best], board: s.board};
        break;
      }
      await clickSquare(moves[best].row, moves[best].column);
      await untilState((t) => t.board !== s.board && t.phase !== 'human', 'the move to be taken');
    }
    assert.ok(chosen, 'no long search came up');
    await setLevel(7);
    await clickSquare(chosen.row, chosen.column);
    const thinking = await untilState((s) => s.phase === 'thinking', "the computer's turn at level 7", 10000);

    // The cursor follows the pointer while the computer thinks.
    const spot = {x: 250, y: 160};
    const region = (indexes) => Array.from({length: 12}, (_, dy) => indexes.slice((spot.y + dy) * 320 + spot.x,
                                                                                  (spot.y + dy) * 320 + spot.x + 8));
    const before = region((await screen()).indexes);
    const p = await pagePoint(spot.x, spot.y);
    await page.mouse.move(p.x, p.y);
    await until(async () => JSON.stringify(region((await screen()).indexes)) !== JSON.stringify(before),
                'the cursor to follow the pointer', 5000);
    assert.equal((await state()).phase, 'thinking', 'the search ended before the cursor moved');
    await shot('thinking');

    await clickScreen(NEW_GAME.x, NEW_GAME.y);
    const seen = [];
    const fresh = await untilState((s) => {
      seen.push(s.phase);
      return s.board === START_BOARD && s.level === 3;
    }, 'the new game', 10000);
    assert.ok(!seen.includes('computer'), `the computer moved before the new game (${seen.join(' ')})`);
    assert.notEqual(fresh.board, thinking.board);
    await untilState(humanWaits, "the new game's first turn", 20000);
    await shot('new-game');
  });

  test('quits to the credits box with the exit code and a way to play again', async () => {
    await clickScreen(QUIT.x, QUIT.y);
    await until(() => page.evaluate(() => document.body.classList.contains('ended')), 'the credits box', 5000);
    const text = await page.evaluate(() => document.getElementById('text').textContent);
    const lines = text.split('\n');
    assert.equal(lines[0], '', 'the box starts on the second line');
    assert.match(lines[1], /^╔═{49}╗$/);
    assert.equal(lines[2], `║${' '.repeat(18)}**KALONDE**${' '.repeat(20)}║`);
    assert.match(lines[9], /^╚═{49}╝$/);
    assert.equal(await page.evaluate(() => document.getElementById('exit-code').textContent), 'Exit code 28.');
    assert.ok(await page.evaluate(() => document.getElementById('again').offsetParent !== null));
    await shot('credits');
  });
});
