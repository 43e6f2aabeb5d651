// The module's calls as the page makes them, on many texts, boards and seeds, against the
// answers recorded in module_answers.json from the module of 1.4.0, whose binding was embind's:
// every call of the layer in module_api.js gives exactly what that binding gave, failures,
// slides and refusals included. Runs under node, without a browser.
//
// Environment: SOLVE_PAGE_DIR (default build/web/site). With SOLVE_RECORD_ANSWERS=MODULE.js the
// answers of that module are written to module_answers.json instead (how the file was made).

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { it } from "node:test";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(repo, "build/web/site"));
const recorded = path.join(here, "module_answers.json");

// A small generator whose stream is fixed by its seed, for the boards and seeds below.
function numbers(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state;
  };
}

const plain = (cells) =>
  `[${[0, 3, 6].map((r) => `[${cells.slice(r, r + 3).map((v) => (v === 0 ? "Loch" : `I ${v}`)).join(",")}]`).join(",")}]`;

// The texts: arrangements drawn at random (half cannot reach the goal), the goal and its
// neighbours, boards of other shapes and with other tiles, the notation's other forms, and
// texts that do not read, some of them not ASCII, and long texts.
function texts() {
  const next = numbers(32);
  const drawn = [];
  for (let i = 0; i < 24; ++i) {
    const cells = [0, 1, 2, 3, 4, 5, 6, 7, 8];
    for (let j = cells.length - 1; j > 0; --j) {
      const k = next() % (j + 1);
      [cells[j], cells[k]] = [cells[k], cells[j]];
    }
    drawn.push(plain(cells));
  }
  return [
    ...drawn,
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
    " ( [ [I 1 , I 2 , I 3] , [ I 4,I 5,I 6 ],[I 7,Loch,(I 8)]] ) ",
    "[[I 0x1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 010]]",
    "[[I 1,I 2,I 3],[],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8],[]]",
    "[[I 1,I 2],[Loch,I 3]]",
    "[[Loch,I 1]]",
    "[[I 1,Loch]]",
    "[[Loch]]",
    "[]",
    "[[]]",
    "[[Loch,Loch]]",
    "[[I 1,Loch,Loch],[I 2,I 3,I 4]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 9]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch],[I 9]]",
    "[[I -1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 1e0,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 2147483647,I -2147483648,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]",
    "",
    " ",
    "[",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]x",
    "Prelude.read: no parse",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\n",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Lôch,I 8]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I \u0668]]",
    "\u{1F9E9}",
    "[[I 1\u0000,I 2]]",
    "\"\\",
    // Long texts: the block the texts are written into grows, and the answer of the second,
    // all three-byte characters, finds no room after it at first.
    `${" ".repeat(3000)}[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]`,
    "\u4e00".repeat(13000),
  ];
}

