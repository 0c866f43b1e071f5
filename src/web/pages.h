#pragma once
// The HTML of the pages. Every value goes through htmlEscape; the pages carry
// no inline script or style (the Content-Security-Policy forbids both), so the
// scripts under /static do the live updates.

#include "web/views.h"

#include <string>
#include <vector>

namespace pelarin::web {

struct PageContext {
    std::string user;         // signed-in user, empty on /login
    std::string assetVersion;  // appended to asset URLs so browsers fetch new ones after an update
    std::string instance;      // this run of the server: marks from another run mean nothing
};

std::string loginPage(const PageContext& context, const std::string& username, const std::string& next,
                      const std::string& error);
// `version`: the fleet's version the cards show; the page's live connection
// asks for the cards changed since.
std::string fleetPage(const PageContext& context, const std::vector<CardView>& cards, std::uint64_t version);
std::string cardHtml(const CardView& card);
std::string dryerPage(const PageContext& context, const DryerView& dryer, const std::vector<ChartRowView>& chartRows,
                      const std::vector<HistoryRowView>& history, std::uint64_t lastEvent);
std::string messagePage(const PageContext& context, const std::string& title, const std::string& text);

}  // namespace pelarin::web
