// The page: a board to play by hand, its text, and its shortest answer played move by move.
// The game is one state with pure transitions (`solveGame`, game.js), and every rule of the
// puzzle comes from the solve library compiled to WebAssembly (solve_wasm.js). This script
// holds the rest, as a small game does:
// - `dispatch`, the one way the state changes: an action, the transition, then `draw`;
// - `draw`, which draws a state onto the page and announces what changed;
// - the edges, one place each: `keep` (the address and history, sessionStorage and
//   localStorage, the clipboard) and `schedule` (the timers of autoplay, the clock, the
//   announcements held back and the pause in typing), both following the state;
// - the input: handlers that turn keys, clicks, taps and swipes into actions, nothing else.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const root = document.documentElement;
  const field = $("board-text");
  const grid = $("grid");
  const cells = [...grid.querySelectorAll("[data-cell]")];
  const answerLine = $("answer");
  const slider = $("slider");
  const panel = $("text-panel");
  const solveGame = globalThis.solveGame;

  const typingPause = 800; // ms without a key before the reading of typed text is heard
  const storageKey = (entry) => `solve.game.${entry}`;
  const recordKey = (choice) => `solve.best.${choice}`;
  const panelKey = "solve.textPanel";

  let rules = null; // the library, the goal's text and the distance table once made
  let state = null; // the game, replaced by each transition
  let halted = false; // the page said that it cannot go on

  // DRAWING. Each part is set only where it differs from what is drawn, so that a redraw of
  // the same state changes nothing (a tile's slide goes on, a screen reader hears nothing).
  const setText = (element, text) => {
    if (element.textContent !== text) {
      element.textContent = text;
    }
  };
  const setAttribute = (element, name, value) => {
    if (value === null) {
      element.removeAttribute(name);
    } else if (element.getAttribute(name) !== value) {
      element.setAttribute(name, value);
    }
  };
  // Restarts a cell's animation, even when the same cell had it last time.
  const animate = (cell, name) => {
    cell.classList.remove(name);
    void cell.offsetWidth;
    cell.classList.add(name);
  };

  // The grid is drawn anew only when what it shows has changed; drawing it anew ends a
  // tile's slide or shake, as the board they belong to is gone.
  let gridDrawn = null;
  function drawGrid(s) {
    const board = solveGame.shownOf(s);
    const drawn = board !== null && solveGame.isThreeByThree(board.board);
    const next = solveGame.nextSlide(s);
    const nextCell = next ? solveGame.cellIndex(next.from) : -1;
    const key = JSON.stringify([board && board.text, drawn, nextCell, s.focusCell, s.derived.goal]);
    if (key === gridDrawn) {
      return;
    }
    gridDrawn = key;
    const note = $("grid-note");
    grid.classList.toggle("undrawn", !drawn);
    grid.classList.toggle("goal", drawn && s.derived.goal);
    note.hidden = drawn;
    note.textContent = drawn ? "" : solveGame.gridNote(board);
    const tiles = drawn ? board.board.flat() : [];
    cells.forEach((cell, i) => {
      const tile = tiles[i];
      cell.className = !drawn ? "blank" : tile === null ? "hole" : "tile";
      cell.textContent = drawn && tile !== null ? String(tile) : "";
      if (drawn) {
        cell.style.setProperty("--length", String(Math.max(2, String(tile).length)));
      }
      cell.setAttribute("aria-label", drawn ? solveGame.cellLabel(tile, i, i === nextCell ? next : null) : "empty");
      setAttribute(cell, "data-next", i === nextCell ? next.way : null);
      cell.disabled = !drawn;
      cell.hidden = !drawn;
      cell.tabIndex = i === s.focusCell ? 0 : -1;
    });
  }

  function drawScore(s) {
    const made = s.game.past.length;
    setText($("moves"), solveGame.plural(made, "move"));
    const board = solveGame.shownOf(s);
    const here = s.derived.here.distance;
    setText(
      $("best"),
      !s.table || !board || !solveGame.isThreeByThree(board.board)
        ? ""
        : here < 0
          ? "the goal cannot be reached from here"
          : `best possible from here: ${solveGame.plural(here, "move")}`,
    );
    const solved = solveGame.solvedLine(s);
    $("solved").hidden = solved === null;
    setText($("solved"), solved ?? "");
    $("undo").disabled = made === 0;
    $("redo").disabled = s.game.future.length === 0;
    $("hint").disabled = !s.table || s.answer !== null || here <= 0;
    $("shuffle").disabled = !s.table;
    $("solve").disabled = false;
    $("link").disabled = false;
    const timer = $("timer");
    setText(timer, solveGame.timeText(solveGame.clockTime(s)));
    timer.dataset.state = s.clock.state;
    setText($("record"), solveGame.recordLine(s));
  }

  // The answer line: the moves of an answer each in a span of their own, so that the current
  // one can be marked, and a line break allowed after each comma only.
  function drawLine({ text, moves }) {
    answerLine.textContent = "";
    answerLine.classList.toggle("failure", !moves && text !== "");
    answerLine.classList.toggle("moves", moves);
    if (!moves) {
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
          answerLine.append(document.createElement("wbr"));
        }
      }
    }
  }

  // The player: the answer line's current move, the slider, the steps and the move's name.
  function drawPlayer(s) {
    const { answer, position: k } = s;
    const n = answer ? answer.moves.length : 0;
    answerLine.querySelectorAll(".move").forEach((span) => {
      const current = Number(span.dataset.move) === k;
      span.classList.toggle("current", current);
      setAttribute(span, "aria-current", current ? "step" : null);
    });
    slider.max = String(n);
    slider.value = String(k);
    slider.disabled = n === 0;
    setText($("position"), `move ${k} of ${n}`);
    $("prev").disabled = k === 0;
    $("next").disabled = k === n;
    $("play").disabled = n === 0;
    setAttribute($("play"), "aria-pressed", String(s.playing !== null));
    let name = "";
    let valueText = answer ? `move ${k} of ${n}` : "no answer";
    if (answer && k > 0) {
      const slide = answer.slides[k - 1];
      name = `Move ${k}: ${solveGame.slideName(slide)} (${slide.move})`;
      valueText += `: ${solveGame.slideName(slide)}`;
    }
    if (answer && k < n) {
      const slide = answer.slides[k];
      name += `${name ? " · " : ""}next: ${solveGame.slideName(slide)} (${slide.move})`;
    }
    setText($("move-name"), name);
    setAttribute(slider, "aria-valuetext", valueText);
  }

  function drawLink(link) {
    const status = $("link-status");
    status.textContent = "";
    if (link && link.said !== null) {
      const anchor = document.createElement("a");
      anchor.href = link.href;
      anchor.id = "board-link";
      anchor.textContent = link.href;
      status.append(link.said, anchor);
    }
  }

  // A focused button that a redraw disables hands the focus on to its partner, or, when
  // that is disabled too, to the board.
  const partners = { undo: "redo", redo: "undo", prev: "next", next: "prev" };
  function focusBoard(s) {
    const cell = cells[s.focusCell];
    if (!cell.disabled && !cell.hidden) {
      cell.focus();
    }
  }
  function handFocusOn(focused, s) {
    if (!focused || !focused.disabled || (document.activeElement !== focused && document.activeElement !== document.body)) {
      return;
    }
    const partner = partners[focused.id] && $(partners[focused.id]);
    if (partner && !partner.disabled) {
      partner.focus();
    } else {
      focusBoard(s);
    }
  }

  // Draws the state `s` onto the page; what it asks for anew since the state `was` drawn
  // (an announcement, a slide, a shake, the focus on the board) happens once.
  function draw(s, was) {
    const focused = document.activeElement;
    if (field.value !== s.field) {
      field.value = s.field;
    }
    if (panel.open !== s.panelOpen) {
      panel.open = s.panelOpen;
    }
    if (s.line !== was.line) {
      drawLine(s.line);
    }
    if (s.link !== was.link) {
      drawLink(s.link);
    }
    drawGrid(s);
    drawScore(s);
    drawPlayer(s);
    const drawn = !grid.classList.contains("undrawn");
    if (s.slid !== was.slid && s.slid && drawn) {
      // The tile slides in from the cell it left; stepping back, it goes the other way.
      const { slide, backwards } = s.slid;
      const [from, to] = backwards ? [slide.to, slide.from] : [slide.from, slide.to];
      const cell = cells[solveGame.cellIndex(to)];
      cell.style.setProperty("--dx", String(from[1] - to[1]));
      cell.style.setProperty("--dy", String(from[0] - to[0]));
      animate(cell, "slid");
    }
    if (s.refused !== was.refused && s.refused && s.refused.cell !== null && drawn) {
      animate(cells[s.refused.cell], "refused");
    }
    if (s.focusing !== was.focusing && s.focusing) {
      focusBoard(s);
    }
    handFocusOn(focused, s);
    if (s.said !== was.said && s.said) {
      $("announce").textContent = s.said.text;
    }
  }

  // THE EDGES. What is kept follows the state: the address and history entry, the entry's
  // game in sessionStorage (so that a reload or Back shows the game as it was), the best
  // results and the panel in localStorage, and the address copied for Link.
  const store = (storage, key, value) => {
    try {
      storage.setItem(key, value);
    } catch {
      // No storage (a page from disk in some browsers, or storage turned off): it lasts as
      // long as the page.
    }
  };
  const stored = (storage, key) => {
    try {
      return JSON.parse(storage.getItem(key) ?? "null");
    } catch {
      return null;
    }
  };

  function addressOf(s) {
    const url = new URL(location.href);
    url.search = solveGame.query(s);
    url.hash = "";
    return url.href;
  }

  function keep(s, was) {
    const moved = s.entry !== was.entry || s.field !== was.field || s.answer !== was.answer || s.position !== was.position;
    if (s.entry && moved) {
      const href = addressOf(s);
      const { key } = s.entry;
      try {
        if (s.entry !== was.entry && s.entry.pushed) {
          history.pushState({ entry: key }, "", href);
        } else if (href !== location.href || !history.state || history.state.entry !== key) {
          history.replaceState({ entry: key }, "", href);
        }
      } catch {
        // A page opened from disk may not rewrite its address in every browser.
      }
    }
    if (s.entry && (moved || s.game !== was.game)) {
      const { start, past, future } = s.game;
      store(sessionStorage, storageKey(s.entry.key), JSON.stringify({ field: s.field, start, past, future }));
    }
    if (s.game.newBest && s.game.kept !== was.game.kept) {
      store(localStorage, recordKey(s.game.choice), JSON.stringify(s.game.kept));
    }
    if (s.panelOpen !== was.panelOpen) {
      store(localStorage, panelKey, s.panelOpen ? "open" : "folded");
    }
    if (s.link !== was.link && s.link && s.link.said === null) {
      const href = addressOf(s);
      const answer = (said) => dispatch({ type: "link answered", said, href });
      if (navigator.clipboard && window.isSecureContext) {
        navigator.clipboard.writeText(href).then(
          () => answer("Link copied: "),
          () => answer("Link: "),
        );
      } else {
        answer("Link: ");
      }
    }
  }

  // The timers follow the state: each runs while the state asks for it, and starts afresh
  // when what it serves is new.
  const timers = { autoplay: null, clock: null, pending: null, typing: null };
  function schedule(s, was) {
    if (s.playing !== was.playing) {
      clearInterval(timers.autoplay);
      timers.autoplay = s.playing ? setInterval(() => dispatch({ type: "autoplay" }), 1000 / s.playing.speed) : null;
    }
    const running = s.clock.since !== null;
    if (running !== (timers.clock !== null)) {
      clearInterval(timers.clock);
      timers.clock = running ? setInterval(() => dispatch({ type: "tick" }), 250) : null;
    }
    if (s.pending !== was.pending) {
      clearTimeout(timers.pending);
      const { pending } = s;
      timers.pending = pending ? setTimeout(() => dispatch({ type: "announce due" }), pending.at - performance.now()) : null;
    }
    if (s.typed !== was.typed && s.typed) {
      clearTimeout(timers.typing);
      timers.typing = setTimeout(() => dispatch({ type: "typing paused" }), typingPause);
    }
  }

  function stopTimers() {
    Object.values(timers).forEach((timer) => clearTimeout(timer));
  }

  // The one way the state changes. An action that arrives while one is handled (a focus
  // that the drawing moves) is handled after it.
  const queue = [];
  function dispatch(action) {
    if (halted) {
      return;
    }
    queue.push({ ...action, now: performance.now(), hidden: document.visibilityState === "hidden", inGrid: grid.contains(document.activeElement) });
    if (queue.length > 1) {
      return;
    }
    try {
      while (queue.length > 0) {
        const was = state;
        state = solveGame.update(state, queue[0], rules);
        if (state !== was) {
          draw(state, was);
          keep(state, was);
          schedule(state, was);
        }
        queue.shift();
      }
    } catch (error) {
      queue.length = 0;
      if (!started) {
        throw error; // the start's own failure
      }
      stopped(error);
    }
  }

  const newEntry = () => `${Date.now().toString(36)}.${crypto.getRandomValues(new Uint32Array(1))[0].toString(36)}`;
  const addressNow = () => {
    const params = new URLSearchParams(location.search);
    return { b: params.get("b"), board: params.get("board"), at: params.get("at") };
  };
  // The history entry shown, with its game as sessionStorage kept it.
  const entryNow = (historyState) => {
    const key = historyState && typeof historyState.entry === "string" ? historyState.entry : null;
    return { address: addressNow(), field: field.value, key, saved: key === null ? null : stored(sessionStorage, storageKey(key)), fresh: newEntry() };
  };

  // The distance table takes some milliseconds to make: once the page is idle, or at the
  // first New game before that.
  function makeTable() {
    if (rules.table) {
      return;
    }
    performance.mark("distance table start");
    const made = new rules.solve.Distances();
    performance.measure("distance table", "distance table start");
    if (made.ok()) {
      rules = { ...rules, table: made };
      dispatch({ type: "table made" });
    }
  }

  // INPUT: each handler turns what the player does into an action.
  function listenForInput(listen) {
    listen(field, "input", () => dispatch({ type: "text read", text: field.value, key: newEntry() }));
    listen(document, "pointerdown", () => dispatch({ type: "typing ended" }));
    listen(document, "keydown", (event) => {
      if (event.target !== field) {
        dispatch({ type: "typing ended" });
      }
      // The arrow keys belong to the board wherever the focus is, but in the text field and
      // on the controls that use them themselves (the slider, the selects).
      const target = event.target;
      const typing = Boolean(target.closest && target.closest("textarea, input, select, [contenteditable]"));
      const action = solveGame.inputs.ofKey(event, typing);
      if (action !== null) {
        event.preventDefault(); // a refused move does not scroll the page either
        dispatch(action);
      }
    });
    listen($("solve"), "click", () => dispatch({ type: "solve" }));
    listen($("shuffle"), "click", () => {
      makeTable();
      if (rules.table) {
        performance.mark("shuffle start");
        const seed = crypto.getRandomValues(new Uint32Array(2));
        dispatch({ type: "new game", choice: $("distance").value, seed: [seed[0], seed[1]], key: newEntry() });
        performance.measure("shuffle", "shuffle start");
      }
    });
    listen($("link"), "click", () => dispatch({ type: "link" }));
    listen($("undo"), "click", () => dispatch({ type: "undo" }));
    listen($("redo"), "click", () => dispatch({ type: "redo" }));
    listen($("hint"), "click", () => dispatch({ type: "hint" }));
    listen($("prev"), "click", () => dispatch({ type: "step", by: -1 }));
    listen($("next"), "click", () => dispatch({ type: "step", by: 1 }));
    listen($("play"), "click", () => dispatch({ type: "play" }));
    listen(slider, "input", () => dispatch({ type: "go to", k: Number(slider.value) }));
    listen($("speed"), "change", () => dispatch({ type: "speed", speed: Number($("speed").value) }));
    cells.forEach((cell, i) => {
      listen(cell, "click", () => dispatch({ type: "cell", cell: i }));
      listen(cell, "focus", () => dispatch({ type: "cell focused", cell: i }));
      cell.addEventListener("animationend", () => cell.classList.remove("slid", "refused"));
    });
    // A swipe on the board slides the tile that can go that way; the click that ends it is
    // not a click on a tile.
    let stroke = null;
    let swiped = false;
    listen(grid, "pointerdown", (event) => {
      stroke = { x: event.clientX, y: event.clientY };
      swiped = false;
    });
    listen(grid, "pointerup", (event) => {
      const action = stroke && solveGame.inputs.ofStroke(event.clientX - stroke.x, event.clientY - stroke.y);
      stroke = null;
      if (action) {
        swiped = true;
        dispatch(action);
      }
    });
    listen(grid, "pointercancel", () => (stroke = null));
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
    listen(panel, "toggle", () => dispatch({ type: "panel", open: panel.open }));
    listen(window, "storage", (event) => {
      const choice = event.key && event.key.startsWith(recordKey("")) ? event.key.slice(recordKey("").length) : null;
      if (choice !== null && event.newValue !== null) {
        dispatch({ type: "best kept", choice, best: stored(localStorage, event.key) });
      }
    });
    listen(document, "visibilitychange", () => dispatch({ type: document.visibilityState === "hidden" ? "hidden" : "shown" }));
    // Back and Forward within the page show the entry's board and game.
    listen(window, "popstate", (event) => dispatch({ type: "entry shown", ...entryNow(event.state) }));
  }

  // The page cannot go on: it says so where the board is, and offers no board.
  function failed(what) {
    halted = true;
    stopTimers();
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
    rules = { solve: module, goal: module.boardText(module.goalBoard()), table: null };
    const listen = (target, type, handler) =>
      target.addEventListener(type, (event) => {
        try {
          handler(event);
        } catch (error) {
          stopped(error);
        }
      });
    const distance = $("distance");
    const choices = ["any"];
    distance.append(new Option("any board", "any"));
    for (let n = 1; n <= module.largestDistance(); ++n) {
      distance.append(new Option(solveGame.plural(n, "move"), String(n)));
      choices.push(String(n));
    }
    distance.value = "20";
    listenForInput(listen);
    let panelKept = null;
    try {
      panelKept = localStorage.getItem(panelKey);
    } catch {
      // No storage: the panel starts open.
    }
    const bests = Object.fromEntries(choices.map((choice) => [choice, stored(localStorage, recordKey(choice))]));
    state = solveGame.initial(field.value, Number($("speed").value));
    dispatch({ type: "start", ...entryNow(history.state), bests, panel: panelKept });
    grid.hidden = false;
    root.dataset.ready = "true";
    keepOffline();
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

  // Whatever stops the start (a file missing or refused, a policy that refuses WebAssembly,
  // an exception anywhere in it) shows #load-failure, in words that name the cause as far as
  // the page can tell it.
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
  const fileMissing = (file) => failed(`The solver cannot start: its file ${file} is missing beside the page, or did not load.`);
  // A policy that refuses a script is reported after this script has run.
  document.addEventListener("securitypolicyviolation", (event) => {
    const file = [moduleFile, "game.js"].find((name) => String(event.blockedURI).endsWith(name));
    if (!started && file) {
      failed(`The solver cannot start: the page's policy refused its file ${file}.`);
    }
  });
  window.addEventListener("error", (event) => didNotLoad(event.message));
  window.addEventListener("unhandledrejection", (event) => didNotLoad(event.reason));
  try {
    if (typeof solveGame !== "object") {
      fileMissing("game.js");
      return;
    }
    if (typeof createSolveModule !== "function") {
      fileMissing(moduleFile);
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
