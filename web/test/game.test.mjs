// The page's game (game.js) in node, without a browser: its transitions on the library
// compiled to WebAssembly (solve_wasm.js), both from build/web/site (or SOLVE_PAGE_DIR).
// Every state is frozen as it is made, so that a transition that changes a state in place
// fails; boards and answers are checked against the native `solve` and a model of the hole's
// moves of the test's own; time is the actions' own, so nothing waits.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import { before, describe, it } from "node:test";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.env.SOLVE_PAGE_DIR ?? path.join(repo, "build/web/site"));
const nativeSolve =
  process.env.SOLVE_PROGRAM ??
  [path.join(repo, "build/release/solve"), path.join(repo, "build/test/solve")].find((file) => fs.existsSync(file));

const printedMoves = (text) => {
  const line = spawnSync(nativeSolve, [text], { encoding: "utf8" }).stdout.trim();
  return line === "[]" ? [] : line.slice(1, -1).split(",");
};

const goal = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]";
const oneAway = "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]";
const farthest = "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]";

// The cells of a board text in reading order ("" for the hole), and the hole's move made
// literally: the hole swaps with its neighbour, or the move is refused (null).
const cellsOf = (text) => [...text.matchAll(/Loch|I (-?\d+)/g)].map((m) => m[1] ?? "");
function moved(cells, move) {
  const hole = cells.indexOf("");
  const to = { L: hole - 1, R: hole + 1, U: hole - 3, D: hole + 3 }[move];
  if (to < 0 || to > 8 || ((move === "L" || move === "R") && Math.floor(to / 3) !== Math.floor(hole / 3))) {
    return null;
  }
  const next = [...cells];
  [next[hole], next[to]] = [next[to], next[hole]];
  return next;
}

const deepFreeze = (value) => {
  if (value && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    Object.values(value).forEach(deepFreeze);
  }
  return value;
};

let game;
let rules;

before(async () => {
  assert.ok(nativeSolve, "no native solve: build the release or test preset, or set SOLVE_PROGRAM");
  vm.runInThisContext(fs.readFileSync(path.join(site, "game.js"), "utf8"), { filename: "game.js" });
  game = globalThis.solveGame;
  const solve = await createRequire(import.meta.url)(path.join(site, "solve_wasm.js"))();
  rules = { solve, goal: solve.boardText(solve.goalBoard()), table: new solve.Distances() };
});

// A run of actions from the page's start, each state frozen: `run.to(action)` makes the
// next state; `run.state` is the last; `run.said` all that was announced, with its time.
function play({ field = oneAway, address = {}, saved = null, bests = {}, panel = null, now = 0 } = {}) {
  let key = 0;
  const run = {
    said: [],
    to(action) {
      const stamped = { now: run.state.now, hidden: false, inGrid: false, key: `k${++key}`, ...action };
      const next = deepFreeze(game.update(run.state, stamped, rules));
      if (next.said !== run.state.said && next.said) {
        run.said.push([next.said.text, stamped.now]);
      }
      run.state = next;
      return run;
    },
  };
  run.state = deepFreeze(game.initial(field, 2));
  run.to({ type: "start", now, address: { b: null, board: null, at: null, ...address }, field, key: null, fresh: "first", saved, bests, panel });
  return run.to({ type: "table made" });
}

const shownCells = (state) => game.shownOf(state).board.flat().map((tile) => (tile === null ? "" : String(tile)));
const cellOfSlide = (slide) => game.cellIndex(slide.from);

