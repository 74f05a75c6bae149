#pragma once
// What the C++ library of this Emscripten (libc++ 13) lacks of C++20, given
// here in the page's build only, with the standard's meaning:
// std::make_unique_for_overwrite of an array, std::bit_cast, and
// std::to_chars and std::from_chars of a double (decimal_text.hpp).

#include "decimal_text.hpp"

#include <bit>
#include <charconv>
#include <cstring>
#include <memory>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T, class = enable_if_t<is_unbounded_array_v<T>>> unique_ptr<T> make_unique_for_overwrite(size_t count)
{
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}
#endif

#if !defined(__cpp_lib_bit_cast)
template <class To, class From,
    class = enable_if_t<sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>>>
To bit_cast(const From& from) noexcept
{
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
#endif

inline to_chars_result to_chars(char* first, char* last, double value)
{
    const std::string shortest = velkaro::designer::shortestText(value);
    if (shortest.size() > static_cast<std::size_t>(last - first))
        return {last, errc::value_too_large};
    std::memcpy(first, shortest.data(), shortest.size());
    return {first + shortest.size(), errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value)
{
    return velkaro::designer::readDouble(first, last, value);
}

} // namespace std
