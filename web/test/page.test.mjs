// The page in a real browser: headless Chromium, driven by puppeteer-core, loads the page
// from build/web/site from a static server on 127.0.0.1 that the test starts and stops, and
// from disk. What the page shows is compared with what the native `solve` prints for the
// same text; the moves on the grid with a model of the hole's moves of the test's own.
//
// Environment: SOLVE_PAGE_DIR (default build/web/site), SOLVE_PROGRAM (default
// build/release/solve or build/test/solve), CHROMIUM or PUPPETEER_EXECUTABLE_PATH (default
// chromium on PATH), SOLVE_SCREENSHOT_DIR (default the folder above the page's).
// Prints, without asserting them: the page's weight, the time from navigation to the answer
// of a 31-move board, a Solve click end to end, and the longest shuffle.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { after, before, describe, it } from "node:test";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(repo, "build/web/site"));
const screenshots = path.resolve(process.env.SOLVE_SCREENSHOT_DIR ?? path.dirname(site));
const axeSource = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

function firstExisting(candidates) {
  return candidates.find((file) => file && fs.existsSync(file));
}

function onPath(names) {
  const directories = (process.env.PATH ?? "").split(path.delimiter);
  return firstExisting(names.flatMap((name) => directories.map((dir) => path.join(dir, name))));
}

const nativeSolve =
  process.env.SOLVE_PROGRAM ??
  firstExisting([path.join(repo, "build/release/solve"), path.join(repo, "build/test/solve")]);
const chromium =
  process.env.CHROMIUM ??
  process.env.PUPPETEER_EXECUTABLE_PATH ??
  onPath(["chromium", "chromium-browser", "google-chrome"]);

// What `solve TEXT` prints, on standard output or standard error (never both), without its
// last line feed: what the page shows in #answer.
function printed(text) {
  const run = spawnSync(nativeSolve, [text], { encoding: "utf8" });
  assert.equal(run.error, undefined, `${nativeSolve} did not run`);
  const output = run.stdout + run.stderr;
  assert.ok(output.endsWith("\n"), `solve printed ${JSON.stringify(output)}`);
  return output.slice(0, -1);
}

// The moves of an answer line such as "[L,U]".
const movesOf = (line) => (line === "[]" ? [] : line.slice(1, -1).split(","));

// The cells of a board in the plain notation, in reading order: the number, or "" for the
// hole; the grid's cells hold the same.
const cellsOf = (text) => [...text.matchAll(/Loch|I (-?\d+)/g)].map((m) => m[1] ?? "");
const textOf3 = (cells) =>
  `[${[0, 3, 6].map((r) => `[${cells.slice(r, r + 3).map((c) => (c === "" ? "Loch" : `I ${c}`)).join(",")}]`).join(",")}]`;

// The cell the hole goes to by a move, or -1 when the move is refused.
function target(cells, move) {
  const hole = cells.indexOf("");
  const to = { L: hole - 1, R: hole + 1, U: hole - 3, D: hole + 3 }[move];
  const sameRow = Math.floor(to / 3) === Math.floor(hole / 3);
  return to >= 0 && to < 9 && (sameRow || move === "U" || move === "D") ? to : -1;
}

// The cells after a hole move, made literally: the hole swaps with its neighbour.
function moved(cells, move) {
  const hole = cells.indexOf("");
  const to = target(cells, move);
  assert.ok(to >= 0, move);
  const next = [...cells];
  [next[hole], next[to]] = [next[to], next[hole]];
  return next;
}

// The tile goes the other way from the hole.
const tileWay = { L: "right", R: "left", U: "down", D: "up" };
const arrowMove = { ArrowLeft: "L", ArrowUp: "U", ArrowRight: "R", ArrowDown: "D" };

const goal = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
const farthest = [
  "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
  "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
];
const short = (text) => cellsOf(text).map((c) => c || "0").join("");

// A static file server on 127.0.0.1 that counts the bytes it serves. `policy`, when set, is
// sent as the pages' Content-Security-Policy; `replaced` serves other bodies for some paths
// (null: not found).
function serve(directory) {
  const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
  };
  const server = http.createServer((request, response) => {
    if (server.offline) {
      request.socket.destroy(); // no network: the connection fails
      return;
    }
    const { pathname } = new URL(request.url, "http://127.0.0.1");
    const file = path.join(directory, decodeURIComponent(pathname === "/" ? "/index.html" : pathname));
    const replaced = server.replaced.get(pathname);
    if (replaced === null || (replaced === undefined && (!file.startsWith(directory + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()))) {
      response.writeHead(404).end();
      return;
    }
    const body = replaced ?? fs.readFileSync(file);
    // The page's weight: what a visit loads (the document, its script and its style), not
    // what the service worker keeps beside it.
    if (["document", "script", "style"].includes(request.headers["sec-fetch-dest"])) {
      server.bytesServed += body.length;
      server.gzipServed += zlib.gzipSync(body, { level: 9 }).length;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
      "Content-Length": Buffer.byteLength(body),
    };
    if (server.policy && file.endsWith(".html")) {
      headers["Content-Security-Policy"] = server.policy;
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  server.bytesServed = 0;
  server.gzipServed = 0;
  server.policy = null;
  server.replaced = new Map();
  server.offline = false;
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let server;
let browser;
let userDataDir;
let origin;
const strayRequests = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, "index.html")), `no page in ${site}: build the web preset`);
  assert.ok(nativeSolve, "no native solve: build the release or test preset, or set SOLVE_PROGRAM");
  assert.ok(chromium, "no chromium: install it, or set CHROMIUM");
  server = await serve(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "solve-page-"));
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    // A key that scrolls the page scrolls it at once, not over the next frames, so that a
    // test sees where the page ends up as soon as the key has been handled.
    "--disable-smooth-scrolling",
  ];
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir });
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  if (userDataDir) {
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  assert.deepEqual(strayRequests, [], "requests beyond 127.0.0.1 and file://");
});

// A new tab in a browser context of its own, so that nothing one test leaves behind (its
// storage, its permissions, its history, a page still open) reaches another; closing the tab
// closes its context. Its requests stay on this machine: any other is refused and noted.
async function newPage({ width = 1280, height = 800, scheme = "light", mobile = false, bypassPolicy = false, intercept = true } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.close = () => context.close();
  // axe is added to the page as a script of its own, which the page's policy refuses.
  await page.setBypassCSP(bypassPolicy);
  await page.setViewport({ width, height, isMobile: mobile, hasTouch: mobile });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  // A page whose requests are intercepted bypasses its service worker; the test of the
  // service worker sees every request instead.
  await page.setRequestInterception(intercept);
  page.on("request", (request) => {
    if (!intercept) {
      if (!/^(data:|file:)/.test(request.url()) && !request.url().startsWith(`${origin}/`)) {
        strayRequests.push(request.url());
      }
      return;
    }
    const url = request.url();
    if (url.startsWith(`${origin}/`) || url.startsWith("file://") || url.startsWith("data:")) {
      request.continue();
    } else {
      strayRequests.push(url);
      request.abort();
    }
  });
  const failures = [];
  page.on("pageerror", (error) => failures.push(String(error)));
  // What the browser reports on the console as an error, a refusal of the page's policy
  // among them, is a failure too.
  page.on("console", (message) => {
    if (message.type() === "error") {
      failures.push(message.text());
    }
  });
  page.failures = failures;
  return page;
}

async function open(query = "", options = {}) {
  const page = await newPage(options);
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForSelector("html[data-ready=true]");
  // The distance table is made once the page is idle.
  await page.waitForFunction(() => !document.getElementById("shuffle").disabled);
  return page;
}

const linkTo = (text) => `?board=${encodeURIComponent(text)}`;

async function typeBoard(page, text) {
  await page.$eval(
    "#board-text",
    (field, value) => {
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    },
    text,
  );
}

const textOf = (page, selector) => page.$eval(selector, (element) => element.textContent);
const fieldText = (page) => page.$eval("#board-text", (field) => field.value);
const gridCells = (page) =>
  page.$$eval("#grid [data-cell]", (cells) =>
    cells
      .sort((a, b) => Number(a.dataset.cell) - Number(b.dataset.cell))
      .map((cell) => cell.textContent),
  );
const nextCell = (page) =>
  page.$$eval("#grid [data-next]", (cells) => cells.map((cell) => Number(cell.dataset.cell)));