describe("the page's game: transitions", () => {
  it("changes no state in place, through every kind of action", () => {
    const run = play({ address: { b: "123456708", at: "0" } });
    const actions = [
      { type: "step", by: 1 },
      { type: "go to", k: 0 },
      { type: "play" },
      { type: "autoplay", now: 2000 },
      { type: "announce due", now: 2500 },
      { type: "speed", speed: 4 },
      { type: "play" },
      { type: "arrow", move: "L", way: "left", step: -1 },
      { type: "undo" },
      { type: "redo" },
      { type: "text read", text: farthest },
      { type: "typing paused" },
      { type: "typing ended" },
      { type: "hint" },
      { type: "cell", cell: 0 },
      { type: "swipe", way: "right" },
      { type: "arrow", move: "U", way: "up", step: 0 },
      { type: "hidden", now: 3000 },
      { type: "shown", now: 4000 },
      { type: "tick", now: 4250 },
      { type: "cell focused", cell: 4 },
      { type: "panel", open: false },
      { type: "link" },
      { type: "link answered", said: "Link: ", href: "x" },
      { type: "new game", choice: "3", seed: [1, 2] },
      { type: "solve" },
      { type: "entry shown", address: { b: null, board: null, at: null }, field: goal, key: "k1", saved: null, fresh: "f" },
    ];
    for (const action of actions) {
      assert.doesNotThrow(() => run.to(action), action.type);
    }
    assert.equal(run.state.field, goal);
  });

  it("moves the hole as the library says, cross-checked with the plain model on drawn boards", () => {
    for (const distance of ["any", "1", "8", "20", "31"]) {
      for (let seed = 1; seed <= 4; ++seed) {
        const run = play();
        run.to({ type: "new game", choice: distance, seed: [seed, 7 * seed] });
        const start = run.state.field;
        const answer = printedMoves(start);
        if (distance !== "any") {
          assert.equal(answer.length, Number(distance), start);
        }
        assert.equal(run.state.derived.here.distance, answer.length, start);
        // Each of the four arrows: the model's board, or a refusal that leaves it as it was.
        for (const [move, way] of [["L", "left"], ["U", "up"], ["R", "right"], ["D", "down"]]) {
          const before = run.state;
          const expected = moved(shownCells(before), move);
          run.to({ type: "arrow", move, way, step: 0 });
          assert.deepEqual(shownCells(run.state), expected ?? shownCells(before), `${start} ${move}`);
          assert.equal(run.state.game.past.length, before.game.past.length + (expected ? 1 : 0));
          if (expected) {
            run.to({ type: "undo" });
            assert.deepEqual(shownCells(run.state), shownCells(before));
          }
        }
      }
    }
  });

  it("reaches the goal by the hints in exactly the best count, and keeps the result as a new best", () => {
    for (let seed = 1; seed <= 5; ++seed) {
      const run = play();
      run.to({ type: "new game", choice: "12", seed: [seed, seed + 99], now: 1000 });
      assert.equal(game.recordLine(run.state), "No best yet for 12 moves");
      for (let k = 0; k < 12; ++k) {
        run.to({ type: "hint" });
        const slide = game.nextSlide(run.state);
        assert.equal(slide.move, printedMoves(run.state.field)[0], run.state.field);
        run.to({ type: "cell", cell: cellOfSlide(slide), now: 2000 + 1000 * k });
      }
      assert.equal(run.state.field, goal);
      assert.equal(game.solvedLine(run.state), "Solved in 12 moves (best possible 12)");
      assert.equal(run.state.clock.state, "stopped");
      assert.deepEqual(run.state.bests["12"], { over: 0, ms: 11000 });
      assert.equal(game.recordLine(run.state), "New best, 12 moves: 0 over best, 0:11");
      assert.equal(run.said.at(-1)[0].endsWith(". Solved in 12 moves (best possible 12)"), true);
    }
  });

  it("leaves nothing to redo after a new move, and undoes and redoes the moves made", () => {
    const run = play({ field: goal });
    run.to({ type: "cell", cell: 7 }); // the 8 slides right
    run.to({ type: "undo" });
    assert.equal(run.state.game.future.length, 1);
    run.to({ type: "cell", cell: 5 }); // the 6 slides down: another move
    assert.deepEqual(run.state.game.future, []);
    const after = run.state.field;
    run.to({ type: "redo" });
    assert.equal(run.state.field, after);
    run.to({ type: "undo" });
    assert.equal(run.state.field, goal);
    assert.equal(run.said.at(-1)[0], "Undone: tile 6 slides up, back to move 0");
  });

  it("counts the time from the first move, not while the page is hidden, and stops at the goal", () => {
    const run = play({ field: "[[I 1,I 2,I 3],[I 4,I 5,I 6],[Loch,I 7,I 8]]" });
    assert.equal(run.state.clock.state, "ready");
    run.to({ type: "hidden", now: 500 }).to({ type: "shown", now: 900 });
    assert.equal(run.state.clock.state, "ready", "a hidden page starts no clock");
    run.to({ type: "arrow", move: "R", way: "right", step: 1, now: 1000 });
    run.to({ type: "tick", now: 4000 });
    assert.deepEqual([run.state.clock.state, game.clockTime(run.state)], ["running", 3000]);
    run.to({ type: "hidden", now: 5000 }).to({ type: "tick", now: 65000 });
    assert.deepEqual([run.state.clock.state, game.clockTime(run.state)], ["paused", 4000]);
    // A move while hidden keeps it standing.
    run.to({ type: "arrow", move: "L", way: "left", step: -1, now: 66000 });
    assert.deepEqual([run.state.clock.state, game.clockTime(run.state)], ["paused", 4000]);
    run.to({ type: "shown", now: 70000 }).to({ type: "tick", now: 71000 });
    assert.deepEqual([run.state.clock.state, game.clockTime(run.state)], ["running", 5000]);
    run.to({ type: "arrow", move: "R", way: "right", step: 1, now: 72000 });
    run.to({ type: "arrow", move: "R", way: "right", step: 1, now: 73000 });
    assert.equal(run.state.field, goal);
    run.to({ type: "tick", now: 99000 }).to({ type: "hidden", now: 99500 }).to({ type: "shown", now: 99900 });
    assert.deepEqual([run.state.clock.state, game.clockTime(run.state)], ["stopped", 7000]);
  });

  it("announces autoplay at most once a second, the last move always, and a pause where it stands", () => {
    const run = play({ address: { b: null, board: farthest, at: "0" } });
    run.to({ type: "speed", speed: 8 }).to({ type: "play", now: 10000 });
    for (let t = 10125; run.state.playing; t += 125) {
      run.to({ type: "autoplay", now: t });
    }
    assert.equal(run.state.position, 31);
    assert.ok(run.state.pending, "the last move is held back");
    run.to({ type: "announce due", now: run.state.pending.at });
    const heard = run.said.filter(([text]) => text.startsWith("Move"));
    assert.ok(heard.length >= 4 && heard.length <= 5, heard.join(" | "));
    heard.slice(1).forEach(([text, at], i) => assert.ok(at - heard[i][1] >= 1000, `${text} at ${at}`));
    assert.match(heard.at(-1)[0], /^Move 31 of 31: tile \d slides (left|up|right|down)$/);
    // Played again and paused: heard at once, and nothing held back is heard after it.
    run.to({ type: "play", now: 20000 }).to({ type: "autoplay", now: 20125 }).to({ type: "autoplay", now: 20250 });
    run.to({ type: "play", now: 20300 });
    assert.match(run.said.at(-1)[0], /^Paused at move 2 of 31: tile \d slides/);
    assert.equal(run.state.pending, null);
  });

  it("says once typing stops that a text does not read, and that it reads again", () => {
    const run = play();
    run.to({ type: "text read", text: "[[I 1" });
    const entry = run.state.entry;
    assert.equal(entry.pushed, true, "the first key of a run starts a history entry");
    run.to({ type: "text read", text: "[[I 1," });
    assert.equal(run.state.entry, entry, "the next keys keep it");
    run.to({ type: "typing paused" });
    assert.equal(run.said.at(-1)[0], "The text is not a board. solve: Prelude.read: no parse");
    run.to({ type: "typing ended" }).to({ type: "text read", text: farthest });
    assert.notEqual(run.state.entry.key, entry.key, "a new run of keys: a new entry");
    run.to({ type: "typing paused" });
    assert.equal(run.said.at(-1)[0], "The text reads as a board again: best possible 31 moves");
  });
});

