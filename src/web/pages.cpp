/*
 * Builds whole HTML documents by joining strings. Page functions start with head(), which opens
 * the body, add a main element and finish with kEnd, so leaving out either end unbalances the
 * markup. The helpers in the unnamed namespace return fragments and escape the text values they
 * are given; parameters that carry ready markup, such as bodyData and extraClass, go in as they
 * are. cardHtml() and dryerPage() share badges(), statusLine() and figure(), so a change to one of
 * these shows on both the fleet page and a dryer's page. Nothing is kept between calls: a page
 * depends only on its arguments.
 */
#include "web/pages.h"

#include "web/text.h"

#include <algorithm>
#include <array>

namespace pelarin::web {

namespace {

// Short because nearly every value below passes through it; a new value joined in without it would
// be read as markup.
std::string e(std::string_view s) { return htmlEscape(s); }

// The status line's six colours have a class in the style sheet, so the page
// is right before its script runs; the script sets any other colour.
std::string colourClass(const std::string& colour)
{
    static constexpr std::array<std::string_view, 6> kPalette {"#00ff00", "#ff0000", "#0000ff",
                                                               "#ffff00", "#64ff00", "#c80000"};
    std::string lower = colour;
    // The unsigned char matters: std::tolower is undefined for a negative value, which a plain
    // char can hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only a palette entry gets past this test, which is why statusLine() can put the result in a
    // class attribute unescaped.
    if (std::find(kPalette.begin(), kPalette.end(), lower) == kPalette.end()) return {};
    // "#FFFF00" becomes " c-ffff00": the # is cut, and the leading space lets the caller append it
    // to other class names.
    return " c-" + lower.substr(1);
}

// The leading space separates the attribute from the one before it, so callers append the result
// directly after a closing quote.
std::string hiddenIf(bool hide) { return hide ? " hidden" : ""; }

// "2026-12-18T02:15:04Z" -> "2026-12-18 02:15:04 UTC" until the script shows
// local time ("short": hours and minutes).
std::string timeElement(const std::string& iso, const std::string& field = {}, const std::string& format = {})
{
    // Takes the date from positions 0 to 9 and the time from 11 to 18, stepping over the T. A text
    // that is not empty must have at least 11 characters, as substr throws when it starts past the
    // end.
    std::string shown = iso.empty() ? std::string(kNoValue) : iso.substr(0, 10) + " " + iso.substr(11, 8) + " UTC";
    std::string attrs = field.empty() ? std::string() : " data-f=\"" + e(field) + "\"";
    if (!format.empty()) attrs += " data-format=\"" + e(format) + "\"";
    return "<time" + attrs + " datetime=\"" + e(iso) + "\">" + e(shown) + "</time>";
}

// Opens the document up to the start of the page's own content. bodyData is inserted unescaped,
// since it holds whole attributes: the caller starts it with a space and escapes the values
// inside. title and bodyClass are plain text and escaped here.
std::string head(const PageContext& c, const std::string& title, const std::string& bodyClass,
                 const std::string& bodyData, bool chart)
{
    // Added to each /static address, so a new asset version is a new address to the browser and
    // its cached copy is passed over.
    const std::string v = "?v=" + e(c.assetVersion);
    std::string h = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<meta name=\"color-scheme\" content=\"dark\">\n"
                    "<meta name=\"referrer\" content=\"same-origin\">\n<title>" +
                    e(title) + " \u00b7 Pelarin</title>\n<link rel=\"stylesheet\" href=\"/static/style.css" + v +
                    "\">\n";
    // Without a signed-in user the page gets neither scripts nor, further down, the top bar with
    // its sign-out form.
    if (!c.user.empty()) {
        // Deferred scripts run in document order, so the chart library has to stay ahead of app.js
        // to be loaded when that starts.
        if (chart) h += "<script src=\"/static/chart.min.js" + v + "\" defer></script>\n";
        h += "<script src=\"/static/app.js" + v + "\" defer></script>\n";
    }
    const std::string instance = c.instance.empty() ? std::string() : " data-instance=\"" + e(c.instance) + "\"";
    h += "</head>\n<body class=\"" + e(bodyClass) + "\"" + bodyData + instance + ">\n";
    if (!c.user.empty()) {
        // The live mark starts as "connecting", since no connection exists yet while the page is
        // being built.
        h += "<header class=\"topbar\"><a class=\"brand\" href=\"/\">Pelarin</a>"
             "<span class=\"live\" id=\"live\" data-state=\"connecting\">Connecting\u2026</span>"
             "<form class=\"signout\" method=\"post\" action=\"/logout\"><span class=\"user\">" +
             e(c.user) + "</span><button type=\"submit\">Sign out</button></form></header>\n";
    }
    return h;
}

const std::string kEnd = "</body>\n</html>\n";

// The badges for a lost link and a quiet dryer are always in the markup and only hidden when they
// do not apply, so an update can show them without creating elements. The online text serves as
// both class name and label, so the style sheet has to know its values.
std::string badges(const CardView& c)
{
    return "<span class=\"badges\"><span class=\"badge " + e(c.online) + "\" data-f=\"online\">" + e(c.online) +
           "</span><span class=\"badge lost\" data-f=\"link_lost\"" + hiddenIf(!c.linkLost) +
           ">link lost</span><span class=\"badge quiet\" data-f=\"quiet\"" + hiddenIf(!c.quiet) +
           ">quiet</span></span>";
}

std::string statusLine(const CardView& c, const std::string& extraClass)
{
    // The class list is joined from parts that each bring their own leading space. With colour
    // "#00FF00", not dark, and extraClass " big", it reads "status big c-00ff00", while data-color
    // keeps the colour as it was given, also when it has no class.
    return "<div class=\"status" + extraClass + (c.darkColor ? " dark" : "") + colourClass(c.color) +
           "\" data-f=\"status\" data-color=\"" + e(c.color) + "\">" + e(c.status) + "</div>";
}

// A label with its value. field ends up in data-f, the name by which an update finds the element,
// so the same field must keep the same name on the card and on the dryer page.
std::string figure(const std::string& label, const std::string& field, const std::string& value)
{
    return "<div class=\"figure\"><span class=\"label\">" + e(label) + "</span><span class=\"value\" data-f=\"" +
           e(field) + "\">" + e(value) + "</span></div>";
}

// Rows only: dryerPage() supplies the table around them, with headings in the order name, temp,
// setpoint, burner. A change of order here needs the same change there.
std::string plenumRows(const std::vector<PlenumView>& plenums)
{
    std::string rows;
    for (const PlenumView& p : plenums)
        rows += "<tr><th scope=\"row\">" + e(p.name) + "</th><td>" + e(p.temp) + "</td><td>" + e(p.setpoint) +
                "</td><td>" + e(p.burner) + "</td></tr>";
    return rows;
}

std::string helpLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += "<p>" + e(line) + "</p>";
    return out;
}

}  // namespace