const isShown = (page, selector) =>
  page.$eval(selector, (element) => {
    const style = getComputedStyle(element);
    return style.display !== "none" && style.visibility !== "hidden";
  });
const position = async (page) => Number((await textOf(page, "#position")).split(" ")[1]);

// The cell of the tile that the hole's move slides.
const slidingCell = (text, move) => target(cellsOf(text), move);

// The page's states to check, each set up on a page just opened.
const states = [
  ["fresh", async () => {}],
  ["an answer mid-play", async (page) => page.click("#next")],
  ["playing", async (page) => page.click("#play")],
  ["a hint", async (page) => {
    await typeBoard(page, farthest[1]);
    await page.click("#hint");
  }],
  ["solved by hand", async (page) => {
    await typeBoard(page, "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    await page.click('[data-cell="8"]');
  }],
  ["an unreadable text", async (page) => typeBoard(page, "[[I 1")],
  ["another shape", async (page) => typeBoard(page, "[[I 1,I 2],[I 3,Loch]]")],
  ["long numbers", async (page) => typeBoard(page, "[[I 123456789,I -2147483648,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]")],
  ["a link and the help", async (page) => {
    await page.click("#link");
    // The link's line is written once the clipboard answers; the help is opened after it,
    // with a click that waits for the summary to be on screen and still.
    await page.waitForSelector("#board-link");
    await page.locator(".help summary").click();
    await page.waitForSelector("details.help[open]");
  }],
];
const sizes = [
  { name: "desktop", width: 1280, height: 800 },
  { name: "phone", width: 360, height: 740, mobile: true },
];

describe("the page: answers", () => {
  it("answers each board exactly as solve prints it, and announces the answer", async () => {
    const page = await open();
    const boards = [
      goal,
      "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
      ...farthest,
      "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]", // unsolvable
      "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]", // unreadable
      "--help",
      "",
      "[[I 1,I 2],[I 3,Loch]]", // another shape
      "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]", // two holes, the moves run out
      "[[Loch,Loch,I 1],[I 2,I 3,I 4],[I 5,I 6,I 7]]",
      " ( [ [I 1, I (2) ,I 3] , [ I 4,I 5,I 6 ],[I 7 , Loch,I 0x8]] ) ",
      "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,\u00a0I 8]]", // a non-breaking space
    ];
    for (const text of boards) {
      await typeBoard(page, text);
      await page.click("#solve");
      const expected = printed(text);
      assert.equal(await textOf(page, "#answer"), expected, JSON.stringify(text));
      const moves = expected.startsWith("[") ? movesOf(expected).length : 0;
      assert.equal(await textOf(page, "#position"), `move 0 of ${moves}`, text);
      const heard = await textOf(page, "#announce");
      assert.ok(heard.endsWith(expected), `${JSON.stringify(text)}: announced ${JSON.stringify(heard)}`);
    }
    assert.deepEqual(page.failures, []);
    await page.close();
  });

  it("shows an unreadable text's failure as soon as it is typed, and redraws on edits", async () => {
    const page = await open();
    await typeBoard(page, "[[I 1,I 2,I 3],[I 4");
    assert.equal(await textOf(page, "#answer"), printed("[[I 1,I 2,I 3],[I 4"));
    assert.deepEqual(await gridCells(page), Array(9).fill(""));
    await typeBoard(page, farthest[1]);
    assert.equal(await textOf(page, "#answer"), "");
    assert.deepEqual(await gridCells(page), cellsOf(farthest[1]));
    await page.close();
  });

  it("steps through a 31-move answer and back, marking the tile that slides next", async () => {
    const page = await open(linkTo(farthest[0]));
    await page.click("#solve");
    await page.click("#play"); // pause
    const moves = movesOf(printed(farthest[0]));
    assert.equal(moves.length, 31);
    const along = [cellsOf(farthest[0])];
    for (const move of moves) {
      along.push(moved(along.at(-1), move));
    }
    assert.deepEqual(along.at(-1), cellsOf(goal));
    await page.$eval("#slider", (slider) => {
      slider.value = "0";
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.deepEqual(await gridCells(page), along[0]);
    for (let k = 1; k <= moves.length; ++k) {
      assert.deepEqual(await nextCell(page), [target(along[k - 1], moves[k - 1])], `before move ${k}`);
      await page.click("#next");
      assert.deepEqual(await gridCells(page), along[k], `after move ${k}`);
      assert.equal(await textOf(page, "#position"), `move ${k} of 31`);
      assert.equal(await textOf(page, "#answer .current"), moves[k - 1]);
      const tile = along[k - 1][target(along[k - 1], moves[k - 1])];
      assert.ok(
        (await textOf(page, "#move-name")).startsWith(`Move ${k}: tile ${tile} slides ${tileWay[moves[k - 1]]} (${moves[k - 1]})`),
      );
    }
    assert.deepEqual(await nextCell(page), []);
    assert.equal(await page.$eval("#next", (button) => button.disabled), true);
    for (let k = moves.length - 1; k >= 0; --k) {
      await page.click("#prev");
      assert.deepEqual(await gridCells(page), along[k], `back at move ${k}`);
    }
    assert.equal(await textOf(page, "#position"), "move 0 of 31");
    assert.equal(await page.$("#answer .current"), null);
    // The slider goes straight to a move, and names it.
    await page.$eval("#slider", (slider) => {
      slider.value = "17";
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.deepEqual(await gridCells(page), along[17]);
    assert.equal(await textOf(page, "#position"), "move 17 of 31");
    const valueText = await page.$eval("#slider", (slider) => slider.getAttribute("aria-valuetext"));
    assert.equal(valueText, `move 17 of 31: tile ${along[16][target(along[16], moves[16])]} slides ${tileWay[moves[16]]}`);
    await page.close();
  });

  it("plays an answer to the goal and pauses, Play a toggle of one name", async () => {
    const page = await open();
    const text = "[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]";
    await typeBoard(page, text);
    await page.select("#speed", "8");
    const play = async () =>
      page.$eval("#play", (button) => [button.getAttribute("aria-pressed"), button.textContent.trim()]);
    // What Play and the counter showed, in order, whatever the pace of the machine: each
    // change of the button's state, and the counter at that moment.
    await page.evaluate(() => {
      window.seen = [];
      const button = document.getElementById("play");
      const note = () =>
        window.seen.push(
          `${button.getAttribute("aria-pressed")} ${button.textContent.trim()} at ${document.getElementById("position").textContent}`,
        );
      new MutationObserver(note).observe(button, { attributes: true, attributeFilter: ["aria-pressed"] });
    });
    await page.click("#solve");
    await page.waitForFunction(() => document.getElementById("play").getAttribute("aria-pressed") === "false");
    assert.deepEqual(await page.evaluate(() => window.seen), [
      "true Play at move 0 of 4",
      "false Play at move 4 of 4",
    ]);
    assert.deepEqual(await play(), ["false", "Play"]);
    assert.equal(await textOf(page, "#position"), "move 4 of 4");
    assert.deepEqual(await gridCells(page), cellsOf(goal));
    // Play again from the start, and pause.
    await page.evaluate(() => (window.seen = []));
    await page.click("#play");
    await page.click("#play");
    const [started, paused] = await page.evaluate(() => window.seen);
    assert.equal(started, "true Play at move 0 of 4");
    assert.match(paused, /^false Play at move [0-4] of 4$/);
    assert.deepEqual(await play(), ["false", "Play"]);
    await page.close();
  });
});

describe("the page: playing by hand", () => {
  it("moves tiles by hand, by click and by arrow key, and shows a tile that cannot move", async () => {
    const page = await open();
    await typeBoard(page, goal);
    await page.click('[data-cell="0"]'); // not beside the hole
    assert.deepEqual(await gridCells(page), cellsOf(goal));
    assert.equal(await page.$eval('[data-cell="0"]', (cell) => cell.classList.contains("refused")), true);
    await page.click('[data-cell="7"]'); // the 8 slides right
    const once = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    assert.deepEqual(await gridCells(page), cellsOf(once));
    assert.equal(await fieldText(page), once);
    await page.click('[data-cell="4"]'); // the 5 slides down
    const twice = "[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 5,I 8]]";
    assert.equal(await fieldText(page), twice);
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("ArrowLeft"); // the hole moves left
    const thrice = "[[I 1,I 2,I 3],[Loch,I 4,I 6],[I 7,I 5,I 8]]";
    assert.equal(await fieldText(page), thrice);
    assert.deepEqual(await gridCells(page), cellsOf(thrice));
    await page.keyboard.press("ArrowLeft"); // refused: the hole is at the left edge
    assert.equal(await fieldText(page), thrice);
    // A tile's cell is a button: focused and pressed with Enter, it slides.
    await page.focus('[data-cell="0"]');
    await page.keyboard.press("Enter"); // the 1 slides down
    const fourTimes = "[[Loch,I 2,I 3],[I 1,I 4,I 6],[I 7,I 5,I 8]]";
    assert.equal(await fieldText(page), fourTimes);
    await page.keyboard.press("ArrowDown");
    assert.equal(await fieldText(page), thrice);
    await page.click("#solve");
    assert.equal(await textOf(page, "#answer"), printed(thrice));
    assert.equal(printed(thrice), "[R,D,R]");
    // A swipe slides the tile that can go that way: left, the 4 into the hole.
    await typeBoard(page, thrice);
    const box = await page.$eval("#grid", (grid) => grid.getBoundingClientRect().toJSON());
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width * 0.6, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.2, y, { steps: 4 });
    await page.mouse.up();
    assert.equal(await fieldText(page), textOf3(moved(cellsOf(thrice), "R")));
    await page.close();
  });

  it("plays a board of distance 5 by hand: counter, undo and redo, hints, best possible, the goal", async () => {
    const page = await open();
    await page.select("#distance", "5");
    await page.click("#shuffle");
    const start = await fieldText(page);
    assert.equal(movesOf(printed(start)).length, 5);
    const score = async () => [await textOf(page, "#moves"), await textOf(page, "#best")];
    const best = (text) => {
      const n = movesOf(printed(text)).length;
      return `best possible from here: ${n} move${n === 1 ? "" : "s"}`;
    };
    assert.deepEqual(await score(), ["0 moves", best(start)]);
    assert.equal(await isShown(page, "#solved"), false);
    // A move away from the answer, taken back and made again.
    const first = movesOf(printed(start))[0];
    const other = ["L", "U", "R", "D"].find((move) => move !== first && target(cellsOf(start), move) >= 0);
    await page.click(`[data-cell="${slidingCell(start, other)}"]`);
    const astray = textOf3(moved(cellsOf(start), other));
    assert.equal(await fieldText(page), astray);
    assert.deepEqual(await score(), ["1 move", best(astray)]);
    await page.click("#undo");
    assert.equal(await fieldText(page), start);
    assert.deepEqual(await score(), ["0 moves", best(start)]);
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.down("Control");
    await page.keyboard.down("Shift");
    await page.keyboard.press("KeyZ");
    await page.keyboard.up("Shift");
    assert.equal(await fieldText(page), astray);
    await page.keyboard.press("KeyZ");
    assert.equal(await fieldText(page), start);
    await page.keyboard.up("Control");
    assert.equal(await page.$eval("#redo", (button) => button.disabled), false);
    await page.click("#redo");
    assert.deepEqual(await score(), ["1 move", best(astray)]);
    assert.equal(await page.$eval("#redo", (button) => button.disabled), true);
    // From there, the hints to the goal: each marks the first move of the exact answer.
    let made = 1;
    for (let text = astray; text !== goal; text = await fieldText(page)) {
      assert.deepEqual(await nextCell(page), [], "no mark before the hint");
      await page.click("#hint");
      const move = movesOf(printed(text))[0];
      assert.deepEqual(await nextCell(page), [slidingCell(text, move)], text);
      await page.click(`[data-cell="${slidingCell(text, move)}"]`);
      made += 1;
      const now = await fieldText(page);
      assert.equal(now, textOf3(moved(cellsOf(text), move)));
      assert.deepEqual(await score(), [`${made} move${made === 1 ? "" : "s"}`, best(now)]);
    }
    assert.equal(made, 1 + movesOf(printed(astray)).length);
    assert.equal(await isShown(page, "#solved"), true);
    assert.equal(await textOf(page, "#solved"), `Solved in ${made} moves (best possible 5)`);
    await page.click("#undo");
    assert.equal(await isShown(page, "#solved"), false);
    await page.close();
  });

  it("shuffles uniformly to a board exactly N moves from the goal, without blocking", async () => {
    const page = await open();
    for (const distance of ["any", "1", "2", "3", "10", "20", "29", "30", "31"]) {
      await page.select("#distance", distance);
      await page.click("#shuffle");
      const text = await fieldText(page);
      assert.deepEqual([...cellsOf(text)].sort(), ["", "1", "2", "3", "4", "5", "6", "7", "8"]);
      const moves = movesOf(printed(text)).length;
      if (distance !== "any") {
        assert.equal(moves, Number(distance), text);
      }
      assert.equal(await textOf(page, "#best"), `best possible from here: ${moves} move${moves === 1 ? "" : "s"}`);
    }
    // The 16 boards 4 moves away, each as often as the others: a chi-squared statistic far
    // below what a skewed draw gives.
    await page.select("#distance", "4");
    const draws = 640;
    const texts = await page.evaluate((n) => {
      const drawn = [];
      for (let i = 0; i < n; ++i) {
        document.getElementById("shuffle").click();
        drawn.push(document.getElementById("board-text").value);
      }
      return drawn;
    }, draws);
    const counts = new Map();
    for (const text of texts) {
      counts.set(text, (counts.get(text) ?? 0) + 1);
    }
    assert.equal(counts.size, 16);
    for (const text of counts.keys()) {
      assert.equal(movesOf(printed(text)).length, 4, text);
    }
    const expected = draws / 16;
    const chiSquared = [...counts.values()].reduce((sum, n) => sum + (n - expected) ** 2 / expected, 0);
    assert.ok(chiSquared < 15 + 10 * Math.sqrt(30), `chi-squared ${chiSquared.toFixed(1)} over 15 degrees`);
    await page.close();
  });

  it("leaves nothing to redo after a new move, and keeps Alt+arrows and Ctrl+Z in the text field away from the game", async () => {
    const page = await open();
    await typeBoard(page, goal);
    await page.click('[data-cell="7"]'); // the 8 slides right
    await page.click("#undo");
    assert.equal(await page.$eval("#redo", (button) => button.disabled), false);
    await page.click('[data-cell="5"]'); // the 6 slides down: another move
    assert.equal(await page.$eval("#redo", (button) => button.disabled), true);
    await page.keyboard.down("Control");
    await page.keyboard.down("Shift");
    await page.keyboard.press("KeyZ");
    await page.keyboard.up("Shift");
    await page.keyboard.up("Control");
    const after = "[[I 1,I 2,I 3],[I 4,I 5,Loch],[I 7,I 8,I 6]]";
    assert.equal(await fieldText(page), after, "redo after a new move");
    // Alt with an arrow is the browser's, on the board and on the page.
    for (const where of ['[data-cell="0"]', null]) {
      if (where) {
        await page.focus(where);
      } else {
        await page.evaluate(() => document.activeElement.blur());
      }
      for (const key of Object.keys(arrowMove)) {
        await page.keyboard.down("Alt");
        await page.keyboard.press(key);
        await page.keyboard.up("Alt");
        assert.equal(await fieldText(page), after, `Alt+${key}`);
      }
    }
    // Ctrl+Z in the text field is the field's own.
    await page.focus("#board-text");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyZ");
    await page.keyboard.up("Control");
    assert.equal(await textOf(page, "#moves"), "1 move");
    assert.equal(await page.evaluate(() => document.getElementById("grid").querySelector('[data-cell="5"]').textContent), "");
    await page.close();
  });

  it("moves nothing at the goal, breaks the answer only after a comma, and draws no grid for another shape", async () => {
    const page = await open("", { width: 1280, height: 800 });
    await typeBoard(page, "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    const height = () => page.evaluate(() => document.documentElement.scrollHeight);
    const before = await height();
    assert.ok(before <= 800, `${before} px`);
    await page.click('[data-cell="8"]');
    assert.equal(await isShown(page, "#solved"), true);
    assert.equal(await height(), before);
    await page.close();
    // The answer's lines start with a move or a bracket, never a comma.
    for (const width of [320, 360]) {
      const narrow = await open(`?b=${short(farthest[0])}&at=0`, { width, height: 640, mobile: true });
      const starts = await narrow.$eval("#answer", (line) => {
        const found = [];
        let top = -Infinity;
        const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (let i = 0; i < node.length; ++i) {
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + 1);
            const box = range.getClientRects()[0];
            if (box && box.top > top + 1) {
              found.push(node.data[i]);
              top = box.top;
            }
          }
        }
        return found;
      });
      assert.ok(starts.length > 1, `${width}: one line`);
      assert.deepEqual(starts.filter((c) => c === "," || c === "]"), [], `${width}: ${starts.join("")}`);
      await narrow.close();
    }
    const small = await open(linkTo("[[I 1,I 2],[I 3,Loch]]"));
    const cellsShown = await small.$$eval("#grid [data-cell]", (cells) => cells.filter((cell) => cell.getClientRects().length > 0).length);
    assert.equal(cellsShown, 0);
    assert.match(await textOf(small, "#grid"), /not drawn/);
    await small.close();
  });

  it("times a game from its first move to the goal, and keeps the best result of each distance", async () => {
    const page = await open();
    const timer = () => page.$eval("#timer", (element) => [element.dataset.state, element.textContent]);
    // Plays the game on the board to the goal by the hints, after `detour` moves away and back.
    const playToGoal = async (detour) => {
      const start = await fieldText(page);
      for (let i = 0; i < detour; ++i) {
        const first = movesOf(printed(start))[0];
        const away = ["L", "U", "R", "D"].find((m) => m !== first && target(cellsOf(start), m) >= 0);
        const text = await fieldText(page);
        await page.click(`[data-cell="${slidingCell(text, away)}"]`);
        const back = { L: "R", R: "L", U: "D", D: "U" }[away];
        await page.click(`[data-cell="${slidingCell(await fieldText(page), back)}"]`);
      }
      for (let text = await fieldText(page); text !== goal; text = await fieldText(page)) {
        await page.click(`[data-cell="${slidingCell(text, movesOf(printed(text))[0])}"]`);
      }
    };
    await page.select("#distance", "3");
    await page.click("#shuffle");
    assert.deepEqual(await timer(), ["ready", "0:00"]);
    assert.equal(await textOf(page, "#record"), "No best yet for 3 moves");
    const start = await fieldText(page);
    const first = movesOf(printed(start))[0];
    await page.click(`[data-cell="${slidingCell(start, first)}"]`);
    assert.equal((await timer())[0], "running");
    // The clock counts while the game goes on.
    await page.waitForFunction(() => document.getElementById("timer").textContent === "0:01");
    await playToGoal(0);
    const [state, time] = await timer();
    assert.equal(state, "stopped");
    assert.match(await textOf(page, "#record"), new RegExp(`^New best, 3 moves: 0 over best, ${time}$`));
    // A worse result is no new best; the best stays, here and after a reload.
    await page.click("#shuffle");
    assert.match(await textOf(page, "#record"), new RegExp(`^Best, 3 moves: 0 over best, ${time}$`));
    await playToGoal(1);
    assert.match(await textOf(page, "#record"), new RegExp(`^Best, 3 moves: 0 over best, ${time}$`));
    // Another distance has its own.
    await page.select("#distance", "1");
    await page.click("#shuffle");
    assert.equal(await textOf(page, "#record"), "No best yet for 1 move");
    await playToGoal(1);
    assert.match(await textOf(page, "#record"), /^New best, 1 move: 2 over best, \d+:\d\d$/);
    await page.select("#distance", "3");
    await page.click("#shuffle");
    assert.match(await textOf(page, "#record"), new RegExp(`^Best, 3 moves: 0 over best, ${time}$`));
    // A typed board is no game of a distance.
    await typeBoard(page, farthest[1]);
    assert.equal(await textOf(page, "#record"), "");
    assert.deepEqual(await timer(), ["ready", "0:00"]);
    await page.close();
  });
});

describe("the page: the clock while hidden", () => {
  it("stands while the tab is hidden and runs on when it is shown", async () => {
    // The page's clock is performance.now(), which the test moves on by hand: time passes
    // while the tab is hidden without the test waiting for it.
    const page = await newPage();
    await page.evaluateOnNewDocument(() => {
      const now = performance.now.bind(performance);
      window.skipped = 0;
      performance.now = () => now() + window.skipped;
    });
    await page.goto(`${origin}/index.html?b=123456078`); // two moves from the goal
    await page.waitForSelector("html[data-ready=true]");
    const timer = () => page.$eval("#timer", (element) => [element.dataset.state, element.textContent]);
    const visibility = (hidden) =>
      page.evaluate((hidden) => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
        Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
    const skip = (ms) => page.evaluate((ms) => (window.skipped += ms), ms);
    // Hidden before the first move: the move starts the clock standing.
    await visibility(true);
    await page.click('[data-cell="7"]');
    await skip(600000);
    assert.deepEqual(await timer(), ["paused", "0:00"]);
    await visibility(false);
    assert.deepEqual(await timer(), ["running", "0:00"]);
    await skip(65000);
    await page.waitForFunction(() => document.getElementById("timer").textContent === "1:05");
    await visibility(true);
    assert.deepEqual(await timer(), ["paused", "1:05"]);
    await skip(3600000);
    await visibility(false);
    assert.deepEqual(await timer(), ["running", "1:05"]);
    await page.click('[data-cell="8"]');
    assert.equal((await timer())[0], "stopped");
    assert.equal(await textOf(page, "#solved"), "Solved in 2 moves (best possible 2)");
    assert.deepEqual(page.failures, []);
    await page.close();
  });
});

describe("the page: two tabs", () => {
  it("shows a best result kept in another tab, and keeps the better one", async () => {
    const first = await open();
    const second = await first.browserContext().newPage();
    await second.goto(`${origin}/index.html`);
    await second.waitForFunction(() => !document.getElementById("shuffle").disabled, { polling: "mutation" });
    const record = (page) => textOf(page, "#record");
    for (const page of [first, second]) {
      await page.bringToFront();
      await page.select("#distance", "1");
      await page.click("#shuffle");
      assert.equal(await record(page), "No best yet for 1 move");
    }
    // The second tab solves its board in one move; the first shows that best at once.
    await second.click("#hint");
    await second.click("#grid [data-next]");
    assert.match(await record(second), /^New best, 1 move: 0 over best, \d+:\d\d$/);
    const best = (await record(second)).replace("New best", "Best");
    // A tab in the background draws no frames: the wait is on the record's changes.
    await first.waitForFunction((text) => document.getElementById("record").textContent === text, { polling: "mutation" }, best);
    await first.bringToFront();
    // The first tab's worse result is no new best, and what is kept stays the better one.
    const start = await fieldText(first);
    const away = ["L", "U", "R", "D"].find((m) => m !== movesOf(printed(start))[0] && target(cellsOf(start), m) >= 0);
    await first.click(`[data-cell="${slidingCell(start, away)}"]`);
    const back = { L: "R", R: "L", U: "D", D: "U" }[away];
    await first.click(`[data-cell="${slidingCell(await fieldText(first), back)}"]`);
    await first.click("#hint");
    await first.click("#grid [data-next]");
    assert.equal(await record(first), best);
    assert.deepEqual(
      await first.evaluate(() => JSON.parse(localStorage.getItem("solve.best.1")).over),
      0,
    );
    await first.close();
  });
});

describe("the page: keys and focus", () => {
  it("keeps the arrow keys to the board but in the text field, the slider and the selects", async () => {
    const page = await open("", { width: 800, height: 420 }); // a page that can scroll
    const board = "[[I 1,I 2,I 3],[I 4,Loch,I 5],[I 7,I 8,I 6]]";
    const places = [
      ["grid", '[data-cell="0"]', true],
      ["page", null, true],
      // On a button, a link or the help's summary (after a click on it, as after Tab) the
      // arrows still play; the controls that use the arrows themselves keep them.
      ...["#solve", "#hint", "#prev", "#play", "#speed", "#slider", "#distance", "#shuffle", "#link", "#board-text", "summary"].map(
        (selector) => [selector, selector, !["#speed", "#slider", "#distance", "#board-text"].includes(selector)],
      ),
    ];
    const focus = async (selector) => {
      if (selector) {
        await page.$eval(selector, (element) => {
          element.disabled = false;
          element.focus();
        });
      } else {
        await page.evaluate(() => document.activeElement.blur());
      }
    };
    for (const [name, selector, moves] of places) {
      for (const key of Object.keys(arrowMove)) {
        await typeBoard(page, board);
        await page.evaluate(() => window.scrollTo(0, 0));
        await focus(selector);
        const focusedAt = await page.evaluate(() => window.scrollY); // a focus scrolls to its control
        await page.keyboard.press(key);
        const expected = moves ? textOf3(moved(cellsOf(board), arrowMove[key])) : board;
        assert.equal(await fieldText(page), expected, `${key} on ${name}`);
        if (name === "grid") {
          // The focus follows the tile that moved: it is where the hole was.
          assert.equal(await page.evaluate(() => document.activeElement.dataset.cell), "4", key);
        }
        if (moves) {
          assert.equal(await page.evaluate(() => window.scrollY), focusedAt, `${key} on ${name} scrolled`);
        }
      }
    }
    // A refused move does not scroll the page either: the hole is on the bottom row.
    await typeBoard(page, goal);
    for (const selector of ['[data-cell="0"]', null]) {
      await focus(selector);
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.keyboard.press("ArrowDown");
      assert.equal(await fieldText(page), goal);
      assert.equal(await page.evaluate(() => window.scrollY), 0, "ArrowDown scrolled");
    }
    // With an answer shown, the arrows step through it and only that; the answer survives
    // every key on every control.
    await typeBoard(page, farthest[0]);
    await page.click("#solve");
    await page.click("#play");
    const answer = printed(farthest[0]);
    const steps = { ArrowLeft: 4, ArrowRight: 6, ArrowUp: 5, ArrowDown: 5 };
    for (const [name, selector, moves] of places) {
      for (const key of Object.keys(arrowMove)) {
        await page.$eval("#slider", (slider) => {
          slider.disabled = false;
          slider.value = "5";
          slider.dispatchEvent(new Event("input", { bubbles: true }));
        });
        await focus(selector);
        await page.keyboard.press(key);
        assert.equal(await textOf(page, "#answer"), answer, `${key} on ${name}`);
        assert.equal(await fieldText(page), farthest[0], `${key} on ${name}`);
        if (moves) {
          assert.equal(await position(page), steps[key], `${key} on ${name}`);
        } else if (name !== "#slider") {
          assert.equal(await position(page), 5, `${key} on ${name}`);
        }
      }
    }
    assert.deepEqual(page.failures, []);
    await page.close();
  });

  it("plays the arrow keys after a click on New game, Solve or Next, the focus on the board", async () => {
    const page = await open();
    await page.select("#distance", "5");
    await page.click("#shuffle");
    assert.notEqual(await page.evaluate(() => document.activeElement.dataset.cell), undefined, "focus after New game");
    const start = await fieldText(page);
    const move = ["L", "U", "R", "D"].find((m) => target(cellsOf(start), m) >= 0);
    const key = Object.keys(arrowMove).find((k) => arrowMove[k] === move);
    await page.keyboard.press(key);
    assert.equal(await fieldText(page), textOf3(moved(cellsOf(start), move)));
    await page.click("#solve");
    assert.notEqual(await page.evaluate(() => document.activeElement.dataset.cell), undefined, "focus after Solve");
    await page.click("#play"); // pause
    await page.$eval("#slider", (slider) => {
      slider.value = "0";
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await page.click("#next");
    await page.keyboard.press("ArrowRight");
    const n = movesOf(printed(textOf3(moved(cellsOf(start), move)))).length;
    assert.equal(await textOf(page, "#position"), `move 2 of ${n}`);
    await page.close();
  });

  it("hands the focus on when the focused button becomes disabled", async () => {
    const page = await open(`?b=${short(farthest[0])}&at=30`);
    await page.click("#next");
    assert.equal(await textOf(page, "#position"), "move 31 of 31");
    assert.equal(await page.evaluate(() => document.activeElement.id), "prev");
    await page.click("#prev");
    await page.click("#next");
    assert.equal(await page.evaluate(() => document.activeElement.id), "prev");
    // Undo at the start of a game hands it to Redo.
    await typeBoard(page, goal);
    await page.click('[data-cell="7"]');
    await page.click("#undo");
    assert.equal(await page.evaluate(() => document.activeElement.id), "redo");
    // Redo with nothing more to redo hands it to Undo.
    await page.click("#redo");
    assert.equal(await page.evaluate(() => document.activeElement.id), "undo");
    await page.close();
  });
});

describe("the page: announcements", () => {
  it("announces each move once, autoplay at most once a second, and a failed reading once typing stops", async () => {
    const page = await open(`?b=${short(farthest[0])}&at=0`);
    const moves = movesOf(printed(farthest[0]));
    const cells = cellsOf(farthest[0]);
    const slides = (k, along) => `tile ${along[target(along, moves[k])]} slides ${tileWay[moves[k]]}`;
    const heard = () => textOf(page, "#announce");
    await page.evaluate(() => {
      window.heard = [];
      window.heardAt = [];
      new MutationObserver(() => {
        window.heard.push(document.getElementById("announce").textContent);
        window.heardAt.push(performance.now());
      }).observe(document.getElementById("announce"), { childList: true, characterData: true, subtree: true });
    });
    await page.click("#next");
    assert.equal(await heard(), `Move 1 of 31: ${slides(0, cells)}`);
    await page.click("#prev");
    assert.equal(await heard(), "Back to move 0 of 31");
    await page.select("#speed", "8");
    await page.click("#play");
    await page.waitForFunction(() => document.getElementById("play").getAttribute("aria-pressed") === "false");
    const along = [cells];
    for (const move of moves) {
      along.push(moved(along.at(-1), move));
    }
    // The last move is heard, a second after the one before at the soonest.
    const last = `Move 31 of 31: ${slides(30, along[30])}`;
    await page.waitForFunction((text) => window.heard.at(-1) === text, {}, last);
    const [spoken, at] = await page.evaluate(() => [window.heard, window.heardAt]);
    assert.deepEqual(spoken.slice(0, 2), [`Move 1 of 31: ${slides(0, cells)}`, "Back to move 0 of 31"]);
    const played = spoken.slice(2);
    assert.ok(played.length >= 1 && played.length <= 6, played.join(" | "));
    played.forEach((text, i) => {
      const k = Number(text.split(" ")[1]);
      assert.equal(text, `Move ${k} of 31: ${slides(k - 1, along[k - 1])}`);
      if (i > 0) {
        assert.ok(at[2 + i] - at[1 + i] >= 950, `${text}: ${(at[2 + i] - at[1 + i]).toFixed(0)} ms after the one before`);
      }
    });
    // A pause says where the answer stands.
    await page.select("#speed", "0.5");
    await page.click("#play");
    await page.click("#play");
    const paused = await position(page);
    assert.equal(
      await heard(),
      paused > 0 ? `Paused at move ${paused} of 31: ${slides(paused - 1, along[paused - 1])}` : "Paused at move 0 of 31",
    );
    // By hand.
    await typeBoard(page, goal);
    await page.click('[data-cell="7"]');
    assert.equal(await heard(), "Move 1: tile 8 slides right");
    await page.click('[data-cell="8"]');
    assert.equal(await heard(), "Move 2: tile 8 slides left. Solved in 2 moves (best possible 0)");
    // Typing: nothing while the keys come, the failure once they stop.
    const typed = "[[I 1,I 2],[I 3";
    await page.$eval("#board-text", (field) => {
      field.value = "";
      field.focus();
    });
    await page.evaluate(() => (window.heard = []));
    // The keys come one after another within one task, so that no pause can fall between them.
    const heardWhileTyping = await page.evaluate((text) => {
      const field = document.getElementById("board-text");
      for (const character of text) {
        field.value += character;
        field.dispatchEvent(new InputEvent("input", { bubbles: true, data: character, inputType: "insertText" }));
      }
      return [...window.heard];
    }, typed);
    assert.deepEqual(heardWhileTyping, []);
    await page.waitForFunction(() => window.heard.length > 0);
    // Another text typed after it: its failure is heard after the first's, and the first was
    // heard once, not once a key.
    const other = "[[I 1";
    await page.$eval("#board-text", (field, value) => {
      field.value = value;
      field.dispatchEvent(new Event("input", { bubbles: true }));
    }, other);
    await page.waitForFunction(() => window.heard.length > 1);
    // What is heard is what the page shows: the grid's note and the answer line.
    const notBoard = (text) => `The text is not a board. ${printed(text)}`;
    assert.deepEqual(await page.evaluate(() => window.heard), [notBoard(typed), notBoard(other)]);
    // A text that reads again is said to, with its best count.
    await typeBoard(page, farthest[1]);
    await page.waitForFunction(() => window.heard.length > 2);
    assert.deepEqual(await page.evaluate(() => window.heard.slice(2)), ["The text reads as a board again: best possible 31 moves"]);
    // An undo names the tile it moved back.
    await typeBoard(page, goal);
    await page.click('[data-cell="7"]');
    await page.click("#undo");
    assert.equal(await heard(), "Undone: tile 8 slides left, back to move 0");
    await page.close();
  });
});

describe("the page: the address and history", () => {
  it("keeps the board in the address: reload, the short form, back and forward, links", async () => {
    const page = await open();
    await typeBoard(page, goal);
    await page.click('[data-cell="7"]');
    const once = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    assert.ok(page.url().endsWith("?b=123456708"), page.url());
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await fieldText(page), once);
    // Any other text keeps the long form, as typed, readable or not.
    for (const typed of ["[[I 1,I 2],[I 3,Loch]]&x=#?", "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 10,Loch]]"]) {
      await typeBoard(page, typed);
      assert.ok(page.url().includes("?board="), page.url());
      await page.reload();
      await page.waitForSelector("html[data-ready=true]");
      assert.equal(await fieldText(page), typed);
    }
    const text = " ( [[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]] ) ";
    await typeBoard(page, text);
    assert.ok(page.url().includes("?board="), page.url());
    // Stepping through an answer keeps the move shown.
    await page.click("#solve");
    await page.click("#play");
    await page.$eval("#slider", (slider) => {
      slider.value = "0";
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await page.click("#next");
    await page.click("#next");
    const stepped = page.url();
    await page.goto(`${origin}/index.html?b=${short(goal)}`);
    await page.waitForSelector("html[data-ready=true]");
    await page.goBack();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(page.url(), stepped);
    assert.equal(await fieldText(page), text);
    assert.equal(await textOf(page, "#position"), "move 2 of 31");
    assert.equal(await textOf(page, "#answer"), printed(text));
    await page.goForward();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await fieldText(page), goal);
    // Link gives the address; the note goes with the next edit.
    await page.click("#link");
    await page.waitForSelector("#board-link");
    assert.equal(await page.$eval("#board-link", (anchor) => anchor.href), `${origin}/index.html?b=123456780`);
    await page.click('[data-cell="7"]');
    assert.equal(await textOf(page, "#link-status"), "");
    await page.click("#link");
    await page.waitForSelector("#board-link");
    await typeBoard(page, farthest[1]);
    assert.equal(await textOf(page, "#link-status"), "");
    await page.close();
  });

  it("takes a whole number of moves from a link's at=, and nothing else", async () => {
    for (const at of ["1.5", "0.5", "1e-1", "-1", "+2", " 2", "0x2", "abc"]) {
      const page = await open(`?b=${short(farthest[0])}&at=${encodeURIComponent(at)}`);
      assert.equal(await textOf(page, "#position"), "move 0 of 31", at);
      assert.deepEqual(await gridCells(page), cellsOf(farthest[0]), at);
      await page.click("#next");
      assert.equal(await textOf(page, "#position"), "move 1 of 31", at);
      assert.deepEqual(page.failures, [], at);
      await page.close();
    }
  });

  it("adds a history entry for each new game, and keeps a game's counter and undo over a reload", async () => {
    const page = await open();
    await page.select("#distance", "6");
    await page.click("#shuffle");
    const first = await fieldText(page);
    const one = movesOf(printed(first))[0];
    await page.click(`[data-cell="${slidingCell(first, one)}"]`);
    const firstMoved = textOf3(moved(cellsOf(first), one));
    assert.equal(await fieldText(page), firstMoved);
    await page.click("#shuffle");
    const second = await fieldText(page);
    assert.equal(await textOf(page, "#moves"), "0 moves");
    // Back: the game before, as it was left.
    await page.goBack();
    await page.waitForFunction((text) => document.getElementById("board-text").value === text, {}, firstMoved);
    assert.equal(await textOf(page, "#moves"), "1 move");
    assert.equal(await page.$eval("#undo", (button) => button.disabled), false);
    await page.goForward();
    await page.waitForFunction((text) => document.getElementById("board-text").value === text, {}, second);
    // A reload keeps the counter and the undo history.
    const two = movesOf(printed(second))[0];
    await page.click(`[data-cell="${slidingCell(second, two)}"]`);
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await textOf(page, "#moves"), "1 move");
    await page.click("#undo");
    assert.equal(await fieldText(page), second);
    assert.equal(await textOf(page, "#moves"), "0 moves");
    assert.equal(await page.$eval("#redo", (button) => button.disabled), false);
    assert.deepEqual(page.failures, []);
    await page.close();
  });

  it("uses the short link only for the tiles 1 to 8 and a hole, and reads no more than nine digits as one", async () => {
    const page = await open();
    const withZero = "[[I 0,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
    await typeBoard(page, withZero);
    assert.ok(page.url().includes("?board="), page.url());
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await fieldText(page), withZero);
    await page.close();
    for (const digits of ["1234567801", "12345678", "12345678a"]) {
      const linked = await open(`?b=${digits}`);
      assert.equal(await fieldText(linked), digits);
      await linked.click("#solve");
      assert.equal(await textOf(linked, "#answer"), printed(digits), digits);
      await linked.close();
    }
  });
});

describe("the page: starting, from disk, under a policy and offline", () => {
  it("holds exactly the page's files in its folder, and opens from disk", async () => {
    assert.deepEqual(fs.readdirSync(site).sort(), [
      "game.js",
      "icon-192.png",
      "icon-512.png",
      "icon.svg",
      "index.html",
      "manifest.webmanifest",
      "page.css",
      "page.js",
      "solve_wasm.js",
      "sw.js",
    ]);
    const page = await newPage();
    const file = new URL(`file://${path.join(site, "index.html")}`);
    file.search = `?b=${short(farthest[1])}&at=3`;
    await page.goto(file.href);
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await textOf(page, "#answer"), printed(farthest[1]));
    assert.equal(await textOf(page, "#position"), "move 3 of 31");
    assert.deepEqual(page.failures, []);
    await page.close();
  });

  it("starts under a strict content security policy, or says that it could not", async () => {
    const html = fs.readFileSync(path.join(site, "index.html"), "utf8");
    const shipped = html.match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1];
    assert.ok(!shipped.split(/[\s;]+/).includes("'unsafe-eval'"), shipped);
    const cases = [
      { name: "the shipped policy", policy: shipped, works: true },
      { name: "no WebAssembly", policy: "default-src 'none'; script-src 'self'; style-src 'self'", works: false },
      {
        name: "a module that throws at once",
        replaced: ["/solve_wasm.js", "function createSolveModule() { throw new Error('broken'); }"],
        works: false,
      },
      { name: "no module", replaced: ["/solve_wasm.js", null], works: false },
      { name: "no script at all", policy: "default-src 'none'; style-src 'self'", works: false },
    ];
    for (const { name, policy = null, replaced, works } of cases) {
      server.policy = policy;
      if (replaced) {
        server.replaced.set(...replaced);
      }
      const page = await newPage();
      try {
        await page.goto(`${origin}/index.html?b=${short(farthest[0])}&at=0`);
        await page.waitForFunction(
          () =>
            document.documentElement.dataset.ready === "true" ||
            getComputedStyle(document.getElementById("load-failure")).visibility === "visible",
          { polling: 100 },
        );
        const ready = await page.evaluate(() => document.documentElement.dataset.ready === "true");
        assert.equal(ready, works, name);
        assert.equal(await isShown(page, "#load-failure"), !works, name);
        if (works) {
          assert.equal(await textOf(page, "#answer"), printed(farthest[0]), name);
        }
      } finally {
        server.policy = null;
        server.replaced.clear();
        await page.close();
      }
    }
  });

  it("says where the board is why it cannot start, and offers no grid", async () => {
    const cases = [
      { name: "no module", replaced: ["/solve_wasm.js", null], says: /solve_wasm\.js is missing/ },
      {
        name: "a module that throws at once",
        replaced: ["/solve_wasm.js", "function createSolveModule() { throw new Error('broken'); }"],
        says: /stopped as it started: Error: broken/,
      },
      { name: "no WebAssembly", policy: "default-src 'none'; script-src 'self'; style-src 'self'", says: /policy does not allow WebAssembly/ },
      { name: "no page script", replaced: ["/page.js", null], says: /script did not run \(a file missing/ },
      { name: "no game script", replaced: ["/game.js", null], says: /its file game\.js is missing/ },
    ];
    for (const size of [{ width: 1280, height: 800 }, { width: 360, height: 640, mobile: true }]) {
      for (const { name, policy = null, replaced, says } of cases) {
        server.policy = policy;
        server.replaced.set(...(replaced ?? ["/none", undefined]));
        const page = await newPage(size);
        try {
          await page.goto(`${origin}/index.html?b=${short(farthest[0])}`);
          await page.waitForFunction(
            () => getComputedStyle(document.getElementById("load-failure")).visibility === "visible" &&
              getComputedStyle(document.getElementById("load-failure")).display !== "none",
            { polling: 100 },
          );
          const seen = await page.evaluate(() => {
            const failure = document.getElementById("load-failure");
            const stage = document.querySelector(".stage").getBoundingClientRect();
            const offered = [...document.querySelectorAll("#grid button")].filter(
              (cell) => cell.getClientRects().length > 0,
            ).length;
            return { text: failure.textContent, box: failure.getBoundingClientRect().toJSON(), stage: stage.toJSON(), offered };
          });
          const where = `${name}, ${size.width}`;
          assert.match(seen.text, says, where);
          assert.doesNotMatch(seen.text, /this browser/, where);
          assert.equal(seen.offered, 0, `${where}: cells offered`);
          assert.ok(seen.box.top >= 0 && seen.box.bottom <= size.height && seen.box.right <= size.width, `${where}: ${JSON.stringify(seen.box)}`);
          assert.ok(seen.box.top >= seen.stage.top && seen.box.top < seen.stage.top + 10, `${where}: not where the board is`);
          // Nothing of the board takes the focus.
          for (let i = 0; i < 3; ++i) {
            await page.keyboard.press("Tab");
            assert.equal(await page.evaluate(() => document.activeElement.closest("#grid")), null, where);
          }
        } finally {
          server.policy = null;
          server.replaced.clear();
          await page.close();
        }
      }
    }
  });

  it("installs as an app, and opens again offline over http, answering boards", async () => {
    const page = await newPage({ intercept: false });
    try {
      await page.goto(`${origin}/index.html?b=${short(farthest[1])}`);
      await page.waitForSelector("html[data-ready=true]");
      // The service worker has kept the files and controls the page.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        return (await fetch(link.href)).json();
      });
      assert.equal(manifest.display, "standalone");
      assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512" && icon.type === "image/png"));
      const cdp = await page.createCDPSession();
      const { errors } = await cdp.send("Page.getAppManifest");
      assert.deepEqual(errors, []);
      server.offline = true;
      await page.reload();
      await page.waitForSelector("html[data-ready=true]");
      await page.waitForFunction(() => !document.getElementById("shuffle").disabled);
      assert.equal(await fieldText(page), farthest[1]);
      await page.click("#solve");
      assert.equal(await textOf(page, "#answer"), printed(farthest[1]));
      // Another board's link, never opened before, opens offline too.
      await page.goto(`${origin}/index.html?b=${short(goal)}&at=0`);
      await page.waitForSelector("html[data-ready=true]");
      assert.equal(await textOf(page, "#answer"), "[]");
      assert.deepEqual(page.failures, []);
    } finally {
      server.offline = false;
      await page.close();
    }
  });
});

describe("the page: layout, colours and accessibility", () => {
  it("keeps the board, the counter, New game and the tools on screen on phones, the board centred", async () => {
    const phones = [
      { name: "360x640", width: 360, height: 640, mobile: true },
      { name: "320x568", width: 320, height: 568, mobile: true },
      { name: "740x360", width: 740, height: 360, mobile: true },
    ];
    for (const size of phones) {
      const page = await open(`?b=${short(farthest[0])}`, size);
      for (const selector of ["#shuffle", "#shuffle"]) {
        const boxes = await page.evaluate(() =>
          Object.fromEntries(
            ["#grid", "#moves", "#shuffle", "#distance", "#undo", "#hint", "#solve", ".stage"].map((selector) => [
              selector,
              document.querySelector(selector).getBoundingClientRect().toJSON(),
            ]),
          ),
        );
        // On its side, the answer's player is beside the board too.
        if (size.width > size.height) {
          boxes["#play"] = await page.$eval("#play", (play) => play.getBoundingClientRect().toJSON());
          boxes["#slider"] = await page.$eval("#slider", (slider) => slider.getBoundingClientRect().toJSON());
        }
        for (const [name, box] of Object.entries(boxes)) {
          if (name !== ".stage") {
            assert.ok(
              box.top >= 0 && box.left >= 0 && box.bottom <= size.height && box.right <= size.width,
              `${name} at ${size.name}: ${JSON.stringify(box)}`,
            );
          }
        }
        const grid = boxes["#grid"];
        // Centred in its space: across the width upright, or as high as the window on its side.
        if (size.height > size.width) {
          const stage = boxes[".stage"];
          assert.ok(Math.abs(grid.left + grid.width / 2 - (stage.left + stage.width / 2)) <= 1, `${size.name}: ${JSON.stringify([grid, stage])}`);
          assert.ok(grid.width >= size.width * 0.75, `${size.name}: board ${grid.width} px`);
        } else {
          assert.ok(grid.height >= size.height * 0.85, `${size.name}: board ${grid.height} px`);
        }
        // A new game leaves all of it in place, nothing scrolled.
        await page.click(selector);
        assert.equal(await page.evaluate(() => window.scrollY), 0, size.name);
      }
      await page.close();
    }
  });

  it("keeps the edges of the tiles, the hole, the mark and the goal in forced colours", async () => {
    const page = await open();
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
    assert.equal(await page.evaluate(() => matchMedia("(forced-colors: active)").matches), true);
    const edge = (selector) =>
      page.$eval(selector, (element) => {
        const style = getComputedStyle(element);
        const border = style.borderTopStyle !== "none" && parseFloat(style.borderTopWidth) >= 1;
        const outline = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 1;
        return { border, outline, style: `${style.borderTopStyle} ${style.borderTopWidth} ${style.borderTopColor}` };
      });
    await typeBoard(page, farthest[1]);
    await page.click("#hint");
    const tile = await edge("#grid .tile:not([data-next])");
    const hole = await edge("#grid .hole");
    const marked = await edge("#grid [data-next]");
    assert.ok(tile.border, `tile: ${tile.style}`);
    assert.ok(hole.border, `hole: ${hole.style}`);
    assert.ok(marked.border && marked.style !== tile.style, `mark: ${marked.style} beside ${tile.style}`);
    await typeBoard(page, "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]");
    await page.click('[data-cell="8"]');
    const atGoal = await edge("#grid");
    assert.ok(atGoal.outline, "goal");
    await page.close();
  });

  it("folds the board text's panel away, one click from open, as it was left", async () => {
    const page = await open();
    const panelOpen = () => page.$eval("#text-panel", (panel) => panel.open);
    const fieldDrawn = () => page.$eval("#board-text", (field) => field.checkVisibility());
    // The panel's toggle is handled a task after the click: what a reload reads is kept then.
    const kept = (state) => page.waitForFunction((s) => localStorage.getItem("solve.textPanel") === s, {}, state);
    assert.equal(await panelOpen(), true);
    await page.click("#text-panel summary");
    assert.equal(await panelOpen(), false);
    assert.equal(await fieldDrawn(), false);
    await kept("folded");
    // Folded, it stays folded over a reload, and the game goes on beside it.
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await panelOpen(), false);
    await page.waitForFunction(() => !document.getElementById("shuffle").disabled);
    await page.click("#shuffle");
    assert.deepEqual([...cellsOf(await fieldText(page))].sort(), ["", "1", "2", "3", "4", "5", "6", "7", "8"]);
    // A link with a typed text opens it; one click opens it too, and it stays open.
    await page.goto(`${origin}/index.html${linkTo("[[I 1,I 2],[I 3,Loch]]")}`);
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await panelOpen(), true);
    await page.goto(`${origin}/index.html`);
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await panelOpen(), false);
    await page.click("#text-panel summary");
    assert.equal(await fieldDrawn(), true);
    await kept("open");
    await page.reload();
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await panelOpen(), true);
    await page.close();
  });

  it("has no accessibility violations in any state, at both widths, light and dark", async () => {
    for (const size of sizes) {
      for (const scheme of ["light", "dark"]) {
        for (const [state, setUp] of states) {
          const page = await open(`?b=${short(farthest[0])}&at=3`, { ...size, scheme, bypassPolicy: true });
          await setUp(page);
          await page.addScriptTag({ path: axeSource });
          const violations = await page.evaluate(async () => {
            const results = await window.axe.run(document, { resultTypes: ["violations"] });
            return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
          });
          assert.deepEqual(violations, [], `${state}, ${size.name}, ${scheme}`);
          await page.close();
        }
      }
    }
  });

  it("draws a focus ring of at least 3:1 against what lies behind it, on every control", async () => {
    for (const scheme of ["light", "dark"]) {
      const page = await open(`?b=${short(farthest[0])}&at=4`, { scheme });
      const seen = [];
      for (let i = 0; i < 30; ++i) {
        await page.keyboard.press("Tab");
        const ring = await page.evaluate(() => {
          const element = document.activeElement;
          if (element === document.body) {
            return null;
          }
          const rgba = (color) => {
            const [r, g, b, a = 1] = color.match(/[\d.]+/g).map(Number);
            return [r, g, b, a];
          };
          const over = (top, bottom) => top.slice(0, 3).map((c, i) => c * top[3] + bottom[i] * (1 - top[3])).concat(1);
          // What lies behind the ring: the element's ancestors' backgrounds, laid one over
          // another down to the page's.
          const layers = [];
          for (let up = element.parentElement; up; up = up.parentElement) {
            layers.push(rgba(getComputedStyle(up).backgroundColor));
          }
          let behind = [255, 255, 255, 1];
          for (const layer of layers.reverse()) {
            behind = over(layer, behind);
          }
          const luminance = ([r, g, b]) => {
            const [R, G, B] = [r, g, b].map((c) => {
              const s = c / 255;
              return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
            });
            return 0.2126 * R + 0.7152 * G + 0.0722 * B;
          };
          const style = getComputedStyle(element);
          const ring = rgba(style.outlineColor);
          const [a, b] = [luminance(ring), luminance(behind)].sort((x, y) => y - x);
          return {
            name: element.id || element.dataset.cell || element.tagName,
            style: style.outlineStyle,
            width: parseFloat(style.outlineWidth),
            offset: parseFloat(style.outlineOffset),
            contrast: (a + 0.05) / (b + 0.05),
          };
        });
        if (ring === null || seen.includes(ring.name)) {
          break;
        }
        seen.push(ring.name);
        assert.notEqual(ring.style, "none", `${ring.name}, ${scheme}`);
        assert.ok(ring.width >= 2 && ring.offset >= 1, `${ring.name}, ${scheme}: ${JSON.stringify(ring)}`);
        assert.ok(ring.contrast >= 3, `${ring.name}, ${scheme}: ${ring.contrast.toFixed(2)}`);
      }
      // One stop for the grid, and the controls after it.
      assert.equal(seen.filter((name) => /^\d$/.test(name)).length, 1, seen.join(" "));
      for (const id of ["solve", "prev", "play", "next", "slider", "speed", "board-text", "shuffle", "distance", "link"]) {
        assert.ok(seen.includes(id), `${id} not reached: ${seen.join(" ")}`);
      }
      await page.close();
    }
  });

  it("fits the board, Play and the current move in the window at both sizes, and any number in its tile", async () => {
    for (const size of sizes) {
      const page = await open(`?b=${short(farthest[0])}&at=12`, size);
      const boxes = await page.evaluate(() =>
        Object.fromEntries(
          ["#grid", "#play", "#move-name", ".title", ".player", ".setup", ".help"].map((selector) => [
            selector,
            document.querySelector(selector).getBoundingClientRect().toJSON(),
          ]),
        ),
      );
      for (const selector of ["#grid", "#play", "#move-name"]) {
        const box = boxes[selector];
        assert.ok(
          box.top >= 0 && box.left >= 0 && box.bottom <= size.height && box.right <= size.width,
          `${selector} at ${size.name}: ${JSON.stringify(box)}`,
        );
      }
      const area = (box) => box.width * box.height;
      for (const selector of [".title", ".player", ".setup", ".help"]) {
        assert.ok(area(boxes["#grid"]) > area(boxes[selector]), `${selector} is larger than the board`);
      }
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
      // The link's line, written once the clipboard answers, moves nothing below it and does
      // not widen the page.
      const helpTop = () => page.$eval(".help summary", (summary) => summary.getBoundingClientRect().top + scrollY);
      const before = await helpTop();
      await page.click("#link");
      await page.waitForSelector("#board-link");
      assert.equal(await helpTop(), before, size.name);
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
      await typeBoard(page, "[[I 123456789,I -2147483648,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]");
      const overflowing = await page.$$eval("#grid [data-cell]", (cells) =>
        cells.filter((cell) => cell.scrollWidth > cell.clientWidth).map((cell) => cell.textContent),
      );
      assert.deepEqual(overflowing, [], size.name);
      await page.close();
    }
  });
});