// Every call the page makes, in order, with its arguments; each answer is kept as JSON, or as
// the name of what it threw.
function calls(module) {
  const answers = [];
  const record = (name, call) => {
    let answer;
    try {
      answer = { value: call() };
    } catch (error) {
      answer = { threw: error instanceof TypeError || error.name === "BindingError" ? "type" : String(error) };
    }
    answers.push([name, JSON.parse(JSON.stringify(answer))]);
  };
  const distances = new module.Distances();
  record("Distances.ok", () => distances.ok());
  record("version", () => module.version());
  record("largestDistance", () => module.largestDistance());
  record("goalBoard", () => module.goalBoard());
  for (const [index, text] of texts().entries()) {
    // The long texts by their place, to keep the names short.
    const name = text.length > 200 ? `#${index}` : text;
    record(`readBoard ${name}`, () => module.readBoard(text));
    record(`solveText ${name}`, () => module.solveText(text));
    record(`admittedMoves ${name}`, () => module.admittedMoves(text));
    record(`Distances.at ${name}`, () => distances.at(text));
    const solved = module.solveText(text);
    for (const moves of [solved.ok ? solved.moves : "", "RL", "DX"]) {
      record(`boardsAlong ${name} ${moves}`, () => module.boardsAlong(text, moves));
    }
    const read = module.readBoard(text);
    if (read.ok) {
      record(`boardText of readBoard ${name}`, () => module.boardText(read.board));
    }
  }
  for (const rows of [
    [[1, 2, 3], [4, 5, 6], [7, 8, null]],
    [],
    [[]],
    [[null, null], [1]],
    [[1.5, 2 ** 31, -0], [NaN, null, 2 ** 40], [-(2 ** 31), -1.5, Infinity]],
    [[1, "2"]],
    [[1, undefined]],
    [1, 2],
    "[[I 1]]",
    null,
    { length: 1, 0: [1] },
  ]) {
    record(`boardText ${JSON.stringify(rows)}`, () => module.boardText(rows));
  }
  for (const rows of [7, null]) {
    record(`readBoard of ${rows}`, () => module.readBoard(rows));
  }
  for (let distance = -2; distance <= 33; ++distance) {
    record(`Distances.countAt ${distance}`, () => distances.countAt(distance));
  }
  record("Distances.countAt 1.5", () => distances.countAt(1.5));
  record("Distances.countAt 2^32+1", () => distances.countAt(2 ** 32 + 1));
  const next = numbers(34);
  for (const distance of [null, undefined, "3", -1, 0, 1, 2.7, 15, 30, 31, 32, 2 ** 40, NaN]) {
    for (let i = 0; i < 4; ++i) {
      const [high, low] = [next(), next()];
      record(`Distances.draw ${distance} ${high} ${low}`, () => distances.draw(distance, high, low));
    }
  }
  record("Distances.draw 3 -1 2^33", () => distances.draw(3, -1, 2 ** 33));
  return answers;
}

async function answersOf(file) {
  const createSolveModule = createRequire(import.meta.url)(file);
  return calls(await createSolveModule());
}

if (process.env.SOLVE_RECORD_ANSWERS) {
  const answers = await answersOf(path.resolve(process.env.SOLVE_RECORD_ANSWERS));
  fs.writeFileSync(recorded, `${JSON.stringify(answers, null, 0).replaceAll("],[\"", "],\n[\"")}\n`);
} else {
  it("answers every call as the binding of 1.4.0 did", async () => {
    const expected = JSON.parse(fs.readFileSync(recorded, "utf8"));
    const answers = await answersOf(path.join(site, "solve_wasm.js"));
    assert.equal(answers.length, expected.length);
    // The version is the one call whose answer moves with every release: it is the one the
    // library's header names.
    const header = fs.readFileSync(path.join(here, "../../include/solve/version.hpp"), "utf8");
    const version = /#define SOLVE_VERSION_STRING "([^"]+)"/.exec(header)[1];
    for (let i = 0; i < answers.length; ++i) {
      const wanted = expected[i][0] === "version" ? ["version", { value: version }] : expected[i];
      assert.deepEqual(answers[i], wanted, answers[i][0]);
    }
  });
}

// The view the texts are written through is kept from call to call: when the module's memory
// grows between two calls (its buffer then is another), the next call still reads its text.
it("answers as before after the module's memory grows between calls", async () => {
  const createSolveModule = createRequire(import.meta.url)(path.join(site, "solve_wasm.js"));
  const module = await createSolveModule();
  // Short texts of ASCII, written unit by unit, and those written through the view: one not
  // ASCII, and a long one.
  const texts = [
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 1,I 2],[Loch,I 3]]",
    "[",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,L\u00f4ch,I 8]]",
    `${" ".repeat(300)}[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]`,
  ];
  const before = texts.map((text) => [module.solveText(text), module.readBoard(text)]);
  const buffer = module.HEAPU8.buffer;
  const taken = module._malloc(64 * 1024 * 1024);
  assert.ok(taken && module.HEAPU8.buffer !== buffer, "the memory grew");
  const after = texts.map((text) => [module.solveText(text), module.readBoard(text)]);
  module._free(taken);
  assert.deepEqual(after, before);
  assert.equal(after[0][0].moves.length, 31);
  assert.equal(after[4][0].moves.length, 31);
});