// The user name comes back in its field after a refused attempt, while the password field is
// always sent empty. next travels in a hidden field, so it is posted together with the credentials
// and is left out when there is none.
std::string loginPage(const PageContext& c, const std::string& username, const std::string& next,
                      const std::string& error)
{
    std::string h = head(c, "Sign in", "page-login", "", false);
    h += "<main class=\"login\">\n<form class=\"login-form\" method=\"post\" action=\"/login\">\n"
         "<h1>Pelarin</h1>\n<p class=\"sub\">Dryer fleet</p>\n";
    if (!error.empty()) h += "<p class=\"error\" role=\"alert\">" + e(error) + "</p>\n";
    h += "<label for=\"username\">User name</label>\n"
         "<input id=\"username\" name=\"username\" autocomplete=\"username\" autocapitalize=\"none\" "
         "spellcheck=\"false\" required value=\"" +
         e(username) +
         "\">\n<label for=\"password\">Password</label>\n"
         "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>\n";
    if (!next.empty()) h += "<input type=\"hidden\" name=\"next\" value=\"" + e(next) + "\">\n";
    h += "<button type=\"submit\">Sign in</button>\n</form>\n</main>\n";
    return h + kEnd;
}

// The whole card is one link to its dryer, so it must not contain other links or buttons.
// fleetPage() also uses this for its template, which keeps a card added later the same as one
// rendered here.
std::string cardHtml(const CardView& c)
{
    return "<a class=\"card" + std::string(c.attention ? " attention" : "") + "\" href=\"/dryer/" + e(c.id) +
           "\" data-id=\"" + e(c.id) + "\">" + "<div class=\"card-head\"><span class=\"card-id\">" + e(c.id) +
           "</span>" + badges(c) + "</div>" + statusLine(c, "") + "<div class=\"figures\">" +
           figure("Moisture out", "moisture_out", c.moistureOut) +
           figure("Setpoint", "moisture_setpoint", c.moistureSetpoint) + figure("Grain", "grain_temp", c.grainTemp) +
           "</div><div class=\"card-warning\" data-f=\"warning\"" + hiddenIf(c.warning.empty()) + ">" + e(c.warning) +
           "</div><div class=\"card-foot\">Last state " + timeElement(c.time, "time") + "</div></a>\n";
}

