// The page in a real browser: headless Chromium, driven by puppeteer-core, loads the page
// built in build/web from a static server on 127.0.0.1 that the test starts and stops. What
// the page shows is compared with what the native `solve` prints for the same text.
//
// Environment: SOLVE_PAGE_DIR (default build/web), SOLVE_PROGRAM (default build/release/solve
// or build/test/solve), CHROMIUM or PUPPETEER_EXECUTABLE_PATH (default chromium on PATH).
// Prints, without asserting them: the bytes the page loads and the time from load to the
// answer of a 31-move board.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";

import puppeteer from "puppeteer-core";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(repo, "build/web/site"));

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

// The cells after a hole move, made literally: the hole swaps with its neighbour.
function moved(cells, move) {
  const hole = cells.indexOf("");
  const target = { L: hole - 1, R: hole + 1, U: hole - 3, D: hole + 3 }[move];
  const sameRow = Math.floor(target / 3) === Math.floor(hole / 3);
  assert.ok(target >= 0 && target < 9 && (sameRow || move === "U" || move === "D"), move);
  const next = [...cells];
  [next[hole], next[target]] = [next[target], next[hole]];
  return next;
}

const goal = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
const farthest = [
  "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
  "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
];

// A static file server on 127.0.0.1 that counts the bytes it serves.
function serve(directory) {
  const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".png": "image/png",
  };
  const server = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, "http://127.0.0.1");
    const file = path.join(directory, decodeURIComponent(pathname === "/" ? "/index.html" : pathname));
    if (!file.startsWith(directory + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    server.bytesServed += body.length;
    response.writeHead(200, {
      "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
      "Content-Length": body.length,
    });
    response.end(body);
  });
  server.bytesServed = 0;
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

let server;
let browser;
let userDataDir;
let origin;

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
});

