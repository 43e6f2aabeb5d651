// The answer of a 31-move board in WebAssembly beside the native one: runs the native
// answer_bench (bench preset, whose walk takes the table of jumps), the native one built
// without the table of jumps (the walk the page takes, like for like) where it is built, and
// the same source compiled to WebAssembly under node, in turns, and prints the median time of
// one answer of each and their ratios; then the same answer called from JavaScript through
// the page's module (module_api.js), the texts' conversions included, and what the module
// takes to start (its distance table made) and holds.
//
// Usage: node web/bench/answer_bench.mjs [TURNS]
// Environment: SOLVE_NATIVE_BENCH (default build/bench/web/bench/answer_bench),
// SOLVE_NATIVE_BENCH_WITHOUT_JUMPS (default build/bench-nojump/web/bench/answer_bench),
// SOLVE_PAGE_DIR (default build/web/site), SOLVE_WASM_BENCH (default build/web/answer_bench_wasm.js).

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const build = path.join(repo, "build/web");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(build, "site"));
const native = process.env.SOLVE_NATIVE_BENCH ?? path.join(repo, "build/bench/web/bench/answer_bench");
const likeForLike =
  process.env.SOLVE_NATIVE_BENCH_WITHOUT_JUMPS ?? path.join(repo, "build/bench-nojump/web/bench/answer_bench");
const withoutJumps = fs.existsSync(likeForLike);
const wasm = process.env.SOLVE_WASM_BENCH ?? path.join(build, "answer_bench_wasm.js");
const turns = Number(process.argv[2] ?? 7);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const nanoseconds = (command, args) => Number(execFileSync(command, args, { encoding: "utf8" }).trim());

const nativeTimes = [];
const likeTimes = [];
const wasmTimes = [];
for (let turn = 0; turn < turns; ++turn) {
  nativeTimes.push(nanoseconds(native, ["21"]));
  if (withoutJumps) {
    likeTimes.push(nanoseconds(likeForLike, ["21"]));
  }
  wasmTimes.push(nanoseconds(process.execPath, [wasm, "21"]));
}
const nativeMedian = median(nativeTimes);
const wasmMedian = median(wasmTimes);
const us = (nanoseconds) => (nanoseconds / 1000).toFixed(2);
console.log(`answer of a 31-move board, native in-process: ${us(nativeMedian)} us (median of ${turns} runs)`);
if (withoutJumps) {
  console.log(`answer of a 31-move board, native without the table of jumps: ${us(median(likeTimes))} us (median of ${turns} runs)`);
}
console.log(`answer of a 31-move board, WebAssembly in node: ${us(wasmMedian)} us (median of ${turns} runs)`);
console.log(`answer: WebAssembly / native = ${(wasmMedian / nativeMedian).toFixed(2)}`);
if (withoutJumps) {
  console.log(`answer: WebAssembly / native without the table of jumps = ${(wasmMedian / median(likeTimes)).toFixed(2)}`);
}

// Through the page's module: a JavaScript string in, an object with the moves and the line out.
const createSolveModule = createRequire(import.meta.url)(path.join(site, "solve_wasm.js"));
const started = performance.now();
const solve = await createSolveModule();
const startMs = performance.now() - started;
const board = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";
// The median time in microseconds of one `act` over rounds of many, `act` giving a number so
// that the work is not optimised away.
const microseconds = (act, calls = 2000) => {
  const rounds = [];
  let sum = 0;
  for (let round = 0; round < 21; ++round) {
    const start = performance.now();
    for (let i = 0; i < calls; ++i) {
      sum += act();
    }
    rounds.push(((performance.now() - start) * 1000) / calls);
  }
  if (Number.isNaN(sum)) {
    throw new Error("a piece gave no number");
  }
  return median(rounds);
};
const call = microseconds(() => {
  if (solve.solveText(board).moves.length !== 31) {
    throw new Error("the answer is not 31 moves long");
  }
  return 1;
});
// The module's export alone, the text written into memory once and the answer left unread: what
// the call costs beyond it is the JavaScript's, writing the text and reading the answer.
const text = solve._malloc(1024);
const size = new TextEncoder().encodeInto(board, solve.HEAPU8.subarray(text, text + 1024)).written;
const room = 1024 - size;
const answerLength = solve._solve_solve_text(text, size, text + size, room);
if (answerLength > room) {
  throw new Error("the answer does not fit");
}
const exported = microseconds(() => solve._solve_solve_text(text, size, text + size, room));
// The pieces of the JavaScript's part, each alone and against what it could be done with: the
// text written by TextEncoder.encodeInto into a view kept or made for the call, or by a loop of
// charCodeAt; the answer read by TextDecoder or by String.fromCharCode.
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const kept = solve.HEAPU8.subarray(text, text + 1024);
const out = text + size;
const pieces = {
  "encodeInto, a view kept": () => encoder.encodeInto(board, kept).written,
  "encodeInto, a view made": () => encoder.encodeInto(board, solve.HEAPU8.subarray(text, text + 1024)).written,
  "a loop of charCodeAt": () => {
    const heap = solve.HEAPU8;
    for (let i = 0; i < board.length; ++i) {
      heap[text + i] = board.charCodeAt(i);
    }
    return board.length;
  },
  "a view made": () => solve.HEAPU8.subarray(out, out + answerLength).length,
  "TextDecoder, a view made": () => decoder.decode(solve.HEAPU8.subarray(out, out + answerLength)).length,
  "String.fromCharCode.apply, a view made": () =>
    String.fromCharCode.apply(null, solve.HEAPU8.subarray(out, out + answerLength)).length,
};
const pieceTimes = Object.entries(pieces).map(([name, act]) => `${name} ${(microseconds(act) * 1000).toFixed(0)} ns`);
solve._free(text);
console.log(`answer of a 31-move board, the page's solveText from JavaScript: ${call.toFixed(2)} us`);
console.log(`answer of a 31-move board, the module's export alone: ${exported.toFixed(2)} us (the JavaScript's part of the call ${(call - exported).toFixed(2)} us)`);
console.log(`the JavaScript's pieces (a ${size}-byte text, a ${answerLength}-byte answer): ${pieceTimes.join(", ")}`);
console.log(`the page's call / native = ${((call * 1000) / nativeMedian).toFixed(2)}`);
if (withoutJumps) {
  console.log(`the page's call / native without the table of jumps = ${((call * 1000) / median(likeTimes)).toFixed(2)}`);
}
console.log(`the page's module started in ${startMs.toFixed(0)} ms (its distance table made), its memory ${(solve.HEAPU8.length / 1048576).toFixed(1)} MiB`);
