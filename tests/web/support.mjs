// What the page's tests and measurements share: the local server, the
// native tools, and the game's rules for choosing moves.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const PAGE_DIR = path.resolve(process.env.KALONDE_PAGE || path.join(ROOT, 'build-web/page'));
export const NATIVE_BUILD = path.resolve(process.env.KALONDE_NATIVE || path.join(ROOT, 'build'));
export const SHOTS_DIR = path.resolve(process.env.KALONDE_SHOTS || path.join(ROOT, 'build-web/browser-test'));

// ---- The local server ---------------------------------------------------------------

// Serves dir on 127.0.0.1 at a free port or the one given (scripts/serve-web):
// {url, stop()}; stop() may be called again.
export async function startServer(dir, {port = null} = {}) {
  const args = [path.join(ROOT, 'scripts/serve-web'), dir, ...(port ? [String(port)] : [])];
  const server = spawn('python3', args, {stdio: ['ignore', 'pipe', 'pipe']});
  let log = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${log}`)), 10000);
    const read = (data) => {
      log += data;
      const m = /(http:\/\/127\.0\.0\.1:\d+\/)/.exec(log);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    };
    server.stdout.on('data', read);
    server.stderr.on('data', (data) => { log += data; });
    server.on('exit', (code) => reject(new Error(`the server ended (${code}): ${log}`)));
  });
  const ended = new Promise((resolve) => server.on('exit', resolve));
  return {
    url,
    // Through the child's own handle, which signals nothing once the server
    // has ended: by then its process number may be another process's (a
    // second stop by number could send SIGTERM to, say, another check's X
    // server).
    async stop() {
      if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
      await ended;
    },
  };
}

// ---- Waiting ------------------------------------------------------------------------

// Polls fn until it returns something truthy; gives up after timeoutMs.
export async function until(fn, what, timeoutMs = 30000, intervalMs = 10) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

// ---- The game's state and rules ------------------------------------------------------------

export const EMPTY = '0';
export const COMPUTER = '1';
export const HUMAN = '2';

// The state line as an object: board (100 digits), human, computer, level,
// cursor (numbers) and phase.
export function parseState(line) {
  const fields = Object.fromEntries(line.split(' ').map((field) => field.split('=')));
  return {board: fields.board, human: Number(fields.human), computer: Number(fields.computer),
          level: Number(fields.level), cursor: Number(fields.cursor), phase: fields.phase, line};
}

const DIRECTIONS = [[-1, -1], [-1, 0], [-1, 1], [0, -1], [0, 1], [1, -1], [1, 0], [1, 1]];

// The squares a move by `side` at (row, column) turns over; none when illegal.
export function flips(board, row, column, side) {
  if (board[row * 10 + column] !== EMPTY) return [];
  const other = side === HUMAN ? COMPUTER : HUMAN;
  const turned = [];
  for (const [dr, dc] of DIRECTIONS) {
    const run = [];
    let r = row + dr;
    let c = column + dc;
    while (r >= 0 && r < 10 && c >= 0 && c < 10 && board[r * 10 + c] === other) {
      run.push(r * 10 + c);
      r += dr;
      c += dc;
    }
    if (run.length > 0 && r >= 0 && r < 10 && c >= 0 && c < 10 && board[r * 10 + c] === side) {
      turned.push(...run);
    }
  }
  return turned;
}

export function play(board, row, column, side) {
  const cells = board.split('');
  cells[row * 10 + column] = side;
  for (const i of flips(board, row, column, side)) cells[i] = side;
  return cells.join('');
}

export function legalMoves(board, side) {
  const moves = [];
  for (let row = 0; row < 10; ++row) {
    for (let column = 0; column < 10; ++column) {
      if (flips(board, row, column, side).length > 0) moves.push({row, column});
    }
  }
  return moves;
}

// ---- The native tools ---------------------------------------------------------------------

function runTool(relative, args, input) {
  const result = spawnSync(path.join(NATIVE_BUILD, relative), args, {cwd: NATIVE_BUILD, input, encoding: 'latin1',
                                                                       maxBuffer: 1 << 24});
  if (result.error) throw result.error;
  if (result.status !== 0) throw new Error(`${relative} failed (${result.status}): ${result.stderr}`);
  return result.stdout;
}

// kalonde-engine's answers for the computer to move, one {row, column,
// value, nodes} a position; positions are {board, level, bit}.
export function engine(positions) {
  const input = positions.map((p) => `${p.board} ${p.level} ${p.bit}\n`).join('');
  return runTool('tools/engine/kalonde-engine', [], input).trim().split('\n').map((line) => {
    const [row, column, value, nodes] = line.split(' ').map(Number);
    return {row, column, value, nodes};
  });
}

// The headless machine's screen after a kalonde-script script:
// {indexes, palette} of the shot named `name`.
export function headlessShot(script, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-shot-'));
  try {
    runTool('tools/script/kalonde-script', ['--out', dir, '-'], script);
    return {indexes: fs.readFileSync(path.join(dir, `${name}.idx`)),
            palette: fs.readFileSync(path.join(dir, `${name}.pal`))};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}
