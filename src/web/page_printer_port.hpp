#pragma once
// The printer of a web page: every byte goes to the page's report panel,
// which keeps the bytes for downloading as padro.prn and shows them as text.
// The panel takes everything, so this printer never faults.

#include "console/printer_port.hpp"

namespace velkaro {

class PagePrinterPort : public PrinterPort {
public:
    void deliver(unsigned char byte) override;
};

} // namespace velkaro
