// The page's game: one state, a plain value, and a pure transition for every action,
// `update(state, action, rules)`, which gives a new state and leaves the old one as it was.
// `rules` are the solve library compiled to WebAssembly (`solve`), the goal's text (`goal`)
// and the distance table once made (`table`): every rule of the puzzle is the library's. An
// action is a value of a `type`, stamped with its time (`now`, of performance.now()), whether
// the page is hidden (`hidden`) and whether the focus is on the board (`inGrid`); whatever
// is random or read from outside (a seed, a key, what storage kept) comes in it too. This
// script touches no page (page.js draws the states); it defines `solveGame`.
"use strict";

(() => {
  // THE GAME BY HAND: its first board's text (`start`), the texts before each move made
  // (`past`, for undo) and undone (`future`, for redo), New game's distance (`choice`, null
  // for a typed or linked board), and a new best (`newBest`, with the result `kept`).
  const games = {
    begun: (start, choice = null) => ({ start, past: [], future: [], choice, newBest: false }),
    // The game as kept for a history entry: its first board, and its moves made and undone.
    restored: (saved) => ({ ...games.begun(saved.start), past: [...saved.past], future: [...saved.future] }),
    // A move made from the board of the text `from`: nothing is left to redo.
    moved: (game, from) => ({ ...game, past: [...game.past, from], future: [] }),
    undone: (game, from) => ({ ...game, past: game.past.slice(0, -1), future: [...game.future, from] }),
    redone: (game, from) => ({ ...game, past: [...game.past, from], future: game.future.slice(0, -1) }),
    bettered: (game, result) => ({ ...game, newBest: true, kept: result }),
  };

  // THE CLOCK: the time counted (`ms`), since when it runs (`since`, null while it stands),
  // and its `state`: "ready" before the first move, "running", "paused" while the page is
  // hidden, "stopped" at the goal.
  const clocks = {
    ready: () => ({ ms: 0, since: null, state: "ready" }),
    time: (clock, now) => clock.ms + (clock.since === null ? 0 : now - clock.since),
    // Started by the game's first move, standing at once when the page is hidden.
    started: (clock, now, hidden) =>
      clock.state !== "ready" ? clock : { ms: clock.ms, since: hidden ? null : now, state: hidden ? "paused" : "running" },
    paused: (clock, now) => (clock.state !== "running" ? clock : { ms: clocks.time(clock, now), since: null, state: "paused" }),
    resumed: (clock, now) => (clock.state !== "paused" ? clock : { ...clock, since: now, state: "running" }),
    stopped: (clock, now) =>
      clock.state !== "running" && clock.state !== "paused" ? clock : { ms: clocks.time(clock, now), since: null, state: "stopped" },
  };

  // THE ANSWER: the text typed (`fieldText`), its board (`text`, `board`), its `moves`, the
  // boards after each (`texts`, `boards`) and each one's slide (`slides`), the library's.
  const answers = {
    boardAt: (answer, position) =>
      position > 0 ? { text: answer.texts[position - 1], board: answer.boards[position - 1] } : { text: answer.text, board: answer.board },
    // A step from the position `from` to the move `k`, within the answer, with the slide
    // of a step of one move (`backwards` when it takes the move back).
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

  const arrowMoves = { ArrowLeft: "L", ArrowUp: "U", ArrowRight: "R", ArrowDown: "D" };
  const arrowWays = { ArrowLeft: "left", ArrowUp: "up", ArrowRight: "right", ArrowDown: "down" };
  const swipeLength = 24; // px

  // INPUT, as the actions it asks for: pure readings of a key and of a swipe.
  const inputs = {
    // Ctrl+Z (or Meta) undoes, with Shift redoes; an arrow moves the hole or steps through
    // an answer (-1, 1 or 0). None in the text field or a control that uses the key itself
    // (`typing`), nor an arrow with Alt, Ctrl or Meta, which are the browser's.
    ofKey: ({ key, code, altKey, ctrlKey, metaKey, shiftKey }, typing) => {
      if (typing) {
        return null;
      }
      if ((ctrlKey || metaKey) && !altKey && code === "KeyZ") {
        return { type: shiftKey ? "redo" : "undo" };
      }
      if (!(key in arrowMoves) || altKey || ctrlKey || metaKey) {
        return null;
      }
      const step = key === "ArrowLeft" ? -1 : key === "ArrowRight" ? 1 : 0;
      return { type: "arrow", move: arrowMoves[key], way: arrowWays[key], step };
    },
    // A stroke of dx, dy px: a swipe along the longer, the way a tile goes; none if short.
    ofStroke: (dx, dy) => {
      if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeLength) {
        return null;
      }
      return { type: "swipe", way: Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? "left" : "right") : dy < 0 ? "up" : "down" };
    },
  };

  // WORDS: what the page shows and says, the same on the page and to a screen reader.
  const program = "solve";
  const plural = (n, word) => `${n} ${word}${n === 1 ? "" : "s"}`;
  const cellIndex = ([row, column]) => row * 3 + column;
  const isThreeByThree = (board) => Boolean(board) && board.length === 3 && board.every((row) => row.length === 3);
  const failureShown = (failure) => `${program}: ${failure}`;
  const slideName = (slide) => `tile ${slide.tile} slides ${slide.way}`;
  const gridNote = (board) =>
    board ? "This board is not three rows of three: it is not drawn; its answer is given as text." : "The text is not a board.";
  // A failure to answer as heard: what the grid and the answer line show.
  const failureHeard = (board, failure) =>
    board && isThreeByThree(board.board) ? failureShown(failure) : `${gridNote(board)} ${failureShown(failure)}`;
  const cellLabel = (tile, i, next) => {
    const where = `row ${Math.floor(i / 3) + 1}, column ${(i % 3) + 1}`;
    return tile === null ? `hole, ${where}` : `tile ${tile}, ${where}${next ? `, slides ${next.way} next` : ""}`;
  };
  const timeText = (ms) => {
    const seconds = Math.floor(ms / 1000);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
  };
  const choiceName = (choice) => (choice === "any" ? "any board" : plural(Number(choice), "move"));

  // THE STATE. What it asks of the page (an announcement, a slide, a shake, the focus on
  // the board) is a value made anew each time, so that the page acts on each once.
  const noLine = { text: "", moves: false };
  const initial = (field, speed) => ({
    field, // the board text
    current: null, // the board by hand: {text, board}, null when the text does not read
    game: games.begun(null),
    hint: false,
    answer: null,
    position: 0,
    line: noLine, // the answer line: its text, and whether it is moves
    playing: null, // {speed} while the answer plays
    speed,
    clock: clocks.ready(),
    now: 0,
    focusCell: 0, // the grid's one tab stop
    focusing: null, // a request to put the focus on the board
    slid: null, // the slide to draw: {slide, backwards}
    refused: null, // {cell} of a move refused, null for a key's
    said: null, // an announcement: {text}
    spokenAt: -Infinity, // when autoplay was last heard
    pending: null, // autoplay's last move, heard later: {text, at}
    typing: false, // the history entry is a typed game's: more keys replace it
    typed: null, // typed text as read, heard once typing stops: {ok, failure, text}
    readAgain: false, // it did not read: say so when it reads again
    link: null, // Link: {said, href} once the clipboard answers
    table: false,
    bests: {}, // New game's best result of each distance: {over, ms}
    panelOpen: true,
    entry: null, // the history entry: {key, pushed}
    derived: null, // see `derived`
  });

  const said = (state, text) => ({ ...state, said: { text } });
  const standing = (rules, text) => (rules.table && text !== null ? rules.table.at(text) : { distance: -1, first: null });

  // The board on the grid: the answer's at its position, or the board by hand.
  const shownOf = (state) => (state.answer ? answers.boardAt(state.answer, state.position) : state.current);

  // The moves the library admits on a board shown, with their slides; none if not drawn.
  const admittedOn = (rules, board) => {
    if (!board || !isThreeByThree(board.board)) {
      return [];
    }
    const admitted = rules.solve.admittedMoves(board.text);
    return admitted.ok ? admitted.moves.filter((move) => move.slide) : [];
  };

  // What the library says of the board shown (its moves, distance, first move, the goal)
  // and of the game's first board, worked out again when one of them or the table changes.
  const derived = (state, rules) => {
    const board = shownOf(state);
    const text = board ? board.text : null;
    const was = state.derived;
    if (was && was.text === text && was.start === state.game.start && was.table === state.table) {
      return state;
    }
    return {
      ...state,
      derived: {
        text,
        start: state.game.start,
        table: state.table,
        moves: admittedOn(rules, board),
        here: standing(rules, text),
        fromStart: standing(rules, state.game.start).distance,
        goal: text === rules.goal,
      },
    };
  };

  // The tile to mark as the one that slides next: the answer's next move, or the hint's.
  const nextSlide = (state) => {
    const { answer, position, derived: d } = state;
    if (answer) {
      return position < answer.moves.length ? answer.slides[position] : null;
    }
    const move = state.hint ? d.moves.find((m) => m.move === d.here.first) : null;
    return move ? move.slide : null;
  };

  // "Solved in M moves (best possible N)" at the goal of a game by hand; null elsewhere.
  const solvedLine = (state) => {
    const made = state.game.past.length;
    if (state.answer || !state.current || !state.derived.goal || made === 0) {
      return null;
    }
    const best = state.derived.fromStart;
    return `Solved in ${plural(made, "move")}` + (best >= 0 ? ` (best possible ${best})` : "");
  };

  // The best result of the game's choice of distance, or a new best.
  const recordLine = (state) => {
    const { choice, newBest } = state.game;
    if (choice === null) {
      return "";
    }
    const kept = newBest ? state.game.kept : state.bests[choice];
    const name = choiceName(choice);
    const result = kept ? `${kept.over} over best, ${timeText(kept.ms)}` : "";
    return newBest ? `New best, ${name}: ${result}` : kept ? `Best, ${name}: ${result}` : `No best yet for ${name}`;
  };

  // The move on the grid, as heard.
  const positionHeard = ({ answer, position }) =>
    position > 0 ? `Move ${position} of ${answer.moves.length}: ${slideName(answer.slides[position - 1])}` : `Move 0 of ${answer.moves.length}`;

  // TRANSITIONS, each (state, action, rules) → state; the helpers below make their parts.

  const clearAnswer = (state) => ({ ...state, playing: null, answer: null, position: 0, line: noLine, pending: null });

  // A new board from outside the game (typed, drawn, linked): the game starts afresh.
  const readField = (state, rules) => {
    const read = rules.solve.readBoard(state.field);
    const current = read.ok ? { text: read.text, board: read.board } : null;
    const next = {
      ...clearAnswer(state),
      link: null,
      current,
      game: games.begun(current ? current.text : null),
      clock: clocks.ready(),
      hint: false,
      line: read.ok ? noLine : { text: failureShown(read.failure), moves: false },
    };
    return [next, read];
  };

  // The answer of the field's text, as `solve` gives it, and what is heard of it.
  const answered = (state, rules, play) => {
    const cleared = { ...clearAnswer(state), link: null };
    const text = state.field;
    const read = rules.solve.readBoard(text);
    if (!read.ok) {
      const line = { text: failureShown(read.failure), moves: false };
      return [{ ...cleared, current: null, line }, failureHeard(null, read.failure)];
    }
    const same = cleared.current && cleared.current.text === read.text;
    const current = same ? cleared.current : { text: read.text, board: read.board };
    const game = same ? cleared.game : games.begun(current.text);
    const solved = rules.solve.solveText(text);
    const along = solved.ok ? rules.solve.boardsAlong(text, solved.moves) : solved;
    if (!along.ok) {
      const line = { text: failureShown(along.failure), moves: false };
      return [{ ...cleared, current, game, line }, failureHeard(current, along.failure)];
    }
    const answer = {
      fieldText: text,
      text: current.text,
      board: current.board,
      moves: solved.moves,
      boards: along.boards,
      texts: along.texts,
      slides: along.slides,
    };
    const line = solved.line.endsWith("\n") ? solved.line.slice(0, -1) : solved.line;
    const playing = play && solved.moves.length > 0 ? { speed: state.speed } : null;
    const next = { ...cleared, current, game, answer, line: { text: line, moves: true }, playing };
    return [next, `Answer, ${plural(solved.moves.length, "move")}: ${line}`];
  };

  // To the answer's move `to`; a step slides its tile (the focus following it on the board)
  // and, when `heard`, is announced.
  const goTo = (state, action, to, heard) => {
    const { position, slide, backwards } = answers.stepped(state.answer, state.position, to);
    let next = { ...state, position };
    if (slide) {
      next.slid = { slide, backwards };
      if (isThreeByThree(state.answer.board)) {
        next.focusCell = cellIndex(backwards ? slide.from : slide.to);
        next.focusing = action.inGrid ? {} : state.focusing;
      }
      if (heard) {
        const n = state.answer.moves.length;
        next = said(next, backwards ? `Back to move ${position} of ${n}` : `Move ${position} of ${n}: ${slideName(slide)}`);
      }
    }
    return next;
  };

  // The board one move away, given by the library's move: the field, the grid and its focus.
  const setBoard = (state, move, follow) => ({
    ...state,
    hint: false,
    link: null,
    field: move.text,
    current: { text: move.text, board: move.board },
    focusCell: cellIndex(move.slide.to),
    focusing: follow ? {} : state.focusing,
    slid: { slide: move.slide, backwards: false },
  });

  // The clock starts at the first move and stops at the goal, where a new best is kept.
  const afterMove = (state, action, rules) => {
    const started = clocks.started(state.clock, action.now, action.hidden);
    const atGoal = state.current.text === rules.goal;
    const clock = atGoal ? clocks.stopped(started, action.now) : started;
    const next = derived({ ...state, clock }, rules);
    if (!atGoal || started.state === clock.state) {
      return next;
    }
    const { game } = next;
    const fromStart = next.derived.fromStart;
    if (game.choice === null || fromStart < 0) {
      return next;
    }
    const result = { over: game.past.length - fromStart, ms: Math.round(clocks.time(clock, action.now)) };
    const kept = next.bests[game.choice];
    if (kept && (result.over > kept.over || (result.over === kept.over && result.ms >= kept.ms))) {
      return next;
    }
    return { ...next, game: games.bettered(game, result), bests: { ...next.bests, [game.choice]: result } };
  };

  const moveHeard = (state, slide) => {
    const solved = solvedLine(state);
    return `Move ${state.game.past.length}: ${slideName(slide)}${solved ? `. ${solved}` : ""}`;
  };

  // A move by hand; made while an answer is stepped through, it starts a game afresh.
  const moveByHand = (state, action, rules, move, follow) => {
    const from = shownOf(state);
    let next = state;
    if (state.answer) {
      next = clearAnswer({ ...state, game: state.position > 0 ? games.begun(from.text) : state.game });
    }
    next = { ...next, game: games.moved(next.game, from.text) };
    next = afterMove(setBoard(next, move, follow), action, rules);
    return said(next, moveHeard(next, move.slide));
  };

  // Undo and redo go to a board one move away, with the library's move that leads there.
  const travel = (state, action, rules, undoing) => {
    const cleared = state.answer ? clearAnswer(state) : state;
    const stack = undoing ? cleared.game.past : cleared.game.future;
    const move = stack.length > 0 && cleared.current ? admittedOn(rules, cleared.current).find((m) => m.text === stack.at(-1)) : null;
    if (!move) {
      return cleared;
    }
    const game = (undoing ? games.undone : games.redone)(cleared.game, cleared.current.text);
    const next = afterMove(setBoard({ ...cleared, game }, move, action.inGrid), action, rules);
    return said(next, undoing ? `Undone: ${slideName(move.slide)}, back to move ${game.past.length}` : moveHeard(next, move.slide));
  };

  // The address's board (a link, a reload, Back): `?b=` or `?board=`, with the game kept for
  // its history entry; `&at=K`, the answer at its move K, a whole number (else its start).
  const entryShown = (state, action, rules) => {
    const linked = linkedText(action.address, rules.solve);
    let [next] = readField({ ...state, field: linked ?? action.field }, rules);
    const saved = savedGame(action.saved);
    if (saved && next.current && saved.field === next.field) {
      next = { ...next, game: games.restored(saved) };
    }
    const at = action.address.at;
    if (at !== null && at !== undefined) {
      [next] = answered(next, rules, false);
      next = goTo(next, action, /^[0-9]{1,9}$/.test(at) ? Number(at) : 0, false);
    }
    return { ...next, entry: { key: action.key ?? action.fresh, pushed: false } };
  };

  const transitions = {
    // The page's start: what storage kept (the best results, the panel), then the address.
    start: (state, action, rules) =>
      entryShown(
        { ...state, bests: keptBests(action.bests), panelOpen: !(action.panel === "folded" && action.address.board === null) },
        action,
        rules,
      ),
    "entry shown": entryShown,
    "table made": (state) => ({ ...state, table: true }),
    // A best result kept meanwhile by the page in another tab.
    "best kept": (state, action) => ({ ...state, bests: { ...state.bests, ...keptBests({ [action.choice]: action.best }) } }),
    // Typed text: the first key of a run starts a game of its own, a history entry.
    "text read": (state, action, rules) => {
      const [next, read] = readField({ ...state, field: action.text }, rules);
      const entry = state.typing ? next.entry : { key: action.key, pushed: true };
      return { ...next, entry, typing: true, typed: { ok: read.ok, failure: read.failure, text: read.text } };
    },
    // Anything but typing ends the typed game's run of keys.
    "typing ended": (state) => (state.typing ? { ...state, typing: false } : state),
    // Once typing stops: a text that does not read is said once, and so is one that reads again.
    "typing paused": (state, action, rules) => {
      const { typed } = state;
      if (!typed) {
        return state;
      }
      const next = { ...state, typed: null };
      if (!typed.ok) {
        return said({ ...next, readAgain: true }, failureHeard(null, typed.failure));
      }
      if (!state.readAgain) {
        return next;
      }
      const here = standing(rules, typed.text).distance;
      return said({ ...next, readAgain: false }, `The text reads as a board again${here >= 0 ? `: best possible ${plural(here, "move")}` : ""}`);
    },
    "new game": (state, action, rules) => {
      const drawn = rules.table.draw(action.choice === "any" ? null : Number(action.choice), action.seed[0], action.seed[1]);
      if (!drawn.ok) {
        return { ...state, focusing: {} };
      }
      const [next] = readField({ ...state, field: drawn.text }, rules);
      const best = standing(rules, drawn.text).distance;
      const game = games.begun(next.game.start, action.choice);
      return said({ ...next, game, entry: { key: action.key, pushed: true }, focusing: {} }, `Shuffled: best possible ${plural(best, "move")}`);
    },
    solve: (state, action, rules) => {
      const [next, heard] = answered(state, rules, true);
      return said({ ...next, spokenAt: action.now, focusing: {} }, heard);
    },
    cell: (state, action, rules) => {
      const board = shownOf(state);
      const tile = board && isThreeByThree(board.board) ? board.board.flat()[action.cell] : null;
      if (tile === null) {
        return state;
      }
      const move = admittedOn(rules, board).find((m) => cellIndex(m.slide.from) === action.cell);
      return move
        ? moveByHand(state, action, rules, move, true)
        : said({ ...state, refused: { cell: action.cell } }, `Tile ${tile} cannot move: it is not beside the hole`);
    },
    // An arrow steps through an answer shown (left and right), or moves the hole.
    arrow: (state, action, rules) => {
      if (state.answer) {
        return action.step === 0 ? state : goTo({ ...state, playing: null }, action, state.position + action.step, true);
      }
      const move = admittedOn(rules, shownOf(state)).find((m) => m.move === action.move);
      if (move) {
        return moveByHand(state, action, rules, move, action.inGrid);
      }
      return state.current && isThreeByThree(state.current.board)
        ? said({ ...state, refused: { cell: null } }, `The hole cannot move ${action.way}`)
        : state;
    },
    swipe: (state, action, rules) => {
      const move = admittedOn(rules, shownOf(state)).find((m) => m.slide.way === action.way);
      return move ? moveByHand(state, action, rules, move, false) : state;
    },
    undo: (state, action, rules) => travel(state, action, rules, true),
    redo: (state, action, rules) => travel(state, action, rules, false),
    hint: (state, action, rules) => {
      const next = derived({ ...state, hint: true }, rules);
      const slide = nextSlide(next);
      if (!slide) {
        return next;
      }
      const i = cellIndex(slide.from);
      return said(next, `Hint: ${cellLabel(shownOf(next).board.flat()[i], i, slide)}`);
    },
    step: (state, action) => goTo({ ...state, playing: null }, action, state.position + action.by, true),
    "go to": (state, action) => goTo({ ...state, playing: null }, action, action.k, false),
    // Play from the start after the last move; a pause says where the answer stands.
    play: (state, action) => {
      if (state.playing) {
        const next = { ...state, playing: null };
        return state.answer ? said({ ...next, pending: null }, `Paused at ${positionHeard(state).replace(/^M/, "m")}`) : next;
      }
      const atEnd = state.answer && state.position === state.answer.moves.length;
      const next = atEnd ? goTo(state, action, 0, false) : state;
      return { ...next, spokenAt: -Infinity, playing: { speed: state.speed } };
    },
    speed: (state, action) => ({ ...state, speed: action.speed, playing: state.playing && { speed: action.speed } }),
    // Autoplay's step: its moves are heard at most once a second; the last one always, a
    // second after the one before at the soonest.
    autoplay: (state, action) => {
      const { answer } = state;
      if (!answer || state.position >= answer.moves.length) {
        return { ...state, playing: null };
      }
      let next = goTo(state, action, state.position + 1, false);
      const last = next.position === answer.moves.length;
      const wait = state.spokenAt + autoplaySpacing - action.now;
      next = { ...next, pending: null, playing: last ? null : state.playing };
      if (wait <= 0) {
        return said({ ...next, spokenAt: action.now }, positionHeard(next));
      }
      return last ? { ...next, pending: { text: positionHeard(next), at: action.now + wait } } : next;
    },
    "announce due": (state, action) =>
      state.pending ? said({ ...state, pending: null, spokenAt: action.now }, state.pending.text) : state,
    tick: (state) => state,
    // The clock stands while the page is hidden.
    hidden: (state, action) => ({ ...state, clock: clocks.paused(state.clock, action.now) }),
    shown: (state, action) => ({ ...state, clock: clocks.resumed(state.clock, action.now) }),
    "cell focused": (state, action) => (state.focusCell === action.cell ? state : { ...state, focusCell: action.cell }),
    panel: (state, action) => (state.panelOpen === action.open ? state : { ...state, panelOpen: action.open }),
    link: (state) => ({ ...state, link: { said: null, href: null } }),
    // The clipboard's answer to Link; none when the board has changed since.
    "link answered": (state, action) => (state.link ? { ...state, link: { said: action.said, href: action.href } } : state),
  };

  const autoplaySpacing = 1000; // ms: autoplay is heard at most once a second

  // The state after an action: the same state when the action changes nothing.
  const update = (state, action, rules) => {
    const transition = transitions[action.type];
    console.assert(transition, `an action of no type known: ${action.type}`);
    const next = transition(state, action, rules);
    return next === state && action.type !== "tick" ? state : derived({ ...next, now: action.now }, rules);
  };

  // THE ADDRESS of the board and move shown: `?b=` and the cells, 0 the hole, for tiles 1 to
  // 9 in three rows of three as the field has them; else `?board=` and the text.
  const query = (state) => {
    const { answer, current } = state;
    const params = new URLSearchParams();
    const text = answer ? answer.fieldText : state.field;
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
      params.set("at", String(state.position));
    }
    return `?${params}`.replace(/%2C/g, ",").replace(/%5B/g, "[").replace(/%5D/g, "]");
  };

  // The text of an address's `b` (nine digits, or taken as typed) or `board`.
  const linkedText = ({ b, board }, solve) => {
    if (b !== null && /^[0-9]{9}$/.test(b)) {
      const tiles = [...b].map((digit) => (digit === "0" ? null : Number(digit)));
      return solve.boardText([tiles.slice(0, 3), tiles.slice(3, 6), tiles.slice(6, 9)]);
    }
    return b ?? board;
  };

  // What storage kept, only in the form written: an entry's game, the best results.
  const texts = (list) => Array.isArray(list) && list.every((text) => typeof text === "string");
  const savedGame = (saved) =>
    saved && typeof saved.field === "string" && (saved.start === null || typeof saved.start === "string") && texts(saved.past) && texts(saved.future)
      ? saved
      : null;
  const keptBests = (kept) =>
    Object.fromEntries(
      Object.entries(kept ?? {}).filter(([, best]) => best && Number.isInteger(best.over) && Number.isFinite(best.ms)),
    );

  globalThis.solveGame = Object.freeze({
    initial,
    update,
    inputs,
    query,
    shownOf,
    nextSlide,
    solvedLine,
    recordLine,
    isThreeByThree,
    cellIndex,
    cellLabel,
    gridNote,
    plural,
    slideName,
    timeText,
    clockTime: (state) => clocks.time(state.clock, state.now),
  });
})();