std::string fleetPage(const PageContext& c, const std::vector<CardView>& cards, std::uint64_t version)
{
    // Counts the flags already set in the cards, so the summary agrees with the cards marked on
    // the page.
    const auto attention = std::count_if(cards.begin(), cards.end(), [](const CardView& v) { return v.attention; });
    // data-version records the state these cards show. A version newer than the cards would make
    // the live connection leave out changes the page never had.
    std::string h = head(c, "Dryers", "page-fleet", " data-version=\"" + std::to_string(version) + "\"", false);
    h += "<main class=\"fleet\">\n<div class=\"fleet-head\"><h1>Dryers</h1><p class=\"summary\"><span "
         "id=\"count\">" +
         std::to_string(cards.size()) + "</span> dryers \u00b7 <span id=\"attention\">" + std::to_string(attention) +
         "</span> need attention</p></div>\n<p class=\"empty\" id=\"empty\"" + hiddenIf(!cards.empty()) +
         ">No dryer has reported yet. Dryers appear here once their panel publishes to the broker.</p>\n"
         "<div class=\"cards\" id=\"cards\">\n";
    for (const CardView& card : cards) h += cardHtml(card);
    // A browser does not display what is inside a template element; it is an empty card to be
    // copied for a dryer that appears after the page was loaded.
    h += "</div>\n<template id=\"card-template\">" + cardHtml(CardView {}) + "</template>\n</main>\n";
    return h + kEnd;
}

