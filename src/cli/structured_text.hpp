#pragma once
// Writing JSON and CSV fields into a text as it grows: numbers in their
// shortest form that reads back as the same double, strings escaped where
// they need it. JSON never holds a NaN or an infinity: such a figure is null.

#include <string>
#include <string_view>

namespace velkaro::cli {

// The shortest decimal text that reads back as exactly `value` ("50",
// "25.974692664795782", "1e+06"); `value` must be finite.
void appendShortest(std::string& out, double value);

// A JSON string literal, quotes included.
void appendJsonString(std::string& out, std::string_view text);

// The fields of one JSON object, written in order. The object is opened by
// the constructor's caller writing "{" and closed by the caller writing "}".
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out_(out) {}
    // A number, or null when it is not finite.
    void number(std::string_view name, double value);
    void nullField(std::string_view name);
    void boolean(std::string_view name, bool value);
    void string(std::string_view name, std::string_view value);
    // Starts a field whose value the caller writes next.
    void key(std::string_view name);

private:
    std::string& out_;
    bool first_ = true;
};

// The fields of one CSV row, comma-separated; the caller ends the line.
class CsvRow {
public:
    explicit CsvRow(std::string& out) : out_(out) {}
    void number(double value); // "inf" or "-inf" for an infinity
    void text(std::string_view value); // quoted when it holds a comma, a quote or a line end
    void empty();

private:
    void separate();
    std::string& out_;
    bool first_ = true;
};

} // namespace velkaro::cli
