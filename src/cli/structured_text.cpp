#include "cli/structured_text.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace velkaro::cli {

void appendShortest(std::string& out, double value)
{
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendJsonString(std::string& out, std::string_view text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonObject::key(std::string_view name)
{
    if (!first_)
        out_ += ',';
    first_ = false;
    appendJsonString(out_, name);
    out_ += ':';
}

void JsonObject::number(std::string_view name, double value)
{
    key(name);
    if (std::isfinite(value))
        appendShortest(out_, value);
    else
        out_ += "null";
}

void JsonObject::nullField(std::string_view name)
{
    key(name);
    out_ += "null";
}

void JsonObject::boolean(std::string_view name, bool value)
{
    key(name);
    out_ += value ? "true" : "false";
}

void JsonObject::string(std::string_view name, std::string_view value)
{
    key(name);
    appendJsonString(out_, value);
}

void CsvRow::separate()
{
    if (!first_)
        out_ += ',';
    first_ = false;
}

void CsvRow::number(double value)
{
    separate();
    if (std::isinf(value))
        out_ += value > 0 ? "inf" : "-inf";
    else
        appendShortest(out_, value);
}

void CsvRow::text(std::string_view value)
{
    separate();
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out_.append(value);
        return;
    }
    out_ += '"';
    for (char c : value) {
        if (c == '"')
            out_ += '"';
        out_ += c;
    }
    out_ += '"';
}

void CsvRow::empty() { separate(); }

} // namespace velkaro::cli
