#pragma once
// The system's font configuration, read on a thread of its own while the
// program starts: reading it (dozens of XML files) is a good part of the
// first text's cost, and nothing else waits for it until then.

#include <thread>

namespace pelarin::ui {

class FontConfigReader {
public:
    // Starts reading at once.
    FontConfigReader();
    ~FontConfigReader();
    FontConfigReader(const FontConfigReader&) = delete;
    FontConfigReader& operator=(const FontConfigReader&) = delete;

    // Waits until it is read; call before the first text is measured, so
    // that it is not read twice.
    void wait();

private:
    std::thread reader_;
};

}  // namespace pelarin::ui
