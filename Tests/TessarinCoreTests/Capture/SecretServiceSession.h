#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private session bus with an unlocked keyring daemon of its own, for the key store tests: the
// user's own keyring is never touched. The bus listens at the address the test main gave the process
// (DBUS_SESSION_BUS_ADDRESS), so the environment is not written once threads run. The processes end
// with the value.
class SecretServiceSession {
public:
    SecretServiceSession();
    ~SecretServiceSession();

    // The one session of this test program, started on first use and ended when the tests end:
    // the keyring library keeps its bus connection for the whole process, so a second private bus
    // would not be reached.
    static SecretServiceSession& shared();

    // Empty when the session is running; else why it could not start.
    const QString& failure() const { return failure_; }

private:
    bool waitForSecrets(const QString& address);

    QTemporaryDir home_;
    std::unique_ptr<QProcess> bus_;
    std::unique_ptr<QProcess> keyring_;
    QString failure_;
};
