// The page in a real browser, played as a person would with the mouse, a
// touch screen and the keys: the title and the fly-in, the rest view against
// the headless machine's, a move and the computer's answer against
// kalonde-engine's, a new game while the computer thinks at level 7, the
// keys, the page for players who cannot see the picture (its accessibility
// tree, the live region, the panel's buttons), the page at a phone's size
// and a tap, quit with the credits box, play with no network and a new build
// replacing the kept copy, and every way the page can fail to start.
// Written once, run in
// each engine by the *.test.mjs files beside it. Screenshots go to
// build-web/browser-test/ENGINE/ (KALONDE_SHOTS) for a person to look at.
//
// Needs the page (scripts/build-web build-web/page, or KALONDE_PAGE) and a
// native build with its tools and data files (build/, or KALONDE_NATIVE).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';
import {after, before, describe, test} from 'node:test';
import {openBrowser} from './browsers.mjs';
import {COMPUTER, HUMAN, PAGE_DIR, SHOTS_DIR, engine, headlessShot, legalMoves, parseState, play, startServer,
        until} from './support.mjs';

// Panel buttons in screen pixels.
const NEW_GAME = {x: 35, y: 13};
const QUIT = {x: 35, y: 28};
const LEVEL_DOWN = {x: 233, y: 23};
const LEVEL_UP = {x: 281, y: 23};
const START_BOARD = '0'.repeat(44) + '21' + '0'.repeat(8) + '12' + '0'.repeat(44);
// The top left pixels of the new-game and quit buttons, which show whether they are pressed, and those
// colours: raised, pressed.
const NEW_GAME_CORNER = {x: 15, y: 7};
const QUIT_CORNER = {x: 15, y: 22};
const AT_REST = '249,249';
const VIEW = {width: 960, height: 750};
const PHONE_UPRIGHT = {width: 390, height: 844};
const PHONE_TURNED = {width: 844, height: 390};
// The roles an engine may give the named picture (ARIA's img, which some call image).
const IMAGE_ROLES = ['img', 'image'];
// The engines whose touch screen the tests can drive.
const TOUCH_ENGINES = ['chromium'];
// The page's line of key hints where a mouse is at hand.
const KEY_HINTS = 'Click a square to place your disc. U or Backspace: take back. H: a hint. Alt+Enter: fullscreen.';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's folder copied with one thing wrong, for each way it can fail to
// start: {name: change(folder)}.
const FAULTS = {
  'no-data': (dir) => fs.rmSync(path.join(dir, 'kalonde.data')),
  'short-data': (dir) => fs.truncateSync(path.join(dir, 'kalonde.data'), 40000),
  'damaged-data': (dir) => {
    const file = path.join(dir, 'kalonde.data');
    const bytes = fs.readFileSync(file);
    bytes[bytes.length - 100] ^= 0xFF;
    fs.writeFileSync(file, bytes);
  },
  'no-module': (dir) => fs.rmSync(path.join(dir, 'kalonde.wasm')),
  'damaged-module': (dir) => fs.truncateSync(path.join(dir, 'kalonde.wasm'), 5000),
  'no-vector-instructions': (dir) => {
    const file = path.join(dir, 'index.html');
    const page = fs.readFileSync(file, 'utf8');
    fs.writeFileSync(file, page.replace('<script>', '<script>WebAssembly.validate = function () { return false; };\n'));
  },
};

