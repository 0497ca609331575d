#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace tessarin {

class LibraryLock;
class UserDefaults;

// One running program per library. The start that takes the library's lock listens on a socket named
// after the library in the user's private runtime folder; a later start on the same library hands its
// command-line arguments to that one and ends. Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // The library a start is about: the environment's folder, else the folder of a queued move (the
    // start that carries the move out holds it), else the chosen or the default folder.
    static QString libraryOfThisStart(const QMap<QString, QString>& environment,
                                      const UserDefaults& defaults);
    // The arguments as another process reads them: names of files relative to this process's working
    // folder become absolute; addresses such as "tessarin://auth?…" and options stay as they are.
    static QStringList portableArguments(const QStringList& arguments);
    // Where the program that holds the library at `root` listens.
    static QString socketPath(const QString& root);

    // Holds the lock of the library at `root` and listens there for later starts, letting go of the
    // library held before. Nothing changes when `root` is held already. Throws LibraryLock::LockError.
    void claim(const QString& root);
    // For a start on `root`: takes the library when it is free (false: this start goes on), or hands
    // `arguments` to the program that holds it (true: this start is done). Tries again while the
    // holder is starting or ending, until `timeoutMs`; false then, and when the library cannot be
    // locked at all, so that opening it says why.
    bool handOver(const QString& root, const QStringList& arguments, int timeoutMs);

    // The library held, or empty.
    QString heldRoot() const;

signals:
    // A later start on the held library asked for the window, with its arguments.
    void requested(const QStringList& arguments);

private:
    void acceptConnections();
    void readRequest(QLocalSocket* socket);
    void stopListening();

    std::unique_ptr<LibraryLock> lock_;
    QLocalServer* server_ = nullptr;
    QString socketPath_;
    int connections_ = 0;
};

// Hands the sign-in callback addresses among `arguments` to the sign-in (SignInCallback).
void deliverAddresses(const QStringList& arguments);
// What the holder does when a later start hands over: takes its addresses, then brings `window` forward.
void answerLaterStarts(SingleInstance& instance, QWidget& window);
// Shows the window unminimised, in front of the others, and makes it the active one.
void bringForward(QWidget& window);

} // namespace tessarin