describe("the page's game: the address, storage and input", () => {
  it("gives the short address only for the tiles 1 to 8 and a hole, as the field has it", () => {
    const cases = [
      [goal, "?b=123456780"],
      ["[[I 0,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", "?board=[[I+0,I+2,I+3],[I+4,I+5,I+6],[I+7,I+8,Loch]]"],
      [" [[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]", "?board=+[[I+1,I+2,I+3],[I+4,I+5,I+6],[I+7,I+8,Loch]]"],
      ["[[I 1,I 2],[I 3,Loch]]", "?board=[[I+1,I+2],[I+3,Loch]]"],
      ["[[I 1", "?board=[[I+1"],
    ];
    for (const [field, query] of cases) {
      assert.equal(game.query(play({ field }).state), query, field);
    }
  });

  it("reads a link's board and move: nine digits, the text as typed, and a whole number of moves", () => {
    const cases = [
      [{ b: "867254301", at: "3" }, farthest, 3],
      [{ b: "867254301", at: "1.5" }, farthest, 0],
      [{ b: "867254301", at: "-1" }, farthest, 0],
      [{ b: "867254301", at: "99" }, farthest, 31],
      [{ b: "1234567801", at: null }, "1234567801", null],
      [{ b: null, board: oneAway, at: "1" }, oneAway, 1],
    ];
    for (const [address, field, at] of cases) {
      const { state } = play({ address });
      assert.equal(state.field, field, JSON.stringify(address));
      assert.equal(state.answer ? state.position : null, at, JSON.stringify(address));
    }
  });

  it("restores a history entry's game only for its own board and in the form kept", () => {
    const kept = { field: oneAway, start: goal, past: [goal], future: [] };
    const cases = [
      [kept, 1],
      [{ ...kept, field: goal }, 0],
      [{ ...kept, past: [1] }, 0],
      [{ ...kept, future: "x" }, 0],
      [null, 0],
    ];
    for (const [saved, made] of cases) {
      const { state } = play({ field: oneAway, saved });
      assert.equal(state.game.past.length, made, JSON.stringify(saved));
    }
    const { state } = play({ bests: { 3: { over: 1, ms: 2000 }, 4: { over: "x", ms: 1 }, 5: null }, panel: "folded" });
    assert.deepEqual(state.bests, { 3: { over: 1, ms: 2000 } });
    assert.equal(state.panelOpen, false);
    assert.equal(play({ panel: "folded", address: { board: oneAway } }).state.panelOpen, true);
    // A best kept meanwhile in another tab, taken in the same form only.
    const run = play({ bests: { 3: { over: 1, ms: 2000 } } });
    run.to({ type: "best kept", choice: "3", best: { over: 0, ms: 5000 } });
    run.to({ type: "best kept", choice: "4", best: { over: "x" } });
    assert.deepEqual(run.state.bests, { 3: { over: 0, ms: 5000 } });
  });

  it("reads keys and strokes as the game's actions, or as none", () => {
    const key = (key, more = {}) => ({ key, code: key.length === 1 ? `Key${key.toUpperCase()}` : key, ...more });
    const cases = [
      [key("ArrowLeft"), false, { type: "arrow", move: "L", way: "left", step: -1 }],
      [key("ArrowDown"), false, { type: "arrow", move: "D", way: "down", step: 0 }],
      [key("ArrowRight", { altKey: true }), false, null],
      [key("ArrowUp", { ctrlKey: true }), false, null],
      [key("ArrowUp"), true, null],
      [key("z", { ctrlKey: true }), false, { type: "undo" }],
      [key("Z", { metaKey: true, shiftKey: true }), false, { type: "redo" }],
      [key("z", { ctrlKey: true }), true, null],
      [key("z", { ctrlKey: true, altKey: true }), false, null],
      [key("Enter"), false, null],
    ];
    for (const [event, typing, action] of cases) {
      assert.deepEqual(game.inputs.ofKey(event, typing), action, JSON.stringify([event, typing]));
    }
    assert.deepEqual(game.inputs.ofStroke(-30, 10), { type: "swipe", way: "left" });
    assert.deepEqual(game.inputs.ofStroke(5, 40), { type: "swipe", way: "down" });
    assert.equal(game.inputs.ofStroke(20, -20), null);
  });
});