// A kept game of the page's own form, as it is in the browser's storage: "KLDG", the version, the level (3),
// the flags and the history's count (none), the boards at two bits a cell (the board, then the history's, all
// zero), the CRC-32 of what comes before it; `length` characters in all, as a kept game of this build is.
function keptRecord(board, length) {
  const TAG = 'kalonde-game ';
  const bytes = new Uint8Array((length - TAG.length) / 2);
  bytes.set([75, 76, 68, 71, 1, 3, 0, 0]);
  for (let i = 0; i < 100; ++i) bytes[8 + (i >> 2)] |= Number(board[i]) << ((i & 3) * 2);
  const crc = zlib.crc32(bytes.subarray(0, bytes.length - 4));
  for (let k = 0; k < 4; ++k) bytes[bytes.length - 4 + k] = (crc >>> (8 * k)) & 0xFF;
  return TAG + Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

function copyPage(dir) {
  fs.mkdirSync(dir, {recursive: true});
  for (const name of fs.readdirSync(PAGE_DIR)) fs.copyFileSync(path.join(PAGE_DIR, name), path.join(dir, name));
}

// A check that fails, rather than waits for ever, when a browser stops answering.
const CHECK_TIMEOUT_MS = 120000;

function check(name, options, fn) {
  return fn ? test(name, {timeout: CHECK_TIMEOUT_MS, ...options}, fn) : test(name, {timeout: CHECK_TIMEOUT_MS}, options);
}

export function definePageChecks(engineName) {
  const shots = path.join(SHOTS_DIR, engineName);
  let server;
  let browser;
  let faults;
  let faultServer;
  let newBuild;
  let quitByPanel; // the pressed look of the panel's quit

  async function state() {
    return parseState(await browser.evaluate(() => window.kalonde.state()));
  }

  async function screen() {
    const shot = await browser.evaluate(() => {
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
    return browser.screenshot(path.join(shots, `${name}.png`));
  }

  function canvasBox() {
    return browser.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.left, y: r.top, w: r.width, h: r.height};
    });
  }

  // The page's size and the boxes of the stage (the part of the page the picture is centred in), the canvas,
  // the bar and the hint to turn the screen (null while it is not shown).
  function layout() {
    return browser.evaluate(() => {
      const box = (id) => {
        const element = document.getElementById(id);
        if (getComputedStyle(element).display === 'none') return null;
        const r = element.getBoundingClientRect();
        return {x: r.left, y: r.top, w: r.width, h: r.height, right: r.right, bottom: r.bottom};
      };
      return {width: innerWidth, height: innerHeight, stage: box('stage'), canvas: box('screen'), bar: box('bar'),
              turn: box('turn')};
    });
  }

  // The canvas is the largest 4:3 box centred in the stage, in the stage's whole pixels.
  function laidOut(l) {
    const expected = letterbox(Math.round(l.stage.w), Math.round(l.stage.h));
    return Math.abs(l.canvas.x - l.stage.x - expected.x) <= 0.5 && Math.abs(l.canvas.y - l.stage.y - expected.y) <= 0.5 &&
      l.canvas.w === expected.w && l.canvas.h === expected.h;
  }

  // Waits until the picture is laid out for the page as it now is (and the page is as wide as `width`, when
  // given). A change of size or of fullscreen is laid out by the page's own handler after the browser reports
  // it, and a click placed from a box still being laid out lands elsewhere.
  async function untilLaidOut(what, width = null) {
    return until(async () => {
      const l = await layout();
      return (width === null || l.width === width) && laidOut(l) ? l : null;
    }, what, 5000);
  }

  // The status (the live region) as it changes from now on, each text once, kept in the page.
  async function watchStatus() {
    await browser.evaluate(() => {
      const region = document.getElementById('status');
      const seen = window.kalondeStatus = [];
      if (window.kalondeStatusWatch) window.kalondeStatusWatch.disconnect();
      window.kalondeStatusWatch = new MutationObserver(() => {
        if (seen.at(-1) !== region.textContent) seen.push(region.textContent);
      });
      window.kalondeStatusWatch.observe(region, {childList: true, characterData: true, subtree: true});
      return true;
    });
  }

  function statusSeen() {
    return browser.evaluate(() => window.kalondeStatus.slice());
  }

  function statusNow() {
    return browser.evaluate(() => document.getElementById('status').textContent);
  }

  // The new-game and quit buttons' corners in every picture the page draws from now on, as "new,quit" each
  // time either changes: what the player sees of a press on them.
  async function watchCorners() {
    await browser.evaluate((a, b) => {
      window.kalondeCorners = [];
      if (!window.kalondeCornersWatched) {
        window.kalondeCornersWatched = true;
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function(...args) {
          if (window.kalonde && window.kalonde.ready) {
            const indexes = window.kalonde.screen().indexes;
            const now = `${indexes[a.y * 320 + a.x]},${indexes[b.y * 320 + b.x]}`;
            if (window.kalondeCorners.at(-1) !== now) window.kalondeCorners.push(now);
          }
          return put.apply(this, args);
        };
      }
      return true;
    }, NEW_GAME_CORNER, QUIT_CORNER);
  }

  // The press as the corners showed it: from the first picture that is not at rest up to the picture's
  // clearing (a new game sets the video mode again). Whether the picture with the cursor moved onto the
  // button was drawn before the press depends on how the pointer came there, not on the press.
  async function pressSeen() {
    const seen = await browser.evaluate(() => window.kalondeCorners.slice());
    const from = seen.findIndex((corners) => corners !== AT_REST);
    const cleared = seen.indexOf('0,0');
    return from < 0 ? [] : seen.slice(from, cleared < 0 ? seen.length : cleared + 1);
  }

  // The page's focus: the focused element's id.
  function focused() {
    return browser.evaluate(() => (document.activeElement ? document.activeElement.id : ''));
  }

  // The square the computer played between two boards: {row, column}, counted from 0.
  function computerSquare(before, after) {
    for (let i = 0; i < 100; ++i) {
      if (before[i] === '0' && after[i] === COMPUTER) return {row: Math.floor(i / 10), column: i % 10};
    }
    return null;
  }

  function score(s) {
    return `Score: you ${s.human}, the computer ${s.computer}. Level ${s.level}.`;
  }

  // The page point at the centre of screen pixel (x, y), by the canvas's box.
  async function pagePoint(x, y) {
    const box = await canvasBox();
    return {x: box.x + (x + 0.5) * box.w / 320, y: box.y + (y + 0.5) * box.h / 200};
  }

  async function clickScreen(x, y) {
    const p = await pagePoint(x, y);
    await browser.click(p.x, p.y);
  }

  async function clickSquare(row, column) {
    const centre = await browser.evaluate((r, c) => window.kalonde.square(r, c), row, column);
    await clickScreen(centre.x, centre.y);
  }

  async function open(url) {
    await browser.goto(url);
    await until(() => browser.evaluate(() => window.kalonde && window.kalonde.ready), 'the game to start', 20000);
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

  // The largest 4:3 box centred in a width x height area, as the page places the canvas.
  // The side that limits the box is taken whole.
  function letterbox(width, height) {
    const wide = width * 3 > height * 4;
    const w = wide ? Math.floor(height * 4 / 3) : width;
    const h = wide ? height : Math.floor(width * 3 / 4);
    return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w, h};
  }

  function differing(a, b) {
    let n = 0;
    for (let i = 0; i < a.length; ++i) n += a[i] !== b[i];
    return n;
  }

  // Reloads the page as a player would and waits for the game to start again.
  async function reloadPage() {
    await browser.evaluate(() => {
      window.kalondeBeforeReload = true;
      setTimeout(() => location.reload(), 0);
    });
    await until(() => browser.evaluate(() => !window.kalondeBeforeReload && window.kalonde && window.kalonde.ready)
      .catch(() => false), 'the page again', 20000, 100);
  }

  function keptGame() {
    return browser.evaluate(() => localStorage.getItem('kalonde.game'));
  }

  async function pageErrors() {
    return browser.evaluate(() => window.kalondeErrors || []);
  }

  describe(`the page in ${engineName}`, () => {
    before(async () => {
      fs.rmSync(shots, {recursive: true, force: true});
      fs.mkdirSync(shots, {recursive: true});
      server = await startServer(PAGE_DIR);
      browser = await openBrowser(engineName);
    });

    after(async () => {
      if (browser) await browser.close();
      if (server) await server.stop();
      if (faultServer) await faultServer.stop();
      if (faults) fs.rmSync(faults, {recursive: true, force: true});
      if (newBuild) fs.rmSync(newBuild, {recursive: true, force: true});
    });

    check('runs from a plain static server, shows the title, then flies the board in', async () => {
      await open(server.url);
      assert.equal(await browser.evaluate(() => self.crossOriginIsolated === true), false,
                   'the page runs without cross-origin isolation');
      await until(async () => (await screen()).palette.some((v) => v > 8), 'the title to fade in', 10000);
      assert.equal((await state()).phase, 'title');
      await shot('title');
      await untilState((s) => s.phase === 'intro', 'the fly-in', 20000);
      await shot('fly-in');
    });

    check('names icons that load at their sizes, each in 256 colours to be light', async () => {
      const icons = await browser.evaluate(async () => {
        const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
        const named = Array.from(document.querySelectorAll('link[rel=icon], link[rel=apple-touch-icon]'))
          .map((link) => ({src: link.href, sizes: link.getAttribute('sizes')}))
          .concat(manifest.icons.map((icon) => ({src: new URL(icon.src, document.baseURI).href, sizes: icon.sizes})));
        return Promise.all(named.map((icon) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve({...icon, loaded: `${image.naturalWidth}x${image.naturalHeight}`});
          image.onerror = () => resolve({...icon, loaded: 'nothing'});
          image.src = icon.src;
        })));
      });
      assert.ok(icons.length >= 4, `the page names ${icons.length} icons`);
      for (const icon of icons) {
        assert.equal(icon.loaded, icon.sizes, icon.src);
        // The PNG's colour type (byte 25) is 3, indexed.
        const file = fs.readFileSync(path.join(PAGE_DIR, path.basename(new URL(icon.src).pathname)));
        assert.equal(file[25], 3, `${icon.src} is not an indexed PNG`);
      }
    });

    check('shows the rest view byte for byte as the headless machine does', async () => {
      await untilState(humanWaits, "the human's turn", 20000);
      // The cursor appears when the wait begins; the picture is then still.
      let last = await screen();
      for (let still = 0; still < 3;) {
        await sleep(100);
        const now = await screen();
        still = differing(now.indexes, last.indexes) === 0 ? still + 1 : 0;
        last = now;
      }
      const headless = headlessShot('wait\nshot rest\n', 'rest');
      assert.equal(differing(last.indexes, headless.indexes), 0, 'screen indexes differ from the headless machine');
      assert.deepEqual(Array.from(last.palette), Array.from(headless.palette));
      await shot('rest');
    });

    // The picture and the bar stand together in the middle of the page: the bar beside the picture where the
    // page is wide enough for a picture of its whole height and the bar, otherwise right below it.
    check('lays the picture out as large as the page allows, the bar below it or beside it', async () => {
      const cases = [
        {name: 'wide-page', width: 1200, height: 630, beside: true},
        {name: 'narrow-page', width: 800, height: 750, beside: false},
        {name: 'page-a-little-wide', width: 1100, height: 750, beside: false},
      ];
      for (const c of cases) {
        await browser.setSize(c.width, c.height);
        const l = await untilLaidOut(`the canvas laid out in a page of ${c.width} x ${c.height}`, c.width);
        const near = (a, b) => Math.abs(a - b) <= 1;
        const what = `${c.name}: ${JSON.stringify(l)}`;
        if (c.beside) {
          assert.equal(l.canvas.h, l.height, `the picture takes the whole height: ${what}`);
          assert.ok(near(l.bar.x, l.canvas.right) && l.bar.right <= l.width, `the bar beside the picture: ${what}`);
          assert.ok(near(l.canvas.x, l.width - l.bar.right), `the two in the middle: ${what}`);
        } else {
          assert.ok(near(l.bar.y, l.canvas.bottom) && l.bar.bottom <= l.height + 0.5, `the bar below the picture: ${what}`);
          assert.ok(near(l.canvas.y, l.height - l.bar.bottom), `the two in the middle: ${what}`);
          assert.ok(l.canvas.w === l.width || near(l.canvas.h, l.height - l.bar.h), `the picture as large as fits: ${what}`);
        }
        await shot(c.name);
      }
      await browser.setSize(VIEW.width, VIEW.height);
      await untilLaidOut('the canvas back at the page\'s first size', VIEW.width);
    });

    check('switches fullscreen with Alt+Enter and with the button beside the picture', async () => {
      const view = () => browser.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const full = document.fullscreenElement;
        return {full: full ? full.id : null, x: r.left, y: r.top, w: r.width, h: r.height, width: innerWidth,
                height: innerHeight};
      });
      // Fullscreen, the stage fills the screen with the picture centred in it.
      const fullscreen = async (what) => {
        const v = await until(async () => {
          const now = await view();
          const box = letterbox(now.width, now.height);
          return now.full === 'stage' && now.w === box.w && now.y === box.y ? now : null;
        }, what, 5000);
        return v;
      };
      const windowed = async (what) => until(async () => {
        const now = await view();
        return !now.full && now.y === 0 ? now : null;
      }, what, 5000);
      await browser.key('Enter', ['Alt']);
      await fullscreen('fullscreen');
      await shot('fullscreen');
      await browser.key('Enter', ['Alt']);
      await windowed('the page again');
      await browser.evaluate(() => document.getElementById('fullscreen').click());
      await fullscreen('fullscreen by the button');
      await browser.key('Enter', ['Alt']); // the button is not shown in fullscreen
      await windowed('the page again');
      await untilLaidOut('the picture laid out in the page again');
    });

    check('takes a tap on the touch screen as a click', {skip: !TOUCH_ENGINES.includes(engineName)},
         async () => {
           const level = (await state()).level;
           const p = await pagePoint(LEVEL_UP.x, LEVEL_UP.y);
           await browser.tap(p.x, p.y);
           await untilState((s) => s.level === level + 1, 'the level to go up by the tap', 5000);
           await sleep(300);
           assert.equal((await state()).level, level + 1, 'the tap acted once, not also as a mouse click');
           await setLevel(level);
         });

    check("plays the human's click on row 3, column 5 and the computer's answer as kalonde-engine gives it",
         async () => {
           // The pointer moves on at once: the press still counts where it was made.
           await clickSquare(3, 5);
           const away = await pagePoint(250, 170);
           await browser.move(away.x, away.y);
           const thinking = await untilState((s) => s.phase === 'thinking', "the computer's turn", 10000);
           assert.equal(thinking.board, play(START_BOARD, 3, 5, HUMAN), "the human's disc at row 3, column 5");
           await shot('move');
           const answered = await untilState((s) => humanWaits(s) && s.board !== thinking.board,
                                             "the computer's answer");
           const answers = engine([0, 1].map((bit) => ({board: thinking.board, level: thinking.level, bit})));
           const played = answers.filter((a) => play(thinking.board, a.row, a.column, COMPUTER) === answered.board);
           assert.ok(played.length > 0, `the computer's answer is neither of kalonde-engine's ` +
                     `(${JSON.stringify(answers)}): ${answered.board}`);
           await shot('answer');
         });

    // The computer's turn lasts at least 12 ticks (about 0.66 s) however quickly it finds its move: the press
    // lands in that turn, and is taken at once, so the computer never plays its answer.
    check('starts a new game at once when new game is pressed while the computer thinks at level 7', async () => {
      await setLevel(7);
      const before = await state();
      const move = legalMoves(before.board, HUMAN)[0];
      const newGame = await pagePoint(NEW_GAME.x, NEW_GAME.y);
      await clickSquare(move.row, move.column);
      const thinking = await until(async () => {
        const [title, line] = await browser.evaluate(() => [document.title, window.kalonde.state()]);
        const s = parseState(line);
        return s.phase === 'thinking' && title === 'Kalonde \u2014 thinking (level 7)' ? s : null;
      }, "the computer's turn at level 7", 10000, 1);
      await browser.click(newGame.x, newGame.y);
      const seen = [];
      await untilState((s) => {
        seen.push(s);
        return s.board === START_BOARD && s.level === 3;
      }, 'the new game', 10000);
      assert.equal(thinking.board, play(before.board, move.row, move.column, HUMAN), "the human's move");
      const moved = seen.filter((s) => s.phase === 'computer' || (s.board !== thinking.board && s.board !== START_BOARD));
      assert.deepEqual(moved.map((s) => s.line), [], 'the computer played its answer before the new game');
      await untilState(humanWaits, "the new game's first turn", 20000);
      await shot('new-game');
    });

    check('plays from the keyboard as the desktop window does, and the page title tells the state', async () => {
      assert.equal(await browser.title(), 'Kalonde \u2014 your move');
      await browser.key('+');
      await untilState((s) => s.level === 4, 'the level up by +', 5000);
      await browser.key('-');
      await untilState((s) => s.level === 3, 'the level down by -', 5000);
      // From row 3, column 4 one step to the right, then Enter: the move on row 3, column 5.
      const centre = await browser.evaluate(() => window.kalonde.square(3, 4));
      const p = await pagePoint(centre.x, centre.y);
      await browser.move(p.x, p.y);
      const before = await state();
      await browser.key('ArrowRight');
      await browser.key('Enter');
      const thinking = await untilState((s) => s.phase === 'thinking', 'the move made by the keys', 10000);
      assert.equal(thinking.board, play(before.board, 3, 5, HUMAN), "the human's disc at row 3, column 5");
      await untilState(humanWaits, "the human's next turn", 20000);
      assert.equal(await browser.title(), 'Kalonde \u2014 your move');
      await shot('keys');
    });

    // Enter and Space press the page's focused button, and the game takes neither: the pointer rests on a square
    // where either would place a disc. A game key after them shows that none of them waits in the game's queue.
    check('leaves Enter and Space to the focused button beside the picture', async () => {
      const before = await untilState(humanWaits, "the human's turn", 20000);
      const move = legalMoves(before.board, HUMAN)[0];
      const centre = await browser.evaluate((r, c) => window.kalonde.square(r, c), move.row, move.column);
      const p = await pagePoint(centre.x, centre.y);
      await browser.move(p.x, p.y);
      // Fullscreen once the stage fills the screen with the picture in it.
      const view = () => browser.evaluate(() => ({
        focused: document.activeElement ? document.activeElement.id : '',
        full: !!document.fullscreenElement,
        canvas: document.getElementById('screen').getBoundingClientRect().width,
        width: innerWidth,
        height: innerHeight,
      })).then((v) => ({...v, full: v.full && v.canvas === letterbox(v.width, v.height).w}));
      for (const key of ['Enter', ' ']) {
        // The button lets the focus go when pressed: it is focused again directly.
        await browser.evaluate(() => document.getElementById('fullscreen').focus());
        await until(async () => (await view()).focused === 'fullscreen', 'the focus on the Fullscreen button', 5000);
        await browser.key(key);
        await until(async () => (await view()).full, `fullscreen by ${key} on the focused button`, 5000);
        if (key === 'Enter') await shot('focused-button');
        await browser.key('Enter', ['Alt']);
        await until(async () => !(await view()).full, 'the page again', 5000);
      }
      await browser.key('+');
      const after = await untilState((s) => s.level === before.level + 1, 'the level up by +', 5000);
      assert.equal(after.board, before.board, 'Enter or Space on the focused button placed a disc');
      assert.equal(after.phase, 'human');
      await browser.key('-');
      await untilState((s) => s.level === before.level, 'the level down by -', 5000);
    });

    // The buttons beside Fullscreen go the keys' way: a take back in the human's turn, a hint that Enter then
    // plays. Pressed from the keyboard they keep the focus, and Enter and Space are theirs, not the game's: the
    // pointer rests on a square where either would place a disc.
    check('takes back and hints with the buttons beside the picture, named for assistive technology', async () => {
      for (const [selector, name, shortcuts] of [['#take-back', 'Take back', 'U Backspace Control+Z'],
                                                 ['#hint-button', 'Hint', 'H']]) {
        const node = await browser.accessible(selector);
        if (node) assert.deepEqual(node, {role: 'button', name}, `${selector} in the accessibility tree`);
        assert.equal(await browser.evaluate((q) => document.querySelector(q).getAttribute('aria-keyshortcuts'),
                                            selector), shortcuts);
      }
      const clickButton = async (id) => {
        const r = await browser.evaluate((i) => {
          const box = document.getElementById(i).getBoundingClientRect();
          return {x: box.left + box.width / 2, y: box.top + box.height / 2};
        }, id);
        await browser.click(r.x, r.y);
      };
      const focused = () => browser.evaluate(() => (document.activeElement ? document.activeElement.id : ''));
      const start = await untilState(humanWaits, "the human's turn", 20000);
      const first = legalMoves(start.board, HUMAN)[0];
      await clickSquare(first.row, first.column);
      await untilState((s) => s.phase === 'thinking', "the computer's turn", 10000);
      const answered = await untilState(humanWaits, "the computer's answer", 20000);
      await clickButton('take-back');
      const back = await untilState((s) => s.board === start.board, 'the turn taken back by the button', 5000);
      assert.equal(back.phase, 'human');
      assert.equal(back.level, answered.level, 'the level stays');
      assert.equal(await focused(), '', 'the clicked button keeps the focus');
      await shot('taken-back');
      // The hint moves the cursor to a square of the human's; Enter plays it.
      await clickButton('hint-button');
      await sleep(300);
      await shot('hint');
      await browser.key('Enter');
      const hinted = await untilState((s) => s.phase === 'thinking', 'the hinted move played by Enter', 10000);
      const played = legalMoves(start.board, HUMAN).filter((m) => play(start.board, m.row, m.column, HUMAN) ===
                                                           hinted.board);
      assert.equal(played.length, 1, `Enter after the hint played no legal move: ${hinted.board}`);
      const next = await untilState(humanWaits, "the computer's answer", 20000);
      // From the keyboard: Enter and Space on the focused button (Tab would start from the button last clicked).
      const legal = legalMoves(next.board, HUMAN)[0];
      const centre = await browser.evaluate((r, c) => window.kalonde.square(r, c), legal.row, legal.column);
      const p = await pagePoint(centre.x, centre.y);
      await browser.move(p.x, p.y);
      await browser.evaluate(() => document.getElementById('take-back').focus());
      await until(async () => (await focused()) === 'take-back', 'the focus on the take-back button', 5000);
      await browser.key('Enter');
      await untilState((s) => humanWaits(s) && s.board === start.board, 'the turn taken back by Enter on the button',
                       5000);
      // This game's first turn (the keys' check played the move before it) is the furthest back.
      await browser.key(' ');
      const further = await untilState((s) => humanWaits(s) && s.board === START_BOARD,
                                       'a turn further back by Space on the button', 5000);
      assert.equal(await focused(), 'take-back', 'the button pressed from the keyboard keeps the focus');
      await sleep(300);
      assert.equal((await state()).board, further.board, 'Enter or Space on the focused button placed a disc');
      await shot('taken-back-by-keys');
      await browser.evaluate(() => document.activeElement.blur());
    });

    // Players who cannot see the picture: the canvas is named, the state the title tells is in a polite live
    // region, and the panel's buttons are real buttons out of sight, reached by Tab, which press the panel's
    // own buttons as the keys do: the same pressed look, and nothing while the game ignores the panel.
    check('names the picture, tells the game in a live region and gives the panel real buttons', async () => {
      const named = [
        ['#screen', IMAGE_ROLES, 'The board and the panel'],
        ['#status', ['status'], null],
        ['#panel-keys', ['group'], 'The panel'],
        ['#new-game', ['button'], 'New game'],
        ['#quit', ['button'], 'Quit'],
        ['#level-down', ['button'], 'Level down'],
        ['#level-up', ['button'], 'Level up'],
      ];
      let read = 0;
      for (const [selector, roles, name] of named) {
        const node = await browser.accessible(selector);
        if (node) {
          assert.ok(roles.includes(node.role), `${selector} is a ${node.role} in the accessibility tree`);
          if (name) assert.equal(node.name, name, `${selector} in the accessibility tree`);
          ++read;
        }
        if (name) {
          const ids = [];
          for (const role of roles) ids.push(await browser.located(role, name));
          if (!ids.includes(null)) {
            assert.ok(ids.includes(selector.slice(1)), `the tree finds no ${roles} named ${name}: ${ids}`);
            ++read;
          }
        }
      }
      assert.ok(read > 0, 'no look into the accessibility tree');
      // The live region: polite, out of sight but not left out of the tree.
      const region = await browser.evaluate(() => {
        const element = document.getElementById('status');
        const style = getComputedStyle(element);
        const r = element.getBoundingClientRect();
        return {live: element.getAttribute('aria-live'), display: style.display, visibility: style.visibility,
                w: r.width, h: r.height, text: element.textContent};
      });
      assert.equal(region.live, 'polite');
      assert.notEqual(region.display, 'none');
      assert.equal(region.visibility, 'visible');
      assert.ok(region.w <= 1 && region.h <= 1, `the live region shows: ${JSON.stringify(region)}`);
      const tree = await browser.treeProperties('#status');
      if (tree) assert.equal(tree.live, 'polite', `the live region in the tree: ${JSON.stringify(tree)}`);
      const start = await untilState(humanWaits, "the human's turn", 20000);
      assert.ok(region.text.endsWith(`Your move. ${score(start)}`), `the live region says ${region.text}`);

      // Out of sight, then in Tab's order after the picture, each showing at its place in the panel when focused.
      const shown = (id) => browser.evaluate((i) => {
        const r = document.getElementById(i).getBoundingClientRect();
        return {clip: getComputedStyle(document.getElementById(i)).clipPath, x: r.left, y: r.top, right: r.right,
                bottom: r.bottom};
      }, id);
      assert.equal((await shown('new-game')).clip, 'inset(50%)', 'the new-game button shows');
      await browser.evaluate(() => document.getElementById('new-game').focus());
      const order = [await focused()];
      for (let i = 0; i < 4; ++i) {
        await browser.key('Tab');
        order.push(await focused());
      }
      assert.deepEqual(order, ['new-game', 'quit', 'level-down', 'level-up', 'take-back']);
      for (const [id, place] of [['new-game', NEW_GAME], ['quit', QUIT], ['level-down', LEVEL_DOWN],
                                 ['level-up', LEVEL_UP]]) {
        await browser.evaluate((i) => document.getElementById(i).focus(), id);
        const box = await shown(id);
        const p = await pagePoint(place.x, place.y);
        assert.equal(box.clip, 'none', `${id} focused is shown`);
        assert.ok(box.x <= p.x && p.x <= box.right && box.y <= p.y && p.y <= box.bottom,
                  `${id} is not over its panel button: ${JSON.stringify({box, p})}`);
        if (id === 'level-up') await shot('panel-button-focused');
      }

      // Level up from the keyboard on the focused button, level down as a screen reader presses it.
      await watchStatus();
      await browser.key('Enter');
      const up = await untilState((s) => s.level === start.level + 1, 'the level up by the level-up button', 5000);
      assert.equal(await focused(), 'level-up', 'the button pressed from the keyboard keeps the focus');
      await browser.evaluate(() => document.getElementById('level-down').click());
      await untilState((s) => s.level === start.level, 'the level down by the level-down button', 5000);
      await until(async () => (await statusSeen()).length >= 2, 'the live region to follow the level', 5000);
      assert.deepEqual(await statusSeen(), [`Your move. ${score(up)}`, `Your move. ${score(start)}`]);

      // A move, and the computer's answer in the live region; the level arrow pressed in the computer's turn
      // does nothing, as on the panel.
      const move = legalMoves(start.board, HUMAN)[0];
      await watchStatus();
      await clickSquare(move.row, move.column);
      const thinking = await untilState((s) => s.phase === 'thinking', "the computer's turn", 10000);
      await browser.evaluate(() => document.getElementById('level-up').click());
      const answered = await untilState((s) => humanWaits(s) && s.board !== thinking.board, "the computer's answer");
      assert.equal(answered.level, start.level, 'the level changed in the computer\'s turn');
      const square = computerSquare(thinking.board, answered.board);
      await until(async () => (await statusSeen()).length >= 2, 'the live region to tell the answer', 5000);
      assert.deepEqual(await statusSeen(), [
        `The computer is thinking. ${score(thinking)}`,
        `The computer played row ${square.row + 1}, column ${square.column + 1}. Your move. ${score(answered)}`,
      ]);
      assert.equal(await browser.title(), 'Kalonde \u2014 your move');
      await shot('live-region-answer');

      // New game by the panel's button and by the button for players who cannot see it: the same pressed look.
      await watchCorners();
      await clickScreen(NEW_GAME.x, NEW_GAME.y);
      await untilState((s) => s.phase === 'intro', 'the new game by the panel', 5000);
      const byPanel = await pressSeen();
      await untilState(humanWaits, "the new game's first turn", 20000);
      await watchCorners();
      await watchStatus();
      await browser.evaluate(() => document.getElementById('new-game').focus());
      await browser.key(' ');
      const restarted = await untilState((s) => s.phase === 'intro', 'the new game by the new-game button', 5000);
      assert.equal(restarted.board, START_BOARD);
      assert.deepEqual(await pressSeen(), byPanel, 'the press looks other than the panel\'s');
      assert.deepEqual(byPanel, ['245,249', '0,0'], 'the pressed look, then the new game');
      await untilState(humanWaits, "the new game's first turn", 20000);
      assert.deepEqual((await statusSeen()).slice(0, 2), [`A game starts. ${score(restarted)}`,
                                                          `Your move. ${score(restarted)}`]);
      await browser.evaluate(() => document.activeElement.blur());
      assert.deepEqual(await pageErrors(), []);
    });

    // On a phone turned sideways the picture takes the page's whole height, the bar beside it; held upright,
    // the picture takes the whole width with the bar right below it, the two in the middle, and on a touch
    // screen a hint says to turn it. The canvas is placed in whole CSS pixels of the stage, so a side may fall
    // short of the page by the one pixel that rounding takes; MiniBrowser's window is never narrower than 447
    // pixels, where its page is as narrow as it gets.
    check("fits a phone's screen either way up, and a tap moves the cursor to where it was made", async () => {
      // Added to the home screen, the page opens turned sideways, as the README says, under an id of its own.
      const manifest = await browser.evaluate(async () =>
        (await fetch(document.querySelector('link[rel=manifest]').href)).json());
      assert.equal(manifest.orientation, 'landscape');
      assert.equal(manifest.id, 'kalonde');
      await browser.setSize(PHONE_TURNED.width, PHONE_TURNED.height);
      const turned = await untilLaidOut('the canvas laid out on the phone turned sideways', PHONE_TURNED.width);
      const what = JSON.stringify(turned);
      assert.ok(turned.height - turned.canvas.h <= 1, `the picture is not the page's height: ${what}`);
      assert.ok(turned.bar.x >= turned.canvas.right - 1 && turned.bar.right <= turned.width,
                `the bar is not beside the picture: ${what}`);
      assert.equal(turned.turn, null, 'the hint to turn the phone shows on a phone turned');
      await shot('phone-turned');
      if (TOUCH_ENGINES.includes(engineName)) {
        // The tap moves the game's pointer to where it was made and presses there: a disc on that square, the
        // cursor left where the player looks. A tap on a square where no move can be made moves it too.
        const before = await untilState(humanWaits, "the human's turn", 20000);
        const move = legalMoves(before.board, HUMAN)[0];
        const centre = await browser.evaluate((r, c) => window.kalonde.square(r, c), move.row, move.column);
        const p = await pagePoint(centre.x, centre.y);
        await browser.tap(p.x, p.y);
        const thinking = await untilState((s) => s.phase === 'thinking', 'the move made by the tap', 10000);
        assert.equal(thinking.board, play(before.board, move.row, move.column, HUMAN), 'the tap placed no disc');
        assert.deepEqual(await browser.evaluate(() => window.kalonde.pointer()), centre,
                         'the game\'s pointer is not where the tap was made');
        const answered = await untilState(humanWaits, "the computer's answer", 20000);
        const taken = await browser.evaluate((r, c) => window.kalonde.square(r, c), move.row, move.column);
        const q = await pagePoint(taken.x, taken.y);
        await browser.tap(q.x, q.y);
        await until(async () => {
          const at = await browser.evaluate(() => window.kalonde.pointer());
          return at.x === taken.x && at.y === taken.y;
        }, 'the pointer moved by a tap on a taken square', 5000);
        await sleep(300);
        assert.equal((await state()).board, answered.board, 'a tap on a taken square changed the board');
        await shot('phone-turned-tapped');
      }
      await browser.setSize(PHONE_UPRIGHT.width, PHONE_UPRIGHT.height);
      const upright = await until(async () => {
        const l = await layout();
        return l.width <= 447 && l.width < l.height && laidOut(l) ? l : null;
      }, 'the canvas laid out on the phone held upright', 5000);
      const seen = JSON.stringify(upright);
      assert.ok(upright.width - upright.canvas.w <= 1, `the picture is not the page's width: ${seen}`);
      assert.ok(Math.abs(upright.bar.y - upright.canvas.bottom) <= 1, `the bar is not right below the picture: ${seen}`);
      assert.ok(Math.abs(upright.canvas.y - (upright.height - upright.bar.bottom)) <= 1,
                `the picture and the bar are not in the middle: ${seen}`);
      if (browser.touch) {
        assert.ok(upright.turn && upright.turn.y >= upright.bar.y && upright.turn.bottom <= upright.bar.bottom,
                  `no hint to turn the phone in the bar: ${seen}`);
        assert.equal(await browser.evaluate(() => document.getElementById('turn').textContent),
                     'Turn the screen sideways for a larger picture.');
      } else {
        assert.equal(upright.turn, null, 'the hint to turn the phone shows without a touch screen');
      }
      assert.equal(await browser.evaluate(() => document.getElementById('hint').textContent),
                   browser.touch ? 'Tap a square to place your disc.' : KEY_HINTS);
      await shot('phone-upright');
    });

    check('quits to the credits box, which fits the phone, with the exit code and a way to play again', async () => {
      await watchCorners();
      await clickScreen(QUIT.x, QUIT.y);
      await until(() => browser.evaluate(() => document.body.classList.contains('ended')), 'the credits box', 5000);
      quitByPanel = await pressSeen();
      assert.deepEqual(quitByPanel, ['249,245'], 'the pressed look of quit, then the credits box');
      assert.equal(await focused(), 'again', 'the focus is not on the way to play again');
      const text = await browser.evaluate(() => document.getElementById('text').textContent);
      const lines = text.split('\n');
      assert.equal(lines[0], '', 'the box starts on the second line');
      assert.match(lines[1], /^╔═{49}╗$/);
      assert.equal(lines[2], `║${' '.repeat(18)}**KALONDE**${' '.repeat(20)}║`);
      assert.match(lines[9], /^╚═{49}╝$/);
      // The exit code goes to the console and the hook, not to the player.
      assert.equal(await browser.evaluate(() => window.kalonde.exitCode), 28);
      assert.equal(await keptGame(), null, 'quit forgets the kept game');
      assert.doesNotMatch(await browser.evaluate(() => document.body.innerText), /exit code/i);
      assert.deepEqual(await browser.evaluate(() => {
        const again = document.getElementById('again');
        return {shown: again.offsetParent !== null, text: again.textContent};
      }), {shown: true, text: 'Play again'});
      assert.equal(await browser.title(), 'Kalonde \u2014 the game has ended');
      // Each of the box's lines stands on one line of the screen, inside it.
      const fit = await browser.evaluate(() => {
        const pre = document.getElementById('text');
        const node = pre.firstChild;
        const range = document.createRange();
        const rows = [];
        let at = 0;
        for (const line of node.textContent.split('\n').slice(0, 10)) {
          range.setStart(node, at);
          range.setEnd(node, at + line.length);
          const rects = Array.from(range.getClientRects()).filter((r) => r.width > 0);
          rows.push({rects: rects.length, right: Math.max(0, ...rects.map((r) => r.right))});
          at += line.length + 1;
        }
        return {rows: rows.slice(1), width: pre.getBoundingClientRect().right};
      });
      for (const row of fit.rows) {
        assert.equal(row.rects, 1, `a line of the credits box wraps: ${JSON.stringify(fit)}`);
        assert.ok(row.right <= fit.width + 0.5, `a line of the credits box is cut: ${JSON.stringify(fit)}`);
      }
      await shot('credits');
      await browser.setSize(VIEW.width, VIEW.height);
      assert.deepEqual(await pageErrors(), []);
    });

    check('plays with no network once it has been visited', async () => {
      // The worker is in the registration's active place once it has kept the page's files (WebKit may still
      // report its state as it was when the page first saw it).
      await until(() => browser.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.active)),
                  'the service worker to keep the page', 20000, 100);
      // It keeps what the page plays with, and nothing the first visit did not need.
      const kept = await browser.evaluate(() => caches.keys()
        .then((names) => Promise.all(names.map((name) => caches.open(name).then((cache) => cache.keys()))))
        .then((lists) => lists.flat().map((request) => new URL(request.url).pathname).sort()));
      assert.deepEqual(kept, ['/', '/icon-48.png', '/kalonde.data', '/kalonde.js', '/kalonde.wasm',
                              '/kalonde.webmanifest']);
      await server.stop();
      // The page reloads itself as a player would (a navigation by Firefox's
      // remote protocol is refused by the service worker's answer).
      await browser.evaluate(() => {
        window.kalondeBeforeReload = true;
        setTimeout(() => location.reload(), 0);
      });
      // A look while the page is being replaced may fail: it counts as not yet.
      await until(() => browser.evaluate(() => !window.kalondeBeforeReload && window.kalonde && window.kalonde.ready)
        .catch(() => false), 'the page again with no network', 20000, 100);
      await untilState(humanWaits, "the human's turn with no network", 20000);
      await clickSquare(3, 5);
      await untilState((s) => s.phase === 'thinking' || (humanWaits(s) && s.board !== START_BOARD),
                       'the move played with no network', 10000);
      await shot('offline');
    });

    check('replaces the kept copy with a new build served at the same address', async () => {
      // The same page as another build: its files and its service worker's version differ.
      newBuild = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-new-build-'));
      copyPage(newBuild);
      const index = path.join(newBuild, 'index.html');
      fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<!-- a new build --><title>'));
      const worker = path.join(newBuild, 'sw.js');
      fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/,
                                                                        "const VERSION = 'new-build'"));
      server = await startServer(newBuild, {port: new URL(server.url).port});
      const kept = () => browser.evaluate(() => caches.keys().then((names) => names.join(' ')));
      const reload = async () => {
        await browser.evaluate(() => {
          window.kalondeBeforeReload = true;
          setTimeout(() => location.reload(), 0);
        });
        await until(() => browser.evaluate(() => !window.kalondeBeforeReload && window.kalonde &&
                                           window.kalonde.ready).catch(() => false), 'the page again', 20000, 100);
      };
      await reload();
      assert.ok(await browser.evaluate(() => document.documentElement.outerHTML.includes('<!-- a new build -->')),
                'the new build is played as soon as it is served');
      await until(async () => (await kept()) === 'kalonde-new-build', 'the new build to replace the kept copy', 20000,
                  100);
      await server.stop();
      await reload();
      assert.ok(await browser.evaluate(() => document.documentElement.outerHTML.includes('<!-- a new build -->')),
                'with no network the new build is played from the kept copy');
    });

    // The game in progress is in the browser's storage after every move; a reload plays the title, then flies
    // that board in, with its level and its turns to take back. (Here, after the checks of what the service
    // worker keeps: a reload has the browser fetch more of the page's icons, which the worker then keeps too.
    // The page now comes from the kept copy, with no network.)
    check('brings the game in progress back after a reload', async () => {
      const start = await untilState(humanWaits, "the human's turn", 20000);
      await browser.key('+');
      await untilState((s) => s.level === start.level + 1, 'the level up by +', 5000);
      const move = legalMoves(start.board, HUMAN)[0];
      await clickSquare(move.row, move.column);
      await untilState((s) => s.phase === 'thinking', "the computer's turn", 10000);
      const kept = await untilState(humanWaits, "the computer's answer", 20000);
      assert.match(await keptGame(), /^kalonde-game [0-9a-f]+$/);
      await reloadPage();
      const phases = [];
      const flying = await untilState((s) => {
        if (phases.at(-1) !== s.phase) phases.push(s.phase);
        return s.phase === 'intro';
      }, 'the fly-in', 20000);
      assert.equal(phases[0], 'title', 'the title comes first');
      assert.equal(flying.board, kept.board, 'the kept board flies in');
      await shot('kept-fly-in');
      const restored = await untilState(humanWaits, "the human's turn of the kept game", 20000);
      assert.equal(restored.board, kept.board);
      assert.equal(restored.level, kept.level);
      await shot('kept-game');
      await browser.key('u');
      await untilState((s) => humanWaits(s) && s.board === start.board, 'the kept turn taken back', 5000);
      await browser.key('-');
      await untilState((s) => s.level === start.level, 'the level down by -', 5000);
      assert.deepEqual(await pageErrors(), []);
    });

    // What is in the storage under the game's name but is not a game this page kept is left aside with a line
    // in the console, and a new game starts.
    check('starts a new game when the kept game is damaged, of another version or not the page\'s', async () => {
      const valid = await keptGame();
      const flip = (text, at) => text.slice(0, at) + (text[at] === '0' ? '1' : '0') + text.slice(at + 1);
      const tag = 'kalonde-game '.length;
      const cases = [
        ['not the page\'s', 'something another page of the site keeps', /not a game kept by this page/],
        ['cut short', valid.slice(0, valid.length - 10), /not a kept game of this program/],
        ['damaged', flip(valid, tag + 40), /damaged \(its check sum does not match\)/],
        ['of another version', flip(valid, tag + 9), /another version of the game/],
      ];
      for (const [what, value, line] of cases) {
        await browser.evaluate((v) => localStorage.setItem('kalonde.game', v), value);
        await reloadPage();
        const s = await untilState(humanWaits, `the human's turn with the kept game ${what}`, 20000);
        assert.equal(s.board, START_BOARD, what);
        assert.equal(s.level, 3, what);
        const notes = await browser.evaluate(() => window.kalondeNotes || []);
        assert.equal(notes.length, 1, `${what}: ${JSON.stringify(notes)}`);
        assert.match(notes[0], line, what);
        assert.match(notes[0], /^kalonde: the kept game is ignored: .*; a new game starts$/, what);
        assert.deepEqual(await pageErrors(), [], what);
      }
      await shot('kept-game-damaged');
      assert.match(await keptGame(), /^kalonde-game [0-9a-f]+$/, 'the new game is kept in its place');
    });

    // A kept game gives the page a position: the human's (0, 2) leaves neither side a move, so the computer
    // passes, then the human, and the game is over. Quit by the button for players who cannot see the picture
    // then ends as the panel's quit does.
    check('tells a pass and the end in the live region, and quits by the quit button as by the panel\'s', async () => {
      const board = '21' + '0'.repeat(97) + COMPUTER;
      await browser.evaluate((v) => localStorage.setItem('kalonde.game', v), keptRecord(board, (await keptGame()).length));
      await reloadPage();
      const start = await untilState(humanWaits, "the human's turn of the kept position", 20000);
      assert.equal(start.board, board);
      await watchStatus();
      await clickSquare(0, 2);
      const over = await untilState((s) => s.phase === 'over', 'the end', 20000);
      await until(async () => (await statusSeen()).length >= 4, 'the live region to tell the end', 5000);
      const counts = score(over);
      assert.deepEqual(await statusSeen(), [
        `The computer is thinking. ${counts}`,
        `The computer has no move: it passes. ${counts}`,
        `The computer passed. You have no move: you pass. ${counts}`,
        `The game is over: you won. ${counts}`,
      ]);
      assert.equal(counts, 'Score: you 3, the computer 1. Level 3.');
      assert.equal(await browser.title(), 'Kalonde \u2014 you won 3 : 1');
      await shot('live-region-end');
      await watchCorners();
      await browser.evaluate(() => document.getElementById('quit').focus());
      await browser.key('Enter');
      await until(() => browser.evaluate(() => document.body.classList.contains('ended')), 'the credits box', 5000);
      assert.deepEqual(await pressSeen(), quitByPanel, 'the press looks other than the panel\'s');
      assert.equal(await browser.evaluate(() => window.kalonde.exitCode), 28);
      assert.deepEqual(await browser.evaluate(() => {
        const again = document.getElementById('again');
        return {shown: again.offsetParent !== null, text: again.textContent, focused: document.activeElement === again};
      }), {shown: true, text: 'Play again', focused: true});
      await shot('quit-by-button');
      assert.deepEqual(await pageErrors(), []);
    });

    describe('when it cannot start, says why and what to do', () => {
      before(async () => {
        faults = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-faults-'));
        for (const [name, change] of Object.entries(FAULTS)) {
          copyPage(path.join(faults, name));
          change(path.join(faults, name));
        }
        copyPage(path.join(faults, 'disk'));
        faultServer = await startServer(faults);
      });

      async function textScreen(url) {
        await browser.goto(url);
        return until(() => browser.evaluate(() => document.body.classList.contains('text-mode') &&
                                            document.getElementById('text').textContent.trim()),
                     'the text screen', 10000);
      }

      // What the player reads: what happened, and what to do, never how to build the page. A new try is offered
      // where one may mend it.
      const RELOAD = /; reload the page, and check its address; if it happens again, the game's files on this server are incomplete or damaged: tell whoever runs the site$/;
      const cases = [
        ['opened from the disk', () => pathToFileURL(path.join(faults, 'disk', 'index.html')).href,
         'Error: the game cannot start from a file on the disk',
         /opened from the disk \(file:\/\/\); open the game through a web server \(the README says how\)$/, null],
        ['the data file missing', () => `${faultServer.url}no-data/`,
         'Error: Data file(s) not found', /kalonde\.data was not found on the server \(HTTP 404\)/, 'Try again'],
        ['the data file short', () => `${faultServer.url}short-data/`,
         'Error: Data file(s) not found', /kalonde\.data is short \(40000 of \d+ bytes\)/, 'Try again'],
        ['the data file damaged', () => `${faultServer.url}damaged-data/`,
         'Error: Data file(s) not found', /kalonde\.data is damaged \(its check sum does not match\)/, 'Try again'],
        ['the module missing', () => `${faultServer.url}no-module/`,
         'Error: the game could not be loaded', /kalonde\.wasm was not found on the server \(HTTP 404\)/, 'Try again'],
        ['the module damaged', () => `${faultServer.url}damaged-module/`,
         'Error: the game could not be loaded', /the module cannot be compiled .*another build/, 'Try again'],
        ['no vector instructions', () => `${faultServer.url}no-vector-instructions/`,
         'Error: the game could not be loaded',
         /vector instructions \(SIMD\); play in Chrome or Edge 91, Firefox 89, Safari 16\.4 or later$/, null],
      ];
      for (const [what, url, message, cause, again] of cases) {
        check(what, async () => {
          const lines = (await textScreen(url())).split('\n');
          assert.equal(lines[0], message);
          assert.match(lines[1], /^kalonde: /);
          assert.match(lines[1], cause);
          if (again) assert.match(lines[1], RELOAD);
          assert.doesNotMatch(lines[1], /scripts\/|build-web|\.\/play/, 'build instructions on the player\'s screen');
          assert.equal(lines.length, 2, `more than the message and its cause: ${lines.join(' | ')}`);
          const button = await browser.evaluate(() => {
            const b = document.getElementById('again');
            return b.offsetParent !== null ? b.textContent : null;
          });
          assert.equal(button, again, 'the offer to try again');
          await shot(`fault-${what.replaceAll(' ', '-')}`);
        });
      }

      check('a query string that does not decode is ignored as the window ignores an unusable argument',
           async () => {
             await open(`${faultServer.url}disk/index.html?%E0`);
             await untilState((s) => s.phase === 'intro', 'the fly-in', 20000);
             assert.deepEqual(await pageErrors(), []);
           });
    });
  });
}
