#pragma once
// The printer device: a byte sink. Acquiring it and delivering a byte may
// fail; both failures are printer faults.

namespace velkaro {

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Delivers one byte at once; acquires the device first when it is not
    // held. Throws a Fault (device unavailable, device I/O error, disk full, ...)
    // when it cannot, and lets go of the device so that the next byte tries again.
    virtual void deliver(unsigned char byte) = 0;
};

} // namespace velkaro
