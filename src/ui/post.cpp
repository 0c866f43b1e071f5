/*
 * Queues work for the event loop of the thread the context object lives in.
 */
#include "ui/post.h"

#include <QMetaObject>

namespace pelarin::ui {

void post(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace pelarin::ui
