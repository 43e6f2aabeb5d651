// The answer of a 31-move board in WebAssembly beside the native one: runs the native
// answer_bench (bench preset) and the same source compiled to WebAssembly under node, in
// turns, and prints the median time of one answer of each and their ratio; then the same
// answer called from JavaScript through the page's module, embind's conversions included.
//
// Usage: node web/bench/answer_bench.mjs [TURNS]
// Environment: SOLVE_NATIVE_BENCH (default build/bench/web/bench/answer_bench),
// SOLVE_PAGE_DIR (default build/web/site).

import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const build = path.join(repo, "build/web");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(build, "site"));
const native = process.env.SOLVE_NATIVE_BENCH ?? path.join(repo, "build/bench/web/bench/answer_bench");
const wasm = path.join(build, "answer_bench_wasm.js");
const turns = Number(process.argv[2] ?? 7);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const nanoseconds = (command, args) => Number(execFileSync(command, args, { encoding: "utf8" }).trim());

const nativeTimes = [];
const wasmTimes = [];
for (let turn = 0; turn < turns; ++turn) {
  nativeTimes.push(nanoseconds(native, ["21"]));
  wasmTimes.push(nanoseconds(process.execPath, [wasm, "21"]));
}
const nativeMedian = median(nativeTimes);
const wasmMedian = median(wasmTimes);
console.log(`answer of a 31-move board, native in-process: ${(nativeMedian / 1000).toFixed(2)} us (median of ${turns} runs)`);
console.log(`answer of a 31-move board, WebAssembly in node: ${(wasmMedian / 1000).toFixed(2)} us (median of ${turns} runs)`);
console.log(`answer: WebAssembly / native = ${(wasmMedian / nativeMedian).toFixed(2)}`);

// Through the page's module: a JavaScript string in, an object with the moves and the line out.
const createSolveModule = createRequire(import.meta.url)(path.join(site, "solve_wasm.js"));
const solve = await createSolveModule();
const board = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";
const rounds = [];
for (let round = 0; round < 21; ++round) {
  const calls = 2000;
  const start = performance.now();
  for (let i = 0; i < calls; ++i) {
    if (solve.solveText(board).moves.length !== 31) {
      throw new Error("the answer is not 31 moves long");
    }
  }
  rounds.push(((performance.now() - start) * 1000) / calls);
}
console.log(`answer of a 31-move board, the page's solveText from JavaScript: ${median(rounds).toFixed(2)} us`);
