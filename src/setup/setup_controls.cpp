/*
 * Shared behaviour of setup dialog controls, reached by control id through the dialog. Values stay
 * with the callers: key handlers call a supplied function to change a value and then bring the
 * display up to date, while bit indicators are read from a byte table.
 */
#include "setup/setup_controls.h"

#include "setup/logic/diagnostics_rules.h"

#include <QAbstractButton>

namespace pelarin::setup {

StepperKeys::StepperKeys(TableDialog& dialog, int upId, int downId, int boxId, std::function<void(bool)> step,
                         std::function<std::string()> text, std::function<void()> after)
    : dialog_(dialog), boxId_(boxId), step_(std::move(step)), text_(std::move(text)), after_(std::move(after))
{
    for (const bool up : {true, false}) {
        dialog_.onClick(up ? upId : downId, [this, up] {
            // The step must come before show(), which asks text_ for the new value. The handler
            // holds this object's address, so the object must stay in place while its keys can be
            // clicked.
            step_(up);
            show();
            if (after_) after_();
        });
    }
}

void StepperKeys::show() { dialog_.setText(boxId_, qs(text_())); }

// With four ids, index 2 gives off, off, on, off, and -1 clears all four.
void IndicatorGroup::show(int index)
{
    for (std::size_t i = 0; i < ids_.size(); ++i) dialog_.setChecked(ids_[i], static_cast<int>(i) == index);
}

void IndicatorGroup::enableOnly(const std::function<bool(int)>& allowed)
{
    for (std::size_t i = 0; i < ids_.size(); ++i) dialog_.enable({ids_[i]}, allowed(static_cast<int>(i)));
}

void IndicatorGroup::cycleWith(int selectId, std::function<void()> select, std::function<void()> after)
{
    // The handler does not call show() itself, so `after` has to bring the indicators up to date.
    dialog_.onClick(selectId, [select = std::move(select), after = std::move(after)] {
        select();
        after();
    });
}

void BitIndicators::sync(const link::ByteTable& table)
{
    for (const BitIndicator& b : bits_) {
        auto* box = dialog_.controlAs<QAbstractButton>(b.id);
        const bool on = inputOn(table, b.field, b.byte, b.mask);
        if (box && box->isChecked() != on) box->setChecked(on);
    }
}

}  // namespace pelarin::setup
