#pragma once
// Pieces the setup dialogs share on top of their control tables: a value
// stepped by an UP and a DOWN key and shown in a box, a group of one-of-N
// indicators that only the program sets (with the SELECT key that cycles
// it), and a live table of read-only bit indicators.

#include "link/field_table.h"
#include "setup/table_dialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelarin::setup {

// UP and DOWN keys and the box they step. The rule (limits, wrapping, what
// an out-of-range start does) is the logic's; this shows its text. A held
// key repeats through the fast timer, by the keys' ids.
class StepperKeys {
public:
    StepperKeys(TableDialog& dialog, int upId, int downId, int boxId, std::function<void(bool up)> step,
                std::function<std::string()> text, std::function<void()> after = {});
    void show();

private:
    TableDialog& dialog_;
    int boxId_;
    std::function<void(bool)> step_;
    std::function<std::string()> text_;
    std::function<void()> after_;
};

// Indicators of which exactly one is checked: the one of the current value.
class IndicatorGroup {
public:
    IndicatorGroup(TableDialog& dialog, std::vector<int> ids) : dialog_(dialog), ids_(std::move(ids)) {}
    // Checks the indicator at `index` and clears the rest (all clear for an index outside).
    void show(int index);
    // Enables the indicators whose index `allowed` accepts.
    void enableOnly(const std::function<bool(int index)>& allowed);
    // SELECT: `select` (the logic's cycle), then `after` (the dialog's refresh).
    void cycleWith(int selectId, std::function<void()> select, std::function<void()> after);
    const std::vector<int>& ids() const { return ids_; }

private:
    TableDialog& dialog_;
    std::vector<int> ids_;
};

// Read-only indicators of single bits of the dryer's state.
struct BitIndicator {
    int id;
    link::FieldId field;
    int byte;  // within the field
    std::uint8_t mask;
};
class BitIndicators {
public:
    BitIndicators(TableDialog& dialog, std::vector<BitIndicator> bits) : dialog_(dialog), bits_(std::move(bits)) {}
    // Sets every indicator from `table` (the StatusShadow).
    void sync(const link::ByteTable& table);

private:
    TableDialog& dialog_;
    std::vector<BitIndicator> bits_;
};

}  // namespace pelarin::setup
