#pragma once
// A replacement of the global operator new that counts every allocation of
// the program it is linked into.

namespace pelarin::link::test {

long allocationCount();

}  // namespace pelarin::link::test
