// The number syntax on arbitrary bytes. Besides never crashing, a scan is
// checked against the C library: the decimal form against strtof on the same
// digits, the hexadecimal and octal forms against an exact 128-bit integer.

#include "fuzz_check.hpp"

#include "console/number_syntax.hpp"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace velkaro;

namespace {

bool sameScan(const ScannedNumber& a, const ScannedNumber& b)
{
    return a.length == b.length && a.tooLarge == b.tooLarge && std::signbit(a.value) == std::signbit(b.value) &&
        a.value == b.value;
}

// What a correctly rounded reading of the number's own characters gives.
struct Expected {
    bool tooLarge = false;
    float value = 0.0f;
};

Expected fromDecimal(std::string_view number, bool negative)
{
    std::string text;
    bool exponentStarted = false;
    bool exponentHasDigits = false;
    bool mantissaHasDigits = false;
    for (char c : number) {
        if (c == '!' || c == '#')
            break;
        if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
            if (!mantissaHasDigits)
                text += '0';
            text += 'e';
            exponentStarted = true;
            continue;
        }
        if (exponentStarted && c >= '0' && c <= '9')
            exponentHasDigits = true;
        if (!exponentStarted && c >= '0' && c <= '9')
            mantissaHasDigits = true;
        text += c;
    }
    if (!exponentStarted && !mantissaHasDigits)
        text += '0'; // a lone point is zero
    if (exponentStarted && !exponentHasDigits)
        text += '0';
    const float magnitude = std::strtof(text.c_str(), nullptr);
    if (std::isinf(magnitude))
        return {true, negative ? -FLT_MAX : FLT_MAX};
    return {false, negative && magnitude != 0.0f ? -magnitude : magnitude};
}

Expected fromRadix(std::string_view digits, unsigned radixBits, bool negative)
{
    unsigned __int128 whole = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (whole >> (128 - radixBits) != 0)
            return {true, negative ? -FLT_MAX : FLT_MAX};
        whole = whole << radixBits | static_cast<unsigned>(digit);
    }
    const float magnitude = static_cast<float>(whole);
    if (std::isinf(magnitude))
        return {true, negative ? -FLT_MAX : FLT_MAX};
    return {false, negative && magnitude != 0.0f ? -magnitude : magnitude};
}

void checkScan(std::string_view text)
{
    const ScannedNumber scanned = scanLeadingNumber(text);
    FUZZ_CHECK(scanned.length <= text.size());
    if (scanned.tooLarge)
        FUZZ_CHECK(std::fabs(scanned.value) == FLT_MAX);
    else
        FUZZ_CHECK(std::isfinite(scanned.value));
    if (scanned.value == 0.0f)
        FUZZ_CHECK(!std::signbit(scanned.value));
    if (scanned.length == 0) {
        FUZZ_CHECK(!scanned.tooLarge && scanned.value == 0.0f);
        return;
    }
    // The number is a leading part: it reads the same on its own.
    const std::string_view number = text.substr(0, scanned.length);
    FUZZ_CHECK(sameScan(scanLeadingNumber(number), scanned));

    std::string_view body = number;
    bool negative = false;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    Expected expected;
    if (!body.empty() && body.front() == '&') {
        body.remove_prefix(1);
        if (!body.empty() && (body.front() == 'h' || body.front() == 'H'))
            expected = fromRadix(body.substr(1), 4, negative);
        else if (!body.empty() && (body.front() == 'o' || body.front() == 'O'))
            expected = fromRadix(body.substr(1), 3, negative);
        else
            expected = fromRadix(body, 3, negative);
    } else {
        expected = fromDecimal(body, negative);
    }
    FUZZ_CHECK(expected.tooLarge == scanned.tooLarge);
    FUZZ_CHECK(expected.value == scanned.value);
}

void checkEntry(std::string_view line)
{
    const EntryReading reading = readEntryLine(line);
    std::string compact;
    for (char c : line)
        if (c != ' ' && c != '\t')
            compact += c;
    const EntryReading compacted = readEntryLine(compact);
    FUZZ_CHECK(reading.verdict == compacted.verdict);
    FUZZ_CHECK(reading.value == compacted.value);
    switch (reading.verdict) {
    case EntryVerdict::Number:
        FUZZ_CHECK(std::isfinite(reading.value));
        if (!compact.empty() && compact != "+" && compact != "-") {
            const ScannedNumber scanned = scanLeadingNumber(compact);
            FUZZ_CHECK(scanned.length == compact.size() && !scanned.tooLarge && scanned.value == reading.value);
        } else {
            FUZZ_CHECK(reading.value == 0.0f);
        }
        break;
    case EntryVerdict::Overflow: {
        FUZZ_CHECK(std::fabs(reading.value) == FLT_MAX);
        const ScannedNumber scanned = scanLeadingNumber(compact);
        FUZZ_CHECK(scanned.length == compact.size() && scanned.tooLarge);
        break;
    }
    case EntryVerdict::RedoFromStart:
        FUZZ_CHECK(reading.value == 0.0f);
        FUZZ_CHECK(!compact.empty() && scanLeadingNumber(compact).length != compact.size());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkScan(text);
    checkEntry(text);
    return 0;
}
