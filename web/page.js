// The page: a board to play by hand, its text, and its shortest answer played move by move.
// Every rule of the puzzle comes from the solve library compiled to WebAssembly
// (solve_wasm.js): which moves a board admits and the board each gives, which tile slides
// and where, the answer, its length and its first move, and the boards drawn by Shuffle.
// This script only draws what the library answers and keeps track of where the player is.
//
// It is built as a small game: the values of the game by hand, its clock and the answer on
// display, each with pure transitions (`games`, `clocks`, `answers`); `render`, which draws
// the page as it stands; and the input (`inputs`), which reads keys and swipes as what they
// ask of the game, for the handlers that `start` sets up.
//
// The answer shown in #answer is what `solve` prints for the board text, byte for byte,
// without its last line feed: the answer line on success, and on failure the program's
// name, ": " and the failure's text (the exhausted queue's text keeps its own line feed).
"use strict";

(() => {
  // THE GAME BY HAND, as a value and its transitions: the text of the board it started from
  // (`start`, null for none), the texts of the boards before each move made (`past`, for
  // undo) and of those undone (`future`, for redo), New game's choice of distance that it
  // came from (`choice`, null for a typed or linked board), and whether its result is a new
  // best (`newBest`, with the result `kept`). Each transition gives a new value and leaves
  // the one it was given as it was; the boards and their moves are the module's.
  const games = {
    // A game from the board of the text `start`, of New game's choice or of none.
    begun: (start, choice = null) => ({ start, past: [], future: [], choice, newBest: false }),
    // The game as kept for a history entry: its first board, and its moves made and undone.
    restored: (saved) => ({ ...games.begun(saved.start), past: [...saved.past], future: [...saved.future] }),
    // A move made from the board of the text `from`: nothing is left to redo.
    moved: (game, from) => ({ ...game, past: [...game.past, from], future: [] }),
    // The last move taken back from the board of the text `from`, to be made again by redo.
    undone: (game, from) => ({ ...game, past: game.past.slice(0, -1), future: [...game.future, from] }),
    // The last move undone made again from the board of the text `from`.
    redone: (game, from) => ({ ...game, past: [...game.past, from], future: game.future.slice(0, -1) }),
    // The game's result, a new best for its choice.
    bettered: (game, result) => ({ ...game, newBest: true, kept: result }),
  };

  // THE GAME'S CLOCK, as a value and its transitions: the time counted so far (`ms`), since
  // when it has run (`since`, a time of performance.now(), null while it stands), and where
  // it stands (`state`): "ready" before the game's first move, "running", "paused" while the
  // page is hidden, "stopped" at the goal. The transitions take the time they happen at.
  const clocks = {
    ready: () => ({ ms: 0, since: null, state: "ready" }),
    // The time counted at `now`.
    time: (clock, now) => clock.ms + (clock.since === null ? 0 : now - clock.since),
    // Started by the game's first move, standing at once when the page is hidden.
    started: (clock, now, hidden) =>
      clock.state !== "ready" ? clock : { ms: clock.ms, since: hidden ? null : now, state: hidden ? "paused" : "running" },
    // Standing while the page is hidden.
    paused: (clock, now) => (clock.state !== "running" ? clock : { ms: clocks.time(clock, now), since: null, state: "paused" }),
    // Running again when the page is shown.
    resumed: (clock, now) => (clock.state !== "paused" ? clock : { ...clock, since: now, state: "running" }),
    // Stopped at the goal, for good.
    stopped: (clock, now) =>
      clock.state !== "running" && clock.state !== "paused" ? clock : { ms: clocks.time(clock, now), since: null, state: "stopped" },
  };

  // THE ANSWER ON DISPLAY, as a value: the text typed (`fieldText`), the board it answers
  // (`text`, `board`), its moves (`moves`), the boards after each move (`texts`, `boards`)
  // and each move's slide (`slides`), all the module's; with the move shown, a position from
  // 0 to the number of moves.
  const answers = {
    // The board shown at the position.
    boardAt: (answer, position) =>
      position > 0
        ? { text: answer.texts[position - 1], board: answer.boards[position - 1] }
        : { text: answer.text, board: answer.board },
    // A step from the position `from` to the move `k`, kept within the answer: the position
    // it reaches, and the slide it makes when it is one move away (`backwards` when it takes
    // that move back).
    stepped: (answer, from, k) => {
      const n = answer ? answer.moves.length : 0;
      const position = Math.max(0, Math.min(n, k));
      if (answer && position === from + 1) {
        return { position, slide: answer.slides[position - 1], backwards: false };
      }
      if (answer && position === from - 1) {
        return { position, slide: answer.slides[position], backwards: true };
      }
      return { position, slide: null, backwards: false };
    },
  };

  const program = "solve";
  const arrowMoves = { ArrowLeft: "L", ArrowUp: "U", ArrowRight: "R", ArrowDown: "D" };
  const arrowWays = { ArrowLeft: "left", ArrowUp: "up", ArrowRight: "right", ArrowDown: "down" };
  const typingPause = 800; // ms without a key before a failed reading is announced
  const swipeLength = 24; // px

  // INPUT, as what it asks of the game: pure readings of a key and of a swipe.
  const inputs = {
    // What a key asks: {kind: "undo"} or {kind: "redo"} for Ctrl+Z and Ctrl+Shift+Z (or
    // Meta), {kind: "arrow", move, way, step} for an arrow (the hole's move, its way, and the
    // step through an answer it makes: -1, 1 or 0); null for a key that is not the game's:
    // any key in the text field or on a control that uses it itself (`typing`), and an arrow
    // with Alt, Ctrl or Meta, which are the browser's.
    ofKey: ({ key, code, altKey, ctrlKey, metaKey, shiftKey }, typing) => {
      if (typing) {
        return null;
      }
      if ((ctrlKey || metaKey) && !altKey && code === "KeyZ") {
        return { kind: shiftKey ? "redo" : "undo" };
      }
      if (!(key in arrowMoves) || altKey || ctrlKey || metaKey) {
        return null;
      }
      const step = key === "ArrowLeft" ? -1 : key === "ArrowRight" ? 1 : 0;
      return { kind: "arrow", move: arrowMoves[key], way: arrowWays[key], step };
    },
    // The way a tile goes for a swipe of dx, dy pixels: "left", "up", "right" or "down",
    // along the longer of the two; null for a stroke too short to be a swipe.
    swipeWay: (dx, dy) => {
      if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeLength) {
        return null;
      }
      return Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? "left" : "right") : dy < 0 ? "up" : "down";
    },
  };

  const $ = (id) => document.getElementById(id);
  const root = document.documentElement;
  const field = $("board-text");
  const grid = $("grid");
  const cells = [...grid.querySelectorAll("[data-cell]")];
  const answerLine = $("answer");
  const slider = $("slider");

  let solve = null; // the module, once loaded
  let table = null; // the distance table, once made
  let goalText = null;
  // The board on the grid when no answer is shown: {text, board}, or null when the field's
  // text does not read.
  let current = null;
  // The game by hand since the board was last set: a plain value that only the transitions
  // of `games` below replace.
  let game = games.begun(null);
  let hint = false;
  // The answer on display: the board it answers, its moves, the boards after each move and
  // each move's slide; null when no answer is shown.
  let answer = null;
  let position = 0;
  let timer = null;
  let focusCell = 0; // the grid's one tab stop
  let shownMoves = []; // the moves the board on the grid admits
  let typingTimer = null;
  let readAgain = false; // the field's text did not read: say so when it reads again
  let spokenAt = -Infinity; // when autoplay last announced a move (performance.now())
  let endTimer = null; // the announcement of autoplay's last move, held to one a second
  let clock = clocks.ready();
  let clockTicker = null; // redraws the clock while it runs

  const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;
  const cellIndex = ([row, column]) => row * 3 + column;
  const isThreeByThree = (board) => board && board.length === 3 && board.every((row) => row.length === 3);
  const failureShown = (failure) => `${program}: ${failure}`;
  const withoutLastLineFeed = (text) => (text.endsWith("\n") ? text.slice(0, -1) : text);
  const slideName = (slide) => `tile ${slide.tile} slides ${slide.way}`;

  function announce(text) {
    $("announce").textContent = text;
  }

  // The board on the grid.
  function shown() {
    return answer ? answers.boardAt(answer, position) : current;
  }

  // {distance, first} of a text from the table; distance -1 where it knows none.
  const standing = (text) => (table && text !== null ? table.at(text) : { distance: -1, first: null });

  const gridNote = (board) =>
    board ? "This board is not three rows of three: it is not drawn; its answer is given as text." : "The text is not a board.";

  // A focused button that a redraw disables hands the focus on to its partner, or, when
  // that is disabled too, to the board.
  const partners = { undo: "redo", redo: "undo", prev: "next", next: "prev" };
  function handFocusOn(focused) {
    if (!focused || !focused.disabled || document.activeElement !== focused && document.activeElement !== document.body) {
      return;
    }
    const partner = partners[focused.id] && $(partners[focused.id]);
    if (partner && !partner.disabled) {
      partner.focus();
    } else if (!cells[focusCell].disabled && !cells[focusCell].hidden) {
      cells[focusCell].focus();
    }
  }

  // The moves the module admits on a board shown, each with its slide; none for a board that
  // is not drawn.
  function admittedOn(board) {
    if (!board || !isThreeByThree(board.board)) {
      return [];
    }
    const admitted = solve.admittedMoves(board.text);
    return admitted.ok ? admitted.moves.filter((move) => move.slide) : [];
  }

  // The tile to mark as the one that slides next: the answer's next move, or the hint's;
  // null for none.
  function nextSlide(board) {
    if (answer) {
      return position < answer.moves.length ? answer.slides[position] : null;
    }
    if (!hint || !board) {
      return null;
    }
    const first = standing(board.text).first;
    const move = shownMoves.find((m) => m.move === first);
    return move ? move.slide : null;
  }

  // Draws the page as it stands; the slide to draw comes with a redraw.
  function render(slide = null, backwards = false) {
    const focused = document.activeElement;
    const board = shown();
    shownMoves = admittedOn(board);
    drawGrid(board, nextSlide(board), slide, backwards);
    drawScore(board);
    drawPlayer();
    drawClock();
    drawRecord();
    followAddress();
    handFocusOn(focused);
  }

  function drawGrid(board, next, slide, backwards) {
    const note = $("grid-note");
    const threeByThree = board && isThreeByThree(board.board);
    if (!threeByThree) {
      // No board is drawn: the grid holds only the note that says why.
      cells.forEach((cell) => {
        cell.textContent = "";
        cell.className = "blank";
        cell.setAttribute("aria-label", "empty");
        cell.removeAttribute("data-next");
        cell.disabled = true;
        cell.hidden = true;
      });
      grid.classList.remove("goal");
      grid.classList.add("undrawn");
      note.hidden = false;
      note.textContent = gridNote(board);
      return;
    }
    grid.classList.remove("undrawn");
    note.hidden = true;
    const nextCell = next ? cellIndex(next.from) : -1;
    board.board.flat().forEach((tile, i) => {
      const cell = cells[i];
      const hole = tile === null;
      const label = String(tile);
      cell.textContent = hole ? "" : label;
      cell.className = hole ? "hole" : "tile";
      cell.style.setProperty("--length", String(Math.max(2, label.length)));
      const where = `row ${Math.floor(i / 3) + 1}, column ${(i % 3) + 1}`;
      const marked = i === nextCell;
      cell.setAttribute(
        "aria-label",
        hole ? `hole, ${where}` : `tile ${tile}, ${where}${marked ? `, slides ${next.way} next` : ""}`,
      );
      if (marked) {
        cell.dataset.next = next.way;
      } else {
        cell.removeAttribute("data-next");
      }
      cell.disabled = false;
      cell.hidden = false;
      cell.tabIndex = i === focusCell ? 0 : -1;
    });
    if (slide) {
      // The tile slides in from the cell it left; stepping back, it goes the other way.
      const [from, to] = backwards ? [slide.to, slide.from] : [slide.from, slide.to];
      const cell = cells[cellIndex(to)];
      cell.style.setProperty("--dx", String(from[1] - to[1]));
      cell.style.setProperty("--dy", String(from[0] - to[0]));
      cell.classList.remove("slid");
      void cell.offsetWidth; // restarts the slide when the same cell slid last time
      cell.classList.add("slid");
    }
    grid.classList.toggle("goal", board.text === goalText);
  }

  function drawScore(board) {
    const made = game.past.length;
    $("moves").textContent = plural(made, "move");
    const here = board ? standing(board.text).distance : -1;
    const best = $("best");
    if (!table || !board || !isThreeByThree(board.board)) {
      best.textContent = "";
    } else if (here < 0) {
      best.textContent = "the goal cannot be reached from here";
    } else {
      best.textContent = `best possible from here: ${plural(here, "move")}`;
    }
    const solved = $("solved");
    const atGoal = !answer && current && current.text === goalText && made > 0;
    solved.hidden = !atGoal;
    if (atGoal) {
      const fromStart = standing(game.start).distance;
      solved.textContent = `Solved in ${plural(made, "move")}` + (fromStart >= 0 ? ` (best possible ${fromStart})` : "");
    }
    $("undo").disabled = made === 0;
    $("redo").disabled = game.future.length === 0;
    $("hint").disabled = !table || answer !== null || here <= 0;
  }

  // The player: the answer line's current move, the slider, the steps and the move's name.
  function drawPlayer() {
    const n = answer ? answer.moves.length : 0;
    const k = position;
    answerLine.querySelectorAll(".move").forEach((span) => {
      const isCurrent = Number(span.dataset.move) === k;
      span.classList.toggle("current", isCurrent);
      if (isCurrent) {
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
    let name = "";
    let valueText = answer ? `move ${k} of ${n}` : "no answer";
    if (answer && k > 0) {
      const slide = answer.slides[k - 1];
      name = `Move ${k}: ${slideName(slide)} (${slide.move})`;
      valueText += `: ${slideName(slide)}`;
    }
    if (answer && k < n) {
      const slide = answer.slides[k];
      name += `${name ? " · " : ""}next: ${slideName(slide)} (${slide.move})`;
    }
    $("move-name").textContent = name;
    slider.setAttribute("aria-valuetext", valueText);
  }

  // The address holds the board shown and, with an answer, the move shown, so that a reload
  // or a link shows the same; three rows of three one-digit tiles get the short form.
  function addressOf() {
    const params = new URLSearchParams();
    const text = answer ? answer.fieldText : field.value;
    const board = answer ? answer.board : current && current.board;
    const canonical = answer ? answer.text : current && current.text;
    const digits =
      isThreeByThree(board) &&
      text === canonical &&
      board.flat().every((tile) => tile === null || (Number.isInteger(tile) && tile >= 1 && tile <= 9));
    if (digits) {
      params.set("b", board.flat().map((tile) => (tile === null ? 0 : tile)).join(""));
    } else {
      params.set("board", text);
    }
    if (answer) {
      params.set("at", String(position));
    }
    const url = new URL(location.href);
    url.search = `?${params}`.replace(/%2C/g, ",").replace(/%5B/g, "[").replace(/%5D/g, "]");
    url.hash = "";
    return url.href;
  }

  // The history: each game has an entry of its own, and what happens within a game (moves,
  // undo, the answer's steps) replaces it. The entry's game (its first board, the boards
  // before each move and those undone) is kept in sessionStorage under the entry's key, so
  // that a reload or Back shows the game as it was.
  const storageKey = (entry) => `solve.game.${entry}`;
  let entry = null;

  function saveGame() {
    if (entry === null) {
      return;
    }
    try {
      sessionStorage.setItem(storageKey(entry), JSON.stringify({ field: field.value, start: game.start, past: game.past, future: game.future }));
    } catch {
      // No storage (a page from disk in some browsers, or storage turned off): a reload then
      // keeps the board but not its game.
    }
  }

  function savedGame(key) {
    try {
      const saved = JSON.parse(sessionStorage.getItem(storageKey(key)) ?? "null");
      const texts = (list) => Array.isArray(list) && list.every((text) => typeof text === "string");
      return saved && typeof saved.field === "string" && texts(saved.past) && texts(saved.future) ? saved : null;
    } catch {
      return null;
    }
  }

  const newEntry = () => `${Date.now().toString(36)}.${crypto.getRandomValues(new Uint32Array(1))[0].toString(36)}`;

  // Nothing is written while an entry is being shown (entry null).
  function writeHistory(push) {
    if (entry === null) {
      return;
    }
    const href = addressOf();
    try {
      if (push) {
        entry = newEntry();
        history.pushState({ entry }, "", href);
      } else if (href !== location.href || !history.state || history.state.entry !== entry) {
        history.replaceState({ entry }, "", href);
      }
    } catch {
      // A page opened from disk may not rewrite its address in every browser.
    }
    saveGame();
  }

  let pushNext = false; // the next redraw starts a new game: a history entry of its own
  function followAddress() {
    writeHistory(pushNext);
    pushNext = false;
  }

  // Shows what `solve` prints for the text, minus the last line feed; the moves of an
  // answer line each in a span of their own, so the current one can be marked.
  function showAnswerText(text, lineWithMoves) {
    answerLine.textContent = "";
    answerLine.classList.toggle("failure", !lineWithMoves && text !== "");
    answerLine.classList.toggle("moves", lineWithMoves);
    if (!lineWithMoves) {
      answerLine.textContent = text;
      return;
    }
    let move = 0;
    for (const character of text) {
      if ("LURD".includes(character)) {
        const span = document.createElement("span");
        span.className = "move";
        span.dataset.move = String(++move);
        span.textContent = character;
        answerLine.append(span);
      } else {
        answerLine.append(character);
        if (character === ",") {
          answerLine.append(document.createElement("wbr")); // the line breaks after a comma only
        }
      }
    }
  }

  const autoplaySpacing = 1000; // ms: autoplay announces at most one move a second

  // The move on the grid, as heard.
  function positionHeard() {
    const n = answer.moves.length;
    return position > 0 ? `Move ${position} of ${n}: ${slideName(answer.slides[position - 1])}` : `Move 0 of ${n}`;
  }

  // Autoplay's moves are heard at most once a second; the last one always, a second after
  // the one before at the soonest.
  function announceAutoplay(last) {
    clearTimeout(endTimer);
    const wait = spokenAt + autoplaySpacing - performance.now();
    if (wait <= 0) {
      spokenAt = performance.now();
      announce(positionHeard());
    } else if (last) {
      const heard = positionHeard();
      endTimer = setTimeout(() => {
        spokenAt = performance.now();
        announce(heard);
      }, wait);
    }
  }

  function setPlaying(playing, paused = false) {
    const wasPlaying = timer !== null;
    if (timer !== null) {
      clearInterval(timer);
      timer = null;
    }
    $("play").setAttribute("aria-pressed", String(playing));
    if (playing) {
      timer = setInterval(() => {
        if (!answer || position >= answer.moves.length) {
          setPlaying(false);
          return;
        }
        goTo(position + 1);
        announceAutoplay(position === answer.moves.length);
        if (position === answer.moves.length) {
          setPlaying(false);
        }
      }, 1000 / Number($("speed").value));
    } else if (wasPlaying && paused && answer) {
      clearTimeout(endTimer);
      announce(`Paused at ${positionHeard().replace(/^M/, "m")}`);
    }
  }

  function moveFocusTo(index, follow) {
    focusCell = index;
    cells.forEach((cell, i) => (cell.tabIndex = i === index ? 0 : -1));
    if (follow) {
      cells[index].focus();
    }
  }

  const focusInGrid = () => grid.contains(document.activeElement);

  // The focus goes to the board's tab stop, where the arrow keys and Enter play; nowhere
  // when no board is drawn.
  function focusBoard() {
    const cell = cells[focusCell];
    if (!cell.disabled && !cell.hidden) {
      cell.focus();
    }
  }

  // Goes to the board after `k` moves of the answer; one step forward or back slides its
  // tile and is announced.
  function goTo(to, announced = false) {
    const n = answer ? answer.moves.length : 0;
    const { position: k, slide, backwards } = answers.stepped(answer, position, to);
    position = k;
    if (slide && isThreeByThree(answer.board)) {
      moveFocusTo(cellIndex(backwards ? slide.from : slide.to), focusInGrid());
    }
    render(slide, backwards);
    if (announced && slide) {
      announce(backwards ? `Back to move ${k} of ${n}` : `Move ${k} of ${n}: ${slideName(slide)}`);
    }
  }

  const step = (by) => goTo(position + by, true);

  function clearAnswer() {
    setPlaying(false);
    answer = null;
    position = 0;
    showAnswerText("", false);
  }

  function clearLinkStatus() {
    $("link-status").textContent = "";
  }

  // A new board from outside the game (typed, shuffled, linked): the game starts afresh.
  function readField() {
    clearAnswer();
    clearLinkStatus();
    const read = solve.readBoard(field.value);
    current = read.ok ? { text: read.text, board: read.board } : null;
    game = games.begun(current ? current.text : null);
    resetClock();
    hint = false;
    if (!read.ok) {
      showAnswerText(failureShown(read.failure), false);
    }
    render();
    return read;
  }

  // What a failure to answer is heard as: what the grid and the answer line show.
  const failureHeard = (board, failure) =>
    board && isThreeByThree(board.board) ? failureShown(failure) : `${gridNote(board)} ${failureShown(failure)}`;

  // Answers the text in the field, as `solve` would, and gets ready to play the answer.
  function answerField(play) {
    clearAnswer();
    clearLinkStatus();
    const text = field.value;
    const read = solve.readBoard(text);
    if (!read.ok) {
      current = null;
      showAnswerText(failureShown(read.failure), false);
      render();
      return failureHeard(null, read.failure);
    }
    if (!current || current.text !== read.text) {
      current = { text: read.text, board: read.board };
      game = games.begun(current.text);
    }
    const solved = solve.solveText(text);
    const along = solved.ok ? solve.boardsAlong(text, solved.moves) : solved;
    if (!along.ok) {
      showAnswerText(failureShown(along.failure), false);
      render();
      return failureHeard(current, along.failure);
    }
    answer = {
      fieldText: text,
      text: current.text,
      board: current.board,
      moves: solved.moves,
      boards: along.boards,
      texts: along.texts,
      slides: along.slides,
    };
    const line = withoutLastLineFeed(solved.line);
    showAnswerText(line, true);
    render();
    if (play && solved.moves.length > 0) {
      setPlaying(true);
    }
    return `Answer, ${plural(solved.moves.length, "move")}: ${line}`;
  }

  // Makes a move by hand from the board on the grid. A move made while an answer is
  // stepped through starts the game afresh from the board shown.
  function moveByHand(move, follow) {
    const from = shown();
    if (answer) {
      if (position > 0) {
        game = games.begun(from.text);
      }
      clearAnswer();
    }
    game = games.moved(game, from.text);
    setBoard(move, follow);
    afterMove();
    announceMove(move.slide);
  }

  // The clock and the best result follow the game's moves.
  const clockTime = () => clocks.time(clock, performance.now());
  const timeText = (ms) => {
    const seconds = Math.floor(ms / 1000);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
  };

  function drawClock() {
    const timer = $("timer");
    const text = timeText(clockTime());
    if (timer.textContent !== text) {
      timer.textContent = text;
    }
    timer.dataset.state = clock.state;
  }

  // The clock becomes `next`: the ticker runs while it does, and it is drawn.
  function setClock(next) {
    clock = next;
    const running = clock.since !== null;
    if (running !== (clockTicker !== null)) {
      clearInterval(clockTicker);
      clockTicker = running ? setInterval(drawClock, 250) : null;
    }
    drawClock();
  }

  const resetClock = () => setClock(clocks.ready());

  function afterMove() {
    const now = performance.now();
    const started = clocks.started(clock, now, document.hidden);
    const atGoal = current && current.text === goalText;
    setClock(atGoal ? clocks.stopped(started, now) : started);
    if (atGoal && started.state !== clock.state) {
      keepResult();
    }
  }

  // The best result of each choice of New game's distance, kept on this machine only: the
  // fewest moves over the best possible, then the shortest time.
  const recordKey = (choice) => `solve.best.${choice}`;
  const choiceName = (choice) => (choice === "any" ? "any board" : plural(Number(choice), "move"));
  const overText = (over) => `${over} over best`;

  function bestOf(choice) {
    try {
      const kept = JSON.parse(localStorage.getItem(recordKey(choice)) ?? "null");
      return kept && Number.isInteger(kept.over) && Number.isFinite(kept.ms) ? kept : null;
    } catch {
      return null;
    }
  }

  function keepResult() {
    const fromStart = standing(game.start).distance;
    if (game.choice === null || fromStart < 0) {
      return;
    }
    const result = { over: game.past.length - fromStart, ms: Math.round(clockTime()) };
    const kept = bestOf(game.choice);
    if (!kept || result.over < kept.over || (result.over === kept.over && result.ms < kept.ms)) {
      game = games.bettered(game, result);
      try {
        localStorage.setItem(recordKey(game.choice), JSON.stringify(result));
      } catch {
        // No storage: the best is said now, and not kept.
      }
    }
    drawRecord();
  }

  function drawRecord() {
    const line = $("record");
    if (game.choice === null) {
      line.textContent = "";
      return;
    }
    const kept = game.newBest ? game.kept : bestOf(game.choice);
    const name = choiceName(game.choice);
    line.textContent = game.newBest
      ? `New best, ${name}: ${overText(kept.over)}, ${timeText(kept.ms)}`
      : kept
        ? `Best, ${name}: ${overText(kept.over)}, ${timeText(kept.ms)}`
        : `No best yet for ${name}`;
  }

  function setBoard(move, follow) {
    hint = false;
    clearLinkStatus();
    field.value = move.text;
    current = { text: move.text, board: move.board };
    moveFocusTo(cellIndex(move.slide.to), follow);
    render(move.slide);
  }

  function announceMove(slide) {
    const made = game.past.length;
    const solved = $("solved");
    announce(`Move ${made}: ${slideName(slide)}${solved.hidden ? "" : `. ${solved.textContent}`}`);
  }

  // Undo and redo go to a board one move away, with the library's move that leads there.
  function travel(undoing) {
    if (answer) {
      clearAnswer();
      render();
    }
    const stack = undoing ? game.past : game.future;
    if (stack.length === 0 || !current) {
      return;
    }
    const target = stack[stack.length - 1];
    const move = shownMoves.find((m) => m.text === target);
    if (!move) {
      return;
    }
    game = (undoing ? games.undone : games.redone)(game, current.text);
    setBoard(move, focusInGrid());
    afterMove();
    if (undoing) {
      announce(`Undone: ${slideName(move.slide)}, back to move ${game.past.length}`);
    } else {
      announceMove(move.slide);
    }
  }

  const undo = () => travel(true);
  const redo = () => travel(false);

  function refuse(cell, what) {
    if (cell) {
      cell.classList.remove("refused");
      void cell.offsetWidth;
      cell.classList.add("refused");
    }
    announce(what);
  }

  function clickCell(i) {
    const board = shown();
    if (!board || !isThreeByThree(board.board) || board.board.flat()[i] === null) {
      return;
    }
    const move = shownMoves.find((m) => cellIndex(m.slide.from) === i);
    if (move) {
      moveByHand(move, true);
    } else {
      refuse(cells[i], `Tile ${board.board.flat()[i]} cannot move: it is not beside the hole`);
    }
  }

  function makeTable() {
    if (table) {
      return;
    }
    performance.mark("distance table start");
    const made = new solve.Distances();
    performance.measure("distance table", "distance table start");
    if (made.ok()) {
      table = made;
      $("shuffle").disabled = false;
      render();
    }
  }

  function shuffle() {
    makeTable();
    if (!table) {
      return;
    }
    performance.mark("shuffle start");
    const chosen = $("distance").value;
    const seed = crypto.getRandomValues(new Uint32Array(2));
    const drawn = table.draw(chosen === "any" ? null : Number(chosen), seed[0], seed[1]);
    if (drawn.ok) {
      field.value = drawn.text;
      pushNext = true;
      readField();
      game = games.begun(game.start, chosen);
      drawRecord();
      announce(`Shuffled: best possible ${plural(standing(drawn.text).distance, "move")}`);
    }
    performance.measure("shuffle", "shuffle start");
  }

  function showLink() {
    const href = addressOf();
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

  // The arrow keys belong to the board wherever the focus is, but in the text field and on
  // the controls that use them themselves (the slider, the selects).
  function onKey(event) {
    const target = event.target;
    const typing = Boolean(target.closest && target.closest("textarea, input, select, [contenteditable]"));
    const action = inputs.ofKey(event, typing);
    if (action === null) {
      return;
    }
    event.preventDefault(); // a refused move does not scroll the page either
    if (action.kind !== "arrow") {
      (action.kind === "redo" ? redo : undo)();
      return;
    }
    if (answer) {
      if (action.step !== 0) {
        setPlaying(false);
        step(action.step);
      }
      return;
    }
    const move = shownMoves.find((m) => m.move === action.move);
    if (move) {
      moveByHand(move, grid.contains(target));
    } else if (current && isThreeByThree(current.board)) {
      refuse(null, `The hole cannot move ${action.way}`);
    }
  }

  // A swipe on the board slides the tile that can go that way.
  function listenForSwipes(listen) {
    let start = null;
    let swiped = false;
    listen(grid, "pointerdown", (event) => {
      start = { x: event.clientX, y: event.clientY };
      swiped = false;
    });
    listen(grid, "pointerup", (event) => {
      if (!start) {
        return;
      }
      const way = inputs.swipeWay(event.clientX - start.x, event.clientY - start.y);
      start = null;
      if (way === null) {
        return;
      }
      swiped = true;
      const move = shownMoves.find((m) => m.slide.way === way);
      if (move) {
        moveByHand(move, false);
      }
    });
    listen(grid, "pointercancel", () => (start = null));
    // The click that ends a swipe is not a click on a tile.
    grid.addEventListener(
      "click",
      (event) => {
        if (swiped) {
          swiped = false;
          event.stopPropagation();
        }
      },
      true,
    );
  }

  // The game of a history entry, kept in sessionStorage, when it is the game of the board
  // shown: its counter and its undo and redo.
  function showEntry(state) {
    const key = state && typeof state.entry === "string" ? state.entry : null;
    const saved = key === null ? null : savedGame(key);
    const at = new URLSearchParams(location.search).get("at");
    entry = null;
    readField();
    if (saved && current && saved.field === field.value) {
      game = games.restored(saved);
    }
    // A move of the answer is a whole number; anything else shows the answer's start.
    if (at !== null) {
      answerField(false);
      goTo(/^[0-9]{1,9}$/.test(at) ? Number(at) : 0);
    }
    entry = key ?? newEntry();
    render();
  }

  function boardFromAddress(params) {
    const short = params.get("b");
    if (short !== null && /^[0-9]{9}$/.test(short)) {
      const tiles = [...short].map((digit) => (digit === "0" ? null : Number(digit)));
      return solve.boardText([tiles.slice(0, 3), tiles.slice(3, 6), tiles.slice(6, 9)]);
    }
    return short ?? params.get("board");
  }

  // The page cannot go on: it says so where the board is, and offers no board.
  function failed(what) {
    setPlaying(false);
    const failure = $("load-failure");
    failure.textContent = what;
    failure.hidden = false;
    grid.hidden = true;
    root.dataset.failed = "true";
  }

  // A call into the module that fails (it aborts when an allocation fails outside the
  // search's own memory bound) leaves it unusable: the page says so.
  const stopped = (error) => failed(`The solver stopped: ${error}. Reload the page to start again.`);

  function start(module) {
    solve = module;
    goalText = solve.boardText(solve.goalBoard());
    const listen = (target, type, handler) =>
      target.addEventListener(type, (event) => {
        try {
          handler(event);
        } catch (error) {
          stopped(error);
        }
      });
    const distance = $("distance");
    distance.append(new Option("any board", "any"));
    for (let n = 1; n <= solve.largestDistance(); ++n) {
      distance.append(new Option(plural(n, "move"), String(n)));
    }
    distance.value = "20";

    let typing = false; // the entry is a typed game's: more keys replace it
    listen(field, "input", () => {
      pushNext = !typing;
      typing = true;
      const read = readField();
      clearTimeout(typingTimer);
      typingTimer = setTimeout(() => {
        if (!read.ok) {
          readAgain = true;
          announce(failureHeard(null, read.failure));
        } else if (readAgain) {
          readAgain = false;
          const here = standing(read.text).distance;
          announce(`The text reads as a board again${here >= 0 ? `: best possible ${plural(here, "move")}` : ""}`);
        }
      }, typingPause);
    });
    // Anything but typing ends the typed game's run of keys.
    listen(document, "pointerdown", () => (typing = false));
    listen(document, "keydown", (event) => {
      if (event.target !== field) {
        typing = false;
      }
    });
    listen($("solve"), "click", () => {
      announce(answerField(true));
      spokenAt = performance.now();
      focusBoard();
    });
    listen($("shuffle"), "click", () => {
      shuffle();
      focusBoard();
    });
    listen($("link"), "click", showLink);
    listen($("undo"), "click", undo);
    listen($("redo"), "click", redo);
    listen($("hint"), "click", () => {
      hint = true;
      render();
      const marked = grid.querySelector("[data-next]");
      if (marked) {
        announce(`Hint: ${marked.getAttribute("aria-label")}`);
      }
    });
    listen($("prev"), "click", () => {
      setPlaying(false);
      step(-1);
    });
    listen($("next"), "click", () => {
      setPlaying(false);
      step(1);
    });
    listen($("play"), "click", () => {
      const playing = timer !== null;
      if (!playing && answer && position === answer.moves.length) {
        goTo(0);
      }
      if (!playing) {
        spokenAt = -Infinity;
      }
      setPlaying(!playing, playing);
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
      listen(cell, "click", () => clickCell(i));
      listen(cell, "focus", () => moveFocusTo(i, false));
      listen(cell, "animationend", () => cell.classList.remove("slid", "refused"));
    });
    listenForSwipes(listen);
    // The board text's panel folds away for those who only play, and stays as they left it.
    const panel = $("text-panel");
    const panelKey = "solve.textPanel";
    try {
      if (localStorage.getItem(panelKey) === "folded" && !new URLSearchParams(location.search).has("board")) {
        panel.open = false;
      }
    } catch {
      // No storage: the panel starts open.
    }
    listen(panel, "toggle", () => {
      try {
        localStorage.setItem(panelKey, panel.open ? "open" : "folded");
      } catch {
        // No storage: the panel's state lasts as long as the page.
      }
    });
    // The clock stands while the page is hidden.
    listen(document, "visibilitychange", () =>
      setClock((document.hidden ? clocks.paused : clocks.resumed)(clock, performance.now())),
    );
    listen(document, "keydown", onKey);

    for (const id of ["solve", "link"]) {
      $(id).disabled = false;
    }
    const params = new URLSearchParams(location.search);
    const linked = boardFromAddress(params);
    if (linked !== null) {
      field.value = linked;
    }
    showEntry(history.state);
    // Back and Forward within the page show the entry's board and game.
    listen(window, "popstate", (event) => {
      const text = boardFromAddress(new URLSearchParams(location.search));
      if (text !== null) {
        field.value = text;
      }
      showEntry(event.state);
    });
    grid.hidden = false;
    root.dataset.ready = "true";
    keepOffline();
    // The table takes some milliseconds to make: once the page is drawn and idle.
    const later = window.requestIdleCallback ?? ((then) => setTimeout(then, 0));
    later(() => {
      try {
        makeTable();
      } catch (error) {
        stopped(error);
      }
    });
  }

  // Served over http(s), the page keeps its files with a service worker, to open again
  // offline and install as an app; opened from disk, it has nothing to keep.
  function keepOffline() {
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) {
      return;
    }
    navigator.serviceWorker.register("sw.js").catch(() => {
      // Refused (a private window, a policy): the page works as it is, online.
    });
  }

  // Whatever stops the start (the module's script missing or refused, a policy that refuses
  // WebAssembly, an exception anywhere in it) shows #load-failure, in words that name the
  // cause as far as the page can tell it.
  let started = false;
  const moduleFile = "solve_wasm.js";
  const didNotLoad = (error) => {
    if (started) {
      return;
    }
    const text = String(error);
    if (typeof WebAssembly !== "object") {
      failed("The solver cannot start: WebAssembly is turned off or missing here, and the page needs it.");
    } else if (/WebAssembly|wasm/i.test(text) && /unsafe-eval|Content Security Policy|Refused/i.test(text)) {
      failed("The solver cannot start: the page's policy does not allow WebAssembly ('wasm-unsafe-eval').");
    } else {
      failed(`The solver stopped as it started: ${text}. Reload the page to try again.`);
    }
  };
  const fileMissing = () =>
    failed(`The solver cannot start: its file ${moduleFile} is missing beside the page, or did not load.`);
  // A policy that refuses the module's script is reported after this script has run.
  document.addEventListener("securitypolicyviolation", (event) => {
    if (!started && String(event.blockedURI).endsWith(moduleFile)) {
      failed(`The solver cannot start: the page's policy refused its file ${moduleFile}.`);
    }
  });
  window.addEventListener("error", (event) => didNotLoad(event.message));
  window.addEventListener("unhandledrejection", (event) => didNotLoad(event.reason));
  try {
    if (typeof createSolveModule !== "function") {
      fileMissing();
      return;
    }
    createSolveModule().then((module) => {
      try {
        start(module);
        started = true;
      } catch (error) {
        didNotLoad(error);
      }
    }, didNotLoad);
  } catch (error) {
    didNotLoad(error);
  }
})();
