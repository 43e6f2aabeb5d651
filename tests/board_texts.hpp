#pragma once

// Board texts that the tests of more than one face feed to the library and the programs.

#include <string>
#include <vector>

namespace board_texts {

// Boards of every outcome, each given as `solve` takes it.
inline const std::vector<std::string> boardTexts{
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
    "[[I 1,I 2,I 3],[I 8,I 7,I 5],[Loch,I 4,I 6]]",
    "[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 0]]",
    "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
    "[[I 1,Loch,Loch],[I 2,I 3,I 4],[I 5,I 6,Loch]]",
    "[[I 1,I 2],[I 3,Loch]]",
    "[]",
    " ( [ [ I 0x1 , I 2,I 3],[I 4,I 5,I 6],[I 7,I 010,Loch]]) ",
    "",
    "--help",
    "[[I 1,I 2,I 3]] x",
};

// Board texts of every outcome and of odd shapes and notations, each without a line feed.
inline const std::vector<std::string> mixedTexts{
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 8,I 6,I 7],[I 2,I 5,I 4],[I 3,Loch,I 1]]",
    "[[I 6,I 4,I 7],[I 8,I 5,Loch],[I 3,I 2,I 1]]",
    "[[],[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,Loch]]",
    "[[I 1,I 2,I 3],[],[I 4,I 5,I 6],[I 7,Loch,I 8]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 8,I 7,Loch]]",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 8,I 0]]",
    "[[Loch,I 1,I 2],[I 3,I 4,I 5],[I 6,I 7,Loch]]",
    "[[Loch,I 1,I 2],[I 3,Loch,Loch],[I 4,I 5,Loch]]",
    "[[I 1,Loch,Loch],[I 2,I 3,I 4],[I 5,I 6,Loch]]",
    "[[I 1,I 2],[I 3,Loch]]",
    "[[Loch,Loch],[I 9,I 9,I 9,I 9]]",
    "[[I 1],[I 2,I 3]]",
    "[]",
    "[[]]",
    "[[Loch]]",
    " ( [ [ I 0x1 , I 2,I 3],[I 4,I 5,I 6],[I 7,I 010,Loch]]) ",
    "\t[[I 1,I 2,I 3],\v[I 4,I 5,I 6],\f[I 7,Loch,I 8]]\xA0",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,I 1e0,I 4294967304]]",
    "",
    "   \t ",
    "--help",
    "[[I 1,I 2,I 3]] x",
    "[[I 1,I 2,I 3],[I 4,I 5,I 6],[I 7,Loch,I 8]",
    "[[I5]]",
    "\x80\xFF[[Loch]]",
};

}  // namespace board_texts
