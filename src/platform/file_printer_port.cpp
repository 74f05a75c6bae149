#include "platform/file_printer_port.hpp"

#include "platform/posix_errors.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

FilePrinterPort::~FilePrinterPort()
{
    letGo();
}

void FilePrinterPort::acquire()
{
    const int descriptor = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor < 0)
        throw Fault(deviceFaultFor(errno));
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
