// The browser page in Debian's Chromium (software WebGL): splash, carousel, prepare screen, a bird
// run to its score board, a share reward, then a reload that must find the save kept; and the
// same run in Chinese.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { extname, join, normalize } from "node:path";
import { after, before, test } from "node:test";
import { chromium } from "playwright-core";

const root = new URL("../..", import.meta.url).pathname;
const pageDir = process.env.PELLOMAR_WEB_PAGE || join(root, "build/web/page");
const outDir = process.env.PELLOMAR_WEB_OUT || join(root, "build/web/test");
const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
};

let server;
let browser;
let baseUrl;
// Files the server answers in place of the built ones, by path: a next build, or half of one.
const overrides = new Map();

before(async () => {
  mkdirSync(outDir, { recursive: true });
  server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://localhost").pathname));
    const file = join(pageDir, path === "/" ? "index.html" : path);
    if (!file.startsWith(pageDir)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = overrides.has(path) ? overrides.get(path) : readFileSync(file);
      response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Waits until `check(dump)` holds on the page's dump; fails with the last dump otherwise.
async function waitForDump(page, what, check, timeout = 30000) {
  const end = Date.now() + timeout;
  let dump = null;
  while (Date.now() < end) {
    dump = await page.evaluate(() => (window.pellomar.started ? window.pellomar.dump() : null));
    if (dump && check(dump)) return dump;
    await page.waitForTimeout(100);
  }
  assert.fail(`${what}: not reached; last dump ${JSON.stringify(dump)?.slice(0, 400)}`);
}

// A mouse click at a design point (origin bottom left), through the page's real input path.
async function tap(page, x, y) {
  const at = await page.evaluate(([dx, dy]) => window.pellomar.designToPage(dx, dy), [x, y]);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.waitForTimeout(80);
  await page.mouse.up();
}

// The canvas as drawn: a screenshot for people, and the number of distinct colours on a grid.
async function shot(page, name) {
  await page.screenshot({ path: join(outDir, `${name}.png`) });
  const colours = await page.evaluate(() => {
    const source = document.getElementById("canvas");
    const copy = document.createElement("canvas");
    copy.width = source.width;
    copy.height = source.height;
    const context = copy.getContext("2d");
    context.drawImage(source, 0, 0);
    const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
    const seen = new Set();
    for (let y = 0; y < copy.height; y += 8)
      for (let x = 0; x < copy.width; x += 8) {
        const i = (y * copy.width + x) * 4;
        seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
    return seen.size;
  });
  assert.ok(colours > 20, `${name}: the picture is blank (${colours} colours)`);
}

// Taps until the dump shows the tap's effect: a screen may take a moment before it takes touches.
async function tapUntil(page, x, y, what, check) {
  for (let i = 0; i < 8; ++i) {
    await tap(page, x, y);
    try {
      return await waitForDump(page, what, check, 1500);
    } catch {
      // not yet: tap again
    }
  }
  return waitForDump(page, what, check, 1000);
}

// Loads the page, records what its start button says while it loads, and clicks it once ready.
async function start(page, picture = null) {
  await page.goto(baseUrl);
  const button = page.locator("#start");
  await button.waitFor();
  await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
  const said = await page.evaluate(() => [...window.startTexts, document.getElementById("start").textContent]);
  if (picture) await page.screenshot({ path: join(outDir, `${picture}.png`) });
  await button.click();
  return said;
}

async function newContext(options = {}) {
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 },
    acceptDownloads: true,
    hasTouch: true,
    ...options,
  });
  await context.addInitScript(() => {
    window.startTexts = [];
    document.addEventListener("DOMContentLoaded", () => {
      const button = document.getElementById("start");
      window.startTexts.push(button.textContent);
      new MutationObserver(() => window.startTexts.push(button.textContent)).observe(button, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
  });
  return context;
}

// From the fresh page's intro to a bird run's score board, flapping by Space; screenshots are
// named with the prefix. Returns the frame times measured over the run.
async function birdRun(page, prefix) {
  const intro = await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
  assert.equal(intro.scene, "HelloWorld");
  await tapUntil(page, 320, 100, "carousel", (d) => d.mainPage && d.mainPage.intro === false && d.mainPage.page === 0);
  await page.waitForTimeout(500);
  await shot(page, `${prefix}02_carousel`);

  await tapUntil(page, 320, 568, "prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  await shot(page, `${prefix}03_prepare`);

  await tapUntil(page, 180, 442, "bird game", (d) => d.scene === "BirdGame" && d.game && d.game.state === 0);
  // Frame times over the run, as the page's own loop measured them.
  await page.evaluate(() => {
    window.frameTimes = [];
    window.frameStarts = [];
    let seen = window.pellomar.frames();
    const sample = (now) => {
      // Each game frame once, a frame that took under the timer's step included.
      const frames = window.pellomar.frames();
      if (frames !== seen) window.frameTimes.push(window.pellomar.lastFrameMs());
      seen = frames;
      window.frameStarts.push(now);
      if (window.frameTimes.length < 100000) window.frameRequest = requestAnimationFrame(sample);
    };
    window.frameRequest = requestAnimationFrame(sample);
  });
  // Space is a finger at the pointer: down on press, up on release.
  const at = await page.evaluate(() => window.pellomar.designToPage(320, 568));
  await page.mouse.move(at.x, at.y);
  let flapped = null;
  for (let i = 0; i < 8 && !flapped; ++i) {
    await page.keyboard.down("Space");
    await page.waitForTimeout(80);
    await page.keyboard.up("Space");
    flapped = await waitForDump(page, "the first flap", (d) => d.game && d.game.state !== 0, 1500).catch(() => null);
  }
  flapped = flapped || (await waitForDump(page, "the first flap", (d) => d.game && d.game.state !== 0, 1000));
  assert.ok(
    flapped.game.sounds.some((s) => s.name === "sfx_wing"),
    `no flap sound after Space: ${JSON.stringify(flapped.game.sounds)}`,
  );
  await shot(page, `${prefix}04_playing`);
  const board = await waitForDump(page, "score board", (d) => d.game && d.game.state === 2, 60000);
  assert.equal(board.game.lives, 0);
  const times = await page.evaluate(() => {
    cancelAnimationFrame(window.frameRequest);
    const gaps = window.frameStarts.slice(1).map((t, i) => t - window.frameStarts[i]);
    return { work: window.frameTimes, gaps };
  });
  await page.waitForTimeout(1500);
  await shot(page, `${prefix}05_board`);
  return times;
}

// Presses a key until the dump shows its effect: a screen may not take keys at once.
async function pressUntil(page, key, what, check) {
  for (let i = 0; i < 8; ++i) {
    await page.waitForTimeout(500);
    await page.keyboard.press(key);
    try {
      return await waitForDump(page, what, check, 1500);
    } catch {
      // not yet: press again
    }
  }
  return waitForDump(page, what, check, 1000);
}

test("splash to a bird run's board, then a reload keeps the save", { timeout: 240000 }, async () => {
  const context = await newContext({ locale: "en-US" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  const consoleLines = [];
  page.on("console", (m) => consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on("response", (r) => {
    if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`);
  });

  const said = await start(page, "00_start");
  assert.equal(said.at(-1), "Tap to play");
  assert.ok(
    said.some((t) => /^Loading… \d+%$/.test(t)),
    `the button never showed how much had loaded: ${JSON.stringify(said)}`,
  );
  const fresh = await waitForDump(page, "splash", (d) => d.frame > 10 && d.scene !== "");
  await page.waitForTimeout(500);
  await shot(page, "01_splash");

  const times = await birdRun(page, "");
  // The run's effects went through Web Audio: the browser decoded the mp3 files.
  const sound = await page.evaluate(() => ({
    state: Module.pmAudio.context.state,
    decoded: Object.values(Module.pmAudio.buffers).filter((b) => b.buffer).length,
  }));
  assert.equal(sound.state, "running");
  assert.ok(sound.decoded > 0, "no sound was decoded");

  // Back to the prepare screen and the share reward: the page downloads the text, then two alerts.
  await tapUntil(page, 190, 358, "back on the prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  const download = page.waitForEvent("download", { timeout: 20000 });
  await tap(page, 320, 70);
  const downloaded = (await download).suggestedFilename();
  assert.match(downloaded, /^pellomar-.*\.txt$/);
  for (let i = 0; i < 2; ++i) {
    await waitForDump(page, "share alert", (d) => d.alerts.length > i);
    if (i === 1) await shot(page, "06_shared");
    assert.ok(await page.evaluate(() => window.pellomar.answer("OK")), "no OK button on the alert");
    await page.waitForTimeout(300);
  }
  const shareAlert = (await waitForDump(page, "share alerts", () => true)).alerts[0];
  assert.equal(shareAlert.message, `Downloaded ${downloaded}`);
  // The shared file lived in memory only until the download, never in the stored folder.
  const kept = await page.evaluate(() => ({
    memory: Module.FS.readdir("/shared").filter((n) => n !== "." && n !== ".."),
    stored: Module.FS.readdir("/data").includes("shared"),
  }));
  assert.deepEqual(kept, { memory: [], stored: false });
  const paid = await waitForDump(page, "share reward", (d) => d.slots[1] === fresh.slots[1] + 500);
  // A stored share folder, as earlier pages left it, is cleared on the next load.
  await page.evaluate(() => {
    Module.FS.mkdir("/data/shared");
    Module.FS.writeFile("/data/shared/pellomar-old.png", "old");
  });
  await page.evaluate(() => window.pellomar.storageIdle());

  await page.reload();
  await start(page);
  const back = await waitForDump(page, "main page after the reload", (d) => d.mainPage && d.frame > 30, 60000);
  // A fresh page starts with the fresh gold: the reward must still be there.
  assert.deepEqual(back.slots, paid.slots, "the save was lost on the reload");
  assert.equal(back.firstRunMarker, paid.firstRunMarker);
  assert.ok(!(await page.evaluate(() => Module.FS.readdir("/data").includes("shared"))), "old shares kept");

  // A finger works as the mouse does, Escape is the back key, and a hidden tab stops the game.
  await page.waitForTimeout(1000);
  await tapUntil(page, 320, 100, "carousel after the reload", (d) => d.mainPage && d.mainPage.intro === false);
  for (let i = 0; i < 8; ++i) {
    const at = await page.evaluate(() => window.pellomar.designToPage(320, 568));
    await page.touchscreen.tap(at.x, at.y);
    try {
      await waitForDump(page, "prepare screen by finger", (d) => d.scene === "PrepareLayer", 1500);
      break;
    } catch {
      // not yet
    }
  }
  await waitForDump(page, "prepare screen by finger", (d) => d.scene === "PrepareLayer", 1000);
  const backHome = (d) => d.scene === "HelloWorld" && d.mainPage && d.mainPage.intro === false;
  await pressUntil(page, "Escape", "Escape as the back key", backHome);
  // Backspace is the back key too: on the main page it asks whether to quit.
  const asked = await pressUntil(page, "Backspace", "Backspace as the back key", (d) =>
    d.alerts.some((a) => a.title === "Quit"),
  );
  assert.equal(asked.alerts.at(-1).message, "Do you really want to quit the game?");
  assert.ok(await page.evaluate(() => window.pellomar.answer("No")), "no No button on the quit alert");

  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await setHidden(true);
  const stopped = (await waitForDump(page, "hidden tab", () => true)).frame;
  await page.waitForTimeout(500);
  assert.equal((await waitForDump(page, "hidden tab", () => true)).frame, stopped, "frames ran in a hidden tab");
  await setHidden(false);
  await waitForDump(page, "visible again", (d) => d.frame > stopped + 10);
  assert.deepEqual(errors, []);

  // The value below which that share of the samples lies (0.5 the median, 1 the largest).
  const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] : 0;
  };
  const figure = (values, q) => Number(quantile(values, q).toFixed(3));
  const size = (name) => statSync(join(pageDir, name)).size;
  const report = {
    wasmBytes: size("pellomar.wasm"),
    dataBytes: size("pellomar.data"),
    scriptBytes: size("pellomar.js") + size("index.html"),
    // Main-thread time of the game's frame, and the time from one frame to the next.
    medianFrameMs: figure(times.work, 0.5),
    p99FrameMs: figure(times.work, 0.99),
    maxFrameMs: figure(times.work, 1),
    medianFrameIntervalMs: figure(times.gaps, 0.5),
    p99FrameIntervalMs: figure(times.gaps, 0.99),
    maxFrameIntervalMs: figure(times.gaps, 1),
    framesMeasured: times.work.length,
  };
  report.totalBytes = report.wasmBytes + report.dataBytes + report.scriptBytes;
  writeFileSync(join(outDir, "console.txt"), consoleLines.join("\n") + "\n");
  writeFileSync(join(outDir, "report.json"), JSON.stringify(report, null, 2) + "\n");
  assert.ok(times.work.length > 30, `too few frames measured (${times.work.length})`);
  await context.close();
});

test("the page in Chinese, and a language asked for in the address", { timeout: 240000 }, async () => {
  const context = await newContext({ locale: "zh-CN" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));

  const said = await start(page, "zh_00_start");
  assert.equal(said.at(-1), "点击开始");
  assert.ok(said.some((t) => /^加载中… \d+%$/.test(t)), `no progress in Chinese: ${JSON.stringify(said)}`);
  await waitForDump(page, "splash", (d) => d.frame > 10 && d.scene !== "");
  await page.waitForTimeout(500);
  await shot(page, "zh_01_splash");
  await birdRun(page, "zh_");
  await tapUntil(page, 190, 358, "back on the prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  const download = page.waitForEvent("download", { timeout: 20000 });
  await tap(page, 320, 70);
  const downloaded = (await download).suggestedFilename();
  for (let i = 0; i < 2; ++i) {
    await waitForDump(page, "share alert", (d) => d.alerts.length > i);
    if (i === 1) await shot(page, "zh_06_shared");
    assert.ok(await page.evaluate(() => window.pellomar.answer("确定")), "no 确定 button on the alert");
    await page.waitForTimeout(300);
  }
  const shared = (await waitForDump(page, "share alerts", () => true)).alerts[0];
  assert.deepEqual([shared.title, shared.message], ["已分享", `已下载 ${downloaded}`]);
  const asksToQuit = (d) => d.alerts.some((a) => a.title === "退出");
  const home = await pressUntil(page, "Backspace", "the back key", (d) => d.scene === "HelloWorld");
  assert.ok(!asksToQuit(home), "the prepare screen's back key asked to quit");
  const quit = await pressUntil(page, "Backspace", "the quit question", asksToQuit);
  assert.equal(quit.alerts.at(-1).message, "确定要退出游戏吗？");
  assert.ok(await page.evaluate(() => window.pellomar.answer("否")), "no 否 button on the quit alert");

  // The address overrides the browser's language.
  await page.goto(baseUrl + "?lang=en");
  await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
  assert.equal(await page.locator("#start").textContent(), "Tap to play");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a landscape window's canvas fills it, the design between bars, and a click lands where it is aimed", { timeout: 120000 }, async () => {
  const context = await newContext({ viewport: { width: 1280, height: 720 }, locale: "en-US", hasTouch: false });
  const page = await context.newPage();
  assert.equal((await start(page)).at(-1), "Click to play");
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, width: r.width, height: r.height };
  });
  assert.deepEqual(box, { left: 0, width: 1280, height: 720 });
  const intro = await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
  // The whole width and the squarest band's height of the design.
  assert.equal(intro.view.x, 0);
  assert.equal(intro.view.width, 640);
  assert.ok(Math.abs(intro.view.height - 853.333) < 0.01, JSON.stringify(intro.view));
  await tapUntil(page, 320, 568, "carousel", (d) => d.mainPage && d.mainPage.intro === false && d.mainPage.page === 0);
  await page.waitForTimeout(500);
  await shot(page, "wide_02_carousel");
  // The card in the middle of the canvas, well right of the window's middle.
  await tapUntil(page, 320, 568, "prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  await shot(page, "wide_03_prepare");
  await context.close();
});

test("a download that fails says so on the start button", { timeout: 60000 }, async () => {
  const cases = [
    { file: "pellomar.wasm", locale: "en-US", said: "The game could not be loaded. Reload to try again." },
    { file: "pellomar.data", locale: "en-US", said: "The game could not be loaded. Reload to try again." },
    { file: "pellomar.js", locale: "zh-CN", said: "游戏加载失败，请刷新重试。" },
  ];
  for (const c of cases) {
    const context = await newContext({ locale: c.locale });
    await context.route(`**/${c.file}`, (route) => route.fulfill({ status: 404, body: "" }));
    const page = await context.newPage();
    await page.goto(baseUrl);
    await page.waitForFunction((text) => document.getElementById("start").textContent === text, c.said, {
      timeout: 20000,
    }).catch(async () => {
      assert.fail(`${c.file}: the button says ${JSON.stringify(await page.locator("#start").textContent())}`);
    });
    assert.ok(await page.locator("#start").isDisabled(), `${c.file}: a broken page offers to start`);
    await context.close();
  }
});

// A phone as a player holds it: 390 x 844 CSS pixels at 3x, touch only, in a profile on disk
// that outlives the browser.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A finger's tap at a design point (origin bottom left).
async function touch(page, x, y) {
  const at = await page.evaluate(([dx, dy]) => window.pellomar.designToPage(dx, dy), [x, y]);
  await page.touchscreen.tap(at.x, at.y);
}

// Taps until the dump shows the tap's effect, by finger.
async function touchUntil(page, x, y, what, check) {
  for (let i = 0; i < 8; ++i) {
    await touch(page, x, y);
    try {
      return await waitForDump(page, what, check, 1500);
    } catch {
      // not yet: tap again
    }
  }
  return waitForDump(page, what, check, 1000);
}

// Loads the page (or reloads it) and starts the game with a finger on the loading screen.
async function tapToStart(page, reload = false) {
  if (reload) await page.reload();
  else await page.goto(baseUrl);
  await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
  const label = await page.locator("#start").textContent();
  const box = await page.locator("#start").boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await page.waitForFunction(() => window.pellomar.started, null, { timeout: 10000 });
  return label;
}

async function launchPhone(profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"],
    locale: "en-US",
    acceptDownloads: true,
    ...phone,
    ...options,
  });
}

// The main page's carousel, its first card's prepare screen and the share reward there: the text
// is handed on (a download here), then the reward's alert; the gold follows a second later.
async function shareReward(page) {
  await touchUntil(page, 320, 100, "carousel", (d) => d.mainPage && d.mainPage.intro === false);
  await touchUntil(page, 320, 568, "prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  await touch(page, 320, 70);
  return waitForDump(page, "the share reward's alert", (d) => d.alerts.some((a) => a.title === "Congratulations!"));
}

test("a phone: a tap starts it, a game by touch, offline after the first visit, installable", { timeout: 300000 }, async (t) => {
  const profile = join(outDir, "phone-profile");
  rmSync(profile, { recursive: true, force: true });
  // A browser of its own: left open by a failure, it would keep the test run alive.
  let context = null;
  t.after(() => context && context.close());
  context = await launchPhone(profile);
  let page = context.pages()[0] || (await context.newPage());
  const errors = [];
  const watch = (p) => p.on("pageerror", (e) => errors.push(String(e)));
  watch(page);

  // The loading screen is the game's own splash with its progress, and the label asks for a tap.
  await page.goto(baseUrl);
  await page.waitForFunction(() => document.getElementById("start-fill").style.width !== "", null, {
    timeout: 60000,
  });
  await page.screenshot({ path: join(outDir, "phone_00_loading.png") });
  assert.equal(await tapToStart(page), "Tap to play");
  // On a touch screen the first tap asks for the whole screen.
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  await page.evaluate(() => document.exitFullscreen());

  // Nothing of the page scrolls, zooms or selects under a finger.
  const css = await page.evaluate(() => {
    const body = getComputedStyle(document.body);
    const canvas = getComputedStyle(document.getElementById("canvas"));
    return { body: body.touchAction, canvas: canvas.touchAction, overscroll: body.overscrollBehaviorY, select: body.userSelect };
  });
  assert.deepEqual(css, { body: "none", canvas: "none", overscroll: "none", select: "none" });

  // One bird game to its board, by finger only.
  await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
  await shot(page, "phone_01_intro");
  await touchUntil(page, 320, 100, "carousel", (d) => d.mainPage && d.mainPage.intro === false);
  await touchUntil(page, 320, 568, "prepare screen", (d) => d.scene === "PrepareLayer");
  await page.waitForTimeout(800);
  await shot(page, "phone_02_prepare");
  await touchUntil(page, 180, 442, "bird game", (d) => d.scene === "BirdGame" && d.game && d.game.state === 0);
  await touchUntil(page, 320, 568, "the first flap", (d) => d.game && d.game.state !== 0);
  const board = await waitForDump(page, "score board", (d) => d.game && d.game.state === 2, 60000);
  assert.equal(board.game.lives, 0);
  await page.waitForTimeout(1500);
  await shot(page, "phone_03_board");
  const sound = await page.evaluate(() => Module.pmAudio.context.state);
  assert.equal(sound, "running", "a finger's tap did not start the sound");

  // Chromium would offer to install it.
  const cdp = await context.newCDPSession(page);
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, []);

  // The second visit is the service worker's.
  await page.evaluate(() => navigator.serviceWorker.ready);
  const played = await page.evaluate(() => window.pellomar.storageIdle().then(() => window.pellomar.dump()));
  await tapToStart(page, true);
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the reload bypassed the worker");
  const back = await waitForDump(page, "main page after the reload", (d) => d.mainPage && d.frame > 30, 60000);
  assert.deepEqual(back.slots, played.slots);

  // Offline, a reload still starts the game with its save.
  await context.setOffline(true);
  await tapToStart(page, true);
  const offline = await waitForDump(page, "main page offline", (d) => d.mainPage && d.frame > 30, 60000);
  assert.deepEqual(offline.slots, played.slots, "the save was lost offline");
  await shot(page, "phone_04_offline");

  // A share's gold, paid and saved, and the page reloaded: it is kept even when the page is gone
  // before IndexedDB has taken the write (here IndexedDB never answers again).
  const before = offline.slots[1];
  await page.evaluate(() => {
    Module.FS.syncfs = function () {};
    delete Module.IDBFS.dbs["/data"];
  });
  await shareReward(page);
  await tapToStart(page, true);
  const paid = await waitForDump(page, "main page after leaving", (d) => d.mainPage && d.frame > 30, 60000);
  assert.equal(paid.slots[1], before + 500, "the pending reward was lost on the reload");
  await page.evaluate(() => window.pellomar.storageIdle());
  assert.equal(await page.evaluate(() => localStorage.getItem("pellomar-last-word")), null,
    "what was kept aside stays once IndexedDB has it");

  // The next visit, in a new browser on the same profile and still offline, finds the same save.
  await page.evaluate(() => window.pellomar.storageIdle());
  await context.close();
  context = null;
  context = await launchPhone(profile, { offline: true });
  page = context.pages()[0] || (await context.newPage());
  watch(page);
  await tapToStart(page);
  const next = await waitForDump(page, "main page on the next visit", (d) => d.mainPage && d.frame > 30, 60000);
  assert.deepEqual(next.slots, paid.slots, "the save written offline was lost with the browser");
  assert.deepEqual(errors, []);
});

test("a phone that shares files sends the share through its share sheet, with no alert of ours", { timeout: 120000 }, async () => {
  const context = await newContext({ ...phone, locale: "en-US" });
  await context.addInitScript(() => {
    window.shared = [];
    navigator.canShare = (data) => !!data;
    navigator.share = async (data) => {
      const files = await Promise.all(
        (data.files || []).map(async (f) => ({ name: f.name, type: f.type, size: (await f.arrayBuffer()).byteLength })),
      );
      window.shared.push({ title: data.title, text: data.text, files });
    };
  });
  const page = await context.newPage();
  let downloads = 0;
  page.on("download", () => ++downloads);
  await tapToStart(page);
  await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
  const rewarded = await shareReward(page);
  assert.deepEqual(
    rewarded.alerts.map((a) => a.title),
    ["Congratulations!"],
    "only the reward's own alert follows the share sheet",
  );
  const sharedText = await page.evaluate(() => window.shared);
  assert.equal(sharedText.length, 1);
  assert.match(sharedText[0].text, /^Pellomar: twelve one-touch games\. /);
  // The score's picture goes as a file, with the text beside it.
  const picture = await page.evaluate(() => {
    Module.FS.writeFile("/shared/pellomar-score.png", new Uint8Array([0x89, 0x50, 0x4e, 0x47]));
    const how = Module.pmShare("/shared/pellomar-score.png", "Pellomar: twelve one-touch games.");
    return new Promise((resolve) => setTimeout(() => resolve({ how, shared: window.shared.at(-1) }), 200));
  });
  assert.deepEqual(picture, {
    how: 2,
    shared: {
      title: "Pellomar",
      text: "Pellomar: twelve one-touch games.",
      files: [{ name: "pellomar-score.png", type: "image/png", size: 4 }],
    },
  });
  assert.equal(downloads, 0);
  await context.close();
});

test("a lost WebGL context stops the game saved and offers a reload that brings it back", { timeout: 120000 }, async () => {
  const context = await newContext({ ...phone, locale: "en-US" });
  const page = await context.newPage();
  await tapToStart(page);
  await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
  await page.evaluate(() => {
    window.loseContext = document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context");
    window.loseContext.loseContext();
  });
  await page.locator("#lost").waitFor({ state: "visible" });
  assert.equal(await page.locator("#lost-text").textContent(), "The game's picture was lost. Your progress is saved.");
  const stopped = (await waitForDump(page, "stopped", () => true)).frame;
  await page.waitForTimeout(500);
  assert.equal((await waitForDump(page, "stopped", () => true)).frame, stopped, "frames ran without a context");
  await page.screenshot({ path: join(outDir, "phone_lost.png") });
  await page.locator("#lost-reload").tap();
  await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
  await tapToStart(page, false).catch(() => null);
  await waitForDump(page, "the game after the reload", (d) => d.frame > 10 && d.scene !== "");
  await page.waitForTimeout(500);
  await shot(page, "phone_after_lost");
  await context.close();
});

test("the page on a small phone, a tall phone and a tablet", { timeout: 180000 }, async () => {
  const sizes = [
    { name: "390x844", viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 },
    { name: "360x800", viewport: { width: 360, height: 800 }, deviceScaleFactor: 3 },
    { name: "tablet_800x1280", viewport: { width: 800, height: 1280 }, deviceScaleFactor: 2 },
  ];
  for (const size of sizes) {
    const context = await newContext({ viewport: size.viewport, deviceScaleFactor: size.deviceScaleFactor, isMobile: true, hasTouch: true, locale: "en-US" });
    const page = await context.newPage();
    await page.goto(baseUrl);
    await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
    await page.screenshot({ path: join(outDir, `size_${size.name}_00_loading.png`) });
    await tapToStart(page, false).catch(() => null);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await waitForDump(page, "intro", (d) => d.mainPage && d.mainPage.intro === true, 60000);
    await page.waitForTimeout(1000);
    await shot(page, `size_${size.name}_01_intro`);
    // The fullscreen button, where there is one, lies outside the design.
    const placed = await page.evaluate(() => {
      const button = document.getElementById("fullscreen");
      if (button.hidden) return null;
      const r = button.getBoundingClientRect();
      const top = window.pellomar.designToPage(0, 1136);
      const right = window.pellomar.designToPage(640, 0);
      return { outside: r.bottom <= top.y || r.left >= right.x };
    });
    if (placed) {
      assert.ok(placed.outside, `${size.name}: the fullscreen button covers the design`);
      await page.locator("#fullscreen").tap();
      await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
      await page.evaluate(() => document.exitFullscreen());
    }
    await touchUntil(page, 320, 100, "carousel", (d) => d.mainPage && d.mainPage.intro === false);
    await page.waitForTimeout(800);
    await shot(page, `size_${size.name}_02_carousel`);
    await context.close();
  }
});

test("a new build replaces the old one whole on the next visit, and a half-updated server changes nothing", { timeout: 180000 }, async (t) => {
  t.after(() => overrides.clear());
  const context = await newContext({ ...phone, locale: "en-US" });
  const page = await context.newPage();
  // Asks for the worker's update and waits until its install has finished or failed.
  const settle = () =>
    page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
      while (registration.installing) await new Promise((resolve) => setTimeout(resolve, 100));
      return { waiting: registration.waiting !== null };
    });
  const caches = () => page.evaluate(() => window.caches.keys());
  await tapToStart(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const [first] = await caches();
  assert.match(first, /^pellomar-[0-9a-f]{16}$/);

  // The next build: a changed page, and its worker naming the page's new hash and a new cache.
  const index = readFileSync(join(pageDir, "index.html"), "utf8").replace("</body>", "<p id=build2 hidden></p>\n</body>");
  const worker = readFileSync(join(pageDir, "sw.js"), "utf8");
  const build = JSON.parse(/^const BUILD = (.*);$/m.exec(worker)[1]);
  const next = {
    hash: "0123456789abcdef",
    files: { ...build.files, "index.html": createHash("sha256").update(index).digest("hex") },
  };
  const nextWorker = worker.replace(/^const BUILD = .*;$/m, `const BUILD = ${JSON.stringify(next)};`);

  // A server half way through: the new worker but the old page. The worker refuses it whole.
  overrides.set("/sw.js", nextWorker);
  await page.reload();
  assert.deepEqual(await settle(), { waiting: false });
  assert.deepEqual(await caches(), [first], "a mixed build was kept");

  // The whole new build: fetched beside the old one, then taken before the game starts.
  overrides.set("/index.html", index);
  overrides.set("/", index);
  await page.reload();
  assert.deepEqual(await settle(), { waiting: true });
  assert.equal(await page.locator("#build2").count(), 0, "the new page showed before its worker took over");
  // On a busy machine the browser may not yet name the waiting build to the page that loads first;
  // the build must then take over by the visit after it.
  let shown = false;
  for (let visit = 0; visit < 3 && !shown; ++visit) {
    await page.reload();
    shown = await page
      .waitForFunction(() => document.getElementById("build2") !== null, null, { timeout: 15000 })
      .then(() => true, () => false);
  }
  assert.ok(shown, "the new build never took over");
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
  assert.deepEqual(await caches(), ["pellomar-0123456789abcdef"]);
  await page.waitForFunction(() => !document.getElementById("start").disabled, null, { timeout: 60000 });
  const box = await page.locator("#start").boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await waitForDump(page, "the new build's game", (d) => d.frame > 10 && d.scene !== "");
  await context.close();
});
