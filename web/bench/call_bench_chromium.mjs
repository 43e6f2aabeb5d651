// The page's call in headless Chromium, where the page runs: the module's solveText called from
// the page's JavaScript on a 31-move board, the module's export alone (its text written once,
// its answer left unread), and the pieces of the JavaScript's part, each against what it could
// be done with (as answer_bench.mjs prints them under node, whose figures differ). Prints the
// medians in nanoseconds.
//
// Usage: node web/bench/call_bench_chromium.mjs (after `npm ci` in web/)
// Environment: SOLVE_PAGE_DIR (default build/web/site), CHROMIUM (default chromium on PATH).

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(repo, "build/web/site"));
const chromium = process.env.CHROMIUM ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();

// A page of its own that loads the module and nothing else.
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "solve-call-bench-"));
const page = path.join(folder, "call.html");
fs.writeFileSync(page, `<!doctype html><script src="${pathToFileURL(path.join(site, "solve_wasm.js"))}"></script>`);
const args = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: path.join(folder, "profile") });
try {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForFunction(() => typeof createSolveModule === "function");
  const figures = await tab.evaluate(async () => {
    const solve = await createSolveModule();
    const board = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";
    // The median time in nanoseconds of one `act` over rounds of many.
    const nanoseconds = (act) => {
      const rounds = [];
      let sum = 0;
      for (let round = 0; round < 15; ++round) {
        const start = performance.now();
        for (let i = 0; i < 5000; ++i) {
          sum += act();
        }
        rounds.push(((performance.now() - start) * 1e6) / 5000);
      }
      globalThis.sum = sum;
      return Math.round(rounds.sort((a, b) => a - b)[7]);
    };
    const text = solve._malloc(1024);
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    const kept = solve.HEAPU8.subarray(text, text + 1024);
    const size = encoder.encodeInto(board, kept).written;
    const length = solve._solve_solve_text(text, size, text + size, 1024 - size);
    const out = text + size;
    return {
      "the page's solveText": nanoseconds(() => solve.solveText(board).moves.length),
      "the export alone": nanoseconds(() => solve._solve_solve_text(text, size, text + size, 1024 - size)),
      "encodeInto, a view kept": nanoseconds(() => encoder.encodeInto(board, kept).written),
      "a loop of charCodeAt": nanoseconds(() => {
        const heap = solve.HEAPU8;
        for (let i = 0; i < board.length; ++i) {
          heap[text + i] = board.charCodeAt(i);
        }
        return board.length;
      }),
      "TextDecoder, a view made": nanoseconds(() => decoder.decode(solve.HEAPU8.subarray(out, out + length)).length),
      "String.fromCharCode.apply, a view made": nanoseconds(
        () => String.fromCharCode.apply(null, solve.HEAPU8.subarray(out, out + length)).length,
      ),
    };
  });
  console.log(`answer of a 31-move board in Chromium: ${Object.entries(figures).map(([name, ns]) => `${name} ${ns} ns`).join(", ")}`);
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
