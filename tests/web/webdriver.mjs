// A small W3C WebDriver client over node's fetch, for WebKitGTK's
// MiniBrowser through WebKitWebDriver (which needs an X display: the caller
// runs under Xvfb). It does what the page's checks need: open a page, run a
// script, pointer and key actions, the window's size, a screenshot.
import {spawn} from 'node:child_process';
import net from 'node:net';

export const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// Every command has its own limit: a session's start hangs when there is no display.
const COMMAND_TIMEOUT_MS = 30000;
// The W3C names of the keys the page is played with.
const KEYS = {Tab: '\uE004', Enter: '\uE007', Alt: '\uE00A', ArrowLeft: '\uE012', ArrowUp: '\uE013',
              ArrowRight: '\uE014', ArrowDown: '\uE015'};

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

class WebDriverSession {
  constructor(base, id, driver) {
    this.base = base;
    this.id = id;
    this.driver = driver;
  }

  async command(method, path, body) {
    return command(`${this.base}/session/${this.id}${path}`, method, body);
  }

  goto(url) {
    return this.command('POST', '/url', {url});
  }

  // Runs fn(...args) in the page and returns its value; fn may return a promise.
  evaluate(fn, ...args) {
    const script = `return (${fn}).apply(null, arguments);`;
    return this.command('POST', '/execute/sync', {script, args});
  }

  title() {
    return this.command('GET', '/title');
  }

  actions(list) {
    return this.command('POST', '/actions', {actions: list});
  }

  pointer(type, steps) {
    return this.actions([{type: 'pointer', id: type, parameters: {pointerType: type}, actions: steps}]);
  }

  move(x, y) {
    return this.pointer('mouse', [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0}]);
  }

  click(x, y) {
    return this.pointer('mouse', [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0},
                                  {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]);
  }

  tap(x, y) {
    return this.pointer('touch', [{type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 0},
                                  {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]);
  }

  // Presses and lets go of a key, the modifiers held around it.
  key(name, modifiers = []) {
    const value = (k) => KEYS[k] || k;
    const steps = [...modifiers.map((m) => ({type: 'keyDown', value: value(m)})), {type: 'keyDown', value: value(name)},
                   {type: 'keyUp', value: value(name)}, ...modifiers.reverse().map((m) => ({type: 'keyUp', value: value(m)}))];
    return this.actions([{type: 'key', id: 'keyboard', actions: steps}]);
  }

  // The role and the name the accessibility tree gives the element that the
  // CSS selector finds.
  async accessible(selector) {
    const element = await this.command('POST', '/element', {using: 'css selector', value: selector});
    const id = Object.values(element)[0];
    return {role: await this.command('GET', `/element/${id}/computedrole`),
            name: await this.command('GET', `/element/${id}/computedlabel`)};
  }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  setWindowSize(width, height) {
    return this.command('POST', '/window/rect', {width, height});
  }

  async close() {
    try {
      await this.command('DELETE', '');
    } finally {
      this.driver.kill('SIGTERM');
    }
  }
}

async function command(url, method, body) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : {'Content-Type': 'application/json'},
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(COMMAND_TIMEOUT_MS),
  });
  const answer = await response.json();
  if (!response.ok) {
    const error = answer.value || {};
    throw new Error(`WebDriver ${method} ${url}: ${error.error}: ${error.message}`);
  }
  return answer.value;
}

// Starts WebKitWebDriver and a MiniBrowser session; the session's close()
// ends both.
export async function startWebKit() {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X display (DISPLAY is not set)');
  const port = await freePort();
  const driver = spawn(WEBKIT_DRIVER, [`--port=${port}`], {stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  driver.stderr.on('data', (data) => { log += data; });
  const base = `http://127.0.0.1:${port}`;
  try {
    const end = Date.now() + 10000;
    for (;;) {
      try {
        const status = await command(`${base}/status`, 'GET');
        if (status.ready) break;
      } catch (e) {
        if (Date.now() > end) throw new Error(`WebKitWebDriver did not start: ${e.message} ${log}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const capabilities = {alwaysMatch: {'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}};
    const session = await command(`${base}/session`, 'POST', {capabilities});
    return new WebDriverSession(base, session.sessionId, driver);
  } catch (e) {
    driver.kill('SIGTERM');
    throw e;
  }
}