describe("the page: figures", () => {
  it("saves screenshots mid-play, and prints the page's figures", async (t) => {
    for (const size of sizes) {
      for (const scheme of ["light", "dark"]) {
        const page = await open(`?b=${short(farthest[0])}&at=11`, { ...size, scheme });
        await page.click("#next");
        await page.waitForFunction(() => document.querySelector("#grid .slid") === null); // the slide's end
        const file = path.join(screenshots, `page-${size.name}-${scheme}.png`);
        await page.screenshot({ path: file });
        t.diagnostic(`screenshot: ${file}`);
        await page.close();
      }
    }
    const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
    // Navigation to the answer of a 31-move board.
    const navigations = [];
    let weight = 0;
    let gzipped = 0;
    for (let i = 0; i < 10; ++i) {
      const page = await newPage();
      const [bytes, gzipBytes] = [server.bytesServed, server.gzipServed];
      await page.goto(`${origin}/index.html?b=${short(farthest[0])}&at=0`);
      await page.waitForFunction(() => document.getElementById("answer").textContent !== "", { polling: "mutation" });
      navigations.push(await page.evaluate(() => performance.now()));
      [weight, gzipped] = [server.bytesServed - bytes, server.gzipServed - gzipBytes];
      assert.equal(await textOf(page, "#answer"), printed(farthest[0]));
      await page.close();
    }
    // A Solve click to the next frame; the distance table; the longest shuffle.
    const page = await open(linkTo(farthest[0]));
    const clicks = [];
    for (let i = 0; i < 10; ++i) {
      clicks.push(
        await page.evaluate(async () => {
          const start = performance.now();
          document.getElementById("solve").click();
          await new Promise((resolve) => requestAnimationFrame(resolve));
          return performance.now() - start;
        }),
      );
    }
    for (const distance of ["any", ...Array.from({ length: 31 }, (_, i) => String(i + 1))]) {
      await page.select("#distance", distance);
      for (let i = 0; i < 3; ++i) {
        await page.click("#shuffle");
      }
    }
    const measured = await page.evaluate(() => ({
      table: performance.getEntriesByName("distance table").map((entry) => entry.duration),
      shuffles: performance.getEntriesByName("shuffle").map((entry) => entry.duration),
    }));
    await page.close();
    t.diagnostic(`page weight: ${weight} bytes (${(weight / 1024).toFixed(1)} KiB), ${gzipped} bytes gzipped`);
    t.diagnostic(`load to the answer of a 31-move board, from navigation: ${median(navigations).toFixed(0)} ms (median of 10)`);
    t.diagnostic(`Solve click to the next frame, 31-move board: ${median(clicks).toFixed(1)} ms (median of 10)`);
    t.diagnostic(`distance table made in ${measured.table.map((ms) => ms.toFixed(1)).join(", ")} ms`);
    t.diagnostic(`longest of ${measured.shuffles.length} shuffles: ${Math.max(...measured.shuffles).toFixed(1)} ms`);
  });
});
