/*
 * Gathers what stat tells of the inputs and the output, without opening or reading a file. The
 * facts then decide whether an input is the output and how many bytes are to come. They are a
 * snapshot, so a file may change afterwards.
 */
#include "batch/inputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "batch/file_name.hpp"

namespace batch {

namespace {

FileFacts factsOf(const struct stat& status, off_t position) {
    FileFacts facts;
    facts.known = true;
    facts.regular = S_ISREG(status.st_mode);
    facts.pipe = S_ISFIFO(status.st_mode);
    facts.device = status.st_dev;
    facts.inode = status.st_ino;
    // At or past the end nothing is left, and the test keeps a negative difference from wrapping:
    // size 100 at position 40 leaves 60, at 120 it leaves 0.
    if (facts.regular && status.st_size > position) {
        facts.bytesLeft = static_cast<std::uint64_t>(status.st_size - position);
    }
    return facts;
}

}  // namespace

FileFacts factsOfPath(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? factsOf(status, 0) : FileFacts{};
}

FileFacts factsOfDescriptor(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return {};
    }
    const off_t position = S_ISREG(status.st_mode) ? ::lseek(fd, 0, SEEK_CUR) : 0;
    // A failed lseek gives -1, which would add one byte to the count.
    return factsOf(status, position < 0 ? 0 : position);
}

bool inputIsOutput(const FileFacts& input, const FileFacts& output) {
    // An inode number is unique only within its device, so both must match.
    return input.known && output.known && (output.regular || output.pipe) &&
           input.device == output.device && input.inode == output.inode;
}

std::optional<std::uint64_t> inputBytes(std::span<const FileFacts> inputs) {
    std::uint64_t total = 0;
    for (const FileFacts& input : inputs) {
        // An input that could not be examined adds its default 0 and does not spoil the total.
        if (input.known && !input.regular) {
            return std::nullopt;
        }
        total += input.bytesLeft;
    }
    return total;
}

std::vector<Input> inputsOf(const std::vector<std::string>& files) {
    const std::vector<std::string> standardInput{"-"};
    std::vector<Input> inputs;
    bool standardInputSeen = false;
    for (const std::string& file : files.empty() ? standardInput : files) {
        if (file == "-") {
            FileFacts facts = factsOfDescriptor(STDIN_FILENO);
            // Every "-" shares one descriptor, so `- a -` would otherwise count its bytes twice.
            if (standardInputSeen) {
                facts.bytesLeft = 0;
            }
            standardInputSeen = true;
            inputs.push_back({file, "standard input", facts});
        } else {
            inputs.push_back({file, quotedFileName(file), factsOfPath(file)});
        }
    }
    return inputs;
}

std::string inputIsOutputText(const Input& input) {
    return input.name + ": input file is output file";
}

}  // namespace batch
