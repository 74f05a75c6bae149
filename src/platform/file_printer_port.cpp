#include "platform/file_printer_port.hpp"

#include "platform/posix_errors.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

FilePrinterPort::FilePrinterPort(std::string target) : target_(std::move(target)) {}

FilePrinterPort::~FilePrinterPort()
{
    letGo();
}

namespace {

bool isPipe(const std::string& target)
{
    struct stat status {};
    return ::stat(target.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

void FilePrinterPort::acquire()
{
    // A named pipe with nobody reading it would hold the program in open()
    // for good; asked without waiting, it is a printer that is not there.
    const bool pipe = isPipe(target_);
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0);
    const int descriptor = ::open(target_.c_str(), flags, 0666);
    if (descriptor < 0)
        throw Fault(deviceFaultFor(errno));
    if (pipe)
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    descriptor_ = descriptor;
}

void FilePrinterPort::letGo()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

void FilePrinterPort::deliver(unsigned char byte)
{
    if (descriptor_ < 0)
        acquire();
    for (;;) {
        const ssize_t count = ::write(descriptor_, &byte, 1);
        if (count == 1)
            return;
        if (count < 0 && errno == EINTR)
            continue;
        const int error = count < 0 ? errno : EIO;
        // The next print tries to acquire the printer afresh.
        letGo();
        throw Fault(deviceFaultFor(error));
    }
}

} // namespace velkaro
