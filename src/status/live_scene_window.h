#pragma once
// A live panel drawn from a scene of the dryer's state. It keeps the scene it
// painted last, so a periodic check repaints only the areas whose drawing
// differs (the turning fans, a changed number) and a steady dryer costs no
// painting at all.

#include "status/logic/scene.h"
#include "ui/panel_window.h"

#include <QRegion>
#include <vector>

namespace pelarin::status {

class LiveSceneWindow : public ui::PanelWindow {
public:
    LiveSceneWindow(QWidget* surface, const QString& title, QRect outer, Style style);

    // What the panel shows now, in client pixels.
    virtual Scene currentScene() const = 0;

    // Repaints the areas that differ from what was painted last.
    void repaintChanged();
    // The areas the last repaintChanged asked to repaint.
    const std::vector<Rect>& lastChangedAreas() const { return lastChanged_; }

    void paintClient(QPainter& painter, const QRect& dirty) final;

protected:
    // After each paint, with what it painted.
    virtual void painted(const Scene&) {}
    // On every periodic check once the panel has been painted, whether or not
    // anything changed (a rule may hang on a value that changes no drawing).
    virtual void stepped() {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Scene painted_;
    bool paintedOnce_ = false;
    QRegion paintRegion_;  // of the paint under way
    std::vector<Rect> lastChanged_;
};

}  // namespace pelarin::status
