#pragma once

// What `solve-batch` learns of its inputs before it reads any: which of them is the file its
// answers go to, and how many bytes they hold when every one is a regular file.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace batch {

// A file as the system describes it, as far as these checks need.
struct FileFacts {
    // False when the file could not be examined (it is missing, say, or closed).
    bool known = false;
    bool regular = false;
    // A pipe or a named pipe (FIFO).
    bool pipe = false;
    dev_t device = 0;
    ino_t inode = 0;
    // What is left to read of a regular file: its size past the position it is read from.
    std::uint64_t bytesLeft = 0;
};

// The file a path names, following links as opening it does.
FileFacts factsOfPath(const std::string& path);
// The file open on a descriptor, read from its present position.
FileFacts factsOfDescriptor(int fd);

// Whether reading the input would read the answers back: it is the very file standard output
// writes to, and that is a regular file or a pipe. This holds whatever the file's size or
// position. An answer may be longer than the record it answers, and the answers to earlier
// inputs of the run land in the file before it is read, so even an empty input or one read
// ahead of the writing would take in answers; a pipe gives its reader what is written to it,
// the answers to the records read from it among them. Other files (a terminal, /dev/null)
// never give what was written to them to a reader: a terminal gives what is typed.
bool inputIsOutput(const FileFacts& input, const FileFacts& output);

// The bytes left to read in all the inputs, when every one that can be examined is a
// regular file; nothing when any other is among them (a pipe or a terminal, whose size is
// not known before it ends). An input that cannot be examined will not be read either.
std::optional<std::uint64_t> inputBytes(std::span<const FileFacts> inputs);

// An input as the messages name it: "standard input", or the file name quoted.
struct Input {
    std::string file;
    std::string name;
    FileFacts facts;
};

// The inputs in their order; standard input ("-") alone when no file is named. Standard input
// counts its bytes once: read again, it is at its end.
std::vector<Input> inputsOf(const std::vector<std::string>& files);

// The message of an input that is the file standard output writes to, as `cat` words it.
std::string inputIsOutputText(const Input& input);

}  // namespace batch
