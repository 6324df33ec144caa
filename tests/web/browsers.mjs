// The three browser engines behind one small layer, so that the page's
// checks are written once: Debian's chromium and firefox-esr through
// puppeteer-core (Chrome's protocol and WebDriver BiDi), and WebKitGTK's
// MiniBrowser through our own WebDriver client. Each opened browser is
// {name, touch, goto, evaluate, move, click, tap, key, screenshot,
// setSize, title, accessible, located, treeProperties, close}; sizes are of
// the page's viewport in CSS pixels. Of the accessibility tree, each engine
// gives what its remote protocol reads:
//   accessible(selector)  {role, name} of an element (Chromium, WebKit), or null
//   located(role, name)   the id of the element the tree finds by its role
//                         and name ('' for none) (Chromium, Firefox), or null
//   treeProperties(selector)  {role, name, and the node's properties, such as
//                         live and atomic} (Chromium), or null
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import {startWebKit} from './webdriver.mjs';

export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.FIREFOX || '/usr/bin/firefox-esr';
// MiniBrowser's window is taller than its page by its tool bar.
const MINIBROWSER_CHROME = 38;

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-background-timer-throttling',
                '--disable-renderer-backgrounding'];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox'); // chromium's sandbox refuses to run as root
  }
  return args;
}

// A puppeteer page as the layer's browser.
function puppeteerBrowser(name, browser, page, cleanUp, touch, readsTree) {
  return {
    name,
    touch,
    page,
    goto: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    move: (x, y) => page.mouse.move(x, y),
    click: (x, y) => page.mouse.click(x, y),
    tap: (x, y) => page.touchscreen.tap(x, y),
    async key(name, modifiers = []) {
      for (const m of modifiers) await page.keyboard.down(m);
      await page.keyboard.press(name);
      for (const m of [...modifiers].reverse()) await page.keyboard.up(m);
    },
    screenshot: (file) => page.screenshot({path: file}),
    // The touch screen stays as it was opened: a change would reload the page.
    async setSize(width, height) {
      await page.setViewport({width, height, hasTouch: touch});
    },
    title: () => page.title(),
    async accessible(selector) {
      if (!readsTree) return null;
      const node = await page.accessibility.snapshot({root: await page.$(selector), interestingOnly: false});
      return node ? {role: node.role, name: node.name} : {role: '', name: ''};
    },
    // Through the tree's own query (Chrome's protocol, or WebDriver BiDi's accessibility locator).
    async located(role, name) {
      const found = await page.$(`::-p-aria([name="${name}"][role="${role}"])`);
      return found ? found.evaluate((element) => element.id) : '';
    },
    async treeProperties(selector) {
      if (!readsTree) return null;
      const client = await page.createCDPSession();
      try {
        const {root} = await client.send('DOM.getDocument', {depth: 0});
        const {nodeId} = await client.send('DOM.querySelector', {nodeId: root.nodeId, selector});
        const {nodes} = await client.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
        const node = nodes[0];
        return {role: node.role && node.role.value, name: node.name && node.name.value,
                ...Object.fromEntries((node.properties || []).map((p) => [p.name, p.value.value]))};
      } finally {
        await client.detach();
      }
    },
    async close() {
      try {
        await browser.close();
      } finally {
        cleanUp();
      }
    },
  };
}

async function openChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-chromium-'));
  const browser = await puppeteer.launch({executablePath: CHROMIUM, headless: true, userDataDir: profile,
                                          args: chromiumArgs()});
  const page = await browser.newPage();
  const opened = puppeteerBrowser('chromium', browser, page, () => fs.rmSync(profile, {recursive: true, force: true}),
                                  true, true);
  await opened.setSize(960, 750);
  return opened;
}

async function openFirefox() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kalonde-firefox-'));
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: FIREFOX, headless: true,
                                          userDataDir: profile});
  const page = await browser.newPage();
  const opened = puppeteerBrowser('firefox', browser, page, () => fs.rmSync(profile, {recursive: true, force: true}),
                                  false, false);
  await opened.setSize(960, 750);
  return opened;
}

async function openWebKit() {
  const session = await startWebKit();
  const opened = {
    name: 'webkit',
    touch: false,
    goto: (url) => session.goto(url),
    evaluate: (fn, ...args) => session.evaluate(fn, ...args),
    move: (x, y) => session.move(x, y),
    click: (x, y) => session.click(x, y),
    tap: (x, y) => session.tap(x, y),
    key: (name, modifiers) => session.key(name, modifiers),
    // After two frames, so that the picture shows what the page holds now.
    async screenshot(file) {
      await session.evaluate(() => new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)))));
      fs.writeFileSync(file, await session.screenshot());
    },
    setSize: (width, height) => session.setWindowSize(width, height + MINIBROWSER_CHROME),
    title: () => session.title(),
    accessible: (selector) => session.accessible(selector),
    located: async () => null,
    treeProperties: async () => null,
    close: () => session.close(),
  };
  await opened.setSize(960, 750);
  return opened;
}

const OPENERS = {chromium: openChromium, firefox: openFirefox, webkit: openWebKit};

// Opens the named engine; a browser that is missing or does not start fails.
export async function openBrowser(name) {
  const open = OPENERS[name];
  if (!open) throw new Error(`no browser engine called ${name} (chromium, firefox, webkit)`);
  return open();
}
