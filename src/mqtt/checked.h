#pragma once
// A value, or one line that says what is wrong with the input it came from.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pelarin::mqtt {

template <typename T>
class Checked {
public:
    Checked(T value) : value_(std::move(value)) {}
    static Checked failure(std::string error) { return Checked(std::move(error), 0); }

    explicit operator bool() const { return value_.has_value(); }
    bool ok() const { return value_.has_value(); }
    const T& operator*() const& { return *value_; }
    T& operator*() & { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    // Empty when ok().
    const std::string& error() const { return error_; }

private:
    Checked(std::string error, int) : error_(std::move(error)) {}
    std::optional<T> value_;
    std::string error_;
};

// Quotes outside text for a message: printable ASCII as is, anything else
// escaped, cut after `limit` characters, so a hostile value cannot forge
// log lines or flood them.
std::string quoted(std::string_view text, std::size_t limit = 80);

}  // namespace pelarin::mqtt
