// Preloaded into r20-report by a test: an output about to be put in place
// (the rename of its temporary file, whose name holds R20_PAUSE_AT_RENAME)
// waits there for a signal instead, after making the file named by
// R20_PAUSED_MARK. The test then finds the temporary file complete and the
// program at a known moment.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" int rename(const char *from, const char *to)
{
    const char *pauseAt = std::getenv("R20_PAUSE_AT_RENAME");
    const char *mark = std::getenv("R20_PAUSED_MARK");
    if (pauseAt && mark && *pauseAt && std::strstr(from, pauseAt)) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        for (;;)
            ::pause();
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}
