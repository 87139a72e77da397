#pragma once

#include "line/featurespage.h"

#include <QList>
#include <QObject>
#include <QString>

// Line services: page extraction, archive and activation tracking.
// Shared by the line test files.
inline const QString noIp = QStringLiteral("Vous ne disposez pas d'une adresse IP fixe.");
inline const QString allPlaceholders =
    QStringLiteral("$tel_number|$offer|$NRA|$length|$attenuation|$IP|$DNS|$freebox_number|$details|$date");

// The eight values of a reading, in page order.
inline QList<const LineValue*> values(const LineFeatures& f)
{
    return {&f.telephone, &f.offer, &f.nra, &f.length, &f.attenuation, &f.ip, &f.dns, &f.freeboxNumber};
}

class LineTest : public QObject
{
    Q_OBJECT

public:
    // A fixture page, its Latin-1 bytes decoded as the windows do.
    static QString fixture(const QString& name);
    static QStringList fixtureNames();

private slots:
    void initTestCase();

    void features_data();
    void features();
    void featuresWrongPage();
    void featuresCopyText_data();
    void featuresCopyText();

    void dateTexts_data();
    void dateTexts();
    void archiveValues_data();
    void archiveValues();
    void archiveTemplate_data();
    void archiveTemplate();
    void archiveValuesStayText();
    void archiveWithoutTelephone();
    void saveArchiveLatin1();
    void saveArchiveSameDay();
    void saveArchiveFailureKeepsToday_data();
    void saveArchiveFailureKeepsToday();
    void saveArchiveWithoutTemplate_data();
    void saveArchiveWithoutTemplate();

    void activation_data();
    void activation();
    void activationCopyText_data();
    void activationCopyText();

    void truncatedFixtures();
    void randomPages();

    void simulatorPages_data();
    void simulatorPages();
};
