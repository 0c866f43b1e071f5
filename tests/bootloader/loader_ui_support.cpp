/*
 * Drives modal dialogs from a 5 ms timer, since the call that opens one does not return until it
 * closes. Each poll looks at the topmost running dialog and gives a newly seen one the next step.
 * The helpers below find controls by id.
 */
#include "loader_ui_support.h"

#include "ui/controls.h"

#include <QAbstractButton>
#include <QListWidget>
#include <gtest/gtest.h>

namespace pelarin::test {

ModalDriver::ModalDriver(std::vector<Step> steps) : steps_(std::move(steps))
{
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
}

void ModalDriver::run(const std::function<void()>& open)
{
    timer_.start(5);
    open();
    timer_.stop();
    EXPECT_EQ(next_, steps_.size()) << "steps left over: fewer dialogs opened than expected";
}

void ModalDriver::poll()
{
    const auto running = ui::PanelDialog::running();
    if (running.isEmpty()) {
        // Forgetting the dialog lets the same object count as new when it is opened again.
        top_ = nullptr;
        return;
    }
    if (running.back() == top_) return;
    top_ = running.back();
    ++opened_;
    // next_ moves on before the step runs, because a step may open another dialog, whose polls
    // come back here.
    if (next_ < steps_.size()) steps_[next_++](top_);
    else top_->done(0);
}

void click(const QWidget* window, int id)
{
    auto* button = qobject_cast<QAbstractButton*>(ui::findControl(window, id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

QStringList listLines(const QWidget* window, int id)
{
    QStringList lines;
    auto* list = ui::findControlAs<QListWidget>(window, id);
    for (int i = 0; list && i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

}  // namespace pelarin::test
