#pragma once

#include "base/settings.h"
#include "net/pageclient.h"
#include "tlsfront.h"
#include "widgets/alertformimpl.h"
#include "widgets/modal.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSettings>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Gives every test executable a private settings folder and a private XDG config home,
// so no test reads or writes the developer's own settings.
class TestEnvironment
{
public:
    TestEnvironment()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
        qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QString path() const { return m_dir.path(); }
    static void clearSettings() { QSettings().clear(); }

    // Every request goes through a proxy on 127.0.0.1 that passes plain requests on to `port`
    // (the simulator, a scripted server or a real proxy in front of them) and ends the https
    // tunnels with the simulator's certificate, which the program trusts for the test.
    static void useLoopbackProxy(quint16 port) { useProxyAt(tlsFront(port)->port()); }
    // The proxy itself on 127.0.0.1:`port`, with no front: one that reads the CONNECTs.
    static void useProxyAt(quint16 port)
    {
        Settings::setValue(Settings::Key::UseProxy, true);
        Settings::setValue(Settings::Key::ProxyIP, QStringLiteral("127.0.0.1"));
        Settings::setValue(Settings::Key::ProxyPort, port);
        Settings::setValue(Settings::Key::ExtraCaFile, tlsFile("ca.pem"));
    }
    // The front for a server on `port`, made on first use and kept until the application goes.
    static TlsFront* tlsFront(quint16 port)
    {
        static QHash<quint16, QPointer<TlsFront>> fronts;
        QPointer<TlsFront>& front = fronts[port];
        if (!front) {
            const QSslConfiguration configuration =
                TlsFront::serverConfiguration(tlsFile("server.pem"), tlsFile("server.key"));
            if (configuration.isNull())
                qFatal("no test certificate: run the test through tests/hermetic.sh");
            front = new TlsFront(port, configuration, QCoreApplication::instance());
            if (!front->listen())
                qFatal("cannot listen on 127.0.0.1");
        }
        return front;
    }
    // A file of the certificate authority made for this test by tests/hermetic.sh.
    static QString tlsFile(const char* name)
    {
        return qEnvironmentVariable("TAVLIN_TEST_TLS") + QLatin1Char('/') + QLatin1String(name);
    }
    // The same, also for a window already built: its page clients keep the values they were
    // built with, as a window does until the user opens it again.
    static void useLoopbackProxy(quint16 port, QObject* window)
    {
        useLoopbackProxy(port);
        for (PageClient* client : window->findChildren<PageClient*>())
            client->setConnection(storedProxy(), client->account());
    }

    // A subscriber account (the simulator's own by default) reached through that proxy.
    static void useAccount(quint16 proxyPort, const QString& login = QStringLiteral("demo"),
                           const QString& password = QStringLiteral("freebox"))
    {
        useLoopbackProxy(proxyPort);
        Settings::setValue(Settings::Key::AccountLogin, login);
        Settings::setPassword(Settings::Key::AccountPassword, password);
    }

private:
    QTemporaryDir m_dir;
};

// A window's widget by its object name: the windows keep their widgets to themselves. A name
// that the window does not hold with that type stops the test executable, naming it.
template <class T> T* ui(const QObject* window, const char* name)
{
    T* widget = window ? window->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}
template <class T> T* ui(const QObject& window, const char* name)
{
    return ui<T>(&window, name);
}
template <class T, class Window> T* ui(const std::unique_ptr<Window>& window, const char* name)
{
    return ui<T>(window.get(), name);
}

// True when, once the pending events have run, no page client of `owner` has a request queued or
// under way: what was not started then is never sent, so a test needs no sleep to prove it.
// False for an owner without a client, where it would prove nothing.
inline bool transfersIdle(QObject* owner)
{
    QCoreApplication::processEvents();
    const QList<PageClient*> clients = owner->findChildren<PageClient*>();
    return !clients.isEmpty() &&
           std::none_of(clients.begin(), clients.end(), [](PageClient* c) { return c->isBusy(); });
}

// Answers every modal dialog by accepting it, keeping the alert texts it saw.
class ModalRecorder
{
public:
    ModalRecorder()
    {
        Modal::setAnswerer([this](QDialog* dialog) {
            auto* alert = qobject_cast<AlertFormImpl*>(dialog);
            texts << (alert ? alert->text() : dialog->objectName());
            modalities << dialog->windowModality();
            return answer;
        });
    }
    ~ModalRecorder() { Modal::setAnswerer({}); }
    QStringList texts;
    QList<Qt::WindowModality> modalities;
    // What the next dialogs are answered: a question's "Non" is QDialog::Rejected.
    int answer = QDialog::Accepted;
};

#define TAVLIN_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QApplication app(argc, argv);                                                                        \
        TestEnvironment env;                                                                                 \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
