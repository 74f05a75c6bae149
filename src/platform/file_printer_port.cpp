#include "platform/file_printer_port.hpp"

#include "platform/posix_errors.hpp"

#include "console/terminal.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

FilePrinterPort::FilePrinterPort(std::string target, SignalCatcher& signals)
    : target_(std::move(target)),
      signals_(signals)
{
}

FilePrinterPort::~FilePrinterPort() { letGo(); }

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
    // It stays without waiting, so that a reader that stops reading holds
    // the program in waitUntilWritable, where a signal still ends the run.
    const bool pipe = isPipe(target_);
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | (pipe ? O_NONBLOCK : 0);
    const int descriptor = ::open(target_.c_str(), flags, 0666);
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
        if (count < 0 && errno == EAGAIN) {
            waitUntilWritable();
            continue;
        }
        const int error = count < 0 ? errno : EIO;
        // The next print tries to acquire the printer afresh.
        letGo();
        throw Fault(deviceFaultFor(error));
    }
}

void FilePrinterPort::waitUntilWritable()
{
    pollfd watched[2] = {{descriptor_, POLLOUT, 0}, {signals_.wakeDescriptor(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 && errno != EINTR)
        throw Fault(deviceFaultFor(errno));
    if (const auto signalNumber = signals_.takeLeaveSignal())
        throw LeaveRequested{*signalNumber};
}

} // namespace velkaro
