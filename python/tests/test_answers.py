"""The module's answers against the `solve` program's, text by text."""

import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import solve
from conftest import plain_text, program_outcome

FAILURES = {
    "Prelude.read: no parse": solve.UnreadableBoard,
    "no solution: the goal board cannot be reached from this board": solve.NoSolution,
    "Morvelt:58:30-60: Irrefutable pattern failed for pattern (Data.Maybe.Just (t, steps), q)\n": solve.QueueExhausted,
    "out of memory": solve.OutOfMemory,
}

# Every outcome, and the odd corners of the notation: shapes, holes, numbers, blanks and bytes.
TEXTS = [
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 1,I 2,I 3],[I 4,I 8,I 5],[I 7,I 6,Loch]]",
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]",
    "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
    "[[Loch,I 1,I 2],[I 3,Loch,Loch],[I 4,I 5,Loch]]",
    "[[Loch,Loch,I 1],[I 2,I 3,I 4],[I 5,I 6,I 7]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 9]]",
    "[[I 1,I 1,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[ [I 1, I 2 ,I 3] , [ I 4,I 5,I 6 ],[I 7 , Loch,I 8]]",
    "\t[[I 1,I 2,I 3],\n[I 4,I 5,I 6],\r[I 7,\x0bLoch,\x0cI 8]] ",
    "([([I 1,(I (2)),I 3])],[I 4,I 5,I 6],[I 7,Loch,I 8])",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 0x8]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 0o7,Loch,I 8e0]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I - -8]]",
    "[[I 4294967297,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 1e32,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[]",
    "[[]]",
    "[[I 1,I 2],[I 3,Loch]]",
    "[[Loch,Loch],[I 9,I 9,I 9,I 9]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8],[]]",
    "[[I 1,I 2,I 3,Loch],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "",
    "--help",
    "x",
    "123456780",
    "[[I5]]",
    "[[I --5]]",
    "[[I 1e-1]]",
    "[[I 1.5]]",
    "[[loch]]",
    "[[I 1,]]",
    "[[()]]",
    "[[I 1]",
    "[[I 1]] x",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\u00a0",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\udca0",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\udc80",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\ud800",
    b"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\xa0",
    b"[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]\xff",
]


def module_outcome(board):
    try:
        return ("moves", solve.solve(board))
    except solve.Error as error:
        assert type(error) is FAILURES[str(error)], error
        assert error.args == (str(error),)
        return ("failure", str(error))


def program_argument(text):
    # The program gets a str as the file system encodes it; "\ud800" it cannot encode, and the
    # module encodes as UTF-8 would ("surrogatepass"), the bytes the program is given here.
    if isinstance(text, str) and "\ud800" in text:
        return text.encode("utf-8", "surrogatepass")
    return text


@pytest.mark.parametrize("text", TEXTS, ids=repr)
def test_the_answer_is_the_programs(text):
    expected = program_outcome(program_argument(text))
    assert module_outcome(text) == expected
    if expected[0] == "moves" or expected[1] != "Prelude.read: no parse":
        # Read, the board has the same answer, written the same board.
        board = solve.read_board(text)
        assert module_outcome(board) == expected
        assert solve.read_board(solve.board_text(board)) == board
    else:
        with pytest.raises(solve.UnreadableBoard):
            solve.read_board(text)


def test_many_texts_have_the_answers_of_one_at_a_time():
    results = solve.solve_many(TEXTS)
    assert len(results) == len(TEXTS)
    for text, result in zip(TEXTS, results):
        if isinstance(result, solve.Error):
            assert type(result) is FAILURES[str(result)]
            assert module_outcome(text) == ("failure", str(result))
        else:
            assert module_outcome(text) == ("moves", result)


tiles = st.one_of(st.none(), st.integers(-3, 10), st.integers(-(2**31), 2**31 - 1))
# Mostly three rows of three, where the answers are; other shapes beside them.
boards = st.one_of(
    st.permutations([None, 1, 2, 3, 4, 5, 6, 7, 8]).map(lambda t: [t[0:3], t[3:6], t[6:9]]),
    st.lists(st.lists(st.sampled_from([None, 1, 2, 3, 4, 5, 6, 7, 8]), min_size=3, max_size=3), min_size=3, max_size=3),
    st.lists(st.lists(tiles, max_size=4), max_size=4),
)


@settings(max_examples=150, deadline=None)
@given(boards)
def test_boards_have_the_programs_answers(rows):
    text = plain_text(rows)
    expected = program_outcome(text)
    assert module_outcome(rows) == expected
    assert module_outcome(text) == expected
    assert solve.board_text(rows) == text


pieces = st.sampled_from(
    ["[", "]", ",", "(", ")", " ", "\t", "\xa0", "I", "I ", "Loch", "-", "1", "7", "0x1f", "0o7", "e3", "E+1", "e-0", "x", "é"]
)


@settings(max_examples=150, deadline=None)
@given(st.one_of(st.lists(pieces, max_size=30).map("".join), st.text(max_size=20)))
def test_texts_have_the_programs_answers(text):
    text = text.replace("\0", "")  # no argument holds a NUL
    assert module_outcome(text) == program_outcome(program_argument(text))
