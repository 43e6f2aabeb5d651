// Preloaded into the program by its tests: closing standard output closes it but reports
// an input/output error, as a file system may when it writes the data out only at close.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

extern "C" int close(int fd) {
    const long closed = ::syscall(SYS_close, fd);
    if (closed == 0 && fd == STDOUT_FILENO) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(closed);
}
