// Tests of the screens: Qt and GoogleTest.
#pragma once
#include "qt.h"
#include <gtest/gtest.h>
