#pragma once
// A window on the panel surface: a frame, an optional caption bar with the
// title, and a client area in whose coordinates the window paints and places
// its controls. Sizes given for windows are outer sizes.

#include "link/window_ids.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace pelarin::ui {

class PanelWindow;

// The client area; painting is the window's.
class ClientArea : public QWidget {
public:
    explicit ClientArea(PanelWindow* owner);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelWindow* owner_;
};

class PanelWindow : public QWidget {
public:
    static constexpr int kFrame = 2;
    static constexpr int kCaptionHeight = 22;

    struct Style {
        bool caption = true;
        bool frame = true;
        QColor background = Qt::black;
    };

    PanelWindow(QWidget* surface, const QString& title, QRect outer, Style style);

    QWidget* client() const { return client_; }
    QRect clientRect() const { return QRect(QPoint(0, 0), client_->size()); }
    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    // Repaint the client area or a rectangle of it.
    void invalidate(std::optional<QRect> region = std::nullopt);

    // Draws the client area; the default fills it with the background colour.
    virtual void paintClient(QPainter& painter, const QRect& dirty);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style style_;
    QString title_;
    ClientArea* client_;
};

}  // namespace pelarin::ui
