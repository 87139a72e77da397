// Seeds a throw-away home with a Firefox profile and a Chromium profile holding a few typed
// addresses, and points parental control at that home (XDG_CONFIG_HOME chooses the settings
// folder), so that the demo shows addresses without touching the user's own browsers.
#include "base/settings.h"
#include "sampleprofiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

namespace {

struct Sample
{
    const char* url;
    bool typed;
    int minutesAgo;
};

// Typed https and bare addresses are kept by the browsers but not listed by the program.
const Sample FirefoxSamples[] = {
    {"http://www.example.com/", true, 5},
    {"http://www.example.org/jeux/", true, 40},
    {"https://www.example.net/compte", true, 60},
    {"http://www.example.org/jeux/niveau-2", false, 38},
};

const Sample ChromiumSamples[] = {
    {"http://www.example.net/devoirs.html", true, 15},
    {"http://www.example.com/", true, 90},
    {"example.edu", true, 100},
    {"http://www.example.edu/cours/", false, 14},
};

template <std::size_t N>
bool seed(const QString& database, SampleProfiles::Schema schema, const Sample (&samples)[N])
{
    if (database.isEmpty())
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    for (const Sample& sample : samples) {
        const SampleProfiles::Visit visit{QString::fromLatin1(sample.url), sample.typed,
                                          now - qint64(sample.minutesAgo) * 60000000};
        if (!SampleProfiles::addVisit(database, schema, visit))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tavlin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavlin"));
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes sample browser profiles into a home folder."));
    parser.addOption(
        {QStringLiteral("home"), QStringLiteral("Home folder to seed."), QStringLiteral("folder")});
    parser.addHelpOption();
    parser.process(app);
    const QString home = parser.value(QStringLiteral("home"));
    if (home.isEmpty())
        parser.showHelp(1);

    const bool firefox = seed(SampleProfiles::createFirefoxProfile(home + QStringLiteral("/.mozilla/firefox"),
                                                                   QStringLiteral("demo.default-release")),
                              SampleProfiles::Schema::Firefox, FirefoxSamples);
    const bool chromium = seed(SampleProfiles::createChromiumProfile(
                                   home + QStringLiteral("/.config/chromium"), QStringLiteral("Default")),
                               SampleProfiles::Schema::Chromium, ChromiumSamples);
    if (!firefox || !chromium)
        return 1;
    Settings::setValue(Settings::Key::ParentalBrowserHome, home);
    return 0;
}
