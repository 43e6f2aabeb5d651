// The page: a board drawn as a grid, its text, and its answer played move by move. Every
// board, move, answer and text comes from the solve library compiled to WebAssembly
// (solve_wasm.js); this script only draws them and keeps track of where the player is.
//
// The answer shown in #answer is what `solve` prints for the board text, byte for byte,
// without its last line feed: the answer line on success, and on failure the program's
// name, ": " and the failure's text (the exhausted queue's text keeps its own line feed).
"use strict";

(() => {
  const program = "solve";
  const directions = "LURD";
  const directionNames = { L: "left", U: "up", R: "right", D: "down" };
  const arrowKeys = { ArrowLeft: "L", ArrowUp: "U", ArrowRight: "R", ArrowDown: "D" };
  const farthest = 31;

  const $ = (id) => document.getElementById(id);
  const field = $("board-text");
  const grid = $("grid");
  const cells = [...grid.querySelectorAll("[data-cell]")];
  const answerLine = $("answer");
  const slider = $("slider");

  let solve = null;  // the module, once loaded
  let goalCells = null;  // the goal's tiles in reading order
  // The answer on display: the board text it answers, its moves and the texts and rows
  // of the boards after each move; null when no answer is shown.
  let answer = null;
  let position = 0;
  let timer = null;
  // The board drawn when no answer is shown: {text, board} or null when the text does not
  // read.
  let current = null;

  const isThreeByThree = (board) =>
    board.length === 3 && board.every((row) => row.length === 3);

  // The board on the grid and its text.
  function shown() {
    if (answer && position > 0) {
      return { text: answer.texts[position - 1], board: answer.boards[position - 1] };
    }
    if (answer) {
      return { text: answer.text, board: answer.board };
    }
    return current;
  }

  // Draws a board; `move` is the hole's move that led to it, which slides the tile that
  // took the hole's place in from where it stood.
  function draw(board, move) {
    const note = $("grid-note");
    if (!board || !isThreeByThree(board)) {
      cells.forEach((cell) => {
        cell.textContent = "";
        cell.className = "blank";
        cell.setAttribute("aria-label", "empty");
        cell.disabled = true;
      });
      grid.classList.remove("goal");
      note.hidden = false;
      note.textContent = board
        ? "This board is not three rows of three; its answer is given as text."
        : "The text is not a board.";
      return;
    }
    note.hidden = true;
    const before = cells.map((cell) => cell.classList.contains("hole"));
    board.flat().forEach((tile, i) => {
      const cell = cells[i];
      const hole = tile === null;
      cell.textContent = hole ? "" : String(tile);
      cell.className = hole ? "hole" : "tile";
      const where = `row ${Math.floor(i / 3) + 1}, column ${(i % 3) + 1}`;
      cell.setAttribute("aria-label", hole ? `hole, ${where}` : `tile ${tile}, ${where}`);
      cell.disabled = false;
      if (move && before[i] && !hole) {
        // Restarts the slide even when the same cell slid last time.
        void cell.offsetWidth;
        cell.classList.add(`from-${move}`);
      }
    });
    grid.classList.toggle("goal", board.flat().every((tile, i) => tile === goalCells[i]));
  }

  // Shows what `solve` prints for the text, minus the last line feed; the moves of an
  // answer line each in a span of their own, so the current one can be marked.
  function showAnswerText(text, lineWithMoves) {
    answerLine.textContent = "";
    if (!lineWithMoves) {
      answerLine.textContent = text;
      answerLine.classList.add("failure");
      return;
    }
    answerLine.classList.remove("failure");
    let move = 0;
    for (const character of text) {
      if (directions.includes(character)) {
        const span = document.createElement("span");
        span.className = "move";
        span.dataset.move = String(++move);
        span.textContent = character;
        answerLine.append(span);
      } else {
        answerLine.append(character);
      }
    }
  }

  const failureShown = (failure) => `${program}: ${failure}`;
  const withoutLastLineFeed = (text) => (text.endsWith("\n") ? text.slice(0, -1) : text);

  function setPlaying(playing) {
    if (timer !== null) {
      clearInterval(timer);
      timer = null;
    }
    const button = $("play");
    button.setAttribute("aria-pressed", String(playing));
    button.textContent = playing ? "Pause" : "Play";
    if (playing) {
      timer = setInterval(() => {
        if (!answer || position >= answer.moves.length) {
          setPlaying(false);
          return;
        }
        goTo(position + 1);
      }, 1000 / Number($("speed").value));
    }
  }

  // Shows the board after `k` moves of the answer and marks the k-th move.
  function goTo(k) {
    const n = answer ? answer.moves.length : 0;
    k = Math.max(0, Math.min(n, k));
    let move = null;
    if (answer && k === position + 1) {
      move = answer.moves[k - 1];
    } else if (answer && k === position - 1) {
      // Stepping back undoes the move: the hole goes the other way.
      move = { L: "R", R: "L", U: "D", D: "U" }[answer.moves[position - 1]];
    }
    position = k;
    const board = shown();
    draw(board && board.board, move);
    answerLine.querySelectorAll(".move").forEach((span) => {
      const current = Number(span.dataset.move) === k;
      span.classList.toggle("current", current);
      if (current) {
        span.setAttribute("aria-current", "step");
      } else {
        span.removeAttribute("aria-current");
      }
    });
    slider.max = String(n);
    slider.value = String(k);
    slider.disabled = n === 0;
    $("position").textContent = `move ${k} of ${n}`;
    $("prev").disabled = k === 0;
    $("next").disabled = k === n;
    $("play").disabled = n === 0;
    $("move-name").textContent =
      k > 0 ? `Move ${k}: ${answer.moves[k - 1]}, the hole moves ${directionNames[answer.moves[k - 1]]}.` : "";
  }

  function clearAnswer() {
    setPlaying(false);
    answer = null;
    position = 0;
    showAnswerText("", false);
    $("move-count").textContent = "";
    goTo(0);
  }

  // Reads the text field and draws its board; an unreadable text shows its failure at once.
  function readField() {
    clearAnswer();
    const read = solve.readBoard(field.value);
    current = read.ok ? { text: read.text, board: read.board } : null;
    draw(current && current.board, null);
    if (!read.ok) {
      showAnswerText(failureShown(read.failure), false);
    }
  }

  // Answers the text in the field, as `solve` would, and gets ready to play the answer.
  function answerField(play) {
    readField();
    const text = field.value;
    const solved = solve.solveText(text);
    if (!solved.ok) {
      showAnswerText(failureShown(solved.failure), false);
      return;
    }
    const along = solve.boardsAlong(text, solved.moves);
    if (!along.ok) {
      showAnswerText(failureShown(along.failure), false);
      return;
    }
    answer = {
      text: current.text,
      board: current.board,
      moves: solved.moves,
      boards: along.boards,
      texts: along.texts,
    };
    showAnswerText(withoutLastLineFeed(solved.line), true);
    const n = solved.moves.length;
    $("move-count").textContent =
      n === 0 ? "No move: this is the goal." : n === 1 ? "1 move." : `${n} moves.`;
    goTo(0);
    if (play && n > 0) {
      setPlaying(true);
    }
  }

  // Makes one hole move on the board on the grid, by hand: the board moved becomes the text
  // of the field, without an answer. False when the board refuses the move.
  function moveByHand(move) {
    const from = shown();
    if (!from || !isThreeByThree(from.board)) {
      return false;
    }
    const moved = solve.boardsAlong(from.text, move);
    if (!moved.ok) {
      return false;
    }
    clearAnswer();
    field.value = moved.texts[0];
    current = { text: moved.texts[0], board: moved.boards[0] };
    draw(current.board, move);
    return true;
  }

  // The hole's move that slides the tile of a cell into a hole beside it; null when no
  // hole is beside it.
  function moveTowards(cellIndex, board) {
    const tiles = board.flat();
    if (tiles[cellIndex] === null) {
      return null;
    }
    const row = Math.floor(cellIndex / 3);
    const column = cellIndex % 3;
    const besides = [
      [row, column + 1, "L"],
      [row, column - 1, "R"],
      [row + 1, column, "U"],
      [row - 1, column, "D"],
    ];
    for (const [r, c, move] of besides) {
      if (r >= 0 && r < 3 && c >= 0 && c < 3 && tiles[r * 3 + c] === null) {
        return move;
      }
    }
    return null;
  }

  // A random integer from 0 to n - 1, every one equally likely.
  function randomBelow(n) {
    const limit = Math.floor(0x100000000 / n) * n;
    const word = new Uint32Array(1);
    do {
      crypto.getRandomValues(word);
    } while (word[0] >= limit);
    return word[0] % n;
  }

  const answerLength = (text) => {
    const solved = solve.solveText(text);
    return solved.ok ? solved.moves.length : null;
  };

  // A board drawn uniformly from the 181,440 that reach the goal: the cells shuffled
  // uniformly, again until the library finds an answer for them.
  function randomSolvableBoard() {
    for (;;) {
      const tiles = [1, 2, 3, 4, 5, 6, 7, 8, null];
      for (let i = tiles.length - 1; i > 0; --i) {
        const j = randomBelow(i + 1);
        [tiles[i], tiles[j]] = [tiles[j], tiles[i]];
      }
      const text = solve.boardText([tiles.slice(0, 3), tiles.slice(3, 6), tiles.slice(6, 9)]);
      if (answerLength(text) !== null) {
        return text;
      }
    }
  }

  // The boards met in walks away from the goal that no walk can take to a given distance,
  // by distance: a board stays so, whatever walk meets it.
  const deadEnds = new Map();

  // A random board whose answer has exactly `distance` moves: a walk from the goal that
  // takes, at every step, one of the moves to a board one move farther from the goal (by
  // the library's answers), in random order; at a board with no such move it steps back and
  // takes another.
  function randomBoardAt(distance) {
    if (!deadEnds.has(distance)) {
      deadEnds.set(distance, new Set());
    }
    const dead = deadEnds.get(distance);
    const farther = (text, steps) => {
      const boards = [];
      for (const move of directions) {
        const moved = solve.boardsAlong(text, move);
        if (moved.ok && !dead.has(moved.texts[0]) && answerLength(moved.texts[0]) === steps + 1) {
          boards.push(moved.texts[0]);
        }
      }
      for (let i = boards.length - 1; i > 0; --i) {
        const j = randomBelow(i + 1);
        [boards[i], boards[j]] = [boards[j], boards[i]];
      }
      return boards;
    };
    const walk = [{ text: solve.boardText(solve.goalBoard()), untried: null }];
    while (walk.length > 0) {
      const at = walk[walk.length - 1];
      if (walk.length - 1 === distance) {
        return at.text;
      }
      if (at.untried === null) {
        at.untried = farther(at.text, walk.length - 1);
      }
      const next = at.untried.pop();
      if (next === undefined) {
        dead.add(at.text);
        walk.pop();
      } else if (!dead.has(next)) {
        walk.push({ text: next, untried: null });
      }
    }
    return null;  // no board lies that far from the goal
  }

  function shuffle() {
    const distance = $("distance").value;
    const text = distance === "any" ? randomSolvableBoard() : randomBoardAt(Number(distance));
    if (text !== null) {
      field.value = text;
      readField();
    }
  }

  function linkToBoard() {
    const url = new URL(location.href);
    url.search = `?board=${encodeURIComponent(field.value)}`;
    url.hash = "";
    return url.href;
  }

  function showLink() {
    const href = linkToBoard();
    const status = $("link-status");
    const anchor = document.createElement("a");
    anchor.href = href;
    anchor.id = "board-link";
    anchor.textContent = href;
    const done = (what) => {
      status.textContent = what;
      status.append(anchor);
    };
    if (navigator.clipboard && window.isSecureContext) {
      navigator.clipboard.writeText(href).then(
        () => done("Link copied: "),
        () => done("Link: "),
      );
    } else {
      done("Link: ");
    }
  }

  // A call into the module that fails (it aborts when an allocation fails outside the
  // search's own memory bound) leaves it unusable: the page says so.
  function stopped(error) {
    setPlaying(false);
    const failure = $("load-failure");
    failure.hidden = false;
    failure.textContent = `The solver stopped: ${error}. Reload the page to start again.`;
  }

  function start(module) {
    solve = module;
    goalCells = solve.goalBoard().flat();
    const listen = (target, type, handler) =>
      target.addEventListener(type, (event) => {
        try {
          handler(event);
        } catch (error) {
          stopped(error);
        }
      });
    const distance = $("distance");
    distance.append(new Option("any solvable board", "any"));
    for (let n = 1; n <= farthest; ++n) {
      distance.append(new Option(`${n} move${n === 1 ? "" : "s"} from the goal`, String(n)));
    }

    listen(field, "input", readField);
    listen($("solve"), "click", () => answerField(true));
    listen($("shuffle"), "click", shuffle);
    listen($("link"), "click", showLink);
    listen($("prev"), "click", () => {
      setPlaying(false);
      goTo(position - 1);
    });
    listen($("next"), "click", () => {
      setPlaying(false);
      goTo(position + 1);
    });
    listen($("play"), "click", () => {
      const playing = timer !== null;
      if (!playing && answer && position === answer.moves.length) {
        goTo(0);
      }
      setPlaying(!playing);
    });
    listen(slider, "input", () => {
      setPlaying(false);
      goTo(Number(slider.value));
    });
    listen($("speed"), "change", () => {
      if (timer !== null) {
        setPlaying(true);
      }
    });
    cells.forEach((cell, i) => {
      listen(cell, "click", () => {
        const from = shown();
        const move = from && isThreeByThree(from.board) ? moveTowards(i, from.board) : null;
        if (move) {
          moveByHand(move);
        }
      });
      listen(cell, "animationend", () => {
        cell.classList.remove(...directions.split("").map((d) => `from-${d}`));
      });
    });
    listen(document, "keydown", (event) => {
      const move = arrowKeys[event.key];
      const typing = event.target.closest && event.target.closest("textarea, input, select");
      if (!move || typing || event.altKey || event.ctrlKey || event.metaKey) {
        return;
      }
      if (moveByHand(move)) {
        event.preventDefault();
      }
    });

    for (const id of ["solve", "shuffle", "link"]) {
      $(id).disabled = false;
    }
    const linked = new URLSearchParams(location.search).get("board");
    if (linked !== null) {
      field.value = linked;
      answerField(false);
    } else {
      readField();
    }
    document.documentElement.dataset.ready = "true";
  }

  createSolveModule().then(start, (error) => {
    const failure = $("load-failure");
    failure.hidden = false;
    failure.textContent = `The solver did not load: ${error}`;
  });
})();
