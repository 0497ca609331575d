/*
 * Runs a D-Bus daemon and a GNOME keyring daemon as child processes, with their files in a
 * temporary folder. The constructor goes in a fixed order: look for the programs, write the bus
 * configuration, start the bus, start and unlock the keyring on it, then poll until the Secret
 * Service name is owned. A step that fails records its reason in failure_ and returns early, so
 * callers check failure() before using the session. The shared session is created on first use and
 * held by a gtest environment, which ends it in TearDown.
 */
#include "SecretServiceSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace {

// A session bus that starts no services on demand, so only the daemon started here answers.
const char* busConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>%1</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Does nothing for a process that was not created or has already ended, which a constructor that
// gave up early leaves behind. Otherwise it asks politely, waits up to three seconds, then kills
// and waits again.
void stop(std::unique_ptr<QProcess>& process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace

SecretServiceSession::SecretServiceSession() {
    for (const char* program : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"})
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            failure_ = QStringLiteral("%1 is not installed").arg(program);
            return;
        }
    const QString root = home_.path();
    for (const char* folder : {"home", "data", "run"})
        QDir(root).mkpath(folder);
    // The XDG specification wants the runtime directory open to its owner alone.
    QFile::setPermissions(root + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile config(root + "/bus.conf");
    config.open(QIODevice::WriteOnly);
    // The bus listens where the test main pointed this process's session bus before the tests began.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // The address lands inside an XML element, so characters such as & have to be escaped.
    config.write(QString::fromUtf8(busConfig).arg(address.toHtmlEscaped()).toUtf8());
    config.close();

    bus_ = std::make_unique<QProcess>();
    // --nofork keeps the daemon as this process's child, so that stop can reach it. It prints its
    // address once it listens, and that output is what waitForReadyRead waits for.
    bus_->start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    if (!bus_->waitForStarted(5000) || !bus_->waitForReadyRead(5000)) {
        failure_ = QStringLiteral("the session bus did not start");
        return;
    }

    // The changes go into a copy meant for the keyring daemon. This process's own environment
    // stays as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    environment.insert("HOME", root + "/home");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_RUNTIME_DIR", root + "/run");
    keyring_ = std::make_unique<QProcess>();
    keyring_->setProcessEnvironment(environment);
    keyring_->start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    if (!keyring_->waitForStarted(5000)) {
        failure_ = QStringLiteral("the keyring daemon did not start");
        return;
    }
    // The login keyring's password: an empty line. Without an event loop the line goes out only
    // when waited for, and the daemon starts once its input ends.
    keyring_->write("\n");
    keyring_->waitForBytesWritten(5000);
    keyring_->closeWriteChannel();
    // A started process does not yet own its name on the bus, so a client that connected now could
    // find no service.
    if (!waitForSecrets(address)) {
        failure_ = QStringLiteral("the keyring daemon did not offer the Secret Service: ") +
                   QString::fromUtf8(keyring_->readAllStandardError());
        return;
    }
}

SecretServiceSession::~SecretServiceSession() {
    // The keyring is a client of the bus and goes first. The temporary folder is a member and is
    // removed after this body, when both processes have been stopped.
    stop(keyring_);
    stop(bus_);
}

bool SecretServiceSession::waitForSecrets(const QString& address) {
    // The pauses alone add up to ten seconds before this gives up. A dbus-send that fails or hangs
    // counts as "not yet".
    for (int attempt = 0; attempt < 100; ++attempt) {
        QProcess ask;
        ask.start("dbus-send", {"--bus=" + address, "--dest=org.freedesktop.DBus", "--print-reply",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"});
        ask.waitForFinished(3000);
        if (ask.readAllStandardOutput().contains("boolean true"))
            return true;
        QThread::msleep(100);
    }
    return false;
}

namespace {

// Ends the shared session when the tests end, while the application object still lives.
class SharedSecretService : public ::testing::Environment {
public:
    // Starts the daemons on the first call. A session that failed to start is kept too, so later
    // callers see the same failure without waiting again.
    SecretServiceSession& session() {
        if (!session_)
            session_ = std::make_unique<SecretServiceSession>();
        return *session_;
    }
    void TearDown() override { session_.reset(); }

private:
    std::unique_ptr<SecretServiceSession> session_;
};

// The static registers one environment however often this is called. A second would bring a second
// session with it.
SharedSecretService* sharedSecretService() {
    // gtest owns and deletes the environment it is given.
    static SharedSecretService* environment =
        static_cast<SharedSecretService*>(::testing::AddGlobalTestEnvironment(new SharedSecretService));
    return environment;
}

} // namespace

SecretServiceSession& SecretServiceSession::shared() {
    return sharedSecretService()->session();
}
