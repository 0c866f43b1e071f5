// What pelarin-web takes from outside: telemetry messages from the broker
// (any topic, any payload) and the parts of a request it reads itself (the
// sign-in form, the session cookie, the page to return to, hours=N). A
// message is taken whole or refused; a taken one says again in the
// contract's JSON exactly what was taken, and holds no control characters.
//
// Input: what to read (one byte), for a message the leaf and the id of its
// topic (a byte each), then the bytes.

#include "fuzz_support.h"
#include "mqtt/dryer_id.h"
#include "web/http_util.h"
#include "web/telemetry_message.h"

#include <algorithm>
#include <string>
#include <string_view>

using namespace pelarin::web;
using pelarin::fuzz::Reader;

namespace {

constexpr std::string_view kLeaves[] = {"availability", "state", "warning", "history", "log/graph", "log/other",
                                        "state/x",      "",      "log"};
constexpr std::string_view kIds[] = {"d1", "farm-01", "a-32-characters-long-dryer-id-xx", "Bad_Id", "", "+", "#"};

bool clean(const std::string& s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool cleanWarning(const WarningInfo& w) { return clean(w.code) && clean(w.node) && clean(w.text); }

template <typename T>
T again(const std::string& topic, const std::string& json)
{
    const ParseResult r = parseMessage(topic, json);
    FUZZ_CHECK(r.message.has_value());
    const T* payload = std::get_if<T>(&r.message->payload);
    FUZZ_CHECK(payload != nullptr);
    return *payload;
}

void message(Reader& in)
{
    const std::string_view leaf = kLeaves[in.u8() % std::size(kLeaves)];
    const std::string_view id = kIds[in.u8() % std::size(kIds)];
    const std::string topic = "pelarin/" + std::string(id) + "/" + std::string(leaf);
    const auto raw = in.rest();
    const std::string payload(reinterpret_cast<const char*>(raw.data()), raw.size());
    const ParseResult r = parseMessage(topic, payload);
    if (!r.message) {
        FUZZ_CHECK(!r.error.empty());
        return;
    }
    FUZZ_CHECK(pelarin::mqtt::isValidDryerId(r.message->dryer));
    FUZZ_CHECK(payload.size() <= kMaxPayloadBytes);
    const std::string& dryer = r.message->dryer;
    if (const auto* s = std::get_if<DryerState>(&r.message->payload)) {
        FUZZ_CHECK(clean(s->statusText) && clean(s->statusColor));
        FUZZ_CHECK(!s->warning || cleanWarning(*s->warning));
        for (const Plenum& p : s->plenums) FUZZ_CHECK(clean(p.burner));
        FUZZ_CHECK(again<DryerState>(topic, stateToJson(dryer, *s)) == *s);
    } else if (const auto* h = std::get_if<HistoryRecord>(&r.message->payload)) {
        FUZZ_CHECK(cleanWarning(h->warning));
        FUZZ_CHECK(again<HistoryRecord>(topic, historyToJson(*h)) == *h);
    } else if (const auto* g = std::get_if<GraphRecord>(&r.message->payload)) {
        FUZZ_CHECK(again<GraphRecord>(topic, graphToJson(*g)) == *g);
    } else if (const auto* w = std::get_if<WarningEvent>(&r.message->payload)) {
        FUZZ_CHECK(cleanWarning(w->warning));
        const WarningEvent e = again<WarningEvent>(topic, warningEventToJson(*w));
        FUZZ_CHECK(e.time == w->time && e.raised == w->raised && e.warning == w->warning);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in(data, size);
    const int what = in.u8() % 6;
    if (what == 0) {
        message(in);
        return 0;
    }
    const auto raw = in.rest();
    const std::string text(reinterpret_cast<const char*>(raw.data()), raw.size());
    switch (what) {
    case 1:
        if (const auto form = parseForm(text)) FUZZ_CHECK(form->size() <= 8);
        break;
    case 2:
        if (const auto value = cookieValue({text}, "pelarin_session")) FUZZ_CHECK(value->find(';') == std::string::npos);
        break;
    case 3: {
        const std::string next = safeNextPage(text);
        FUZZ_CHECK(next == "/" || (next.starts_with("/dryer/") && pelarin::mqtt::isValidDryerId(next.substr(7))));
        break;
    }
    case 4:
        if (const auto t = parseIsoTime(text)) FUZZ_CHECK(parseIsoTime(isoTime(*t)) == t);
        break;
    case 5:
        if (const auto hours = graphHours(text, 24)) FUZZ_CHECK(*hours >= 1 && *hours <= 720);
        break;
    }
    return 0;
}
