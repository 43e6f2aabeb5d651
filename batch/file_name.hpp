#pragma once

// File names as the messages of `solve-batch` show them: quoted as GNU coreutils quotes a
// file name in its diagnostics (shell-escape style, as `ls` shows names), in the C locale,
// so that every message is one line and a name can be pasted back into a shell.

#include <string>
#include <string_view>

namespace batch {

// The name as it is when every byte is one the shell leaves alone (`boards.txt`), else in
// single quotes (`'a b'`, `'a:b'`), with each byte outside printable ASCII as a `$'...'`
// escape between them (`'a'$'\n''b'`, `''$'\033'`) and each single quote as `'\''`; a name
// whose only trouble is a single quote goes in double quotes instead (`"it's"`). The empty
// name is `''`.
std::string quotedFileName(std::string_view name);

}  // namespace batch
