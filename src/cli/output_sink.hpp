#pragma once
// Where a printer's bytes go. The printers append text; the sink decides
// when it reaches the file, so a sweep is written in large blocks.

#include <string>
#include <string_view>

namespace velkaro::cli {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(std::string_view text) = 0;
};

// Collects everything in a string: for tests, and for output built before it is written.
class StringSink : public OutputSink {
public:
    void write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Takes everything and keeps nothing.
class DiscardingSink : public OutputSink {
public:
    void write(std::string_view) override {}
};

} // namespace velkaro::cli
