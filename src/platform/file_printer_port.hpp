#pragma once
// The printer on this platform: a file ("padro.prn" unless named otherwise)
// or a character device such as a USB line printer, opened for appending
// with the first character printed, each byte written at once. A write that
// fails (a full disk, a file grown past the size limit, a pipe whose reader
// has gone) is a printer fault; the signals such writes raise are ignored
// while the SignalCatcher runs. A pipe whose reader stops reading holds the
// printing, but a signal that asks the run to end still ends it.

#include "console/printer_port.hpp"
#include "platform/signal_catcher.hpp"

#include <string>

namespace velkaro {

inline constexpr const char* defaultPrinterTarget = "padro.prn";

class FilePrinterPort : public PrinterPort {
public:
    FilePrinterPort(std::string target, SignalCatcher& signals);
    ~FilePrinterPort() override;
    FilePrinterPort(const FilePrinterPort&) = delete;
    FilePrinterPort& operator=(const FilePrinterPort&) = delete;

    void deliver(unsigned char byte) override;

private:
    void acquire();
    void letGo();
    // Until the target takes a byte again, or a signal asks the run to end
    // (thrown as LeaveRequested).
    void waitUntilWritable();

    std::string target_;
    SignalCatcher& signals_;
    int descriptor_ = -1;
};

} // namespace velkaro
