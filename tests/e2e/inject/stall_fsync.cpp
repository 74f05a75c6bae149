// Preloaded into velkaro by the end-to-end test of a save killed part-way:
// the save's flush to the disk never ends, as on a disk that has stopped
// answering. It leaves the file fsync-reached in the working directory, so
// the test knows when to kill the program.

#include <fcntl.h>
#include <unistd.h>

extern "C" int fsync(int)
{
    const int marker = ::open("fsync-reached", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (marker >= 0) {
        if (::write(marker, "1", 1) != 1) {
            // The test then waits in vain and says so.
        }
        ::close(marker);
    }
    for (;;)
        ::pause();
}
