// Preloaded into the program by its tests: the first write to standard output or standard
// error raises SIGINT before anything is written. Every run of the program ends with such a
// write, after all its set-up, so the interrupt arrives at a fixed point of a running
// program, with no race between starting it and signalling it.

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
    static bool raised = false;
    if (!raised && (fd == STDOUT_FILENO || fd == STDERR_FILENO)) {
        raised = true;
        std::raise(SIGINT);
    }
    return ::syscall(SYS_write, fd, data, size);
}
