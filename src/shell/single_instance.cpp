#include "shell/single_instance.h"

#include <QLocalSocket>

namespace pelarin::shell {

bool SingleInstance::claim(const std::string& program, const std::filesystem::path& dataFolder)
{
    if (!lock_.acquire(program, dataFolder)) {
        QLocalSocket socket;
        socket.connectToServer(QString::fromStdString(lock_.key()));
        if (socket.waitForConnected(1000)) {
            socket.write("activate\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    const QString name = QString::fromStdString(lock_.key());
    QLocalServer::removeServer(name);  // left behind by a copy that died
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(name);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            if (activate_) activate_();
        }
    });
    return true;
}

}  // namespace pelarin::shell
