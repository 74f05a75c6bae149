/*
 * Passes each printed byte straight to the page, unbuffered and unchanged.
 */
#include "web/page_printer_port.hpp"

#include "web/page_bridge.hpp"

namespace velkaro {

void PagePrinterPort::deliver(unsigned char byte) { velkaro_page_print(byte); }

} // namespace velkaro
