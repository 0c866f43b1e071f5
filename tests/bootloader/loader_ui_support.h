#pragma once
// Shared by the loader's screen tests: driving modal runs from inside, and
// reading and touching controls by id.

#include "ui/modal.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace pelarin::test {

// Runs steps inside modal runs: the first step in the first dialog that
// opens, the next in the next one, and so on; a dialog without a step is
// closed.
class ModalDriver {
public:
    using Step = std::function<void(ui::PanelDialog*)>;

    explicit ModalDriver(std::vector<Step> steps);

    // Calls `open` (which starts the first modal run) and returns when it has.
    void run(const std::function<void()>& open);
    std::size_t opened() const { return opened_; }

private:
    void poll();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::size_t opened_ = 0;
    ui::PanelDialog* top_ = nullptr;
    QTimer timer_;
};

// Clicks the enabled button `id` of `window` (a test failure when there is none).
void click(const QWidget* window, int id);
// The lines of the list box `id`.
QStringList listLines(const QWidget* window, int id);

}  // namespace pelarin::test
