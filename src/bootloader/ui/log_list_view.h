#pragma once
// A list box that shows one of the loader's log lists. The timer calls
// sync(); the box changes only when the list did, and follows new lines.

#include "bootloader/log_sink.h"

#include <QListWidget>
#include <QStringList>
#include <cstdint>

namespace pelarin::bootloader::ui {

class LogListView {
public:
    LogListView(QListWidget* box, const LogList& lines) : box_(box), lines_(lines) {}

    void sync();
    QListWidget* box() const { return box_; }
    // What the box shows, line by line (tests, accessibility).
    QStringList shown() const;

private:
    QListWidget* box_;
    const LogList& lines_;
    std::uint64_t seen_ = ~std::uint64_t {0};
};

// The loader's list boxes: a plain face in which runs of blanks and dots line
// up as the report's columns expect.
void styleLogBox(QListWidget* box);

}  // namespace pelarin::bootloader::ui
