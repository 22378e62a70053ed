/*
 * Lets a later start of the program pass its arguments to the first one over a local socket. A
 * start calls HandOver first and Listen only when that fails, since Listen removes a socket file
 * that is in its way. On the listening side Accept gathers a peer's bytes until it disconnects,
 * then decodes them and emits ArgumentsReceived.
 */
#include "app/SingleInstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace plevo {
namespace {

// A start hands over a few short arguments; a peer that sends more is cut off.
constexpr qint64 kMostBytes = 64 * 1024;

} // namespace

QString SingleInstance::ServerName(const QString& runtimeDir, const std::string& dataDir)
{
    // The path is hashed as given, so another spelling of the same folder makes another socket.
    // Sixteen hex digits keep the file name at 31 characters however long that path is, as socket
    // paths have a small length limit.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(dataDir), QCryptographicHash::Sha256);
    return QDir(runtimeDir).filePath(QStringLiteral("plevo-calendar-") + QString::fromLatin1(hash.toHex().left(16)));
}

QString SingleInstance::ServerName(const std::string& dataDir)
{
    return ServerName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), dataDir);
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , name_(std::move(serverName))
{
    // Has to be set before Listen, which creates the socket with these rights.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::HandOver(const QStringList& arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(name_, QIODevice::WriteOnly);
    if (!socket.waitForConnected(static_cast<int>(kConnectWait.count())))
        return false;
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    const bool written = socket.waitForBytesWritten(static_cast<int>(kConnectWait.count()));
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(kConnectWait.count()));
    return written;
}

bool SingleInstance::Listen()
{
    if (server_.listen(name_))
        return true;
    // Nobody answered on it (HandOver came first): a socket file of a run that ended without removing it.
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

void SingleInstance::Accept()
{
    // One newConnection signal may stand for several waiting peers.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Shared by the handlers below and freed with the socket; deleteLater waits for the event
        // loop, so the disconnected handler can still use both.
        auto* received = new QByteArray;
        connect(socket, &QObject::destroyed, this, [received] { delete received; });
        connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
            received->append(socket->readAll());
            if (received->size() > kMostBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
            received->append(socket->readAll());
            if (received->size() > kMostBytes)
                return;
            QStringList arguments;
            QDataStream stream(*received);
            stream >> arguments;
            // A message cut short, or an empty one, fails here and is dropped.
            if (stream.status() == QDataStream::Ok)
                emit ArgumentsReceived(arguments);
        });
    }
}

} // namespace plevo
