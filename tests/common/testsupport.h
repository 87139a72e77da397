#pragma once

#include "widgets/alertformimpl.h"
#include "widgets/modal.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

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

private:
    QTemporaryDir m_dir;
};

// Answers every modal dialog by accepting it, keeping the alert texts it saw.
class ModalRecorder
{
public:
    ModalRecorder()
    {
        Modal::setAnswerer([this](QDialog* dialog) {
            auto* alert = qobject_cast<AlertFormImpl*>(dialog);
            texts << (alert ? alert->text() : dialog->objectName());
            return int(QDialog::Accepted);
        });
    }
    ~ModalRecorder() { Modal::setAnswerer({}); }
    QStringList texts;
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
