/*
 * Gives each parental test a fresh temporary home, exported as $HOME before the test runs, with
 * cleared settings, recorded modal dialogs and http URLs caught in m_urls; the real $HOME comes
 * back at the end.
 */
#include "tst_parental.h"

#include "parental/parentalaskpwdformimpl.h"
#include "parental/parentalformimpl.h"
#include "widgets/windowopener.h"

#include <QDesktopServices>

void ParentalTest::initTestCase()
{
    m_realHome = qgetenv("HOME");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
}

void ParentalTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    qputenv("HOME", m_realHome);
}

// The windows find the browsers under $HOME.
void ParentalTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(home()));
    TestEnvironment::clearSettings();
    m_modals.emplace();
    m_urls.urls.clear();
}

void ParentalTest::cleanup()
{
    // The dialog singletons are deleted before the home is removed.
    delete WindowOpener::instance<ParentalAskPwdFormImpl>();
    delete WindowOpener::instance<ParentalFormImpl>();
    m_modals.reset();
    m_home.reset();
}

TAVLIN_TEST_MAIN(ParentalTest)

#include "moc_tst_parental.cpp"
