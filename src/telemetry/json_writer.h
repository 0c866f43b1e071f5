#pragma once
// A small writer of compact JSON for the telemetry payloads. Every string
// goes through jsonQuote: quotes, backslashes and control characters are
// escaped, invalid UTF-8 becomes U+FFFD, so whatever a text holds, the
// payload stays one valid JSON document.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelarin::telemetry {

// `text` as a JSON string with its quotes.
std::string jsonQuote(std::string_view text);

// `tenths` as a number with one decimal: 155 gives 15.5, -5 gives -0.5.
std::string tenthsNumber(std::int64_t tenths);

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The key of the next member of an object.
    JsonWriter& key(std::string_view name);
    JsonWriter& value(std::string_view text);
    JsonWriter& value(const char* text) { return value(std::string_view(text)); }
    JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
    JsonWriter& value(std::int64_t number);
    JsonWriter& value(int number) { return value(static_cast<std::int64_t>(number)); }
    JsonWriter& value(bool flag);
    JsonWriter& tenths(std::int64_t tenths);
    JsonWriter& null();

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void separate();
    std::string out_;
    // Per open object or array: whether it has a member yet.
    std::vector<bool> hasMember_;
    bool afterKey_ = false;
};

}  // namespace pelarin::telemetry