async function open(query = "") {
  const page = await browser.newPage();
  const failures = [];
  page.on("pageerror", (error) => failures.push(String(error)));
  page.failures = failures;
  await page.goto(`${origin}/index.html${query}`);
  await page.waitForSelector("html[data-ready=true]");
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

describe("the page", () => {
  it("answers each board exactly as solve prints it", async () => {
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
    }
    assert.deepEqual(page.failures, []);
    // Screen readers hear each answer as it comes.
    assert.equal(await page.$eval("#answer", (answer) => answer.getAttribute("aria-live")), "polite");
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

  it("steps through a 31-move answer and back, board by board", async () => {
    const page = await open(linkTo(farthest[0]));
    const moves = movesOf(printed(farthest[0]));
    assert.equal(moves.length, 31);
    const along = [cellsOf(farthest[0])];
    for (const move of moves) {
      along.push(moved(along.at(-1), move));
    }
    assert.deepEqual(along.at(-1), cellsOf(goal));
    assert.deepEqual(await gridCells(page), along[0]);
    for (let k = 1; k <= moves.length; ++k) {
      await page.click("#next");
      assert.deepEqual(await gridCells(page), along[k], `after move ${k}`);
      assert.equal(await textOf(page, "#position"), `move ${k} of 31`);
      assert.equal(await textOf(page, "#answer .current"), moves[k - 1]);
    }
    assert.equal(await page.$eval("#next", (button) => button.disabled), true);
    for (let k = moves.length - 1; k >= 0; --k) {
      await page.click("#prev");
      assert.deepEqual(await gridCells(page), along[k], `back at move ${k}`);
    }
    assert.equal(await textOf(page, "#position"), "move 0 of 31");
    assert.equal(await page.$("#answer .current"), null);
    // The slider goes straight to a move.
    await page.$eval("#slider", (slider) => {
      slider.value = "17";
      slider.dispatchEvent(new Event("input", { bubbles: true }));
    });
    assert.deepEqual(await gridCells(page), along[17]);
    assert.equal(await textOf(page, "#position"), "move 17 of 31");
    await page.close();
  });

  it("plays an answer to the goal and pauses", async () => {
    const page = await open();
    const text = "[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]";
    await typeBoard(page, text);
    await page.select("#speed", "8");
    await page.click("#solve");
    assert.equal(await page.$eval("#play", (button) => button.getAttribute("aria-pressed")), "true");
    await page.waitForFunction(
      () => document.getElementById("play").getAttribute("aria-pressed") === "false",
      { timeout: 5000 },
    );
    assert.equal(await textOf(page, "#position"), "move 4 of 4");
    assert.deepEqual(await gridCells(page), cellsOf(goal));
    // Play again from the start, and pause.
    await page.click("#play");
    await page.click("#play");
    assert.equal(await page.$eval("#play", (button) => button.getAttribute("aria-pressed")), "false");
    await page.close();
  });

  it("moves tiles by hand, by click and by arrow key", async () => {
    const page = await open();
    await typeBoard(page, goal);
    await page.click('[data-cell="0"]'); // not beside the hole
    assert.deepEqual(await gridCells(page), cellsOf(goal));
    await page.click('[data-cell="7"]'); // the 8 slides right
    const once = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
    assert.deepEqual(await gridCells(page), cellsOf(once));
    assert.equal(await fieldText(page), once);
    await page.click('[data-cell="4"]'); // the 5 slides down
    const twice = "[[I 1,I 2,I 3],[I 4,Loch,I 6],[I 7,I 5,I 8]]";
    assert.equal(await fieldText(page), twice);
    await page.$eval("#board-text", (field) => field.blur());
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
    await page.close();
  });

  it("shuffles to a solvable board, and to a board exactly N moves from the goal", async () => {
    const page = await open();
    for (let i = 0; i < 10; ++i) {
      await page.click("#shuffle");
      const text = await fieldText(page);
      assert.deepEqual([...cellsOf(text)].sort(), ["", "1", "2", "3", "4", "5", "6", "7", "8"]);
      assert.match(printed(text), /^\[/, text);
    }
    for (const distance of [1, 2, 3, 10, 20, 29, 30, 31]) {
      await page.select("#distance", String(distance));
      await page.click("#shuffle");
      const text = await fieldText(page);
      assert.equal(movesOf(printed(text)).length, distance, text);
      await page.click("#solve");
      assert.equal(await textOf(page, "#position"), `move 0 of ${distance}`);
    }
    await page.close();
  });

  it("links to a board, and the link shows it with its answer at once", async () => {
    const page = await open();
    const text = " ( [[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]] )&x=#?";
    await typeBoard(page, text);
    await page.click("#link");
    await page.waitForSelector("#board-link");
    const href = await page.$eval("#board-link", (anchor) => anchor.href);
    await page.close();
    assert.ok(href.startsWith(`${origin}/index.html?board=`), href);
    const linked = await browser.newPage();
    await linked.goto(href);
    await linked.waitForSelector("html[data-ready=true]");
    assert.equal(await fieldText(linked), text);
    assert.equal(await textOf(linked, "#answer"), printed(text));
    await linked.close();
  });

  it("opens from disk as well", async () => {
    const page = await browser.newPage();
    const file = new URL(`file://${path.join(site, "index.html")}`);
    file.search = linkTo(farthest[1]);
    await page.goto(file.href);
    await page.waitForSelector("html[data-ready=true]");
    assert.equal(await textOf(page, "#answer"), printed(farthest[1]));
    await page.close();
  });

  it("fits a phone's width", async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true });
    await page.goto(`${origin}/index.html${linkTo(farthest[0])}`);
    await page.waitForSelector("html[data-ready=true]");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 360, `the page is ${width} px wide`);
    await page.screenshot({ path: path.join(site, "page-phone.png"), fullPage: true });
    await page.close();
  });

  it("saves a screenshot of a 31-move board solved, and prints the page's figures", async (t) => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1000 });
    const before = server.bytesServed;
    await page.goto(`${origin}/index.html${linkTo(farthest[0])}`);
    await page.waitForFunction(() => document.getElementById("answer").textContent !== "", {
      polling: "mutation",
    });
    const loadToAnswer = await page.evaluate(() => performance.now());
    const weight = server.bytesServed - before;
    assert.equal(await textOf(page, "#answer"), printed(farthest[0]));
    for (let k = 0; k < 12; ++k) {
      await page.click("#next");
    }
    await new Promise((resolve) => setTimeout(resolve, 300)); // the slide's end
    await page.screenshot({ path: path.join(site, "page.png"), fullPage: true });
    t.diagnostic(`page weight: ${weight} bytes (${(weight / 1024).toFixed(1)} KiB)`);
    t.diagnostic(`load to the answer of a 31-move board: ${loadToAnswer.toFixed(0)} ms`);
    t.diagnostic(`screenshot: ${path.join(site, "page.png")}`);
    await page.close();
  });
});
