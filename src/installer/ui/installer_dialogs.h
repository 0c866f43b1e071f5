#pragma once
// The installer's dialogs: About, the USB search, the choice of a set and the
// copy log. Layouts are data in dialog units (System 8 font), keys 26 units
// (42 pixels) high on the panel's key grid.

#include "installer/copy_worker.h"
#include "ui/modal.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace pelarin::installer {

class AboutDialog : public ui::PanelDialog {
public:
    AboutDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Searching for USB flash drive..." with its progress bar from 0 to 90; the
// one-second timer moves it, "CANCEL SEARCH" ends it.
class UsbSearchDialog : public ui::PanelDialog {
public:
    enum Result { Cancelled = 0, Found = 1 };
    explicit UsbSearchDialog(std::function<void()> onCancel);
    void setProgress(int ticks);
    int progress() const;

private:
    QProgressBar* bar_;
};

// "Select file to copy from USB to Dryer": the sets in listing order, the
// last one selected; COPY TO DRYER hands the selected name to `copy`, which
// runs the copy, then the dialog closes.
class SetSelectionDialog : public ui::PanelDialog {
public:
    SetSelectionDialog(const std::vector<std::string>& sets, std::function<void(const std::string&)> copy);
    std::string selectedSet() const;

private:
    void select(int row);

    QListWidget* list_;
};

// "Copying dryer files from USB flash drive.": the copy worker's log, CANCEL
// (until the set is in place) and OK (once the copy has ended).
class CopyDialog : public ui::PanelDialog {
public:
    enum Result { Cancelled = 0, Done = 1 };
    CopyDialog(CopyWorker& worker, int pollMs);
    // What the copy ended with; empty until it has.
    std::optional<CopyReport> report() const { return report_; }
    QStringList lines() const;

private:
    void poll();
    void cancel();

    CopyWorker& worker_;
    QListWidget* log_;
    QPushButton* cancel_;
    QPushButton* ok_;
    QTimer pollTimer_;
    bool cancelling_ = false;
    std::optional<CopyReport> report_;
};

}  // namespace pelarin::installer
