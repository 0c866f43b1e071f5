#pragma once
// CPU time of a process and of its threads, from /proc.

#include <functional>
#include <string>

namespace pelarin::bench {

// User plus system time of the process, in seconds.
double processCpuSeconds(int pid);
// The same summed over the threads whose name `select` takes.
double threadsCpuSeconds(int pid, const std::function<bool(const std::string& name)>& select);
// Every thread's name, for a report.
std::string threadNames(int pid);

}  // namespace pelarin::bench
