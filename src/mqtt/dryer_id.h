#pragma once
// The dryer id names one dryer in every topic: 1 to 32 characters of a-z,
// 0-9 and '-'. Without one given, the host name made to fit.

#include "mqtt/checked.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pelarin::mqtt {

inline constexpr std::size_t kMaxDryerIdLength = 32;

bool isValidDryerId(std::string_view id);

// The id as given, or one line saying why it cannot be one.
Checked<std::string> checkDryerId(std::string_view id);

// A host name made to fit: its first label, lower-cased, every other
// character a '-', runs of '-' as one, none at either end, cut to 32
// characters; "dryer" when nothing is left.
std::string dryerIdFromHostName(std::string_view hostName);

// dryerIdFromHostName of this machine's host name.
std::string defaultDryerId();

}  // namespace pelarin::mqtt
