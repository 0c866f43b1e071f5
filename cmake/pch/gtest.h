// Tests: GoogleTest on top of the standard headers.
#pragma once
#include "std.h"
#include <gtest/gtest.h>
