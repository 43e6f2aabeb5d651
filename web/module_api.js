// The page's calls on the module, as JavaScript functions of the module object: this file is
// built into solve_wasm.js after emscripten's own code (--post-js), beside the C functions of
// bindings.cpp, which it calls. A text goes in as its UTF-8 bytes and a board as its cells,
// both written into the module's memory; an answer comes back as JSON text in a block of that
// memory, which is read and freed at once. So a call costs one pass over its text each way,
// and the answers are those bindings.cpp writes, {ok: true, ...} or {ok: false, failure}.
//
// Module, HEAPU8, HEAP32, HEAPU32, _malloc, _free and the _solve_ functions are emscripten's,
// in the scope of this file.

/* global Module, HEAPU8, HEAP32, HEAPU32, _malloc, _free */
/* global _solve_read_board, _solve_solve_text, _solve_boards_along, _solve_admitted_moves */
/* global _solve_board_text, _solve_goal_board, _solve_version, _solve_largest_distance */
/* global _solve_distances_make, _solve_distances_free, _solve_distances_ok */
/* global _solve_distances_at, _solve_distances_count_at, _solve_distances_draw */

(() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The block of memory that texts are written into for a call, kept from call to call and
  // made larger when a text needs more, and a view of it, kept too and made again only when
  // the block moves or the memory grows (emscripten then makes HEAPU8 anew), so that a call
  // makes no view to write its text.
  let input = 0;
  let inputSize = 0;
  let inputView = new Uint8Array(0);
  let viewedHeap = null;
  const room = (bytes) => {
    if (bytes > inputSize) {
      _free(input);
      viewedHeap = null;
      inputSize = Math.max(bytes, 2 * inputSize, 1024);
      input = _malloc(inputSize);
      if (!input) {
        inputSize = 0;
        throw new RangeError("the solver's memory ran out");
      }
    }
    if (viewedHeap !== HEAPU8) {
      viewedHeap = HEAPU8;
      inputView = HEAPU8.subarray(input, input + inputSize);
    }
    return input;
  };

  const stringOnly = (text) => {
    if (typeof text !== "string") {
      throw new TypeError("Cannot pass non-string to std::string");
    }
    return text;
  };

  // Writes a text into the block (each UTF-16 unit takes at most three UTF-8 bytes), `after`
  // bytes into it, and gives its length in bytes. A short text of ASCII is written unit by
  // unit, which in Chromium takes less than half of what encodeInto takes for a board's text;
  // any other by encodeInto, through the view kept.
  const put = (text, after = 0) => {
    const units = stringOnly(text).length;
    room(after + 3 * units + 1);
    if (units <= 256) {
      const at = input + after;
      let i = 0;
      for (; i < units; ++i) {
        const unit = text.charCodeAt(i);
        if (unit > 0x7f) {
          break;
        }
        HEAPU8[at + i] = unit;
      }
      if (i === units) {
        return units;
      }
    }
    return encoder.encodeInto(text, after === 0 ? inputView : inputView.subarray(after)).written;
  };

  // The text of the answer in a block, which is freed.
  const take = (block) => {
    if (!block) {
      throw new RangeError("the solver's memory ran out");
    }
    const length = HEAPU32[block >> 2];
    const text = decoder.decode(HEAPU8.subarray(block + 4, block + 4 + length));
    _free(block);
    return text;
  };
  const answer = (block) => JSON.parse(take(block));

  // The call on a text written into the block (first, since writing may move the block).
  const onText = (call, text) => {
    const size = put(text);
    return call(input, size);
  };

  // A number as the library's 32-bit integer: its whole part, or the smallest such integer
  // when it lies outside (or is not a number).
  const int32Of = (number) => (number >= -2147483648 && number <= 2147483647 ? Math.trunc(number) : -2147483648);

  // A board as its cells for bindings.cpp: the number of rows, each row's length, then two
  // numbers a tile (1 and 0 for the hole, 0 and the number for a numbered tile); null when it
  // is not an array of rows of numbers and nulls.
  const cellsOf = (rows) => {
    if (!Array.isArray(rows) || !rows.every((row) => Array.isArray(row))) {
      return null;
    }
    const cells = [rows.length, ...rows.map((row) => row.length)];
    for (const row of rows) {
      for (const tile of row) {
        if (tile === null) {
          cells.push(1, 0);
        } else if (typeof tile === "number") {
          cells.push(0, int32Of(tile));
        } else {
          return null;
        }
      }
    }
    return cells;
  };

  Module["readBoard"] = (text) => answer(onText(_solve_read_board, text));
  // The page's most frequent call, whose answer comes without JSON and into the block, after
  // the text: "1", the moves, a zero byte and the line; or "0" and the failure's text. When the
  // rest of the block is too small, the call tells the answer's length and is made again on a
  // block that holds it.
  Module["solveText"] = (text) => {
    for (;;) {
      const size = put(text);
      const rest = inputSize - size;
      const length = _solve_solve_text(input, size, input + size, rest);
      if (length > rest) {
        room(size + length);
        continue;
      }
      const answered = decoder.decode(HEAPU8.subarray(input + size, input + size + length));
      if (answered[0] !== "1") {
        return { ok: false, failure: answered.slice(1) };
      }
      const end = answered.indexOf("\0");
      return { ok: true, moves: answered.slice(1, end), line: answered.slice(end + 1) };
    }
  };
  Module["boardsAlong"] = (text, moves) => {
    // The moves first, the text after the most room they may take.
    const after = 3 * stringOnly(moves).length + 1;
    const size = put(text, after);
    const movesSize = put(moves);
    return answer(_solve_boards_along(input + after, size, input, movesSize));
  };
  Module["admittedMoves"] = (text) => answer(onText(_solve_admitted_moves, text));
  Module["boardText"] = (rows) => {
    const cells = cellsOf(rows);
    if (cells === null) {
      return null;
    }
    const block = room(4 * cells.length);
    HEAP32.set(cells, block >> 2);
    return answer(_solve_board_text(block, cells.length));
  };
  Module["goalBoard"] = () => answer(_solve_goal_board());
  Module["version"] = () => answer(_solve_version());
  Module["largestDistance"] = () => _solve_largest_distance();

  // The distance of every board of three rows of three (bindings.cpp's Distances).
  class Distances {
    constructor() {
      this.table = _solve_distances_make();
      if (!this.table) {
        throw new RangeError("the solver's memory ran out");
      }
    }
    ok() {
      return _solve_distances_ok(this.table) !== 0;
    }
    at(text) {
      return answer(onText((at, size) => _solve_distances_at(this.table, at, size), text));
    }
    countAt(distance) {
      return _solve_distances_count_at(this.table, distance);
    }
    draw(distance, high, low) {
      const any = typeof distance !== "number";
      return answer(_solve_distances_draw(this.table, any ? 1 : 0, any ? 0 : int32Of(distance), high, low));
    }
    delete() {
      _solve_distances_free(this.table);
      this.table = 0;
    }
  }
  Module["Distances"] = Distances;
})();
