/*
 * Turns picture ids into pixmaps. picture() looks in its cache, then asks the current preparer,
 * and otherwise renders the SVG itself; the outcome is cached either way. The preparer's worker
 * thread draws queued ids one at a time into images, which the user-interface thread turns into
 * pixmaps. One mutex guards the queue, the drawn images and the id in work, and one condition
 * variable announces both new work and finished work.
 */
#include "ui/pictures.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace pelarin::ui {

namespace {

struct PictureEntry {
    int id;
    const char* file;
};

// One table per program part, each kept in its own file.
constexpr PictureEntry kPictures[] {
#include "ui/picture_tables/main.inc"
#include "ui/picture_tables/status.inc"
#include "ui/picture_tables/logging.inc"
#include "ui/picture_tables/warnings.inc"
#include "ui/picture_tables/setup.inc"
#include "ui/picture_tables/bootloader.inc"
#include "ui/picture_tables/installer.inc"
};

}  // namespace

QString picturePath(int resourceId)
{
    for (const auto& p : kPictures) {
        if (p.id == resourceId) return QString(":/pictures/%1.svg").arg(p.file);
    }
    return {};
}

namespace {

PicturePreparer* g_preparer = nullptr;

// Drawn into an image with the resolution a pixmap has (SVG text sizes are
// points), so that it is the same picture whichever thread drew it.
QImage drawPicture(int resourceId, int dpiX, int dpiY)
{
    QSvgRenderer renderer(picturePath(resourceId));
    if (!renderer.isValid()) return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // Dots per inch become dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    image.setDotsPerMeterY(qRound(dpiY / 0.0254));
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

QPixmap picture(int resourceId)
{
    static QHash<int, QPixmap> cache;
    if (auto it = cache.find(resourceId); it != cache.end()) return *it;
    QPixmap pixmap;
    // A null image also stands for a picture the worker failed to draw or had not begun; these are
    // drawn here.
    if (QImage drawn = g_preparer ? g_preparer->take(resourceId) : QImage(); !drawn.isNull()) {
        pixmap = QPixmap::fromImage(std::move(drawn));
    } else {
        QSvgRenderer renderer(picturePath(resourceId));
        if (renderer.isValid()) {
            pixmap = QPixmap(renderer.defaultSize());
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
        }
    }
    // A null pixmap is cached too, so an unknown id is not looked up again at each paint.
    cache.insert(resourceId, pixmap);
    return pixmap;
}

struct PicturePreparer::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> queue;
    std::map<int, QImage> drawn;
    // Set while the worker draws outside the lock; the id is then in neither queue nor drawn, and
    // take() needs it to know that waiting pays.
    int drawing = 0;  // none
    bool ending = false;
    int dpiX = 0;
    int dpiY = 0;
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return ending || !queue.empty(); });
            // Tested before the queue, so pictures still waiting are dropped at the end.
            if (ending) return;
            const int id = queue.front();
            queue.pop_front();
            drawing = id;
            // Drawing without the lock lets prepare() and take() go on for other ids. The
            // resolution can be read here because it is set before the thread starts and not
            // changed after.
            lock.unlock();
            QImage image = drawPicture(id, dpiX, dpiY);
            lock.lock();
            drawn[id] = std::move(image);
            drawing = 0;
            // The worker, take() and waitUntilDrawn() wait on the same variable for different
            // things, so all are woken.
            changed.notify_all();
        }
    }
};

PicturePreparer::PicturePreparer() : worker_(std::make_unique<Worker>())
{
    // A pixmap's resolution, read here: pixmaps belong to this thread.
    const QPixmap probe(1, 1);
    worker_->dpiX = probe.logicalDpiX();
    worker_->dpiY = probe.logicalDpiY();
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
    g_preparer = this;
}

PicturePreparer::~PicturePreparer()
{
    if (g_preparer == this) g_preparer = nullptr;
    {
        const std::lock_guard lock(worker_->mutex);
        // Set under the mutex, or the worker could test the flag, miss the change and go to sleep
        // after the notification.
        worker_->ending = true;
    }
    worker_->changed.notify_all();
    worker_->thread.join();
}

void PicturePreparer::prepare(const std::vector<int>& resourceIds)
{
    {
        const std::lock_guard lock(worker_->mutex);
        auto& q = worker_->queue;
        for (int id : resourceIds) {
            // Unknown ids are skipped, as are those drawn, in work or queued, so an id repeated in
            // the list is queued once.
            if (picturePath(id).isEmpty() || worker_->drawn.count(id) != 0 ||
                worker_->drawing == id || std::find(q.begin(), q.end(), id) != q.end())
                continue;
            q.push_back(id);
        }
    }
    worker_->changed.notify_all();
}

QImage PicturePreparer::take(int resourceId)
{
    std::unique_lock lock(worker_->mutex);
    auto& q = worker_->queue;
    if (const auto queued = std::find(q.begin(), q.end(), resourceId); queued != q.end()) {
        // Withdrawn so that the caller draws it at once instead of waiting for those ahead of it,
        // and the worker does not draw it again.
        q.erase(queued);
        return {};
    }
    worker_->changed.wait(lock, [this, resourceId] { return worker_->drawing != resourceId; });
    const auto it = worker_->drawn.find(resourceId);
    if (it == worker_->drawn.end()) return {};
    // The image is handed over once; a second take() finds nothing.
    QImage image = std::move(it->second);
    worker_->drawn.erase(it);
    return image;
}

void PicturePreparer::waitUntilDrawn()
{
    std::unique_lock lock(worker_->mutex);
    worker_->changed.wait(lock, [this] { return worker_->queue.empty() && worker_->drawing == 0; });
}

}  // namespace pelarin::ui
