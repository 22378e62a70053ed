#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <string>

namespace plevo {

// One window per data folder: the first start listens on a local socket in
// the user's runtime folder; a later start hands its arguments over that
// socket and ends. Only the user's own processes may connect. A socket file
// left by a run that crashed answers nobody and is replaced.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kConnectWait{1000};

    // The socket of a data folder inside `runtimeDir`.
    static QString ServerName(const QString& runtimeDir, const std::string& dataDir);
    // The same inside the user's runtime folder ($XDG_RUNTIME_DIR).
    static QString ServerName(const std::string& dataDir);

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);

    // Gives `arguments` to the program that listens; false when none does.
    bool HandOver(const QStringList& arguments) const;
    // Listens for later starts; false when the socket cannot be made (the
    // program then runs on its own without it).
    bool Listen();

signals:
    // A later start handed these arguments over.
    void ArgumentsReceived(const QStringList& arguments);

private:
    void Accept();

    QString name_;
    QLocalServer server_;
};

} // namespace plevo