std::string dryerPage(const PageContext& c, const DryerView& d, const std::vector<ChartRowView>& chartRows,
                      const std::vector<HistoryRowView>& history, std::uint64_t lastEvent)
{
    const CardView& k = d.card;
    // lastEvent must be the last event covered by the rows passed in, as the live connection sends
    // only the records after it.
    std::string h = head(c, k.id, "page-dryer",
                         " data-dryer=\"" + e(k.id) + "\" data-event=\"" + std::to_string(lastEvent) + "\"", true);
    h += "<main class=\"dryer\">\n<nav class=\"crumbs\"><a href=\"/\">\u2190 All dryers</a></nav>\n"
         "<div class=\"dryer-head\"><h1>" +
         e(k.id) + "</h1>" + badges(k) + "</div>\n";
    // Present even without a warning, but hidden, so that one arriving while the page is open has
    // its place ready, help lines included.
    h += "<section class=\"banner\" id=\"banner\" role=\"alert\"" + hiddenIf(k.warning.empty()) +
         "><div class=\"banner-title\">Shutdown warning</div><div class=\"banner-text\" data-f=\"warning\">" +
         e(k.warning) + "</div><div class=\"banner-node\" data-f=\"warning_node\">" + e(d.warningNode) +
         "</div><div class=\"banner-help\" id=\"help\">" + helpLines(d.warningHelp) + "</div></section>\n";
    h += statusLine(k, " big") + "\n<p class=\"stamp\">Last state " + timeElement(k.time, "time") + "</p>\n";
    h += "<section class=\"tiles\">" + figure("Moisture in", "moisture_in", d.moistureIn) +
         figure("Moisture out", "moisture_out", k.moistureOut) +
         figure("Moisture setpoint", "moisture_setpoint", k.moistureSetpoint) +
         figure("Grain temperature", "grain_temp", k.grainTemp) +
         figure("Discharge temperature", "discharge_temp", d.dischargeTemp) +
         figure("Meter roll", "meter_roll", d.meterRoll) +
         figure("Bushels per hour", "bushels_per_hour", d.bushelsPerHour) +
         figure("Total bushels", "total_bushels", d.totalBushels) + "</section>\n";
    h += "<section class=\"block\"><h2>Plenums</h2><div class=\"table-scroll\"><table class=\"plenums\"><thead><tr>"
         "<th scope=\"col\">Plenum</th><th scope=\"col\">Temp</th><th scope=\"col\">Setpoint</th>"
         "<th scope=\"col\">Burner</th></tr></thead><tbody id=\"plenums\">" +
         plenumRows(d.plenums) + "</tbody></table></div></section>\n";
    // The canvas starts empty: graph points are not among the arguments, only the table rows of
    // the status chart are. The note below it starts hidden too.
    h += "<section class=\"block\"><h2>Last 24 hours</h2><div class=\"chart-box\"><canvas id=\"graph\" "
         "role=\"img\" aria-label=\"Graph of the last 24 hours\"></canvas></div><p class=\"note\" id=\"graph-empty\" "
         "hidden>No graph records in the last 24 hours: the panel writes them while the dryer unloads.</p>"
         "</section>\n";
    h += "<section class=\"block\"><h2>Status chart</h2><div class=\"table-scroll\"><table class=\"status-chart\">"
         "<thead><tr><th scope=\"col\">Time</th><th scope=\"col\" class=\"t-grain\">Grain<br>temp<br>" +
         e(d.units) +
         "</th><th scope=\"col\" class=\"t-min\">Moist<br>in<br>%</th><th scope=\"col\" class=\"t-mout\">Moist<br>out<br>%</th>"
         "<th scope=\"col\" class=\"t-tout\">Temp<br>out<br>" +
         e(d.units) +
         "</th><th scope=\"col\" class=\"t-mro\">M.R.O.<br>%</th></tr></thead><tbody id=\"chart-rows\">";
    // Rows are printed in the order given. The number, spacing and order that the note below
    // promises are the caller's to keep; nothing is picked or sorted here.
    for (const ChartRowView& r : chartRows)
        h += "<tr><td>" + timeElement(r.time, {}, "short") + "</td><td>" + e(r.grainTemp) + "</td><td>" + e(r.moistureIn) +
             "</td><td>" + e(r.moistureOut) + "</td><td>" + e(r.tempOut) + "</td><td>" + e(r.meterRoll) +
             "</td></tr>";
    h += "</tbody></table></div><p class=\"note\">The eight latest graph records at least five minutes apart, "
         "oldest first, as the panel's chart samples them.</p></section>\n";
    h += "<section class=\"block\"><h2>Shutdown history</h2><div class=\"table-scroll\"><table class=\"history\">"
         "<thead><tr><th scope=\"col\">Time</th><th scope=\"col\">Warning and node</th></tr></thead>"
         "<tbody id=\"history-rows\">";
    // Each row carries its record's seq and time as data, apart from the displayed text. The code
    // stands in when a record has no text.
    for (const HistoryRowView& r : history)
        h += "<tr data-seq=\"" + e(r.seq) + "\" data-time=\"" + e(r.time) + "\"><td>" + timeElement(r.time) +
             "</td><td><div>" + e(r.text.empty() ? r.code : r.text) + "</div><div class=\"sub\">" + e(r.node) +
             "</div></td></tr>";
    // The note shows only for an empty history. The last link asks for 720 hours, which is 30
    // times 24.
    h += "</tbody></table></div><p class=\"note\" id=\"history-empty\"" + hiddenIf(!history.empty()) +
         ">No shutdowns recorded.</p>"
         "<p class=\"downloads\"><a href=\"/dryer/" +
         e(k.id) + "/history.csv\">Shutdown history (CSV)</a><a href=\"/dryer/" + e(k.id) +
         "/graph.csv?hours=24\">Graph, 24 hours (CSV)</a><a href=\"/dryer/" + e(k.id) +
         "/graph.csv?hours=720\">Graph, 30 days (CSV)</a></p></section>\n</main>\n";
    return h + kEnd;
}

// A plain notice with a way back to the fleet page. The title appears both in the browser tab and
// as the heading.
std::string messagePage(const PageContext& c, const std::string& title, const std::string& text)
{
    std::string h = head(c, title, "page-message", "", false);
    h += "<main class=\"message\"><h1>" + e(title) + "</h1><p>" + e(text) + "</p><p><a href=\"/\">All dryers</a></p>" +
         "</main>\n";
    return h + kEnd;
}

}  // namespace pelarin::web
